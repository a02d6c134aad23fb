/*
 * Lets the user choose a folder through a chain of events: a new drive is handed to the folder
 * list, whose change handler copies the folder into the text box. That box is the result the
 * caller reads, so both ways of closing only hide the window and leave its controls alive. The
 * window's position is restored on loading and saved on the unload that the caller makes
 * afterwards.
 */
#include "frmPath.h"

#include "ErrReport.h"
#include "modCommon.h"
#include "modSettings.h"
#include "platform/Buttons.h"
#include "platform/DirListBox.h"
#include "platform/DriveListBox.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"

#include <QShortcut>

namespace {
constexpr double ClientWidth = 4095;
constexpr double ClientHeight = 5835;
} // namespace

frmPath::frmPath()
    : vb::Form(QStringLiteral("frmPath")),
      txtFilename(new vb::TextBox(Client(), QStringLiteral("txtFilename"))),
      Label1(new vb::Label(Client(), QStringLiteral("Label1"), QStringLiteral("Drives"))),
      drvDrive(new vb::DriveListBox(Client(), QStringLiteral("drvDrive"))),
      Label2(new vb::Label(Client(), QStringLiteral("Label2"), QStringLiteral("Paths"))),
      dirPath(new vb::DirListBox(Client(), QStringLiteral("dirPath"))),
      cmdCancel(
          new vb::CommandButton(Client(), QStringLiteral("cmdCancel"), QStringLiteral("Cancel"))),
      cmdOK(new vb::CommandButton(Client(), QStringLiteral("cmdOK"), QStringLiteral("OK"))) {
    setCaption(QStringLiteral("Select A Path"));
    // The client size and the positions below are in twips, so a control moved or enlarged must
    // still fit within 4095 by 5835.
    SetClientSize(ClientWidth, ClientHeight);
    vb::PlaceTwips(txtFilename, 240, 180, 3615, 405);
    vb::PlaceTwips(Label1, 240, 660, 855, 255);
    vb::PlaceTwips(drvDrive, 180, 960, 975, 315);
    vb::PlaceTwips(Label2, 1260, 660, 855, 255);
    vb::PlaceTwips(dirPath, 1200, 960, 2655, 3915);
    vb::PlaceTwips(cmdCancel, 1320, 5160, 1215, 495);
    vb::PlaceTwips(cmdOK, 2640, 5160, 1215, 495);
    txtFilename->setFont(QFont(QStringLiteral("Times New Roman"), txtFilename->font().pointSize()));
    // The list starts on the current folder; the box shows it until the caller presets another.
    txtFilename->setText(dirPath->Path());

    vb::OnEvent(drvDrive, &vb::DriveListBox::Change, this, [this] { drvDrive_Change(); });
    vb::OnEvent(dirPath, &vb::DirListBox::Change, this, [this] { dirPath_Change(); });
    vb::OnEvent(cmdOK, &vb::CommandButton::Click, this, [this] { cmdOK_Click(); });
    vb::OnEvent(cmdCancel, &vb::CommandButton::Click, this, [this] { cmdCancel_Click(); });
    // Escape goes through the button's click, and so through the same handler as the mouse.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdCancel, &QAbstractButton::click);
}

void frmPath::Form_Load() {
    FormTopLeft(*this);
}

void frmPath::Form_QueryUnload(int& cancel, int unloadMode) {
    // The close box is Cancel: the window hides and the caller unloads it.
    if (unloadMode == vb::vbFormControlMenu) {
        // Refusing the unload keeps txtFilename readable for the caller. Other unload modes pass
        // untouched, or the caller could never unload the window.
        cancel = 1;
        cmdCancel_Click();
    }
}

void frmPath::Form_Unload(int&) {
    SaveFormPosition(*this);
}

void frmPath::drvDrive_Change() {
    ErrContext = QStringLiteral("drvDrive_Change");
    auto report = Reporter();
    vb::Trapped(
        [report](const vb::VbError& error) {
            // A drive that is not ready is an ordinary event here: the user gets a plain message
            // and the window stays open for another choice. Other errors go to the common
            // reporter.
            if (error.number() == vb::ErrNo::DeviceUnavailable) {
                vb::MsgBox(QStringLiteral("Device unavailable (could be an empty floppy drive, "
                                          "unwritable cdrom, or unavailable network drive).  "
                                          "Correct and try again."),
                           vb::vbOKOnly);
                return static_cast<int>(vb::Leave);
            }
            return report(error);
        },
        [&](vb::Trap& trap) { trap.run([&] { dirPath->setPath(drvDrive->Drive()); }); });
}

void frmPath::dirPath_Change() {
    txtFilename->setText(dirPath->Path());
}

void frmPath::cmdOK_Click() {
    Hide();
}

void frmPath::cmdCancel_Click() {
    // The empty text is the caller's only sign of a cancel, so it is set before hiding lets the
    // caller go on.
    txtFilename->setText(QString());
    Hide();
}
