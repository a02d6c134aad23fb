// The main window's start-up: the "/F" switch or the opening screen, the
// "Open Database" step with its fallback and its new files, the first
// connection with the 500-record rule, and the end of a run in which no
// Ledgerly was chosen.

#include "StartupDrive.h"

#include "common/modINI.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/Runtime.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "support/OpeningScreen.h"
#include "workbench/frmDataViewer.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QAbstractButton>
#include <QFile>

using tarnwick::test::CloseOpeningScreen;
using tarnwick::test::PressGo;
using vb::DialogScript;

namespace {

// The file lies in the data folder, so a bare MINE.MDB in CURRLEDGERLY is enough for a start to
// find it.
const QString Mine = QStringLiteral("C:\\KVT\\DATA\\MINE.MDB");
// Label and pattern alternate between the bars, which makes three choices. The index 1 checked
// later counts from one, so the dialog opens on the CSV and TXT pair.
const QString OpenDialogFilter = QStringLiteral(
    "CSV & TXT (*.csv; *.txt)|*.csv;*.txt|XML (*.xml)|*.xml|Access Files (*.mdb)|*.mdb");

// Starts with a blank because the tests put the path straight in front of it.
const QString CreateQuestion =
    QStringLiteral(" does not exist. Create a new, empty Ledgerly there?");

// The title shows the full path and not just the file name, so comparing it also proves which
// folder the Ledgerly was opened from.
QString CaptionFor(const QString& dataSource) {
    return QStringLiteral("Tarnwick - Version 3.0.54   [Data Source: ") + dataSource + "]";
}

// Presses one of the opening screen's buttons by its caption, hidden or not.
void PressOnOpeningScreen(const QString& caption) {
    // The press is only scripted here and happens when the screen comes up, so this has to be
    // called before Start(). The caption must match in full, with its ampersand.
    DialogScript::DriveForm("frmSplash1", [caption](QWidget& screen) {
        for (auto* button : screen.findChildren<QAbstractButton*>())
            if (button->text() == caption) return button->click();
        // Reached only when no caption matched, since a match returns from the lambda. A renamed
        // button therefore fails the test by name.
        ADD_FAILURE() << "no button " << caption.toStdString();
    });
}

// Works like PressOnOpeningScreen, for the prompt that follows when the chosen file already
// exists.
void AnswerOverwritePrompt(const QString& caption) {
    DialogScript::DriveForm("frmOverwrite", [caption](QWidget& prompt) {
        for (auto* button : prompt.findChildren<QAbstractButton*>())
            if (button->text() == caption) return button->click();
        ADD_FAILURE() << "no button " << caption.toStdString();
    });
}

// Adds nothing to its base and only gives these tests their suite name. A test makes its files and
// settings, scripts the dialogs in the order they will appear, and then calls Start(), which runs
// the opening screen and the open step. Show() brings the first activation, and EndRun() shuts
// down, which writes the settings. Tests with several runs call DialogScript::Reset() between
// them, so that the dialogs counted belong to one run.
class StartupTest : public tarnwick::test::StartupDrive {};

} // namespace

// Cancelling the dialog does not cancel the start: the Ledgerly named in the settings is opened
// instead.
TEST_F(StartupTest, GoWithTheDialogCancelledOpensTheCurrentLedgerlyInKeyOrder) {
    MakeLedgerly(Mine, 3);
    INIWrite(Ini, "DIRECTORIES", "CURRLEDGERLY", "MINE.MDB");
    PressGo();
    DialogScript::CancelFile();
    frmMain& main = Start();

    // The dialog starts in the program folder with the current Ledgerly's name.
    EXPECT_EQ(main.cdlMain.DialogTitle, "Open Database");
    EXPECT_EQ(main.cdlMain.InitDir, "C:\\KVT\\");
    EXPECT_EQ(main.cdlMain.Filter, OpenDialogFilter);
    EXPECT_EQ(main.cdlMain.FilterIndex, 1);
    // The name is offered without its extension, although the setting holds MINE.MDB.
    EXPECT_EQ(main.cdlMain.FileName, "MINE");

    EXPECT_TRUE(main.LedgerlyChosen);
    EXPECT_EQ(CurrDataDir, "C:\\KVT\\DATA\\");
    EXPECT_EQ(CurrLedgerly, "MINE.MDB");
    EXPECT_EQ(main.Caption(), CaptionFor(Mine));
    // Both data controls must see the same three records, as they are connected separately to one
    // file.
    for (vb::DataControl* control : {main.adoLedgerly, main.adoSQL})
        EXPECT_EQ(control->recordset().RecordCount(), 3) << control->objectName().toStdString();
    EXPECT_EQ(main.adoLedgerly->recordset().Fields("CENTRALKEY").Value().Text(), "1 ELM ST");
    EXPECT_EQ(main.tdgViewer->Tab(), 0);
    EXPECT_FALSE(main.cmdPrintCalc->isEnabled()) << "no printer";
    EXPECT_EQ(main.Left(), 0);
    EXPECT_EQ(main.Top(), 0);

    // Start() leaves the window unshown. The first activation comes with this call and must bring
    // no message once a Ledgerly is open.
    Show(main);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(endCalls_, 0);
}

TEST_F(StartupTest, WithoutASettingsFileTheDefaultLedgerlyOpensOnThisStartAndTheNext) {
    // The first shut-down writes a KVT.INI of its own, without the listing table's name.
    ASSERT_TRUE(QFile::remove(Host("Appraise/KVT.INI")));
    // Made once, outside the loop, so both runs must open this same file, and its two records tell
    // it from a new copy of the empty template.
    MakeLedgerly("C:\\KVT\\DATA\\KVT.MDB", 2);
    // The passes depend on each other: the second reads the settings that EndRun() wrote at the
    // end of the first, so their order matters.
    for (const char* run : {"no KVT.INI", "the KVT.INI the shut-down wrote"}) {
        SCOPED_TRACE(run);
        PressGo();
        DialogScript::CancelFile();
        frmMain& main = Start();
        Show(main);
        EXPECT_EQ(main.Caption(), CaptionFor("C:\\KVT\\DATA\\KVT.MDB"));
        EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 2);
        EXPECT_TRUE(Boxes().isEmpty());
        EndRun();
        DialogScript::Reset();
    }
    EXPECT_EQ(Setting("DIRECTORIES", "CURRLEDGERLY"), "KVT.MDB");
    // The table name is still missing after the second run, so that run also had to manage without
    // it.
    EXPECT_EQ(Setting("DIRECTORIES", "TABLE"), "<absent>");
}

TEST_F(StartupTest, ALedgerlyInAFolderNamedBeyondWindows1252OpensAgainOnTheNextStart) {
    // Decoded from UTF-8 because the folder name has characters that Windows-1252 cannot hold.
    // Settings written in that code page would lose them.
    const QString tokyo = QString::fromUtf8("C:\\KVT\\東京\\MINE.MDB");
    MakeLedgerly(tokyo, 2);
    StartOn(tokyo);
    EndRun();
    DialogScript::Reset();

    // With the dialog cancelled, the path can only come from what the first run saved. A damaged
    // folder name would show up in the caption and the record count.
    PressGo();
    DialogScript::CancelFile();
    frmMain& main = Start();
    Show(main);
    EXPECT_EQ(main.Caption(), CaptionFor(tokyo));
    EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 2);
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(StartupTest, ATypedNameThatDoesNotExistBecomesANewLedgerlyUnderExactlyThatName) {
    // The second name has no extension and must be kept so: FRESH must not turn into FRESH.MDB.
    const struct {
        const char* typed;
        const char* ledgerly;
    } cases[] = {{"C:\\KVT\\DATA\\FRESH.MDB", "FRESH.MDB"}, {"C:\\KVT\\DATA\\FRESH", "FRESH"}};
    for (const auto& typed : cases) {
        SCOPED_TRACE(typed.typed);
        DialogScript::Reset();
        // Both names are removed before each pass, because a file that is already there would be
        // opened without the question.
        QFile::remove(Host("KVT/DATA/FRESH.MDB"));
        QFile::remove(Host("KVT/DATA/FRESH"));
        PressGo();
        DialogScript::ChooseFile(typed.typed);
        DialogScript::Answer(vb::vbYes);
        frmMain& main = Start();

        // Zero rows means that the file exists under the typed name and its table can be read.
        EXPECT_EQ(StoredRows(typed.typed), 0) << "a copy of the empty template";
        EXPECT_EQ(CurrLedgerly, typed.ledgerly);
        EXPECT_EQ(main.Caption(), CaptionFor(typed.typed));
        EXPECT_TRUE(main.adoLedgerly->recordset().IsOpen());
        EXPECT_EQ(Boxes(), QStringList{QString::fromLatin1(typed.typed) + CreateQuestion});
        EndRun();
    }
}

TEST_F(StartupTest, EnterOnTheOfferedNameAsksBeforeMakingAFileAndNoGoesBackToTheDialog) {
    MakeLedgerly(Mine, 2);
    INIWrite(Ini, "DIRECTORIES", "CURRLEDGERLY", "MINE.MDB");
    PressGo();
    // Enter on the dialog as it opens: the offered name in the program folder.
    DialogScript::ChooseFile("C:\\KVT\\MINE");
    // The expected text is given with the answer, which ties the No to the offered name in the
    // program folder and not to the file chosen afterwards.
    DialogScript::Answer(vb::vbNo, "C:\\KVT\\MINE" + CreateQuestion);
    DialogScript::ChooseFile(Mine);
    frmMain& main = Start();

    EXPECT_FALSE(QFile::exists(Host("KVT/MINE"))) << "nothing was made";
    EXPECT_EQ(CurrLedgerly, "MINE.MDB");
    EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 2);
    const auto shown = DialogScript::Shown();
    ASSERT_EQ(shown.size(), 4) << "opening screen, dialog, question, dialog again";
    // Index 2 is the third dialog shown, the question. Its second button, No, is the default.
    EXPECT_EQ(shown[2].style, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2)
        << "Enter on the question makes nothing either";
    EXPECT_EQ(shown[3].kind, vb::DialogKind::OpenFile);

    // The File menu's dialog is the same one; a new name there needs no question.
    DialogScript::ChooseFile("C:\\KVT\\DATA\\FRESH.MDB");
    main.mnuFileItem_Click(1);
    EXPECT_EQ(StoredRows("C:\\KVT\\DATA\\FRESH.MDB"), 0);
    EXPECT_EQ(CurrLedgerly, "FRESH.MDB");
    // Still the one question from the start-up. Boxes() counts message boxes since the last reset,
    // without the opening screen or the file dialogs, so the File menu added none.
    EXPECT_EQ(Boxes().size(), 1);
}

TEST_F(StartupTest, AnExistingLedgerlyChosenAtStartUpOpensWithoutAQuestionAndUnchanged) {
    MakeLedgerly(Mine, 2);
    PressGo();
    DialogScript::ChooseFile(Mine);
    frmMain& main = Start();
    // Two rows are still stored, so the empty template was not copied over the file.
    EXPECT_EQ(StoredRows(Mine), 2);
    EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 2);
    EXPECT_EQ(DialogScript::Shown().size(), 2) << "the opening screen and the dialog only";
}

TEST_F(StartupTest, TheSwitchFOpensItsFileWithoutTheOpeningScreen) {
    MakeLedgerly(Mine, 2);
    // The three forms cover a path joined to the switch, one after a blank in lower case, and a
    // switch standing between other words.
    for (const char* commandLine : {"/FC:\\KVT\\DATA\\MINE.MDB", "/F c:\\kvt\\data\\mine.mdb",
                                    "-q /F C:\\KVT\\DATA\\MINE.MDB x"}) {
        SCOPED_TRACE(commandLine);
        DialogScript::Reset();
        DialogScript::CancelFile(); // the open step still runs, with the file as its fallback
        frmMain& main = Start({commandLine});

        // The single entry is the file dialog, so the opening screen was skipped while the open
        // step was not.
        ASSERT_EQ(DialogScript::Shown().size(), 1);
        EXPECT_EQ(DialogScript::Shown()[0].kind, vb::DialogKind::OpenFile);
        EXPECT_EQ(main.cdlMain.FileName, "MINE");
        EXPECT_TRUE(main.LedgerlyChosen);
        EXPECT_EQ(StartMode, "C");
        EXPECT_EQ(main.Caption(), CaptionFor(Mine));
        EndRun();
    }
}

// BypassOpenFile is called directly here, so that many command lines can be tried on one window
// without a new start for each.
TEST_F(StartupTest, TheSwitchFAcceptsOneExistingPathAndSplitsItUpperCased) {
    MakeLedgerly(Mine, 0);
    // A file named just MY, without extension. It is what "MY FILE.MDB" shrinks to when cut at the
    // blank, which makes that case succeed, whereas MINE FILE.MDB shrinks to MINE and finds
    // nothing.
    MakeLedgerly("C:\\KVT\\DATA\\MY", 0);
    CloseOpeningScreen();
    frmMain& main = Start();
    const struct {
        QString commandLine;
        bool accepted;
        const char* folder;
        const char* file;
    } cases[] = {
        {"/FC:\\KVT\\DATA\\MINE.MDB", true, "C:\\KVT\\DATA", "MINE.MDB"},
        {"  /f c:\\kvt\\data\\mine.mdb", true, "C:\\KVT\\DATA", "MINE.MDB"},
        {"/F " + Host("KVT/DATA/MINE.MDB"), true, "C:\\KVT\\DATA", "MINE.MDB"},
        // A path with a blank is cut at the blank: the shorter name must exist.
        {"/F C:\\KVT\\DATA\\MY FILE.MDB", true, "C:\\KVT\\DATA", "MY"},
        {"/F C:\\KVT\\DATA\\MINE FILE.MDB", false, "", ""},
        {"/F  C:\\KVT\\DATA\\MINE.MDB", false, "", ""}, // one blank only is skipped
        {"/F C:\\KVT\\DATA\\NONE.MDB", false, "", ""},
        {"/F C:\\KVT\\DATA\\*.MDB", false, "", ""},
        {"/F D:\\MINE.MDB", false, "", ""},
        {"/F C:\\KVT\\DATA", false, "", ""}, // a folder is no file
        {"/FX", false, "", ""},
        {"/F", false, "", ""},
        {"C:\\KVT\\DATA\\MINE.MDB", false, "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.commandLine.toStdString());
        // Marker values: a refused command line must leave both globals as they were, so the
        // settings read earlier stay in force.
        CurrDataDir = "as read";
        CurrLedgerly = "as read";
        EXPECT_EQ(main.BypassOpenFile(test.commandLine), test.accepted);
        EXPECT_EQ(CurrDataDir, test.accepted ? test.folder : "as read");
        EXPECT_EQ(CurrLedgerly, test.accepted ? test.file : "as read");
    }
}

// A refused switch falls back to the ordinary start, so the opening screen has to be scripted
// here.
TEST_F(StartupTest, TheSwitchFWithAMissingFileShowsTheOpeningScreen) {
    CloseOpeningScreen();
    frmMain& main = Start({"/F", "C:\\KVT\\DATA\\NONE.MDB"});
    ASSERT_EQ(DialogScript::Shown().size(), 1);
    EXPECT_EQ(DialogScript::Shown()[0].text, "frmSplash1");
    EXPECT_FALSE(main.LedgerlyChosen);
    EXPECT_EQ(CurrLedgerly, "KVT.MDB") << "as read from KVT.INI";
}

TEST_F(StartupTest, TheSwitchVAtTheStartShowsTheViewerAtTheTopLeftBesideTheMainWindow) {
    MakeLedgerly(Mine, 0);
    // The switch counts only as the first two characters, in either case: "/vx" passes, but a
    // leading blank or a place after /F does not.
    const struct {
        const char* commandLine;
        bool viewer;
    } cases[] = {{"/V /F C:\\KVT\\DATA\\MINE.MDB", true},
                 {"/vx /F C:\\KVT\\DATA\\MINE.MDB", true},
                 {" /V /F C:\\KVT\\DATA\\MINE.MDB", false},
                 {"/F C:\\KVT\\DATA\\MINE.MDB /V", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.commandLine);
        DialogScript::Reset();
        DialogScript::CancelFile();
        Start({test.commandLine});
        // The viewer may not be loaded at all, so the check below tests for null before asking
        // whether it is visible.
        const frmDataViewer* viewer = vb::Forms::Find<frmDataViewer>();
        ASSERT_EQ(viewer != nullptr && viewer->isVisible(), test.viewer);
        if (test.viewer) {
            EXPECT_EQ(viewer->Caption(), "Data Results Viewer");
            EXPECT_EQ(viewer->Top(), 0);
            EXPECT_EQ(viewer->Left(), 0);
            // Widths end up on whole pixels, so the result may differ from 17375 twips by up to
            // one pixel.
            EXPECT_NEAR(viewer->Width(), 17375, vb::TwipsPerPixel) << "to the pixel";
        }
        EXPECT_TRUE(Boxes().isEmpty());
        EndRun();
    }
}

TEST_F(StartupTest, ClosingTheOpeningScreenEndsTheRunAtTheFirstActivation) {
    // A folder without a closing backslash, to show at the end that the shut-down writes back the
    // text as it was read.
    INIWrite(Ini, "DIRECTORIES", "CURRDATADIR", "C:\\SOMEWHERE");
    CloseOpeningScreen();
    frmMain& main = Start();
    EXPECT_EQ(DialogScript::Shown().size(), 1) << "no file dialog";
    EXPECT_FALSE(main.LedgerlyChosen);
    EXPECT_TRUE(main.adoLedgerly->ConnectionString.isEmpty());

    // The window survives Start() and is unloaded only by this activation. The checks after it no
    // longer use main.
    Show(main);
    EXPECT_EQ(vb::Forms::Count(), 0) << "every window unloaded";
    // endCalls_ tells the two ways out apart: it stays 0 here and becomes 1 when Exit is pressed
    // in the overwrite prompt.
    EXPECT_EQ(endCalls_, 0) << "through the ordinary shut-down";
    // What was read is written back exactly, the folder without a backslash added.
    EXPECT_EQ(Setting("DIRECTORIES", "CURRDATADIR"), "C:\\SOMEWHERE");
    EXPECT_EQ(Setting("DIRECTORIES", "CURRLEDGERLY"), "KVT.MDB");
}

// The hidden "&Blank Datafile" start: an existing file passes the overwrite prompt.
class BlankDatafileStartTest : public StartupTest {
protected:
    // Scripts the three dialogs in the order they appear. The four records tell the outcomes apart
    // afterwards: 0 means the file was replaced, 4 that it was left alone.
    void StartBlankOver(const QString& answer) {
        MakeLedgerly(Mine, 4);
        PressOnOpeningScreen("&Blank Datafile");
        DialogScript::ChooseFile(Mine);
        AnswerOverwritePrompt(answer);
    }
};

TEST_F(BlankDatafileStartTest, OverwriteReplacesTheFileWithTheEmptyTemplate) {
    StartBlankOver("&Overwrite");
    Start();
    EXPECT_EQ(StoredRows(Mine), 0);
    EXPECT_EQ(CurrLedgerly, "MINE.MDB");
    EXPECT_EQ(endCalls_, 0);
}

TEST_F(BlankDatafileStartTest, CancelRunsTheOpenStepAgain) {
    StartBlankOver("&Cancel");
    // Answers the second file dialog, the one that Cancel in the prompt leads back to.
    DialogScript::CancelFile();
    Start();
    EXPECT_EQ(StoredRows(Mine), 4);
    EXPECT_EQ(CurrLedgerly, "KVT.MDB") << "the cancelled dialog's fallback";
    // This file did not exist, and the fallback made it without a question, unlike a name typed
    // into the dialog.
    EXPECT_EQ(StoredRows("C:\\KVT\\DATA\\KVT.MDB"), 0) << "made from the template";
}

TEST_F(BlankDatafileStartTest, ExitEndsTheProgramWithoutWritingAnything) {
    StartBlankOver("E&xit");
    // The program's end arrives as an exception out of Start(), so there is no window to check,
    // only the file, the settings and the counter.
    EXPECT_THROW(Start(), vb::ProgramEnded);
    EXPECT_EQ(endCalls_, 1);
    EXPECT_EQ(StoredRows(Mine), 4);
    EXPECT_EQ(Setting("DIRECTORIES", "CURRLEDGERLY"), "KVT.MDB");
}

TEST_F(StartupTest, AboveFiveHundredRecordsTheValidityButtonTakesThePlaceOfTheCalculationTab) {
    // 500 records are still within the limit and 501 are the first above it. The setting silences
    // only the advice, and of the values tried only "0" does so; the tab and the button follow the
    // record count alone.
    const struct {
        int rows;
        const char* advice; // 500REC
        bool large;
        bool advised;
    } cases[] = {{500, "1", false, false},
                 {501, "1", true, true},
                 {501, "0", true, false},
                 {501, "no", true, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.rows << " records, 500REC=" << test.advice);
        DialogScript::Reset();
        MakeLedgerly(Mine, test.rows);
        INIWrite(Ini, "CONFIG", "500REC", test.advice);
        PressGo();
        DialogScript::ChooseFile(Mine);
        // The answer is scripted only for the passes that expect the advice.
        if (test.advised)
            DialogScript::Answer(vb::vbOK, "Please click the 'Check for Validity' button before "
                                           "doing your calculations.");
        frmMain& main = Start();
        EXPECT_EQ(main.tdgViewer->TabEnabled(1), !test.large);
        // isHidden() is asked because the main window is not shown yet, and isVisible() would be
        // false for any child of it.
        EXPECT_EQ(main.cmdChkValidity->isHidden(), !test.large);

        Show(main);
        ASSERT_EQ(Boxes().size(), test.advised ? 1 : 0);
        if (test.advised) {
            const vb::ShownDialog advice = DialogScript::Shown().last();
            EXPECT_EQ(advice.title, "Database has more than 500 property records");
            EXPECT_EQ(advice.style, vb::vbOKOnly | vb::vbExclamation);
        }
        // Activation coming back from another of the program's windows: advised once only.
        vb::Form other("frmOther");
        other.Show();
        main.Show();
        EXPECT_EQ(Boxes().size(), test.advised ? 1 : 0);
        EndRun();
    }
}

TEST_F(StartupTest, AnErrorThatReachesTheStartUpIsShownAndTheRunEndsAtTheFirstActivation) {
    // A setting too long for the profile functions' largest buffer overflows.
    WriteFile("Appraise/KVT.INI", "[DIRECTORIES]\r\nAPPDIR=" + QByteArray(40000, 'K') + "\r\n");
    DialogScript::Answer(vb::vbOK, "Tarnwick could not start: a value is too large.");
    frmMain& main = Start();
    // value(0) yields an empty entry if nothing was shown, so the check fails instead of reading
    // past the list. Being first, the message also came before any opening screen.
    EXPECT_EQ(DialogScript::Shown().value(0).details, "Error 6: Overflow");
    EXPECT_FALSE(main.LedgerlyChosen);
    // From here the run ends as it does after a closed opening screen: the activation unloads
    // every window.
    Show(main);
    EXPECT_EQ(vb::Forms::Count(), 0);
    EXPECT_EQ(endCalls_, 0);
}
