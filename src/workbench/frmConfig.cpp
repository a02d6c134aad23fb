/*
 * Ties the controls of a two-tab window to ini keys through tag texts and applies them when OK is
 * pressed. The constructor builds the controls and sets the tags, so it has to finish before
 * Form_Load fills the controls from them. Both tabs carry their own OK and Cancel buttons, but
 * each pair runs the same two handlers. OK goes through FoldersUsable, MakeFolders and
 * SaveSettings, and the first one to return false keeps the window open. The folder boxes reach
 * the shared directory variables only after the save has succeeded.
 */
#include "frmConfig.h"

#include "Globals.h"
#include "SettingFolders.h"

#include "common/frmPath.h"
#include "common/modCommon.h"
#include "common/modSettings.h"
#include "common/TagIni.h"
#include "platform/Buttons.h"
#include "platform/DirListBox.h"
#include "platform/DriveListBox.h"
#include "platform/FailureWords.h"
#include "platform/KeyCodes.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "platform/Skin.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "platform/VbError.h"

namespace {

// Twips, 1440 to the inch. The tab control starts at 120 and is 6480 wide, so 6720 leaves the same
// 120 margin on its right. It ends at 3840 in height, which leaves the strip below for the
// opening-screen box.
constexpr double ClientWidth = 6720;
constexpr double ClientHeight = 4440;

const QString Title = QStringLiteral("Configuration");

// The box names the user knows them by: their labels.
const QString DataDirectory = QStringLiteral("Data Directory");
// These names serve both as labels and in the failure messages, so a message always calls a box
// what the window calls it.
const QString UserDirectory = QStringLiteral("User Directory");
const QString ProgramDirectory = QStringLiteral("Program Directory");

// One folder row of the "Directories" frame: label, box and "..." button.
void PlaceFolderRow(vb::Label* label, vb::TextBox* box, vb::CommandButton* choose, double top) {
    // The label starts 30 lower than its box to bring the two texts level. The row ends at 5580 +
    // 435 = 6015, inside the 6180 of Frame1.
    vb::PlaceTwips(label, 180, top + 30, 1755, 255);
    vb::PlaceTwips(box, 1980, top, 3495, 315);
    vb::PlaceTwips(choose, 5580, top, 435, 315);
}

// OK and Cancel sit at the same place on both tabs.
void PlaceTabButtons(vb::CommandButton* ok, vb::CommandButton* cancel) {
    // The left edge of 4560 clears Frame2, which ends at 120 + 3975 = 4095 on the first tab, and
    // the top of 2100 clears the frames above on both tabs.
    vb::PlaceTwips(ok, 4560, 2100, 1215, 375);
    vb::PlaceTwips(cancel, 4560, 2580, 1215, 375);
}

} // namespace

frmConfig::frmConfig() : vb::Form(QStringLiteral("frmConfig")) {
    setCaption(Title);
    SetClientSize(ClientWidth, ClientHeight);

    tdgConfig = new vb::TabControl(Client(), QStringLiteral("tdgConfig"));
    vb::PlaceTwips(tdgConfig, 120, 120, 6480, 3720);
    QWidget* directories = tdgConfig->AddTab(QStringLiteral("Directories"));
    QWidget* other = tdgConfig->AddTab(QStringLiteral("Other"));

    Frame1 = new vb::Frame(directories, QStringLiteral("Frame1"), QString());
    vb::PlaceTwips(Frame1, 120, 120, 6180, 1740);
    Label1 = new vb::Label(Frame1, QStringLiteral("Label1"), DataDirectory);
    txtDataDir = new vb::TextBox(Frame1, QStringLiteral("txtDataDir"));
    cmdChooseDataDir =
        new vb::CommandButton(Frame1, QStringLiteral("cmdChooseDataDir"), QStringLiteral("..."));
    PlaceFolderRow(Label1, txtDataDir, cmdChooseDataDir, 300);
    lblUserDir = new vb::Label(Frame1, QStringLiteral("lblUserDir"), UserDirectory);
    txtUserDir = new vb::TextBox(Frame1, QStringLiteral("txtUserDir"));
    cmdChooseUserDir =
        new vb::CommandButton(Frame1, QStringLiteral("cmdChooseUserDir"), QStringLiteral("..."));
    PlaceFolderRow(lblUserDir, txtUserDir, cmdChooseUserDir, 780);
    lblProgramDir = new vb::Label(Frame1, QStringLiteral("lblProgramDir"), ProgramDirectory);
    txtProgramDir = new vb::TextBox(Frame1, QStringLiteral("txtProgramDir"));
    cmdChooseProgDir =
        new vb::CommandButton(Frame1, QStringLiteral("cmdChooseProgDir"), QStringLiteral("..."));
    PlaceFolderRow(lblProgramDir, txtProgramDir, cmdChooseProgDir, 1260);
    // A tag names the ini file, the section in brackets and the key, with a value after the bar.
    // TagReadForm and TagWriteForm work from this text alone, so a changed section or key binds
    // the box to another setting.
    txtDataDir->Tag = QStringLiteral("<IniDir>Kvt.ini[DIRECTORIES]DATADIR|C:\\LEDGERLY\\export");
    txtUserDir->Tag = QStringLiteral("<IniDir>Kvt.ini[DIRECTORIES]USERDIR|C:\\kvt");
    txtProgramDir->Tag = QStringLiteral("<INIDIR>Kvt.ini[DIRECTORIES]APPDIR|C:\\kvt");

    Frame2 = new vb::Frame(directories, QStringLiteral("Frame2"),
                           QStringLiteral("When program first opens, default to"));
    vb::PlaceTwips(Frame2, 120, 1980, 3975, 1035);
    optDirToUse = {new vb::OptionButton(Frame2, QStringLiteral("optDirToUse"),
                                        QStringLiteral("Default Data Directory")),
                   new vb::OptionButton(Frame2, QStringLiteral("optDirToUse"),
                                        QStringLiteral("Last opened Data Directory"))};
    // The index is not the order on the screen: button 1 stands above button 0. Code that uses the
    // index must go by its meaning, not by its position.
    vb::PlaceTwips(optDirToUse[1], 240, 330, 3600, 255);
    vb::PlaceTwips(optDirToUse[0], 240, 660, 3600, 255);
    // Only button 0 is bound. Button 1 has no tag, so its state is never stored and has to be
    // derived from button 0 when the window loads.
    optDirToUse[0]->Tag = QStringLiteral("<IniDir>Kvt.ini[CONFIG]MDBFILEPATH|0");

    cmdOk = new vb::CommandButton(directories, QStringLiteral("cmdOk"), QStringLiteral("OK"));
    cmdCancel =
        new vb::CommandButton(directories, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    PlaceTabButtons(cmdOk, cmdCancel);

    Frame4 = new vb::Frame(other, QStringLiteral("Frame4"), QStringLiteral("Editing"));
    vb::PlaceTwips(Frame4, 120, 120, 6180, 735);
    chkAddZeroes = new vb::CheckBox(Frame4, QStringLiteral("chkAddZeroes"),
                                    QStringLiteral("Add 3 zeroes to prices less than 1,000"));
    vb::PlaceTwips(chkAddZeroes, 240, 330, 5700, 255);
    chkAddZeroes->Tag = QStringLiteral("<IniDir>Kvt.ini[CONFIG]ADDZEROES|1");
    Frame3 = new vb::Frame(other, QStringLiteral("Frame3"), QStringLiteral("On Program Load"));
    vb::PlaceTwips(Frame3, 120, 1020, 6180, 735);
    Check1 = new vb::CheckBox(Frame3, QStringLiteral("Check1"),
                              QStringLiteral("Don't ask to open the Appraisal software"));
    vb::PlaceTwips(Check1, 240, 330, 5700, 255);
    Check1->Tag = QStringLiteral("<IniDir>Kvt.ini[CONFIG]LAUNCHQEL|0");
    cmdOk2 = new vb::CommandButton(other, QStringLiteral("cmdOk2"), QStringLiteral("OK"));
    PushButton1 =
        new vb::CommandButton(other, QStringLiteral("PushButton1"), QStringLiteral("Cancel"));
    PlaceTabButtons(cmdOk2, PushButton1);

    // A child of the window itself and not of a tab page, so it stays in view whichever tab is
    // shown.
    chkOpeningScreen = new vb::CheckBox(Client(), QStringLiteral("chkOpeningScreen"),
                                        QStringLiteral("Don't show the opening screen"));
    vb::PlaceTwips(chkOpeningScreen, 240, 3960, 4500, 255);
    chkOpeningScreen->Tag = QStringLiteral("<IniDir>Kvt.ini[CONFIG]SPLASH1|0");

    // Ctrl+Tab reaches the window whichever control has the focus.
    setKeyPreview(true);

    for (vb::CommandButton* ok : {cmdOk, cmdOk2})
        vb::OnEvent(ok, &vb::CommandButton::Click, this, [this] { cmdOk_Click(); });
    for (vb::CommandButton* cancel : {cmdCancel, PushButton1})
        vb::OnEvent(cancel, &vb::CommandButton::Click, this, [this] { cmdCancel_Click(); });
    vb::OnEvent(cmdChooseDataDir, &vb::CommandButton::Click, this,
                [this] { ChooseFolder(*txtDataDir); });
    vb::OnEvent(cmdChooseUserDir, &vb::CommandButton::Click, this,
                [this] { ChooseFolder(*txtUserDir); });
    vb::OnEvent(cmdChooseProgDir, &vb::CommandButton::Click, this,
                [this] { ChooseFolder(*txtProgramDir); });
    // The tab number sent with the signal is dropped, because FollowTabButtons asks the control
    // which tab is current.
    connect(tdgConfig, &vb::TabControl::Click, this,
            [this](int) { vb::Dispatch([this] { tdgConfig_Click(); }); });
}

void frmConfig::Form_Load() {
    vb::Skin skin;
    skin.LoadSkin(vb::Skin::ProgramSkinFile());
    skin.ApplyWindow(this);
    FormTopLeft(*this);
    TagReadForm(*this);
    // The option rule would select "Default Data Directory" for any value but
    // "0" ("00", "2"); it shows what the next start will do.
    const bool fromDefault = StartsFromDefaultData(TagValue(optDirToUse[0]->Tag));
    // Set after TagReadForm, which would otherwise overwrite the choice. The two values are
    // opposites, so exactly one button is selected whatever text the key holds.
    optDirToUse[0]->setValue(fromDefault);
    optDirToUse[1]->setValue(!fromDefault);
    // FollowTabButtons is called directly as well, so Enter and Escape have their buttons from the
    // start even if choosing a tab that is already current raises no Click.
    tdgConfig->setTab(0);
    FollowTabButtons();
}

void frmConfig::Form_KeyDown(int& keyCode, int shift) {
    if (keyCode != vb::vbKeyTab || !(shift & vb::vbCtrlMask)) return;
    // Zeroing the key code, which is passed by reference, marks the key as used, so the focused
    // control does not act on the Tab as well.
    keyCode = 0;
    const int tabs = tdgConfig->count();
    // Going back is done by adding tabs - 1, which keeps the sum from turning negative before the
    // remainder is taken. With three tabs, back from tab 0 would be (0 + 2) % 3 = 2. With the
    // present two, both directions lead to the other tab.
    const int step = (shift & vb::vbShiftMask) ? tabs - 1 : 1;
    tdgConfig->setTab((tdgConfig->Tab() + step) % tabs);
}

void frmConfig::Form_Unload(int&) {
    // Whichever way the window closes, only its placement is recorded here: OK has saved.
    SaveFormPosition(*this);
}

void frmConfig::tdgConfig_Click() {
    FollowTabButtons();
}

void frmConfig::FollowTabButtons() {
    // Every tab but the first gets the second pair of buttons, so a third tab with buttons of its
    // own would need a case here.
    const bool first = tdgConfig->Tab() == 0;
    setDefaultButton(first ? cmdOk : cmdOk2);
    setCancelButton(first ? cmdCancel : PushButton1);
}

void frmConfig::cmdOk_Click() {
    // The order matters: the folders are made before the settings are written, so the ini file
    // never comes to name a program or user folder that could not be created. A folder already
    // made stays in place when a later step fails.
    if (!FoldersUsable() || !MakeFolders() || !SaveSettings()) return;
    // Reached only once the file is written, so the running program and the file agree. The other
    // preferences are not copied to variables here, only written to the file.
    AppDir = txtProgramDir->Text();
    UserDir = txtUserDir->Text();
    DataDir = txtDataDir->Text();
    AddZeroes = chkAddZeroes->Value() != 0;
    Unload();
}

void frmConfig::cmdCancel_Click() {
    Unload();
}

bool frmConfig::FoldersUsable() {
    // The program folder is made before the user folder, which may lie inside it.
    const QString programProblem = FolderProblem(ProgramDirectory, txtProgramDir->Text(), true);
    // FolderProblem gives an empty text for a usable folder. Its true or false matches
    // MakeFolders, which creates the program and user folders but not the data folder. The program
    // folder is passed to the user folder's check only when it has no problem itself, so a user
    // folder cannot count on a parent that will not be made. The rows follow the screen from top
    // to bottom.
    const struct {
        vb::TextBox* box;
        QString problem;
    } folders[] = {
        {txtDataDir, FolderProblem(DataDirectory, txtDataDir->Text(), false)},
        {txtUserDir, FolderProblem(UserDirectory, txtUserDir->Text(), true,
                                   programProblem.isEmpty() ? txtProgramDir->Text() : QString())},
        {txtProgramDir, programProblem},
    };
    QStringList problems;
    vb::TextBox* first = nullptr;
    for (const auto& folder : folders) {
        if (folder.problem.isEmpty()) continue;
        problems << folder.problem;
        // All problems go into one message, but the focus goes to the topmost bad box. With the
        // data and program folders both bad, two reasons are shown and the data box is selected.
        if (!first) first = folder.box;
    }
    if (problems.isEmpty()) return true;
    vb::MsgBox(problems.join(QStringLiteral("\r\n\r\n")) +
                   QStringLiteral("\r\n\r\nNothing was saved.  Please correct the folder and "
                                  "press OK again."),
               vb::vbOKOnly | vb::vbExclamation, Title);
    // OK may have been pressed on the second tab, so the page with the folder boxes is brought
    // forward before one of them takes the focus.
    tdgConfig->setTab(0);
    first->SetFocus();
    return false;
}

bool frmConfig::MakeFolders() {
    const struct {
        vb::TextBox* box;
        const QString& name;
    } folders[] = {{txtProgramDir, ProgramDirectory}, {txtUserDir, UserDirectory}};
    // Stops at the first failure, so the user folder is not tried when the program folder could
    // not be made. There is no test here for a folder that already exists: MakeDirectory is called
    // either way.
    for (const auto& folder : folders) {
        // The box keeps its text as typed: the helper trims its own copy.
        QString path = folder.box->Text();
        try {
            MakeDirectory(path);
        } catch (const vb::VbError& error) {
            vb::MsgBoxDetails(vb::FailureMessage(QStringLiteral("The ") + folder.name +
                                                     QStringLiteral(" '") + path +
                                                     QStringLiteral("' could not be created"),
                                                 error, QStringLiteral("Nothing was saved.")),
                              vb::FailureDetails(error), vb::vbOKOnly | vb::vbExclamation, Title);
            tdgConfig->setTab(0);
            folder.box->SetFocus();
            return false;
        }
    }
    return true;
}

bool frmConfig::SaveSettings() {
    // One entry comes back for each file that could not be written, and an empty list means
    // success. The message below can say that nothing was saved only because the write is all or
    // nothing.
    const TagWriteResult written = TagWriteForm(*this);
    if (written.unwritten.isEmpty()) return true;
    QStringList failures;
    for (const TagUnwrittenFile& file : written.unwritten)
        failures << QStringLiteral("The settings file '") + file.file +
                        QStringLiteral("' could not be written: ") + file.reason + QLatin1Char('.');
    vb::MsgBox(failures.join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\n\r\nNothing was saved.  The settings stay as they were."),
               vb::vbOKOnly | vb::vbExclamation, Title);
    return false;
}

void frmConfig::ChooseFolder(vb::TextBox& box) {
    // A box naming a folder or drive that is not there opens the chooser as
    // near to it as can be, without an error.
    const QString start = ChooserStart(box.Text());
    QString drive;
    QString folder;
    QString name;
    QString extension;
    // Only the drive is used afterwards. The folder, name and extension are there to receive the
    // other results.
    ParseFileName(start, drive, folder, name, extension);
    frmPath& chooser = vb::Forms::Get<frmPath>();
    // The drive is set before the path. If it is refused, the path is skipped too and the chooser
    // still opens.
    try {
        chooser.drvDrive->setDrive(UTrim(drive));
        chooser.dirPath->setPath(start);
    } catch (const vb::VbError&) {
        // The drive went away meanwhile: the chooser stays where it opened.
    }
    chooser.Show(vb::vbModal);
    // Show returns when the modal chooser closes, and its text must be read before the form is
    // unloaded below. An empty text means no choice, and the box then keeps what it had.
    const QString chosen = chooser.txtFilename->Text();
    if (!chosen.isEmpty()) box.setText(chosen);
    QString chooserName = QStringLiteral("frmPath");
    UnloadFormByName(chooserName);
}
