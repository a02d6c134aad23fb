// File > New Ledgerly and File > Open Ledgerly: the "Create a file" dialog,
// the overwrite question, "File not found.", and the window re-pointed at the
// chosen Ledgerly.

#include "StartupDrive.h"

#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "platform/WinPath.h"
#include "support/SqlFile.h"
#include "import/frmMergeDBs.h"
#include "platform/Form.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using vb::DialogScript;

namespace {

const QString Mine = QStringLiteral("C:\\KVT\\DATA\\MINE.MDB");
const QString Other = QStringLiteral("C:\\KVT\\DATA\\OTHER.MDB");

// Mine holds three rows and Other two, so a row count alone tells which Ledgerly the window is
// connected to. Answers are queued in DialogScript before a menu item is triggered, because the
// trigger runs through its dialogs before it returns.
class FileMenuTest : public tarnwick::test::StartupDrive {
protected:
    void SetUp() override {
        StartupDrive::SetUp();
        MakeLedgerly(Mine, 3);
        MakeLedgerly(Other, 2);
        // Both files have to exist by now, since StartOn opens Mine. The pointer refers to a
        // window the fixture does not own.
        main_ = &StartOn(Mine);
    }

    void NewLedgerly() { main_->mnuFileItem[1]->trigger(); }
    void OpenLedgerly() { main_->mnuFileItem[2]->trigger(); }
    // Counts through the window's own data control, whereas StoredRows is given a path. Checking
    // both tells a change in the file from a change in what the window shows.
    int Rows() const { return main_->adoLedgerly->recordset().RecordCount(); }
    QString Caption() const { return main_->Caption(); }
    // The captions are compared whole, so a change of the program's version or of the spacing has
    // to be made here too.
    static QString CaptionFor(const QString& source) {
        return "Tarnwick - Version 3.0.54   [Data Source: " + source + "]";
    }

    frmMain* main_ = nullptr;
};

} // namespace

TEST_F(FileMenuTest, NewMakesAnEmptyLedgerlyAndConnectsIt) {
    // Gives the key box a text, so that its clearing further down can be seen.
    main_->txtCentralKey->setText("1 ELM ST");
    DialogScript::ChooseFile("C:\\KVT\\DATA\\NEW.MDB");
    NewLedgerly();

    EXPECT_EQ(main_->cdlMain.DialogTitle, "Create a file");
    EXPECT_EQ(main_->cdlMain.Filter, "Ledgerlys (*.mdb)|*.mdb");
    EXPECT_EQ(main_->cdlMain.InitDir, "C:\\KVT\\DATA\\");
    EXPECT_EQ(main_->cdlMain.FileName, "C:\\KVT\\DATA\\NEW.MDB");
    // The file dialog itself is recorded as one entry, so an overwrite question would make it two.
    EXPECT_TRUE(DialogScript::Shown().size() == 1) << "no question for a new name";

    EXPECT_EQ(StoredRows("C:\\KVT\\DATA\\NEW.MDB"), 0);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(main_->adoSQL->recordset().RecordCount(), 0);
    EXPECT_EQ(Caption(), CaptionFor("C:\\KVT\\DATA\\NEW.MDB"));
    EXPECT_EQ(CurrLedgerly, "NEW.MDB");
    // The drive keeps its backslash and the folder brings its own.
    EXPECT_EQ(CurrDataDir, "C:\\\\KVT\\DATA\\");
    EXPECT_EQ(main_->txtCentralKey->Text(), "") << "an empty Ledgerly clears the key box";
    EXPECT_EQ(CurrentKey, "");
    // Making the new file must not touch the Ledgerly that was open before.
    EXPECT_EQ(StoredRows(Mine), 3);
}

TEST_F(FileMenuTest, NewOverAnExistingFileAsksFirst) {
    // No has to come first: it leaves Other with its 2 rows and the window on Mine. After a Yes,
    // Other would already be empty, and the No pass could not find the 2 rows it expects.
    for (const int answer : {vb::vbNo, vb::vbYes}) {
        SCOPED_TRACE(answer == vb::vbYes ? "Yes" : "No");
        // Forgets the dialogs of the pass before, so that the indexes below count from this pass.
        DialogScript::Reset();
        DialogScript::ChooseFile(Other);
        DialogScript::Answer(answer);
        NewLedgerly();

        ASSERT_EQ(DialogScript::Shown().size(), 2);
        // Entry 0 is the file dialog and entry 1 the question that followed it.
        EXPECT_EQ(DialogScript::Shown()[1].text, "Overwrite " + Other);
        EXPECT_EQ(DialogScript::Shown()[1].style, vb::vbYesNo);
        EXPECT_EQ(StoredRows(Other), answer == vb::vbYes ? 0 : 2);
        EXPECT_EQ(Caption(), CaptionFor(answer == vb::vbYes ? Other : Mine));
    }
}

TEST_F(FileMenuTest, NewOverTheOpenLedgerlyReplacesItAndStaysConnected) {
    DialogScript::ChooseFile(Mine);
    // The second argument is a part of the text expected in the box being answered.
    DialogScript::Answer(vb::vbYes, "Overwrite ");
    NewLedgerly();
    EXPECT_EQ(StoredRows(Mine), 0);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Caption(), CaptionFor(Mine));
    // The file dialog and the question make two. Replacing the file the window is itself connected
    // to must not add a message about a failure.
    EXPECT_EQ(DialogScript::Shown().size(), 2) << "no failure to report";
}

// Cancelling has to leave the connection, the rows and the global name as they were, for New as
// well as for Open.
TEST_F(FileMenuTest, NewOrOpenCancelledChangesNothing) {
    DialogScript::CancelFile();
    NewLedgerly();
    DialogScript::CancelFile();
    OpenLedgerly();
    EXPECT_EQ(Caption(), CaptionFor(Mine));
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(CurrLedgerly, "MINE.MDB");
}

TEST_F(FileMenuTest, OpenConnectsTheChosenLedgerlyOnItsFirstTab) {
    // Moves off the first tab, so that the return to tab 0 is an effect of opening and not the
    // state at the start.
    main_->tdgViewer->setTab(1);
    main_->txtCentralKey->setText("1 ELM ST");
    DialogScript::ChooseFile(Other);
    OpenLedgerly();
    EXPECT_EQ(Caption(), CaptionFor(Other));
    EXPECT_EQ(Rows(), 2);
    // The second data control has to follow the first, or the window would show two Ledgerlys at
    // once.
    EXPECT_EQ(main_->adoSQL->recordset().RecordCount(), 2);
    EXPECT_EQ(CurrLedgerly, "OTHER.MDB");
    EXPECT_EQ(main_->tdgViewer->Tab(), 0);
    EXPECT_EQ(main_->txtCentralKey->Text(), "1 ELM ST") << "a Ledgerly with records keeps the key";
    EXPECT_EQ(StoredRows(Other), 2) << "opened, not replaced";
}

TEST_F(FileMenuTest, OpenOfAMissingFileSaysSoAndKeepsTheOpenLedgerly) {
    DialogScript::ChooseFile("C:\\KVT\\DATA\\NONE.MDB");
    // Answers the message box that comes after the file dialog. The answer is queued beforehand
    // because OpenLedgerly returns only when both are done.
    DialogScript::Answer(vb::vbOK);
    OpenLedgerly();
    ASSERT_EQ(DialogScript::Shown().size(), 2);
    EXPECT_EQ(DialogScript::Shown()[1].text, "File not found.");
    EXPECT_EQ(DialogScript::Shown()[1].style, vb::vbOKOnly);
    EXPECT_EQ(Caption(), CaptionFor(Mine));
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(CurrLedgerly, "MINE.MDB");
}

TEST_F(FileMenuTest, OpeningALargeLedgerlyAndThenASmallOneSwitchesTheCalculationTab) {
    // Of the 501 rows, keys up to 400 get the mark '0' and key 401 gets '2', while the other 100
    // keep theirs. The caption's 101 is 1 + 100, so a '2' counts as well as the untouched marks.
    // The keys are text and are cast to numbers, as '5' would otherwise sort after '400'.
    MakeLedgerly("C:\\KVT\\DATA\\BIG.MDB", 501);
    // Marks a pass left earlier: 101 valid of 501.
    tarnwick::test::RunSql(vb::ToHost("C:\\KVT\\DATA\\BIG.MDB"),
                           "UPDATE COMPS SET SELECTED = '0' WHERE CAST(CENTRALKEY AS INTEGER) <= 400;"
                           "UPDATE COMPS SET SELECTED = '2' WHERE CAST(CENTRALKEY AS INTEGER) = 401;");
    EXPECT_EQ(main_->tdgViewer->TabCaption(0), "Comps and Listings:  0/3");
    DialogScript::ChooseFile("C:\\KVT\\DATA\\BIG.MDB");
    OpenLedgerly();
    // With 501 rows the second tab is closed to the user. The 2 rows of Other open it again below,
    // so the state has to be set on each opening and not just once.
    EXPECT_FALSE(main_->tdgViewer->TabEnabled(1));
    EXPECT_EQ(main_->tdgViewer->TabCaption(0), "Comps and Listings:  101/501")
        << "no pass runs: the count is of the marks the file holds";

    DialogScript::ChooseFile(Other);
    OpenLedgerly();
    EXPECT_TRUE(main_->tdgViewer->TabEnabled(1));
    EXPECT_TRUE(main_->cmdChkValidity->isHidden());
}

// The merge window is the File menu's third item, reached by its access key
// in the open menu as by a click.
TEST_F(FileMenuTest, TheThirdItemOpensTheMergeWindowAndUnloadsItAfterwards) {
    // The menu is reached as the parent of one of its actions. The cast gives null if the parent
    // is not a menu, hence the assertion before it is used.
    auto* file = qobject_cast<QMenu*>(main_->mnuFileItem[1]->parent());
    ASSERT_NE(file, nullptr);
    QStringList items;
    for (const QAction* item : file->actions()) items << item->text();
    EXPECT_EQ(items, QStringList({"New Ledgerly", "Open Ledgerly", "&Merge Ledgerly(s)..."}));

    QString caption;
    // Registered before the menu opens, because the handler has to be waiting when the window
    // appears. The title is copied there, as the window is gone by the time it is compared.
    DialogScript::DriveForm("frmMergeDBs", [&](QWidget& window) {
        caption = window.windowTitle();
        window.close();
    });
    file->popup(main_->mapToGlobal(QPoint(0, 0)));
    // The '&' before the M of the item's text makes M its access key, which works while the menu
    // is open.
    QTest::keyClick(file, Qt::Key_M);
    QCoreApplication::processEvents();
    EXPECT_EQ(caption, "Merge Ledgerly(s)");
    EXPECT_EQ(vb::Forms::Find<frmMergeDBs>(), nullptr) << "unloaded by name once closed";
    EXPECT_EQ(CurrLedgerly, "MINE.MDB");
}
