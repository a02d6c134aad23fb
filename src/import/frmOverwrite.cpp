#include "frmOverwrite.h"

#include "common/modCommon.h"
#include "common/modSettings.h"
#include "common/WindowHelpers.h"
#include "platform/Buttons.h"
#include "platform/Label.h"
#include "platform/Runtime.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "platform/VbColor.h"

int16_t OverwriteChoice = 0;

namespace {
constexpr double ClientWidth = 4350;
constexpr double ClientHeight = 2445;
} // namespace

frmOverwrite::frmOverwrite()
    : vb::Form(QStringLiteral("frmOverwrite")),
      txtFilename(new vb::TextBox(Client(), QStringLiteral("txtFilename"))),
      lblOverwrite(new vb::Label(Client(), QStringLiteral("lblOverwrite"))),
      cmdExit{
          new vb::CommandButton(Client(), QStringLiteral("cmdExit"), QStringLiteral("&Overwrite")),
          nullptr,
          new vb::CommandButton(Client(), QStringLiteral("cmdExit"), QStringLiteral("&Cancel")),
          new vb::CommandButton(Client(), QStringLiteral("cmdExit"), QStringLiteral("E&xit"))},
      lblmsg(new vb::Label(Client(), QStringLiteral("lblmsg"))),
      cmdOverwrite(new vb::CommandButton(Client(), QStringLiteral("cmdOverwrite"),
                                         QStringLiteral("&Open"))) {
    setCaption(QStringLiteral("Database Already Exists"));
    SetClientSize(ClientWidth, ClientHeight);
    vb::PlaceTwips(txtFilename, 300, 120, 3855, 405);
    vb::PlaceTwips(lblOverwrite, 300, 720, 3855, 615);
    vb::PlaceTwips(cmdExit[0], 240, 1560, 1215, 495);
    vb::PlaceTwips(cmdExit[2], 1620, 1560, 1215, 495);
    vb::PlaceTwips(cmdExit[3], 2950, 1560, 1215, 495);
    vb::PlaceTwips(lblmsg, 240, 2160, 3975, 255);
    vb::PlaceTwips(cmdOverwrite, 240, 3480, 1215, 495);
    // Out of reach below the client area, and so out of reach of the keys:
    // it would otherwise share Overwrite's access key, and Alt+O would only
    // move the focus between the two instead of answering.
    cmdOverwrite->hide();

    for (int index : {0, 2, 3})
        vb::OnEvent(cmdExit[index], &vb::CommandButton::Click, this,
                    [this, index] { cmdExit_Click(index); });
}

void frmOverwrite::Form_Load() {
    FormTopLeft(*this);
    // Every question starts without an answer.
    OverwriteChoice = -1;
    lblOverwrite->setCaption(QStringLiteral("If you choose Overwrite, All the ") +
                             QStringLiteral("\r\n") +
                             QStringLiteral("data in the database will be lost!"));
}

void frmOverwrite::Form_QueryUnload(int& cancel, int) {
    // The prompt stays until one of its buttons has answered.
    if (OverwriteChoice == -1) {
        SetStatusLabel(*lblmsg, QStringLiteral("Please select an option"), vb::vbBlack);
        cancel = 1;
        return;
    }
    SaveFormPosition(*this);
}

void frmOverwrite::cmdExit_Click(int index) {
    OverwriteChoice = static_cast<int16_t>(index);
    Unload();
}
