// The shell helper's messages and recorded errors, the Windows version and
// folders, where QEL's settings are looked for, and the process list.

#include "common/modShell.h"
#include "common/ErrReport.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/MsgBox.h"
#include "platform/Shell.h"
#include "platform/VbError.h"
#include "support/OpeningScreen.h"
#include "support/TestDrive.h"
#include "workbench/frmMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using vb::DialogScript;
using vb::ShellRequest;

namespace {

// The shell records what it is asked to launch and answers a chosen code;
// the version is chosen per test.
class ModShellTest : public tarnwick::test::DriveTest {
protected:
    // The base class goes first, so the test drive stands before anything uses it. The version
    // variable is removed so that the surrounding environment cannot decide a test, and the error
    // record starts empty.
    void SetUp() override {
        DriveTest::SetUp();
        qunsetenv("TARNWICK_WINVER");
        vb::Err().Clear();
        // The launcher keeps a pointer to this fixture and reads answer_ at each launch, so a test
        // can change the answer between two calls.
        vb::SetShellLauncher([this](const ShellRequest& request) {
            requests_ << request;
            return answer_;
        });
    }
    // The launcher has to go before the fixture does, or a later launch would use a destroyed
    // object. The base class comes last, the reverse of SetUp.
    void TearDown() override {
        vb::SetShellLauncher(nullptr);
        qunsetenv("TARNWICK_WINVER");
        DriveTest::TearDown();
    }

    // Supplies the arguments these tests have in common: the verb "open" and no window.
    bool Shell(const QString& file, long showMode, const QString& parameters,
               const QString& folder) {
        QString verb = QStringLiteral("open");
        QWidget* window = nullptr;
        return GShell(file, showMode, parameters, folder, verb, window);
    }

    // Grows with each launch, so a test that counts requests clears it before the call it is
    // about.
    QList<ShellRequest> requests_;
    long answer_ = vb::ShellCode::Success;
};

// Changes the process's current folder for the length of a scope and puts the old one back, also
// when a failed assertion leaves the test early.
class CurrentFolder {
public:
    // The old folder is saved in the initialiser, before the body changes it.
    explicit CurrentFolder(const QString& folder) : saved_(QDir::currentPath()) {
        EXPECT_TRUE(QDir::setCurrent(folder));
    }
    ~CurrentFolder() { QDir::setCurrent(saved_); }
    // A copy would restore the folder a second time, at the end of its own scope.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString saved_;
};

} // namespace

TEST_F(ModShellTest, AFailureShowsItsMessageAndRecordsItsError) {
    // The one file that exists here. MISSING.CHM lies in the same folder, so its error is 53,
    // while the folder NOWHERE does not exist and gives 76.
    WriteFile("KVT/KVT.CHM", "help");
    struct Case {
        const char* file;
        long launcherAnswer;
        long number;
        const char* message;
    };
    // In the last three cases the file is there and the launcher's code decides. Codes 31 and 15
    // shift one base number: -2147220456 + 31 = -2147220425 and -2147220456 + 15 = -2147220441.
    // Code 30 has the number 285 of its own.
    for (const Case& c : {
             Case{"C:\\KVT\\MISSING.CHM", 0, 53, "File not found"},
             Case{"C:\\NOWHERE\\KVT.CHM", 0, 76, "Path not found"},
             Case{"C:\\KVT\\KVT.CHM", 31, -2147220425,
                  "No application is associated with this file type."},
             Case{"C:\\KVT\\KVT.CHM", 30, 285,
                  "The file could not be opened because the target application is busy. "
                  "Please try again in a moment."},
             Case{"C:\\KVT\\KVT.CHM", 15, -2147220441,
                  "An error occurred occurred whilst trying to open or print the selected file."},
         }) {
        // Messages shown and the error record would otherwise carry over from the case before, and
        // the count of one message below would fail.
        DialogScript::Reset();
        vb::Err().Clear();
        answer_ = c.launcherAnswer;
        DialogScript::Answer(vb::vbOK, QString::fromLatin1(c.message));

        EXPECT_FALSE(Shell(c.file, 1, "", "")) << c.file;

        EXPECT_EQ(vb::Err().Number, c.number) << c.message;
        EXPECT_EQ(vb::Err().Source, "tarnwick.GShell");
        EXPECT_EQ(vb::Err().Description, QString::fromLatin1(c.message));
        const auto shown = DialogScript::Shown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(shown[0].title, "Tarnwick");
        EXPECT_EQ(shown[0].style, vb::vbOKOnly | vb::vbInformation);
    }
}

TEST_F(ModShellTest, TheHelpWithoutAnApplicationToOpenItNamesTheFileAndAsksForABrowser) {
    WriteFile("KVT/kvt.chm", "<html>help</html>");
    const QString help = QStringLiteral("C:\\KVT\\kvt.chm");
    const QString noBrowser = QStringLiteral("The help file 'C:\\KVT\\kvt.chm' could not be "
                                             "opened: a web browser is needed to read it.");
    struct Case {
        QString file;
        long launcherAnswer;
        long number;
        QString message;
    };
    // Codes 31 and 27 are replaced by the sentence that names the help file and a browser. A
    // missing file and a busy application keep the general messages of GShell.
    for (const Case& c : {
             Case{help, 31, -2147220425, noBrowser},
             Case{help, 27, -2147220429, noBrowser},
             Case{"C:\\KVT\\MISSING.CHM", 0, 53, "File not found"},
             Case{help, 30, 285,
                  "The file could not be opened because the target application is busy. "
                  "Please try again in a moment."},
         }) {
        DialogScript::Reset();
        vb::Err().Clear();
        requests_.clear();
        answer_ = c.launcherAnswer;
        DialogScript::Answer(vb::vbOK, c.message);

        EXPECT_FALSE(GShellHelp(c.file, 3, nullptr)) << c.launcherAnswer;

        EXPECT_EQ(vb::Err().Number, c.number) << c.launcherAnswer;
        // The source stays GShell although the call went to GShellHelp.
        EXPECT_EQ(vb::Err().Source, "tarnwick.GShell");
        EXPECT_EQ(vb::Err().Description, c.message);
        const auto shown = DialogScript::Shown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].title, "Tarnwick");
        EXPECT_EQ(shown[0].style, vb::vbOKOnly | vb::vbInformation);
    }

    DialogScript::Reset();
    answer_ = vb::ShellCode::Success;
    // The failed launches were recorded as well, so the list is emptied before the single
    // successful one is counted.
    requests_.clear();
    EXPECT_TRUE(GShellHelp(help, 3, nullptr));
    ASSERT_EQ(requests_.size(), 1);
    EXPECT_EQ(requests_[0].verb, "open");
    // Mode 3 was asked for, but with neither parameters nor folder the launch is a normal one.
    EXPECT_EQ(requests_[0].showMode, vb::SW_SHOWNORMAL);
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(ModShellTest, SuccessAnswersTrueQuietly) {
    WriteFile("KVT/KVT.CHM", "help");
    // A launcher answer above 32 means success, by the convention of ShellExecute.
    answer_ = 42;
    EXPECT_TRUE(Shell("C:\\KVT\\KVT.CHM", 1, "", ""));
    answer_ = -1; // a large handle read as a signed number
    EXPECT_TRUE(Shell("C:\\KVT\\KVT.CHM", 1, "", ""));
    // SetUp cleared the record and success writes nothing into it.
    EXPECT_EQ(vb::Err().Number, 0);
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(ModShellTest, TheShowModeFollowsTheParametersFolderAndName) {
    WriteFile("KVT/KVT.CHM", "help");
    WriteFile("QEL/QEL.EXE", "program");
    WriteFile("KVT/SETUP.EXE.TXT", "notes");
    struct Case {
        const char* file;
        long given;
        const char* parameters;
        const char* folder;
        int shown;
        const char* why;
    };
    // Without parameters and folder the mode is normal whatever the file. With either of them the
    // given mode holds, unless the name contains ".EXE" in any case, which makes it 0, hidden. The
    // rule looks at the name and not at the kind of file, so a text file can be caught by it.
    for (const Case& c : {
             Case{"C:\\KVT\\KVT.CHM", 3, "", "", 1, "neither parameters nor folder: normal"},
             Case{"C:\\QEL\\QEL.EXE", 3, "", "", 1, "even for a program"},
             Case{"C:\\KVT\\KVT.CHM", 3, "/x", "", 3, "with parameters the mode given"},
             Case{"C:\\KVT\\KVT.CHM", 2, "", "C:\\KVT", 2, "with a folder the mode given"},
             Case{"C:\\QEL\\qel.exe", 3, "/x", "", 0, "a program runs hidden"},
             Case{"C:\\KVT\\SETUP.EXE.TXT", 3, "", "C:\\KVT", 0, "\".EXE\" anywhere in the name"},
         }) {
        requests_.clear();
        EXPECT_TRUE(Shell(c.file, c.given, c.parameters, c.folder)) << c.why;
        ASSERT_EQ(requests_.size(), 1) << c.why;
        EXPECT_EQ(requests_[0].showMode, c.shown) << c.why;
        EXPECT_EQ(requests_[0].verb, "open");
    }
}

TEST_F(ModShellTest, ReplaceAllGoesOnAfterEachReplacementAndUpdatesTheText) {
    QString title = QStringLiteral("My_Appraisal_Tools");
    // The result is returned and also written into the argument, as the next check shows.
    EXPECT_EQ(ReplaceAll(title, "_", " "), "My Appraisal Tools");
    EXPECT_EQ(title, "My Appraisal Tools");

    QString text = QStringLiteral("banana");
    // The search goes on behind the inserted "aa". If it looked there again, it would find a new
    // "a" each time and not come to an end.
    EXPECT_EQ(ReplaceAll(text, "a", "aa"), "baanaanaa") << "a replacement is not searched again";
    QString unchanged = QStringLiteral("abc");
    EXPECT_EQ(ReplaceAll(unchanged, "x", "y"), "abc");
    // An empty search text matches nothing, so the text stays as it is.
    EXPECT_EQ(ReplaceAll(unchanged, "", "y"), "abc");
}

TEST_F(ModShellTest, TheWindowsNameFollowsTheVersion) {
    struct Case {
        const char* version; // nullptr: not set
        const char* name;
        bool vista;
    };
    // Starts as true so that the first case, which expects false, proves that the call clears the
    // flag.
    IsVistaFlag = true;
    // Any service pack text follows the name. Control characters in it become blanks: the tab
    // gives one, and \x01 gives one beside the blank already there, hence two before the 3.
    // Version 5.2 gives an empty name, unlike 10.0 and a missing version, which give the unknown
    // one.
    for (const Case& c : {
             Case{"5.1 Service Pack 3", "Windows XP Service Pack 3", false},
             Case{"5.1", "Windows XP", false},
             Case{"5.0 Service Pack 4", "Windows 2000 Service Pack 4", false},
             Case{"5.2", "", false},
             Case{"6.1", "Windows Vista", true},
             Case{"6.0 Service Pack 2", "Windows Vista Service Pack 2", true},
             Case{"4.0", "Windows NT 4.0", false},
             Case{"3.51", "Windows NT 3.x", false},
             Case{"5.1 Service\tPack\x01 3", "Windows XP Service Pack  3", false},
             Case{"10.0", "Unknown Windows Version", false},
             Case{nullptr, "Unknown Windows Version", false},
         }) {
        if (c.version)
            qputenv("TARNWICK_WINVER", c.version);
        else
            qunsetenv("TARNWICK_WINVER");
        // A null pointer cannot be printed as text, so the case without a version gets a label of
        // its own.
        const std::string label = c.version ? c.version : "(not set)";
        EXPECT_EQ(GetWinVersion(), QString::fromLatin1(c.name)) << label;
        // Checked after GetWinVersion, which sets the flag from the version just given.
        EXPECT_EQ(IsVistaFlag, c.vista) << label << ": the flag is set afresh by every call";
        EXPECT_EQ(IsVista(), c.vista) << label;
    }
}

TEST_F(ModShellTest, TheWindowsFoldersAndDrive) {
    // This folder ends in a backslash and the system folder below does not, so a caller that joins
    // a file name must treat them differently.
    EXPECT_EQ(ZYBGETWinDir(), "C:\\WINDOWS\\");
    // Read straight after the call, before the other helpers can put their own names there.
    EXPECT_EQ(ErrContext, "ZYBGETWinDir");
    EXPECT_EQ(GetWinDrive(), "C:");
    EXPECT_EQ(GetWinSysDir(), "C:\\WINDOWS\\SYSTEM32");
    EXPECT_EQ(GetAppraiseDir(), "\\Appraise");
}

TEST_F(ModShellTest, QelSettingsAreLookedForInTheirPlacesInTurn) {
    // "\Appraise" names no drive, so it is looked up on the current one; the test therefore stands
    // in the folder that plays drive C until it ends.
    const CurrentFolder onDriveC(Host(""));
    EXPECT_EQ(GetQelIniPath(), "") << "neither place holds the file";

    WriteFile("APPRAISE/QEL.INI", "");
    // The file exists but has no bytes, which is not enough to be found.
    EXPECT_EQ(GetQelIniPath(), "") << "an empty file counts as missing";
    WriteFile("APPRAISE/QEL.INI", "[DIRECTORIES]\r\n");
    EXPECT_EQ(GetQelIniPath(), "\\Appraise\\") << "the folder of the current drive";

    WriteFile("WINDOWS/qel.ini", "[DIRECTORIES]\r\n");
    // The file in APPRAISE is still there, so this shows the order of the search and not just a
    // find.
    EXPECT_EQ(GetQelIniPath(), "C:\\WINDOWS\\") << "the Windows folder comes first";

    qputenv("TARNWICK_WINVER", "6.0");
    // Both files are removed, so the answer on version 6.0 cannot come from finding one.
    QDir(Host("WINDOWS")).remove("qel.ini");
    QDir(Host("APPRAISE")).remove("QEL.INI");
    EXPECT_EQ(GetQelIniPath(), "\\Appraise\\") << "on Vista, without looking";
}

TEST_F(ModShellTest, ListProcessesAddsEachRunningProgramOnce) {
    ListProcesses(); // the main window is not loaded: nothing to fill, nothing loaded
    EXPECT_EQ(vb::Forms::ByName("frmMain"), nullptr);

    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    QProcess first;
    QProcess second;
    // Two running processes with the same name, to show that the list holds names and not
    // processes.
    for (QProcess* process : {&first, &second}) {
        process->start(sleep, {QStringLiteral("60")});
        ASSERT_TRUE(process->waitForStarted());
    }

    tarnwick::test::CloseOpeningScreen();
    frmMain& main = vb::Forms::Get<frmMain>();
    // An item put in beforehand shows whether the filling clears the list.
    main.lstProcesses->AddItem(QStringLiteral("kept.exe"));
    // Called twice in a row: the second call meets the names of the first and must not add them
    // again.
    ListProcesses();
    ListProcesses();

    QStringList listed;
    for (int i = 0; i < main.lstProcesses->ListCount(); ++i)
        listed << main.lstProcesses->List(i);
    EXPECT_EQ(listed.first(), "kept.exe") << "the list is not cleared first";
    EXPECT_EQ(listed.count("sleep"), 1);
    // The test program is itself running, so its own file name has to be in the list, once.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(listed.count(self), 1);
    // removeDuplicates returns how many entries it took out, so 0 means that no name occurs twice.
    EXPECT_EQ(listed.removeDuplicates(), 0);

    for (QProcess* process : {&first, &second}) {
        // Ends the processes now, as they would otherwise sleep for 60 seconds, and then waits
        // until they are gone.
        process->kill();
        process->waitForFinished();
    }
    EXPECT_TRUE(main.Unload());
    // No event loop is running here, so deletions put off by the unloading are carried out by hand
    // and do not reach into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
