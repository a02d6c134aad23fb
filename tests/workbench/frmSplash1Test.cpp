// The opening screen: "Go!" with and without "Create Map", the close box, the
// hidden start-mode buttons, "Don't show again" saved but never loaded, the
// help by F1 and by the two labels, and the refusal of a second running copy
// (two processes).

#include "workbench/frmSplash1.h"
#include "common/modINI.h"
#include "common/modSettings.h"
#include "import/frmCSVWizard.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/Image.h"
#include "platform/Instance.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "platform/Shell.h"
#include "platform/TextBox.h"
#include "support/CopyOfThisProgram.h"
#include "support/TestDrive.h"
#include "support/WindowEdges.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

using tarnwick::test::CopyOfThisProgram;
using tarnwick::test::DriveTest;
using tarnwick::test::RunAsCopyUntilInputCloses;
using vb::DialogScript;

namespace {

// The second-copy tests also use this text to look for the opening screen in the other process, so
// it must stay the window's exact caption.
constexpr char Caption[] = "Select File to Calculate";

frmCSVWizard& Wizard() {
    return vb::Forms::Get<frmCSVWizard>();
}

// The main window as it is while its start-up shows the opening screen:
// loaded, with its own start-up and shut-down left out of these tests.
class MainAtStartup : public frmMain {
    Q_OBJECT
protected:
    // With these handlers empty, loading and unloading the window has no effects of its own, while
    // LedgerlyChosen is still the real frmMain field that the tests read after Go!.
    void Form_Load() override {}
    void Form_Activate() override {}
    void Form_QueryUnload(int&, int) override {}
    void Form_Unload(int&) override {}
    void Form_Terminate() override {}
};

// Gives every global that the opening screen may set a known starting value, so a changed value
// after a test can be put down to the window.
class frmSplash1Test : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // The section starts without keys, so whatever a test later reads from it was written by
        // the window or by that test.
        WriteFile(QStringLiteral("Appraise/KVT.INI"), "[CONFIG]\r\n");
        IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
        AppDir = QStringLiteral("C:\\KVT\\");
        // A value that is none of the modes D, C and N shows whether anything set StartMode at
        // all; the refusal test depends on it surviving.
        StartMode = QStringLiteral("untouched");
        Wizard().ShowDetailedMapping = false;
        // Requests are only recorded and reported as successful, so no help viewer opens on the
        // machine that runs the tests.
        vb::SetShellLauncher([this](const vb::ShellRequest& request) {
            opened_ << request;
            return vb::ShellCode::Success;
        });
    }
    void TearDown() override {
        // The launcher captures this fixture, so it is taken away before the fixture goes. This
        // also removes one that a test put in its place.
        vb::SetShellLauncher(nullptr);
        DriveTest::TearDown();
    }

    // The default "(none)" tells a key that was never written from a saved "0" or "1".
    QString Splash1InIni() const {
        return INIRead(QStringLiteral("C:\\Appraise\\KVT.INI"), QStringLiteral("CONFIG"),
                       QStringLiteral("SPLASH1"), QStringLiteral("(none)"));
    }
    QString FormsInIni(const QString& key) const {
        return INIRead(QStringLiteral("C:\\Appraise\\KVT.INI"), QStringLiteral("FORMS"), key,
                       QStringLiteral("(none)"));
    }
    // Shows the opening screen modally as the start-up does; `user` is what the user does.
    void ShowModally(const std::function<void(frmSplash1&)>& user) {
        // Get loads the window here, so its Load has already run when `user` starts.
        frmSplash1& splash = vb::Forms::Get<frmSplash1>();
        // The user's part is registered before Show, because a modal Show returns only when the
        // window has gone. `user` must therefore end by closing the window, by a button or by
        // close().
        DialogScript::DriveForm(QStringLiteral("frmSplash1"), [&](QWidget&) { user(splash); });
        splash.Show(vb::vbModal);
    }
    // Shows the window without vbModal, so the test itself goes on and can send keys and clicks.
    // The wait matters because keyboard focus needs an active window.
    frmSplash1& ShownAndActive() {
        frmSplash1& splash = vb::Forms::Get<frmSplash1>();
        splash.Show();
        splash.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&splash));
        return splash;
    }

    // Launch requests in the order they came; tests clear the list before a step whose requests
    // they count.
    QList<vb::ShellRequest> opened_;
};

} // namespace

TEST_F(frmSplash1Test, GoChoosesAFileAndHandsCreateMapOnToTheImport) {
    for (const bool createMap : {false, true}) {
        MainAtStartup& main = vb::Forms::Get<MainAtStartup>();
        // Cleared on each pass, so that the true left by the first pass cannot satisfy the second.
        main.LedgerlyChosen = false;
        // Starts as the opposite of the expected result, so Go! has to write it both ways: with
        // createMap false it goes from true to false, with createMap true from false to true.
        Wizard().ShowDetailedMapping = !createMap;
        ShowModally([&](frmSplash1& splash) {
            EXPECT_EQ(StartMode, "D") << "Load's mode until the user chooses";
            EXPECT_EQ(splash.cbShowDetailedMapping->Value(), 0);
            if (createMap) splash.cbShowDetailedMapping->click();
            splash.cmdOK->click();
        });
        EXPECT_EQ(StartMode, "C") << createMap;
        EXPECT_TRUE(main.LedgerlyChosen) << createMap;
        EXPECT_EQ(Wizard().ShowDetailedMapping, createMap);
        // Find only looks for a loaded window, whereas Get would load a new one and the check
        // could not fail.
        EXPECT_EQ(vb::Forms::Find<frmSplash1>(), nullptr) << "Go! unloads the opening screen";
        main.Unload();
    }
}

TEST_F(frmSplash1Test, GoWithoutTheMainWindowStillChoosesAFile) {
    // No main window is fetched first, so Go! has none on which to set LedgerlyChosen and must
    // still set the mode.
    ShowModally([](frmSplash1& splash) { splash.cmdOK->click(); });
    EXPECT_EQ(StartMode, "C");
    EXPECT_EQ(vb::Forms::Find<frmMain>(), nullptr) << "the main window is not loaded by Go!";
}

TEST_F(frmSplash1Test, TheCloseBoxLeavesTheDefaultModeAndNothingChosen) {
    MainAtStartup& main = vb::Forms::Get<MainAtStartup>();
    Wizard().ShowDetailedMapping = true;
    ShowModally([](frmSplash1& splash) {
        splash.cbShowDetailedMapping->click();
        EXPECT_TRUE(splash.close());
    });
    // This is the mode that Load set in place of "untouched"; closing does not change it.
    EXPECT_EQ(StartMode, "D");
    EXPECT_FALSE(main.LedgerlyChosen);
    EXPECT_TRUE(Wizard().ShowDetailedMapping) << "only Go! hands Create Map on";
    EXPECT_EQ(vb::Forms::Find<frmSplash1>(), nullptr);
    // Closing the opening screen must not end the program; only the refusal of a second copy does
    // that in these tests.
    EXPECT_EQ(endCalls_, 0);
    // The placement is recorded whichever way the window goes.
    EXPECT_NE(FormsInIni(QStringLiteral("FRMSPLASH1TOP")), "(none)");
    EXPECT_NE(FormsInIni(QStringLiteral("FRMSPLASH1WIDTH")), "(none)");
}

TEST_F(frmSplash1Test, TheHiddenOpenTypeButtonsSetTheirModeWithoutChoosingALedgerly) {
    // Indexed like cmdOpenType: button 0 gives D, button 1 gives C and button 2 gives N.
    const char* modes[] = {"D", "C", "N"};
    for (int index = 0; index < 3; ++index) {
        MainAtStartup& main = vb::Forms::Get<MainAtStartup>();
        ShowModally([&](frmSplash1& splash) {
            // isHidden reports that the button itself was hidden, whatever the state of the window
            // around it.
            EXPECT_TRUE(splash.cmdOpenType[index]->isHidden());
            // Load has already set D by now. Without this reset the check for button 0, which also
            // expects D, would pass even if its click did nothing.
            StartMode = QStringLiteral("untouched");
            splash.cmdOpenType[index]->click();
        });
        EXPECT_EQ(StartMode, modes[index]) << index;
        // Button 1 sets the same mode C as Go! does; the flag left false is what tells the two
        // apart.
        EXPECT_FALSE(main.LedgerlyChosen) << index;
        EXPECT_EQ(vb::Forms::Find<frmSplash1>(), nullptr) << index;
        main.Unload();
    }
}

TEST_F(frmSplash1Test, DontShowAgainIsSavedWhenTheWindowGoesAndNeverLoaded) {
    // The saved 1 serves two checks: the box must start at 0 in spite of it, and closing with the
    // box clear must replace it with 0.
    WriteFile(QStringLiteral("Appraise/KVT.INI"), "[CONFIG]\r\nSPLASH1=1\r\n");
    ShowModally([&](frmSplash1& splash) {
        EXPECT_EQ(splash.chkDontShow->Value(), 0) << "it always starts clear";
        splash.cmdOK->click();
    });
    EXPECT_EQ(Splash1InIni(), "0");

    ShowModally([&](frmSplash1& splash) {
        splash.chkDontShow->click();
        EXPECT_EQ(Splash1InIni(), "0") << "nothing is written while the window is up";
        EXPECT_TRUE(splash.close());
    });
    EXPECT_EQ(Splash1InIni(), "1");
    // The file now holds 1, and a freshly loaded window still starts with its box clear.
    EXPECT_EQ(vb::Forms::Get<frmSplash1>().chkDontShow->Value(), 0);
}

TEST_F(frmSplash1Test, F1OpensTheHelpWhicheverControlHasTheFocusButNotWithAModifier) {
    // The help file has to exist, since a missing one opens nothing and every expected launch
    // would fail.
    WriteFile(QStringLiteral("KVT/KVT.CHM"), "<html>help</html>");
    frmSplash1& splash = ShownAndActive();
    struct Case {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    // The first two rows vary the focused control, the next three each add one modifier to F1, and
    // the last changes the key.
    const Case cases[] = {
        {splash.cmdOK, Qt::Key_F1, Qt::NoModifier, true},
        {splash.cbShowDetailedMapping, Qt::Key_F1, Qt::NoModifier, true},
        {splash.chkDontShow, Qt::Key_F1, Qt::ShiftModifier, false},
        {splash.chkDontShow, Qt::Key_F1, Qt::ControlModifier, false},
        {splash.chkDontShow, Qt::Key_F1, Qt::AltModifier, false},
        {splash.cmdOK, Qt::Key_F2, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        opened_.clear();
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key, c.modifiers);
        // The exact count matters: a key handled both by the control and by the window would give
        // two requests instead of one.
        ASSERT_EQ(opened_.size(), c.opens ? 1 : 0)
            << c.focus->objectName().toStdString() << " " << c.key << " " << c.modifiers;
    }
    opened_.clear();
    // The last row of the table opened nothing, so F1 is pressed once more to get a request whose
    // contents can be examined.
    QTest::keyClick(splash.cmdOK, Qt::Key_F1);
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].kind, vb::ShellRequest::Kind::OpenDocument);
    // The request carries the path on the host's file system, not the C: path that the program
    // uses.
    EXPECT_EQ(opened_[0].hostPath, Host(QStringLiteral("KVT/KVT.CHM")));
    EXPECT_EQ(opened_[0].verb, "open");
    EXPECT_TRUE(splash.isVisible()) << "the opening screen stays for the user's choice";
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(frmSplash1Test, TheHelpLabelsFindTheHelpFileInTheProgramFolderAndAMissingOneSaysNothing) {
    struct Case {
        const char* what;
        QString appDir;
        const char* file; // "" for none
        bool opens;
    };
    // The second row needs the missing backslash supplied, or the name would become C:\KVTKVT.CHM.
    // The third has the file in lower case, which matters on a host that tells the cases apart. In
    // the last the file exists, but not in the folder AppDir names.
    const Case cases[] = {
        {"the program folder as set", QStringLiteral("C:\\KVT\\"), "KVT/KVT.CHM", true},
        {"a folder without its backslash", QStringLiteral("C:\\KVT"), "KVT/KVT.CHM", true},
        {"the help as the drive is laid out", QStringLiteral("C:\\KVT\\"), "KVT/kvt.chm", true},
        {"no help file", QStringLiteral("C:\\KVT\\"), "", false},
        {"no program folder", QStringLiteral("C:\\NOWHERE\\"), "KVT/KVT.CHM", false},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that an earlier row's KVT.CHM cannot stand in for the
        // lower-case file or for the missing one.
        QDir(Host(QStringLiteral("KVT"))).removeRecursively();
        if (*c.file) WriteFile(QString::fromLatin1(c.file), "<html>help</html>");
        AppDir = c.appDir;
        frmSplash1& splash = ShownAndActive();
        opened_.clear();
        QTest::mouseClick(splash.Label1, Qt::LeftButton);
        QTest::mouseClick(splash.lblHelpLink, Qt::LeftButton);
        // One request from each of the two labels.
        EXPECT_EQ(opened_.size(), c.opens ? 2 : 0) << c.what;
        EXPECT_TRUE(DialogScript::Shown().isEmpty()) << c.what;
        // Each row loads its own window, after AppDir has been changed.
        splash.Unload();
    }
}

TEST_F(frmSplash1Test, WithoutAnApplicationForTheHelpTheMessageNamesTheFile) {
    // With the file in place, the failure can come only from the launcher; a missing file would
    // say nothing.
    WriteFile(QStringLiteral("KVT/KVT.CHM"), "<html>help</html>");
    vb::SetShellLauncher([](const vb::ShellRequest&) { return vb::ShellCode::NoAssociation; });
    frmSplash1& splash = ShownAndActive();
    // The message names the file by its C: path, unlike the launch request, which holds the host
    // path.
    const QString expected = QStringLiteral("The help file 'C:\\KVT\\KVT.CHM' could not be "
                                            "opened: a web browser is needed to read it.");
    // Set up before the key press, because the message box appears while the key is being handled.
    DialogScript::Answer(vb::vbOK, expected);
    QTest::keyClick(splash.cmdOK, Qt::Key_F1);
    ASSERT_EQ(DialogScript::Shown().size(), 1);
    EXPECT_EQ(DialogScript::Shown()[0].text, expected);
    EXPECT_TRUE(splash.isVisible()) << "the user can still choose";
}

TEST_F(frmSplash1Test, TheWindowShowsItsPictureAndKeepsItsSpareControlsHidden) {
    frmSplash1& splash = ShownAndActive();
    EXPECT_EQ(splash.Caption(), Caption);
    // The pixel size shows that the picture itself was loaded, which the control being visible
    // would not.
    EXPECT_EQ(splash.aicAlphaImage1->Picture().size(), QSize(1398, 625));
    EXPECT_TRUE(splash.aicAlphaImage1->isVisible());
    for (QWidget* shown :
         std::initializer_list<QWidget*>{splash.cmdOK, splash.cbShowDetailedMapping,
                                         splash.chkDontShow, splash.Label1, splash.lblHelpLink})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    // The window is up by now, so isVisible being false comes from the control and not from an
    // unshown parent.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{splash.cmdOpenType[0], splash.cmdOpenType[1],
                                         splash.cmdOpenType[2], splash.Command1, splash.txtHeight})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_EQ(tarnwick::test::ControlsCutAtTheEdge(splash), QStringList());
    EXPECT_EQ(splash.cmdOK->Caption(), "Go!");
    EXPECT_EQ(splash.lblHelpLink->Caption(), "Open Help file");
    // The tag names the same section and key that Splash1InIni reads.
    EXPECT_EQ(splash.chkDontShow->Tag, "<IniDir>Kvt.ini[CONFIG]SPLASH1|0");
}

// ---- A second copy of the program, across two processes ----

// Not a test by itself: the first copy of the program that frmSplash1SecondCopyTest
// starts. Its main window is up and, unless TARNWICK_TEST_PAST_OPENING_SCREEN is
// set, its opening screen too.
TEST(FirstCopy, DISABLED_RunsUntilItsInputCloses) {
    // This is a plain TEST without the fixture, so it sets the INI path itself. The DISABLED_
    // prefix keeps it out of ordinary runs.
    IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
    vb::Forms::Get<MainAtStartup>().Show();
    if (qEnvironmentVariableIsSet("TARNWICK_TEST_PAST_OPENING_SCREEN"))
        vb::Instance::Start();
    else
        vb::Forms::Get<frmSplash1>().Show();
    // If another copy already held the instance name, this one would stop here instead of waiting
    // for its input to close.
    ASSERT_FALSE(vb::Instance::PrevInstance());
    RunAsCopyUntilInputCloses();
    vb::Instance::Stop();
}

namespace {

// Adds a real second process to the fixture; the process under test plays the second copy and the
// child plays the first.
class frmSplash1SecondCopyTest : public frmSplash1Test {
protected:
    void TearDown() override {
        // The child works on this test's drive, so it is ended before the base class tears the
        // drive down.
        copy_.End();
        frmSplash1Test::TearDown();
    }

    // Starts this test program again as the first copy, on this test's drive and lock.
    void StartFirstCopy(bool pastOpeningScreen) {
        QProcessEnvironment variables;
        // Both processes must share the instance name, or neither would notice the other.
        variables.insert(QStringLiteral("TARNWICK_INSTANCE_NAME"),
                         qEnvironmentVariable("TARNWICK_INSTANCE_NAME"));
        variables.insert(QStringLiteral("TARNWICK_DRIVE_C"), drive_.path());
        if (pastOpeningScreen)
            variables.insert(QStringLiteral("TARNWICK_TEST_PAST_OPENING_SCREEN"),
                             QStringLiteral("1"));
        // This must match the suite and test name of the FirstCopy test above.
        copy_.Start(QStringLiteral("FirstCopy.DISABLED_RunsUntilItsInputCloses"), variables);
    }

    CopyOfThisProgram copy_;
};

} // namespace

TEST_F(frmSplash1SecondCopyTest, ASecondCopyIsRefusedAndEndsWhileTheFirstGoesOn) {
    // A fatal failure inside a helper returns only from the helper; this wrapper stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(StartFirstCopy(false));
    // Loaded so that the later count of 0 proves that an open window was unloaded.
    vb::Forms::Get<MainAtStartup>();
    DialogScript::Answer(vb::vbOK);

    // The refusal happens while the window loads, so Get itself throws. Catching ProgramEnded lets
    // the test process go on to its checks.
    EXPECT_THROW(vb::Forms::Get<frmSplash1>(), vb::ProgramEnded);

    const QList<vb::ShownDialog> shown = DialogScript::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "The current application is already running in memory. If the "
                             "application is not visible, please end the existing process in "
                             "the Windows Task Manager.");
    EXPECT_EQ(shown[0].title, "Program Already Running in Memory");
    EXPECT_EQ(shown[0].style, vb::vbOKOnly) << "an OK button and no icon";
    EXPECT_EQ(endCalls_, 1);
    EXPECT_EQ(vb::Forms::Count(), 0) << "every window unloaded before the end";
    EXPECT_EQ(StartMode, "untouched") << "nothing of Load runs after the refusal";

    // The first copy is unaffected: still running, still on its opening screen.
    EXPECT_EQ(copy_.Process().state(), QProcess::Running);
    EXPECT_TRUE(vb::Instance::RunningCopyHasWindow(QString::fromLatin1(Caption)));
}

TEST_F(frmSplash1SecondCopyTest, AFirstCopyPastItsOpeningScreenStillRefusesASecond) {
    ASSERT_NO_FATAL_FAILURE(StartFirstCopy(true));
    EXPECT_TRUE(vb::Instance::PrevInstance());
    // Together with the line above, this shows that the refusal rests on the running instance and
    // not on finding its opening screen.
    EXPECT_FALSE(vb::Instance::RunningCopyHasWindow(QString::fromLatin1(Caption)));
    vb::Forms::Get<MainAtStartup>();
    DialogScript::Answer(vb::vbOK, "already running in memory");
    EXPECT_THROW(vb::Forms::Get<frmSplash1>(), vb::ProgramEnded);
    EXPECT_EQ(endCalls_, 1);
    EXPECT_EQ(copy_.Process().state(), QProcess::Running) << "the first copy goes on";
}

#include "frmSplash1Test.moc"
