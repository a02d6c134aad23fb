#include "frmAbout.h"

#include "Pictures.h"

#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/Image.h"
#include "platform/Runtime.h"
#include "platform/Skin.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr double ClientWidth = 6750;
constexpr double ClientHeight = 3930;
} // namespace

frmAbout::frmAbout()
    : vb::Form(QStringLiteral("frmAbout")),
      aicAlphaImage1(new vb::Image(Client(), QStringLiteral("aicAlphaImage1"))),
      cmdOK(new vb::CommandButton(Client(), QStringLiteral("cmdOK"), QStringLiteral("Ok"))) {
    setCaption(QStringLiteral("About "));
    SetClientSize(ClientWidth, ClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The picture (900 x 420) at its proportions, the button below it.
    vb::PlaceTwips(aicAlphaImage1, 0, 0, ClientWidth, 3150);
    aicAlphaImage1->setPicture(AboutPicture());
    vb::PlaceTwips(cmdOK, 5295, 3315, 1215, 495);
    cmdOK->setDefault(true);

    vb::OnEvent(cmdOK, &vb::CommandButton::Click, this, [this] { cmdOK_Click(); });
}

void frmAbout::Form_Load() {
    vb::Skin skin;
    skin.LoadSkin(vb::Skin::ProgramSkinFile());
    skin.ApplyWindow(this);
}

void frmAbout::Form_Activate() {
    // A modeless box that keeps above the main window, so that a click there
    // does not bury it. Changing the flag re-creates the window: only when it is not set yet.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
}

void frmAbout::Form_Unload(int&) {
    SaveFormPosition(*this);
}

void frmAbout::cmdOK_Click() {
    Unload();
}
