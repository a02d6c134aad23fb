/*
 * Registers handlers that find the opening screen's controls by object name and click them as a
 * user would.
 */
#include "OpeningScreen.h"

#include "platform/DialogScript.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QWidget>

namespace tarnwick::test {

void PressGo(bool createMap) {
    // The choice is captured by value because the handler may run after PressGo has returned.
    vb::DialogScript::DriveForm(QStringLiteral("frmSplash1"), [createMap](QWidget& screen) {
        auto* map = screen.findChild<QAbstractButton*>(QStringLiteral("cbShowDetailedMapping"));
        ASSERT_NE(map, nullptr) << "the opening screen has no \"Create Map\" box";
        // A click flips the box, so it is clicked only when its state differs from the wanted one.
        if (map->isChecked() != createMap) map->click();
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
