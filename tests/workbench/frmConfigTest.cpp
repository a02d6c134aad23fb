// The configuration dialog: its controls loaded from and saved to the keys
// their tags name, only OK saving (after refusing folders that cannot be
// used, making the program and user folders, and writing KVT.INI whole), the
// folder chooser behind the "..." buttons, the keys, and Setup > Configuration
// with the values in use at the next start.

#include "StartupDrive.h"

#include "common/frmPath.h"
#include "common/modCommon.h"
#include "common/modINI.h"
#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/DirListBox.h"
#include "platform/DriveListBox.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "support/OpeningScreen.h"
#include "workbench/frmConfig.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <functional>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

using tarnwick::test::DriveTest;
using vb::DialogScript;

namespace {

// Plays the user of the configuration dialog and then looks at what is left behind: the keys in
// KVT.INI, the program's globals, the folders on the test drive and the message boxes shown.
// Configure opens the dialog modally and runs a test's callback while it is open. Answers to
// message boxes and drivers for the folder chooser must be registered before the click that needs
// them, because that click does not return until the box or chooser is closed. The last test goes
// through the main window's menu and a second start of the program, to show which settings act at
// once and which only then.
const QString Ini = QStringLiteral("C:\\Appraise\\KVT.INI");
// Compared byte for byte with the file to show that nothing was saved, so the line ends and the
// order of the keys matter. Its values agree with the globals SetUp fills in.
const QByteArray Installed = "[DIRECTORIES]\r\nAPPDIR=C:\\KVT\r\nDATADIR=C:\\KVT\\DATA\r\n"
                             "USERDIR=C:\\KVT\\USER\r\n[CONFIG]\r\nMDBFILEPATH=0\r\nSPLASH1=0\r\n"
                             "LAUNCHQEL=0\r\nADDZEROES=1\r\n";

// Gives a test a drive with the usual folders and known globals, and the means to run the dialog
// and read its effects.
class frmConfigTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // Only the path is set here and no file is written. A test that needs KVT.INI writes it
        // itself; the first test depends on its absence.
        IniFile = Ini;
        for (const char* folder : {"Appraise", "KVT/DATA", "KVT/USER"})
            QDir(drive_.path()).mkpath(QString::fromLatin1(folder));
        // An ordinary file, used by later tests as a path that exists but is not a folder.
        WriteFile("KVT/newdata.mdb", "template");
        // What the program runs with until OK changes it.
        AppDir = QStringLiteral("C:\\KVT\\");
        DataDir = QStringLiteral("C:\\KVT\\DATA\\");
        // Written without the closing backslash that the other two have; the tests compare these
        // strings exactly.
        UserDir = QStringLiteral("C:\\KVT\\USER");
        AddZeroes = true;
        LaunchQelSetting = QStringLiteral("0");
    }

    // As Setup > Configuration opens it: modally, then unloaded by name.
    void Configure(const std::function<void(frmConfig&)>& user) {
        // Must come before Show, which as a modal call returns only when the dialog has been
        // closed.
        DialogScript::DriveForm("frmConfig",
                                [&](QWidget& window) { user(static_cast<frmConfig&>(window)); });
        vb::Forms::Get<frmConfig>().Show(vb::vbModal);
        QString name = QStringLiteral("frmConfig");
        // The callback may already have unloaded the dialog through OK or Cancel, or left that to
        // this call; in both cases no frmConfig may remain.
        UnloadFormByName(name);
        EXPECT_EQ(vb::Forms::Find<frmConfig>(), nullptr);
    }

    // The default "<absent>" sets a missing key apart from one that is there with an empty value.
    // Without a file name the KVT.INI under Appraise is read.
    QString Setting(const char* section, const char* key, const QString& file = Ini) const {
        return INIRead(file, QString::fromLatin1(section), QString::fromLatin1(key),
                       QStringLiteral("<absent>"));
    }
    // False for a path that is missing and also for one that is a file.
    bool FolderExists(const QString& relativeToDriveC) const {
        return QFileInfo(Host(relativeToDriveC)).isDir();
    }
    // The script's record also holds other kinds of dialog, such as the folder chooser, so it is
    // filtered by kind. The order in which the boxes were shown is kept.
    QList<vb::ShownDialog> MessageBoxes() const {
        QList<vb::ShownDialog> boxes;
        for (const vb::ShownDialog& shown : DialogScript::Shown())
            if (shown.kind == vb::DialogKind::MessageBox) boxes << shown;
        return boxes;
    }
};

// The user opens a folder of the chooser's list, as a double click does.
void OpenFolder(vb::DirListBox& list, const QString& name) {
    // The folders are nested items, so the search has to go below the top level. It also finds a
    // parent of the folder now shown, which is how a test goes up.
    const auto found = list.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    // Stops this helper only; the caller's next statement still runs.
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    list.setCurrentItem(found.first());
    // Making the item current only selects it; the Return key opens it.
    QTest::keyClick(&list, Qt::Key_Return);
}

// The settings the globals hold, to see that they did not change.
QStringList Globals() {
    return {AppDir, DataDir, UserDir, AddZeroes ? "zeroes" : "no zeroes", LaunchQelSetting};
}

} // namespace

TEST_F(frmConfigTest, WithoutSettingsTheDefaultsShowAndOKWritesThemToTheWindowsFolder) {
    // With C:\KVT gone, the default program and user folders do not exist, so OK has to make them.
    QDir(Host("KVT")).removeRecursively();
    Configure([&](frmConfig& config) {
        EXPECT_EQ(config.Caption(), "Configuration");
        EXPECT_EQ(config.Top(), 0);
        EXPECT_EQ(config.Left(), 0);
        EXPECT_EQ(config.tdgConfig->Tab(), 0);
        EXPECT_EQ(config.tdgConfig->TabCaption(0), "Directories");
        EXPECT_EQ(config.tdgConfig->TabCaption(1), "Other");
        EXPECT_EQ(config.txtDataDir->Text(), "C:\\LEDGERLY\\export");
        EXPECT_EQ(config.txtUserDir->Text(), "C:\\kvt");
        EXPECT_EQ(config.txtProgramDir->Text(), "C:\\kvt");
        // Option 1 is the counterpart of a stored 0 in MDBFILEPATH, as the saved value below
        // confirms.
        EXPECT_FALSE(config.optDirToUse[0]->Value());
        EXPECT_TRUE(config.optDirToUse[1]->Value());
        EXPECT_EQ(config.chkAddZeroes->Value(), 1);
        EXPECT_EQ(config.Check1->Value(), 0);
        EXPECT_EQ(config.chkOpeningScreen->Value(), 0);
        // One notice: the user folder is the program folder, made just before.
        DialogScript::Answer(vb::vbOK, "Creating directory C:\\kvt.");
        config.cmdOk->click();
    });

    // The settings are read from this second file, since OK must not start a new one under
    // Appraise.
    const QString windowsIni = QStringLiteral("C:\\WINDOWS\\KVT.INI");
    EXPECT_EQ(Setting("DIRECTORIES", "DATADIR"), "<absent>")
        << "the tags write into the Windows folder while \\Appraise\\ holds no KVT.INI";
    EXPECT_EQ(Setting("DIRECTORIES", "DATADIR", windowsIni), "C:\\LEDGERLY\\export");
    EXPECT_EQ(Setting("DIRECTORIES", "USERDIR", windowsIni), "C:\\kvt");
    EXPECT_EQ(Setting("DIRECTORIES", "APPDIR", windowsIni), "C:\\kvt");
    EXPECT_EQ(Setting("CONFIG", "MDBFILEPATH", windowsIni), "0");
    EXPECT_EQ(Setting("CONFIG", "ADDZEROES", windowsIni), "1");
    EXPECT_EQ(Setting("CONFIG", "LAUNCHQEL", windowsIni), "0");
    EXPECT_EQ(Setting("CONFIG", "SPLASH1", windowsIni), "0");
    EXPECT_EQ(DataDir, "C:\\LEDGERLY\\export") << "as typed, no backslash added";
    EXPECT_EQ(AppDir, "C:\\kvt");
    EXPECT_EQ(UserDir, "C:\\kvt");
    // The folder is looked for in both spellings because the host's file system may tell capitals
    // from small letters.
    EXPECT_TRUE(FolderExists("kvt") || FolderExists("KVT"));
    EXPECT_FALSE(FolderExists("LEDGERLY")) << "the data folder is not made";
    const auto boxes = MessageBoxes();
    // An ASSERT, because the next line would read past the end of an empty list.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Creating Directory");
}

TEST_F(frmConfigTest, EachControlShowsAndSavesTheKeyItsTagNames) {
    // The switches are the reverse of the defaults and the folders differ from them, so a control
    // that ignored its key and showed its default would be noticed.
    WriteFile("Appraise/KVT.INI",
              "[DIRECTORIES]\r\nAPPDIR=C:\\A\r\nDATADIR=C:\\D\r\nUSERDIR=C:\\U\r\n[CONFIG]\r\n"
              "MDBFILEPATH=1\r\nSPLASH1=1\r\nLAUNCHQEL=1\r\nADDZEROES=0\r\n");
    // The new folders exist beforehand too, so OK has nothing to create and shows no notice that
    // would need an answer.
    for (const char* folder : {"A", "D", "U", "A2", "D2", "U2"})
        QDir(drive_.path()).mkpath(QString::fromLatin1(folder));
    Configure([](frmConfig& config) {
        EXPECT_EQ(config.txtDataDir->Text(), "C:\\D");
        EXPECT_EQ(config.txtUserDir->Text(), "C:\\U");
        EXPECT_EQ(config.txtProgramDir->Text(), "C:\\A");
        EXPECT_TRUE(config.optDirToUse[0]->Value());
        EXPECT_EQ(config.chkOpeningScreen->Value(), 1);
        EXPECT_EQ(config.Check1->Value(), 1);
        EXPECT_EQ(config.chkAddZeroes->Value(), 0);

        config.txtDataDir->setText("C:\\D2");
        config.txtUserDir->setText("C:\\U2");
        config.txtProgramDir->setText("C:\\A2");
        // Selecting the second option clears the first, and MDBFILEPATH goes from 1 to 0.
        config.optDirToUse[1]->setValue(true);
        config.chkOpeningScreen->setValue(0);
        config.Check1->setValue(0);
        config.chkAddZeroes->setValue(1);
        config.tdgConfig->setTab(1);
        config.cmdOk2->click(); // the "Other" tab's OK does the same
    });

    // The values typed above, listed by key. Reading the file shows that they were stored and not
    // merely put into the globals.
    const struct {
        const char* section;
        const char* key;
        const char* saved;
    } keys[] = {
        {"DIRECTORIES", "DATADIR", "C:\\D2"}, {"DIRECTORIES", "USERDIR", "C:\\U2"},
        {"DIRECTORIES", "APPDIR", "C:\\A2"},  {"CONFIG", "MDBFILEPATH", "0"},
        {"CONFIG", "SPLASH1", "0"},           {"CONFIG", "LAUNCHQEL", "0"},
        {"CONFIG", "ADDZEROES", "1"},
    };
    for (const auto& key : keys)
        EXPECT_EQ(Setting(key.section, key.key), key.saved) << key.key;
    // As KVT.INI exists under Appraise, it is the one written and no copy appears in the Windows
    // folder.
    EXPECT_FALSE(QFile::exists(Host("WINDOWS/KVT.INI")));
    EXPECT_EQ(AppDir, "C:\\A2");
    EXPECT_EQ(DataDir, "C:\\D2");
    EXPECT_EQ(UserDir, "C:\\U2");
    EXPECT_TRUE(AddZeroes);
    EXPECT_EQ(LaunchQelSetting, "0") << "acts at the next start";
    // Closing the dialog also records its placement, in a section the file did not have before.
    EXPECT_NE(Setting("FORMS", "FRMCONFIGWIDTH"), "<absent>");
}

TEST_F(frmConfigTest, CancelAndTheCloseBoxLeaveTheSettingsAsTheyWere) {
    // The ways out that must not save. Each one gets the same edits, so they can be compared
    // directly.
    const struct {
        const char* way;
        std::function<void(frmConfig&)> close;
    } ways[] = {
        {"Cancel", [](frmConfig& config) { config.cmdCancel->click(); }},
        {"the other tab's Cancel",
         [](frmConfig& config) {
             // PushButton1 belongs to the second tab, so that tab is brought forward before the
             // click.
             config.tdgConfig->setTab(1);
             config.PushButton1->click();
         }},
        {"the close box", [](frmConfig& config) { EXPECT_TRUE(config.close()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Written anew for each way, because the one before has added the dialog's placement to
        // the file.
        WriteFile("Appraise/KVT.INI", Installed);
        // Clears the boxes recorded so far, so that the check at the end of the loop speaks of
        // this way only.
        DialogScript::Reset();
        const QStringList before = Globals();
        Configure([&](frmConfig& config) {
            config.txtDataDir->setText("C:\\ELSEWHERE");
            // A folder that does not exist: if Cancel went through the steps of OK, it would be
            // created and announced.
            config.txtProgramDir->setText("C:\\NEWAPP");
            config.optDirToUse[0]->setValue(true);
            config.chkAddZeroes->setValue(0);
            config.Check1->setValue(1);
            config.chkOpeningScreen->setValue(1);
            way.close(config);
        });
        const QByteArray ini = ReadFile("Appraise/KVT.INI");
        // Only the beginning is compared, since the placement is added after the old settings.
        EXPECT_TRUE(ini.startsWith(Installed)) << ini.toStdString();
        EXPECT_NE(Setting("FORMS", "FRMCONFIGTOP"), "<absent>") << "the placement is recorded";
        EXPECT_EQ(Globals(), before);
        EXPECT_FALSE(FolderExists("NEWAPP"));
        EXPECT_TRUE(MessageBoxes().isEmpty());
    }
}

TEST_F(frmConfigTest, EachFolderButtonFillsItsBoxOnOKAndLeavesItOnCancel) {
    WriteFile("Appraise/KVT.INI", Installed);
    // A folder below C:\KVT for the chooser to go down to, so the result differs from the place it
    // opened at.
    QDir(drive_.path()).mkpath("KVT/Comps");
    Configure([&](frmConfig& config) {
        // Pairs a button with the box it should fill, so that the same steps can be run for the
        // three folders.
        const struct {
            vb::CommandButton* button;
            vb::TextBox* box;
        } folders[] = {
            {config.cmdChooseDataDir, config.txtDataDir},
            {config.cmdChooseUserDir, config.txtUserDir},
            {config.cmdChooseProgDir, config.txtProgramDir},
        };
        for (const auto& folder : folders) {
            SCOPED_TRACE(folder.button->Name().toStdString());
            folder.box->setText("C:\\KVT");
            // A driver serves one showing of the chooser, so the second click below gets a driver
            // of its own.
            DialogScript::DriveForm("frmPath", [](QWidget& window) {
                auto& chooser = static_cast<frmPath&>(window);
                EXPECT_EQ(chooser.dirPath->Path(), "C:\\KVT") << "opened at the box's folder";
                OpenFolder(*chooser.dirPath, "Comps");
                chooser.cmdOK->click();
            });
            folder.button->click();
            EXPECT_EQ(folder.box->Text(), "C:\\KVT\\Comps");
            EXPECT_EQ(vb::Forms::Find<frmPath>(), nullptr) << "unloaded after use";

            DialogScript::DriveForm("frmPath", [](QWidget& window) {
                auto& chooser = static_cast<frmPath&>(window);
                // The chooser now stands at C:\KVT\Comps and goes up to C:\KVT. The selection
                // therefore differs from the box, and a Cancel that copied it would be seen.
                OpenFolder(*chooser.dirPath, "KVT");
                chooser.cmdCancel->click();
            });
            folder.button->click();
            EXPECT_EQ(folder.box->Text(), "C:\\KVT\\Comps");
            EXPECT_EQ(vb::Forms::Find<frmPath>(), nullptr);
        }
        EXPECT_EQ(config.txtDataDir->Text(), "C:\\KVT\\Comps");
        config.cmdCancel->click();
    });
}

TEST_F(frmConfigTest, TheChooserOpensAtTheNearestFolderThatExistsWithoutAnError) {
    WriteFile("Appraise/KVT.INI", Installed);
    // Missing parts are dropped from the end until a folder is found: for C:\KVT\DATA\GONE\DEEPER
    // first DEEPER, then GONE, which leaves C:\KVT\DATA. A file gives the folder it lies in. A
    // drive that does not exist, a path without a drive and an empty box lead to C:\.
    const struct {
        const char* typed;
        const char* opensAt;
    } cases[] = {
        {"C:\\KVT\\DATA", "C:\\KVT\\DATA"},
        {"c:\\kvt\\data\\", "C:\\KVT\\DATA"},
        {"C:\\KVT\\DATA\\GONE\\DEEPER", "C:\\KVT\\DATA"},
        {"C:\\KVT\\newdata.mdb", "C:\\KVT"},
        {"C:\\NOWHERE", "C:\\"},
        {"Q:\\KVT\\DATA", "C:\\"},
        {"KVT\\DATA", "C:\\"},
        {"", "C:\\"},
    };
    Configure([&](frmConfig& config) {
        for (const auto& test : cases) {
            SCOPED_TRACE(test.typed);
            // Forgets the boxes of the earlier cases, so that an error shown for this path alone
            // is counted.
            DialogScript::Reset();
            config.txtDataDir->setText(QString::fromLatin1(test.typed));
            QString openedAt;
            DialogScript::DriveForm("frmPath", [&](QWidget& window) {
                auto& chooser = static_cast<frmPath&>(window);
                // Noted here and compared after the click, when the chooser has closed; the folder
                // is not changed in between.
                openedAt = chooser.dirPath->Path();
                chooser.cmdOK->click();
            });
            config.cmdChooseDataDir->click();
            EXPECT_EQ(openedAt, test.opensAt);
            EXPECT_EQ(config.txtDataDir->Text(), test.opensAt) << "OK takes the folder shown";
            EXPECT_TRUE(MessageBoxes().isEmpty());
        }
        config.cmdCancel->click();
    });
}

TEST_F(frmConfigTest, OKRefusesAFolderThatCannotBeUsedNamingItsBoxAndSavesNothing) {
    WriteFile("Appraise/KVT.INI", Installed);
    QDir(drive_.path()).mkpath("LOCKED");
    const QString locked = Host("LOCKED");
    // Reading and entering stay allowed but writing does not, so the folder is found and yet
    // nothing can be made in it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // A case puts one wrong path into one box and gives the words the message must contain. The
    // cases run from text that is no full path, through a missing drive and a file in the way, to
    // folders that cannot be created. The data folder is held to the rules about its form as well,
    // although OK does not create it.
    const struct {
        const char* box;
        const char* typed;
        const char* says;
    } cases[] = {
        {"program", "", "The Program Directory box is empty."},
        {"data", "  ", "The Data Directory box is empty."},
        {"data", "KVT\\DATA", "The Data Directory 'KVT\\DATA' names no drive"},
        {"user", "C:KVT", "The User Directory 'C:KVT' does not start at the root of its drive"},
        {"user", "Q:\\KVT",
         "The User Directory 'Q:\\KVT' is on drive Q:, which this computer "
         "does not have."},
        {"program", "C:\\KVT\\newdata.mdb",
         "The Program Directory 'C:\\KVT\\newdata.mdb' is a file, not a folder."},
        {"data", "C:\\KVT\\newdata.mdb\\DATA",
         "The Data Directory 'C:\\KVT\\newdata.mdb\\DATA' cannot be a folder: "
         "'C:\\KVT\\newdata.mdb' is a file."},
        {"user", "C:\\NOPE\\USER",
         "The User Directory 'C:\\NOPE\\USER' cannot be created: the folder 'C:\\NOPE' it would "
         "be made in does not exist."},
        {"program", "C:\\LOCKED\\KVT",
         "The Program Directory 'C:\\LOCKED\\KVT' cannot be created: the folder 'C:\\LOCKED' "
         "does not allow new folders in it."},
    };
    // Taken before the dialog opens and compared after it has closed, so the refusals as a whole
    // must leave the globals unchanged.
    const QStringList before = Globals();
    Configure([&](frmConfig& config) {
        const QHash<QString, vb::TextBox*> boxes = {{"data", config.txtDataDir},
                                                    {"user", config.txtUserDir},
                                                    {"program", config.txtProgramDir}};
        for (const auto& test : cases) {
            SCOPED_TRACE(test.typed);
            DialogScript::Reset();
            vb::TextBox* box = boxes.value(QString::fromLatin1(test.box));
            const QString kept = box->Text();
            box->setText(QString::fromLatin1(test.typed));
            // OK is pressed from the other tab, so that the return to the folders tab can be seen.
            config.tdgConfig->setTab(1);
            DialogScript::Answer(vb::vbOK, test.says);
            config.cmdOk2->click();
            EXPECT_TRUE(config.IsLoaded()) << "the dialog stays open";
            EXPECT_EQ(config.tdgConfig->Tab(), 0) << "the folders are shown";
            // The whole file can be compared here, because the dialog is still open and has not
            // yet recorded its placement.
            EXPECT_EQ(ReadFile("Appraise/KVT.INI"), Installed) << "nothing is saved";
            ASSERT_EQ(MessageBoxes().size(), 1);
            EXPECT_EQ(MessageBoxes()[0].title, "Configuration");
            // Puts the good path back, so that the next case has only its own box at fault and
            // gets a message about that one alone.
            box->setText(kept);
        }

        // Two at once: one message names both.
        DialogScript::Reset();
        config.txtDataDir->setText("");
        config.txtUserDir->setText("C:\\NOPE\\USER");
        // Answered without an expected text, because the message is searched for two sentences
        // below.
        DialogScript::Answer(vb::vbOK);
        config.cmdOk->click();
        ASSERT_EQ(MessageBoxes().size(), 1);
        EXPECT_TRUE(MessageBoxes()[0].text.contains("The Data Directory box is empty."));
        EXPECT_TRUE(MessageBoxes()[0].text.contains("The User Directory 'C:\\NOPE\\USER'"));
        config.cmdCancel->click();
    });
    // Gives the owner's write permission back once the dialog is done with the folder.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Globals(), before);
    // A refusal must come before the first folder is made, or a part of the paths would be left on
    // the drive.
    EXPECT_FALSE(FolderExists("NOPE") || FolderExists("LOCKED/KVT"));
}

TEST_F(frmConfigTest, MissingProgramAndUserFoldersAreMadeAfterTheNoticeTheDataFolderIsNot) {
    WriteFile("Appraise/KVT.INI", Installed);
    Configure([](frmConfig& config) {
        config.txtProgramDir->setText("C:\\TARN");
        // Accepted although C:\TARN does not exist yet, whereas C:\NOPE\USER is refused above:
        // here the missing parent is the program folder, which the same OK creates.
        config.txtUserDir->setText("C:\\TARN\\USER"); // inside the program folder, made first
        config.txtDataDir->setText("C:\\TARN\\DATA");
        // The two answers are given in the order the notices appear, program folder first.
        DialogScript::Answer(vb::vbOK, "Creating directory C:\\TARN.");
        DialogScript::Answer(vb::vbOK, "Creating directory C:\\TARN\\USER.");
        config.cmdOk->click();
    });
    EXPECT_TRUE(FolderExists("TARN/USER"));
    // The data folder is neither made nor refused for being missing; its path is saved as it was
    // typed.
    EXPECT_FALSE(FolderExists("TARN/DATA"));
    EXPECT_EQ(Setting("DIRECTORIES", "APPDIR"), "C:\\TARN");
    EXPECT_EQ(Setting("DIRECTORIES", "USERDIR"), "C:\\TARN\\USER");
    EXPECT_EQ(Setting("DIRECTORIES", "DATADIR"), "C:\\TARN\\DATA");
    EXPECT_EQ(AppDir, "C:\\TARN") << "kept without a backslash";
    EXPECT_EQ(UserDir, "C:\\TARN\\USER");
    EXPECT_EQ(DataDir, "C:\\TARN\\DATA");
    for (const vb::ShownDialog& box : MessageBoxes()) {
        EXPECT_EQ(box.title, "Creating Directory");
        // The notice offers no choice: with OK as its only button, the folder cannot be declined
        // at this point.
        EXPECT_EQ(box.style, vb::vbOKOnly);
    }
}

TEST_F(frmConfigTest, ASettingsFileThatCannotBeWrittenIsNamedAndTheDialogStaysOpen) {
    WriteFile("Appraise/KVT.INI", Installed);
    const QString host = Host("Appraise/KVT.INI");
    // Read permission alone, so the present settings can be loaded into the dialog but not
    // replaced.
    QFile::setPermissions(host, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QStringList before = Globals();
    Configure([&](frmConfig& config) {
        config.txtDataDir->setText("C:\\KVT");
        config.chkAddZeroes->setValue(0);
        DialogScript::Answer(vb::vbOK, "The settings file 'C:\\APPRAISE\\KVT.INI' could not be "
                                       "written: the file is read-only.");
        config.cmdOk->click();
        EXPECT_TRUE(config.IsLoaded());
        EXPECT_EQ(ReadFile("Appraise/KVT.INI"), Installed);
        // The globals must wait for the file: if they were set first, the program would run with
        // values it failed to save.
        EXPECT_EQ(Globals(), before);

        // Once the file can be written, OK saves.
        QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner);
        // The dialog still holds what was typed before the failure, so a second OK is enough. No
        // answer is scripted, as no message is expected.
        config.cmdOk->click();
    });
    EXPECT_EQ(Setting("DIRECTORIES", "DATADIR"), "C:\\KVT");
    EXPECT_EQ(DataDir, "C:\\KVT");
    EXPECT_FALSE(AddZeroes);
}

TEST_F(frmConfigTest, AddZeroesChangesAtOnceAndOnlyThroughOK) {
    WriteFile("Appraise/KVT.INI", Installed);
    Configure([](frmConfig& config) {
        config.tdgConfig->setTab(1);
        config.chkAddZeroes->setValue(0);
        // Cancel on the second tab: the cleared check box must not reach the global.
        config.PushButton1->click();
    });
    EXPECT_TRUE(AddZeroes);
    Configure([](frmConfig& config) {
        config.tdgConfig->setTab(1);
        config.chkAddZeroes->setValue(0);
        config.cmdOk2->click();
    });
    EXPECT_FALSE(AddZeroes);
    Configure([](frmConfig& config) {
        // The dialog opened afresh reads the 0 that the previous OK stored.
        EXPECT_EQ(config.chkAddZeroes->Value(), 0);
        config.chkAddZeroes->setValue(1);
        config.cmdOk->click();
    });
    EXPECT_TRUE(AddZeroes);
}

TEST_F(frmConfigTest, DefaultDataDirectoryShowsSelectedOnlyWhenTheStartReadsOne) {
    // Spellings of the setting that a reader might or might not take for 1: with blanks, a double
    // zero, another number, a word and nothing.
    for (const char* stored : {"1", " 1 ", "0", "00", "2", "yes", ""}) {
        SCOPED_TRACE(stored);
        WriteFile("Appraise/KVT.INI", "[DIRECTORIES]\r\nDATADIR=C:\\KVT\\DATA\r\n"
                                      "CURRDATADIR=C:\\ELSEWHERE\r\n[CONFIG]\r\nMDBFILEPATH=" +
                                          QByteArray(stored) + "\r\n");
        // The program's own reading decides what counts as 1, so the test holds no list of its
        // own. DATADIR and CURRDATADIR differ in the file, and the two globals are therefore equal
        // only when the default folder was chosen.
        ReadGlobals();
        const bool startReadsOne = CurrDataDir == DataDir;
        bool shown = false;
        Configure([&](frmConfig& config) {
            shown = config.optDirToUse[0]->Value();
            EXPECT_NE(config.optDirToUse[1]->Value(), shown) << "one of the two is selected";
            config.cmdOk->click();
        });
        EXPECT_EQ(shown, startReadsOne);
        // OK writes a plain "1" or "0" whatever the file held before, so " 1 " becomes "1" and
        // "yes" becomes "0".
        EXPECT_EQ(Setting("CONFIG", "MDBFILEPATH"), startReadsOne ? "1" : "0");
    }
}

TEST_F(frmConfigTest, EnterIsOKEscapeIsCancelAndCtrlTabChangesTheTab) {
    // Keys go where the focus is, and a control gets the focus only in an active window, so the
    // dialog is shown and activated before keys are sent.
    const auto shown = [](frmConfig& config) {
        config.show();
        config.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&config));
    };
    WriteFile("Appraise/KVT.INI", Installed);

    // Escape on the first tab: nothing saved.
    Configure([&](frmConfig& config) {
        shown(config);
        config.txtDataDir->setFocus();
        config.txtDataDir->setText("C:\\KVT");
        QTest::keyClick(config.txtDataDir, Qt::Key_Escape);
        // The dialog is unloaded by the key itself, not by the call in Configure that follows. The
        // object can still be asked, as the modal call has not returned.
        EXPECT_FALSE(config.IsLoaded());
    });
    EXPECT_EQ(Setting("DIRECTORIES", "DATADIR"), "C:\\KVT\\DATA");

    // Ctrl+Tab from a box and from the box outside the tabs; Enter on the "Other" tab.
    Configure([&](frmConfig& config) {
        shown(config);
        config.txtDataDir->setFocus();
        config.txtDataDir->setText("C:\\KVT");
        QTest::keyClick(config.txtDataDir, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(config.tdgConfig->Tab(), 1);
        // This check box lies outside the tabs and stays usable whichever tab is in front, so the
        // focus can remain on it while the tabs change.
        config.chkOpeningScreen->setFocus();
        // Shift turns the Tab key into Backtab in Qt, so this is Ctrl+Shift+Tab, the way back.
        QTest::keyClick(config.chkOpeningScreen, Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(config.tdgConfig->Tab(), 0);
        QTest::keyClick(config.chkOpeningScreen, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(config.tdgConfig->Tab(), 1);
        config.chkAddZeroes->setFocus();
        // Return on a check box must act as OK and not merely change the box.
        QTest::keyClick(config.chkAddZeroes, Qt::Key_Return);
        EXPECT_FALSE(config.IsLoaded());
    });
    // Typed on the first tab and saved from the second: OK takes in both tabs, whichever is in
    // front.
    EXPECT_EQ(Setting("DIRECTORIES", "DATADIR"), "C:\\KVT");

    // Escape on the "Other" tab, Enter on the first.
    Configure([&](frmConfig& config) {
        shown(config);
        config.tdgConfig->setTab(1);
        config.Check1->setFocus();
        config.Check1->setValue(1);
        QTest::keyClick(config.Check1, Qt::Key_Escape);
        EXPECT_FALSE(config.IsLoaded());
    });
    // The box was checked before Escape, so a saved change would read "1" here.
    EXPECT_EQ(Setting("CONFIG", "LAUNCHQEL"), "0");
    Configure([&](frmConfig& config) {
        shown(config);
        config.txtUserDir->setFocus();
        config.txtUserDir->setText("C:\\KVT");
        QTest::keyClick(config.txtUserDir, Qt::Key_Return);
        EXPECT_FALSE(config.IsLoaded());
    });
    EXPECT_EQ(Setting("DIRECTORIES", "USERDIR"), "C:\\KVT");
}

namespace {

// Runs the whole program start on the test drive instead of the dialog alone, so that saved
// settings can be followed into the next run.
class ConfigurationMenuTest : public tarnwick::test::StartupDrive {};

} // namespace

TEST_F(ConfigurationMenuTest, SetupConfigurationChangesWhatTheNextStartUses) {
    const QString mine = QStringLiteral("C:\\KVT\\DATA\\MINE.MDB");
    MakeLedgerly(mine, 2);
    // Five records against two in the other file, so the record count tells which Ledgerly was
    // opened.
    MakeLedgerly(QStringLiteral("C:\\LEDGERLYS\\KVT.MDB"), 5);
    frmMain& main = StartOn(mine);
    // Registered before the menu is triggered, since the menu opens the dialog modally.
    DialogScript::DriveForm("frmConfig", [](QWidget& window) {
        auto& config = static_cast<frmConfig&>(window);
        // The data folder through the chooser, the program folder typed.
        DialogScript::DriveForm("frmPath", [](QWidget& chooserWindow) {
            auto& chooser = static_cast<frmPath&>(chooserWindow);
            // Goes up to the root first, because LEDGERLYS lies directly below it and not on the
            // way to the present data folder.
            OpenFolder(*chooser.dirPath, "C:\\");
            OpenFolder(*chooser.dirPath, "LEDGERLYS");
            chooser.cmdOK->click();
        });
        config.cmdChooseDataDir->click();
        config.txtProgramDir->setText("C:\\TARNAPP");
        // Chooses the default data folder, which makes the next start look in C:\LEDGERLYS and not
        // in the folder last used.
        config.optDirToUse[0]->setValue(true);
        config.Check1->setValue(1);
        config.chkAddZeroes->setValue(0);
        DialogScript::Answer(vb::vbOK, "Creating directory C:\\TARNAPP.");
        config.cmdOk->click();
    });
    main.mnuSetupConfig->trigger();
    EXPECT_EQ(vb::Forms::Find<frmConfig>(), nullptr) << "unloaded by name";
    // The data and program folders and the zeroes setting are in use as soon as OK has saved them;
    // the launch setting is not.
    EXPECT_EQ(DataDir, "C:\\LEDGERLYS");
    EXPECT_EQ(AppDir, "C:\\TARNAPP");
    EXPECT_FALSE(AddZeroes);
    EXPECT_EQ(LaunchQelSetting, "0") << "until the next start";
    EndRun();

    // The next start offers the new program folder and falls back to the default data folder.
    DialogScript::Reset();
    // Both replies are prepared before Start: the opening screen is passed with Go, and the file
    // dialog is cancelled so that the program has to find a Ledgerly by itself.
    tarnwick::test::PressGo();
    DialogScript::CancelFile();
    frmMain& next = Start();
    Show(next);
    EXPECT_EQ(next.cdlMain.InitDir, "C:\\TARNAPP\\");
    EXPECT_EQ(CurrDataDir, "C:\\LEDGERLYS\\");
    EXPECT_EQ(CurrLedgerly, "KVT.MDB");
    // Five records, so this is the KVT.MDB in the new data folder and not MINE.MDB with its two.
    EXPECT_EQ(next.adoLedgerly->recordset().RecordCount(), 5);
    // The check mark set in the first run takes effect only now, as the settings file is read
    // again.
    EXPECT_EQ(LaunchQelSetting, "1");
    EXPECT_FALSE(AddZeroes);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("\n").toStdString();
}
