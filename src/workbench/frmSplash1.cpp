/*
 * Builds the opening window in code, turns the way the user leaves it into a start mode, and
 * passes the user's choices on to other windows. The constructor creates and places the controls
 * and ties each click to its handler. Form_Load then turns away a second running copy, applies the
 * skin and puts StartMode at "D". A click on a start button replaces that mode first and unloads
 * the window afterwards. Unloading writes the tagged check box and the window's position to the
 * settings.
 */
#include "frmSplash1.h"

#include "frmMain.h"
#include "Globals.h"
#include "import/frmCSVWizard.h"
#include "Pictures.h"

#include "common/modCommon.h"
#include "common/modSettings.h"
#include "common/modShell.h"
#include "common/TagIni.h"
#include "platform/Buttons.h"
#include "platform/Image.h"
#include "platform/Instance.h"
#include "platform/KeyCodes.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "platform/Skin.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "platform/VbFile.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr double ClientWidth = 10500;
constexpr double ClientHeight = 6000;
// Below the client area: the hidden controls' place.
constexpr double Unreachable = 7000;
} // namespace

frmSplash1::frmSplash1()
    : vb::Form(QStringLiteral("frmSplash1")),
      aicAlphaImage1(new vb::Image(Client(), QStringLiteral("aicAlphaImage1"))),
      cmdOK(new vb::CommandButton(Client(), QStringLiteral("cmdOK"), QStringLiteral("Go!"))),
      cbShowDetailedMapping(new vb::CheckBox(Client(), QStringLiteral("cbShowDetailedMapping"),
                                             QStringLiteral("Create Map"))),
      chkDontShow(new vb::CheckBox(Client(), QStringLiteral("chkDontShow"),
                                   QStringLiteral("Don't show again"))),
      Label1(new vb::Label(Client(), QStringLiteral("Label1"), QStringLiteral("Get Help"))),
      lblHelpLink(
          new vb::Label(Client(), QStringLiteral("lblHelpLink"), QStringLiteral("Open Help file"))),
      cmdOpenType{new vb::CommandButton(Client(), QStringLiteral("cmdOpenType"),
                                        QStringLiteral("Use &Default/Last Opened")),
                  new vb::CommandButton(Client(), QStringLiteral("cmdOpenType"),
                                        QStringLiteral("&Choose File")),
                  new vb::CommandButton(Client(), QStringLiteral("cmdOpenType"),
                                        QStringLiteral("&Blank Datafile"))},
      Command1(
          new vb::CommandButton(Client(), QStringLiteral("Command1"), QStringLiteral("Command1"))),
      txtHeight(new vb::TextBox(Client(), QStringLiteral("txtHeight"))) {
    // Known before Load: a later copy asks this copy for a window of this caption.
    setCaption(QStringLiteral("Select File to Calculate"));
    SetClientSize(ClientWidth, ClientHeight);
    // The size has to be set before this, because the centring subtracts the middle of the
    // window's own rectangle. Without a screen the pointer is null and the window stays where the
    // system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The picture keeps its proportions (1398 x 625) across the width of the window.
    vb::PlaceTwips(aicAlphaImage1, 0, 0, ClientWidth, 4695);
    aicAlphaImage1->setPicture(OpeningPicture());
    // The visible controls share the strip between the picture's lower edge at 4695 and the client
    // height of 6000. The lowest of them, chkDontShow, ends at 5400 + 315 = 5715, so a taller
    // picture would cover the row.
    vb::PlaceTwips(cbShowDetailedMapping, 360, 4920, 2655, 315);
    vb::PlaceTwips(chkDontShow, 360, 5400, 2655, 315);
    vb::PlaceTwips(Label1, 3600, 4920, 2400, 255);
    vb::PlaceTwips(lblHelpLink, 3600, 5280, 2400, 255);
    vb::PlaceTwips(cmdOK, 8520, 5040, 1620, 615);
    // The step of 2400 leaves 120 between buttons that are 2280 wide, so they start at 360, 2760
    // and 5160. They are both hidden and placed below the client height.
    for (int index = 0; index < cmdOpenType.size(); ++index) {
        vb::PlaceTwips(cmdOpenType[index], 360 + index * 2400, Unreachable, 2280, 495);
        cmdOpenType[index]->hide();
    }
    vb::PlaceTwips(Command1, 7560, Unreachable, 1215, 495);
    Command1->hide();
    vb::PlaceTwips(txtHeight, 8880, Unreachable, 1215, 315);
    txtHeight->hide();

    // The font is changed in a copy and then set again, since changing the copy alone would leave
    // the label as it was.
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    QFont link = lblHelpLink->font();
    link.setUnderline(true);
    lblHelpLink->setFont(link);
    // The number is in blue-green-red order, so C0 is the blue part.
    lblHelpLink->setForeColor(0xC00000); // blue, as a link reads
    Label1->setCursor(Qt::PointingHandCursor);
    lblHelpLink->setCursor(Qt::PointingHandCursor);
    cmdOK->setDefault(true);
    // The tag names the folder macro, the file, the section, the key and, after the bar, the
    // default. TagWriteForm finds the box by it.
    chkDontShow->Tag = QStringLiteral("<IniDir>Kvt.ini[CONFIG]SPLASH1|0");
    // F1 reaches the window whichever control has the focus.
    setKeyPreview(true);

    vb::OnEvent(cmdOK, &vb::CommandButton::Click, this, [this] { cmdOK_Click(); });
    // The index is captured by value, so each button keeps its own number after the loop has
    // ended.
    for (int index = 0; index < cmdOpenType.size(); ++index)
        vb::OnEvent(cmdOpenType[index], &vb::CommandButton::Click, this,
                    [this, index] { cmdOpenType_Click(index); });
    vb::OnEvent(Command1, &vb::CommandButton::Click, this, [this] { Command1_Click(); });
    vb::OnEvent(Label1, &vb::Label::Click, this, [this] { OpenHelpFile(); });
    vb::OnEvent(lblHelpLink, &vb::Label::Click, this, [this] { OpenHelpFile(); });
}

void frmSplash1::Form_Load() {
    // This window already carries the caption looked for, so another running
    // copy is always refused, whatever window it shows.
    if (vb::Instance::PrevInstance() && vb::Instance::FindWindow(Caption())) {
        vb::MsgBox(
            QStringLiteral("The current application is already running in memory. ") +
                QStringLiteral("If the application is not visible, please end the existing ") +
                QStringLiteral("process in the Windows Task Manager."),
            vb::vbOKOnly, QStringLiteral("Program Already Running in Memory"));
        Unload();
        UnloadAllForms();
        vb::End();
    }
    vb::Skin skin;
    skin.LoadSkin(vb::Skin::ProgramSkinFile());
    skin.ApplyWindow(this);
    // The close box keeps this mode: the start-up then chooses nothing.
    StartMode = QStringLiteral("D");
}

void frmSplash1::Form_KeyDown(int& keyCode, int shift) {
    // F1 together with Shift, Ctrl or Alt does nothing here.
    if (keyCode == vb::vbKeyF1 && shift == 0) OpenHelpFile();
}

// The cancel argument is left unnamed and untouched, so this window never holds back its own
// closing.
void frmSplash1::Form_Unload(int&) {
    // Only "Don't show again" is bound; it is saved, never loaded.
    TagWriteForm(*this);
    SaveFormPosition(*this);
}

void frmSplash1::cmdOK_Click() {
    StartMode = QStringLiteral("C");
    // The main window is loaded: its start-up shows this window.
    if (frmMain* main = vb::Forms::Find<frmMain>()) main->LedgerlyChosen = true;
    // A check box can also hold 2, the greyed state, and that counts as wanting the map too.
    vb::Forms::Get<frmCSVWizard>().ShowDetailedMapping = cbShowDetailedMapping->Value() != 0;
    Unload();
}

// Sets only the start mode: unlike cmdOK_Click it touches neither LedgerlyChosen nor
// ShowDetailedMapping. An index outside 0 to 2 would keep the mode already set and still close the
// window.
void frmSplash1::cmdOpenType_Click(int index) {
    switch (index) {
    case 0:
        StartMode = QStringLiteral("D");
        break;
    case 1:
        StartMode = QStringLiteral("C");
        break;
    case 2:
        StartMode = QStringLiteral("N");
        break;
    }
    Unload();
}

void frmSplash1::Command1_Click() {
    // A leftover of the window's design: it reads the box and does nothing with it.
    (void)txtHeight->Text();
}

void frmSplash1::OpenHelpFile() {
    const QString helpFile = CkRSlash(AppDir) + QStringLiteral("KVT.CHM");
    // Dir answers with the name it found, so an empty answer means there is no such file. The
    // click or the key then passes without a message.
    if (vb::Dir(helpFile, vb::vbNormal).isEmpty()) return;
    GShellHelp(helpFile, 0, this);
}
