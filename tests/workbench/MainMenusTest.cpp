// The main window's Setup, Refresh and Help menus, and its shut-down: every
// window unloads, then the current Ledgerly and the window's placement are
// written to KVT.INI.

#include "StartupDrive.h"

#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/Shell.h"
#include "platform/TextBox.h"
#include "workbench/frmAbout.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

#include <string>

using vb::DialogScript;

namespace {

const QString Mine = QStringLiteral("C:\\KVT\\DATA\\MINE.MDB");

// The window runs on a Ledgerly of three rows, and a recording launcher can take the place of the
// real shell, so that no program is started on the machine running the tests.
class MainMenusTest : public tarnwick::test::StartupDrive {
protected:
    void SetUp() override {
        StartupDrive::SetUp();
        MakeLedgerly(Mine, 3);
        main_ = &StartOn(Mine);
    }
    void TearDown() override {
        // The recording launcher holds a pointer to this fixture, so it has to be removed before
        // the fixture goes.
        vb::SetShellLauncher({});
        StartupDrive::TearDown();
    }

    // The shell's requests, each answered as done, instead of opening anything.
    QList<vb::ShellRequest>& RecordShellRequests() {
        vb::SetShellLauncher([this](const vb::ShellRequest& request) {
            opened_ << request;
            return vb::ShellCode::Success;
        });
        // Returns the live list and not a copy, so a test sees requests made later and can clear
        // it between steps.
        return opened_;
    }

    frmMain* main_ = nullptr;
    QList<vb::ShellRequest> opened_;
};

} // namespace

TEST_F(MainMenusTest, HelpOpensTheHelpFileOfTheProgramFolder) {
    QList<vb::ShellRequest>& opened = RecordShellRequests();
    // The content does not matter here, because the launcher only records the request. The file
    // has to exist for the request to be made.
    WriteFile("KVT/kvt.chm", "help");
    main_->mnuHelp2->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].hostPath, Host("KVT/kvt.chm"));
    EXPECT_EQ(opened[0].verb, "open");
    EXPECT_EQ(opened[0].kind, vb::ShellRequest::Kind::OpenDocument);
    EXPECT_TRUE(DialogScript::Shown().isEmpty());

    // A missing help file is told by the shell's own message.
    QFile::remove(Host("KVT/kvt.chm"));
    DialogScript::Answer(vb::vbOK, "File not found");
    main_->mnuHelp2->trigger();
    // Still the one request from before: for a missing file the launcher is not called.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(MainMenusTest, F1OpensTheHelpAsTheMenuDoesWhereverTheFocusIs) {
    QList<vb::ShellRequest>& opened = RecordShellRequests();
    WriteFile("KVT/kvt.chm", "help");
    main_->mnuHelp2->trigger();
    ASSERT_EQ(opened.size(), 1);
    // Taking the request out keeps it as the pattern for F1 and leaves the list empty.
    const vb::ShellRequest byMenu = opened.takeFirst();

    main_->activateWindow();
    // Key presses go by focus, which a widget gets only in the active window, and activation may
    // take a moment.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    struct Case {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    // F1 alone opens the help from a text box, the grid, the date field or a button. With Shift,
    // Ctrl or Alt it does not, and neither does another function key.
    const Case cases[] = {
        {main_->txtCentralKey, Qt::Key_F1, Qt::NoModifier, true},
        {main_->tdbgData, Qt::Key_F1, Qt::NoModifier, true},
        {main_->txtBaseDate, Qt::Key_F1, Qt::NoModifier, true},
        {main_->PushButton1, Qt::Key_F1, Qt::NoModifier, true},
        {main_->tdbgData, Qt::Key_F1, Qt::ShiftModifier, false},
        {main_->txtCentralKey, Qt::Key_F1, Qt::ControlModifier, false},
        {main_->txtCentralKey, Qt::Key_F1, Qt::AltModifier, false},
        {main_->txtCentralKey, Qt::Key_F2, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        opened.clear();
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key, c.modifiers);
        const std::string what = c.focus->objectName().toStdString() + " " + std::to_string(c.key) +
                                 " " + std::to_string(c.modifiers.toInt());
        // Stops the test before opened[0] is read from an empty list.
        ASSERT_EQ(opened.size(), c.opens ? 1 : 0) << what;
        if (!c.opens) continue;
        EXPECT_EQ(opened[0].hostPath, byMenu.hostPath) << what;
        EXPECT_EQ(opened[0].verb, byMenu.verb) << what;
        EXPECT_EQ(opened[0].kind, byMenu.kind) << what;
        EXPECT_EQ(opened[0].showMode, byMenu.showMode) << what;
    }
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(MainMenusTest, WithoutAnApplicationForTheHelpTheMessageNamesTheFileAndWhatIsNeeded) {
    WriteFile("KVT/kvt.chm", "<html><body>Help</body></html>");
    const QString expected = QStringLiteral("The help file 'C:\\KVT\\kvt.chm' could not be "
                                            "opened: a web browser is needed to read it.");
    // The desktop's opener answers that nothing opens the page, or is not there at all.
    vb::SetShellLauncher([](const vb::ShellRequest&) { return vb::ShellCode::NoAssociation; });
    // The first round goes by F1 with a launcher that answers NoAssociation. The second goes by
    // the menu with the real launcher and no opener to be found, and both must end in the same
    // message.
    DialogScript::Answer(vb::vbOK, expected);
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    main_->txtCentralKey->setFocus();
    QTest::keyClick(main_->txtCentralKey, Qt::Key_F1);

    vb::SetShellLauncher({});
    const QByteArray path = qgetenv("PATH");
    // The real launcher is back in use, so the search path is narrowed to a folder without an
    // opener. PATH belongs to the whole process and is put back right after the menu command.
    qputenv("PATH", Host("WINDOWS").toUtf8());
    DialogScript::Answer(vb::vbOK, expected);
    main_->mnuHelp2->trigger();
    qputenv("PATH", path);

    const auto shown = DialogScript::Shown();
    ASSERT_EQ(shown.size(), 2);
    for (const vb::ShownDialog& box : shown) {
        EXPECT_EQ(box.text, expected);
        EXPECT_EQ(box.title, "Tarnwick");
        EXPECT_EQ(box.style, vb::vbOKOnly | vb::vbInformation);
    }
}

TEST_F(MainMenusTest, AboutShowsTheAboutBoxBesideTheMainWindow) {
    main_->mnuAbout->trigger();
    frmAbout* about = vb::Forms::Find<frmAbout>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // A modal form would be recorded as a shown dialog, as the opening screen is. An empty list
    // therefore means the main window stays usable beside the box.
    EXPECT_TRUE(DialogScript::Shown().isEmpty()) << "modeless";
}

TEST_F(MainMenusTest, CheckForAppraisalSoftwareAsksNothingWhileTheAppraisalProgramIsAway) {
    main_->mnuRefreshItem[1]->trigger();
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
    EXPECT_EQ(main_->Caption(), "Tarnwick - Version 3.0.54   [Data Source: " + Mine + "]");
}

TEST_F(MainMenusTest, ExitUnloadsEveryWindowAndRemembersTheLedgerlyAndThePlacements) {
    // Opens a second window, so that the exit has more than the main window to unload.
    main_->mnuAbout->trigger();
    // A left edge of 300 cannot be mistaken for the 0 expected of the other positions.
    main_->setLeft(300);
    // The sizes are read before the click, because the window is gone afterwards and main_ must
    // not be used again.
    const double width = main_->Width();
    const double height = main_->Height();
    main_->PushButton1->click();

    EXPECT_EQ(vb::Forms::Count(), 0);
    EXPECT_EQ(Setting("DIRECTORIES", "CURRDATADIR"), "C:\\KVT\\DATA\\");
    EXPECT_EQ(Setting("DIRECTORIES", "CURRLEDGERLY"), "MINE.MDB");
    EXPECT_EQ(Setting("FORMS", "FRMMAINTOP"), "0");
    EXPECT_EQ(Setting("FORMS", "FRMMAINLEFT"), "300");
    EXPECT_EQ(Setting("FORMS", "FRMMAINWIDTH"), QString::number(width));
    EXPECT_EQ(Setting("FORMS", "FRMMAINHEIGHT"), QString::number(height));
    // Setting gives '<absent>' for a key that is not in the settings, so any other value shows
    // that the placement was written.
    EXPECT_NE(Setting("FORMS", "FRMABOUTTOP"), "<absent>") << "the about box went first";
    // The data results viewer's placement is recorded whether it was shown or not.
    EXPECT_EQ(Setting("FORMS", "FRMDATAVIEWERTOP"), "0");
    EXPECT_EQ(Setting("FORMS", "FRMDATAVIEWERLEFT"), "0");
    EXPECT_EQ(endCalls_, 0);
}

TEST_F(MainMenusTest, ALedgerlyWhosePathHoldsALineBreakIsNotRememberedAndTheUserIsTold) {
    // Written as it comes, the folder's second line would be read as a setting of its own.
    const QString odd = QStringLiteral("C:\\KVT\\TWO\r\nMDBFILEPATH=1\\MINE.MDB");
    MakeLedgerly(odd, 1);
    DialogScript::ChooseFile(odd);
    main_->mnuFileItem[2]->trigger();
    // The odd path opens like any other. Trouble starts when it has to be written to the settings
    // at exit.
    ASSERT_EQ(main_->adoLedgerly->recordset().RecordCount(), 1);
    // Keeps the settings as they stand before the exit, for the comparison at the end.
    const QByteArray before = ReadFile("Appraise/KVT.INI");
    DialogScript::Reset();

    DialogScript::Answer(vb::vbOK);
    main_->PushButton1->click();
    EXPECT_EQ(vb::Forms::Count(), 0);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith("The Ledgerly '")) << Boxes()[0].toStdString();
    EXPECT_TRUE(Boxes()[0].endsWith("TWO\r\nMDBFILEPATH=1\\MINE.MDB' cannot be remembered for the "
                                    "next start: its path holds a line break, which the settings "
                                    "file 'C:\\Appraise\\KVT.INI' cannot hold.  The next start "
                                    "begins from the Ledgerly remembered before."))
        << Boxes()[0].toStdString();
    EXPECT_EQ(DialogScript::Shown()[0].style, vb::vbOKOnly | vb::vbExclamation);
    // Neither half was written; the placements were.
    EXPECT_EQ(Setting("DIRECTORIES", "CURRDATADIR"), "C:\\KVT\\DATA");
    // These are the values from before the start on Mine, since the current Ledgerly is written at
    // exit. Folder and name belong together: one written without the other would point to a file
    // that may not exist.
    EXPECT_EQ(Setting("DIRECTORIES", "CURRLEDGERLY"), "KVT.MDB");
    EXPECT_EQ(Setting("DIRECTORIES", "MDBFILEPATH"), "<absent>");
    EXPECT_NE(Setting("FORMS", "FRMMAINTOP"), "<absent>");
    // The old text is still there byte for byte, with the placements added after it.
    EXPECT_TRUE(ReadFile("Appraise/KVT.INI").startsWith(before));
}

TEST_F(MainMenusTest, WithoutTheSettingsFolderTheCloseBoxStillClosesAndWritesNothing) {
    // Removed after the start-up, so that the writing at exit is what finds the folder missing.
    ASSERT_TRUE(QDir(Host("Appraise")).removeRecursively());
    // Closes the window itself instead of pressing the exit button, so this way out has to unload
    // the other windows as well.
    main_->close();
    EXPECT_EQ(vb::Forms::Count(), 0);
    // The exit must not make the folder again just to have somewhere to write.
    EXPECT_FALSE(QDir(Host("Appraise")).exists());
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}
