#include "OpeningScreen.h"

#include "platform/DialogScript.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QWidget>

namespace tarnwick::test {

void PressGo() {
    vb::DialogScript::DriveForm(QStringLiteral("frmSplash1"), [](QWidget& screen) {
        auto* go = screen.findChild<QAbstractButton*>(QStringLiteral("cmdOK"));
        ASSERT_NE(go, nullptr) << "the opening screen has no \"Go!\" button";
        go->click();
    });
}

void CloseOpeningScreen() {
    vb::DialogScript::DriveForm(QStringLiteral("frmSplash1"),
                                [](QWidget& screen) { screen.close(); });
}

} // namespace tarnwick::test
