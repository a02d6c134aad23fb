// The listing grid and the record commands of the main window, worked as a
// user works them: the key box and the buttons it enables, Add, Delete, the
// mark cycle, the grid's clicks, and a database that refuses a write.

#include "ConnectedMainWindow.h"

#include "platform/Buttons.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MarkPictures.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "support/SqlFile.h"
#include "workbench/frmEdit.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"
#include "workbench/MainRecords.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QTest>
#include <sqlite3.h>

using tarnwick::test::ConnectedMainWindow;
using vb::DialogScript;

namespace {

// In key order: rows 0 to 3, with the marks "1", "0", "3" and none.
const QString FourRecords = QStringLiteral(
    "INSERT INTO COMPS (CENTRALKEY, ADDRESS, SELECTED) VALUES ('1 MAIN ST', '1 Main St', '1');"
    "INSERT INTO COMPS (CENTRALKEY, ADDRESS, SELECTED) VALUES ('2 ELM ST', '2 Elm St', '0');"
    "INSERT INTO COMPS (CENTRALKEY, ADDRESS, SELECTED) VALUES ('3 OAK AVE', '3 Oak Ave', '3');"
    "INSERT INTO COMPS (CENTRALKEY, ADDRESS, SELECTED) VALUES ('O''HARA LN', 'O''Hara Ln', NULL);");
// The same order as the rows of FourRecords. StoredKeys is compared with this list as a whole, so
// a record added to one must be added to the other at the same place.
const QStringList FourKeys = {"1 MAIN ST", "2 ELM ST", "3 OAK AVE", "O'HARA LN"};
// The user closes the record editor with Cancel.
void CancelTheEditor() {
    // Call this before the action that opens the editor. The form is modal, so the click that
    // opens it does not return until the form closes, and by then it would be too late to press
    // Cancel.
    DialogScript::DriveForm("frmEdit", [](QWidget& window) {
        QTest::mouseClick(static_cast<frmEdit&>(window).cmdCancel, Qt::LeftButton);
    });
}

// The tests act on the window through the helpers of ConnectedMainWindow and then check two
// places: Mark reads what the grid's model holds, StoredMark what the database file holds.
// Comparing both shows whether a write reached the file and whether the window followed it.
class RecordCommandsTest : public ConnectedMainWindow {
protected:
    // A test that needs the four records afresh several times passes a different file name each
    // time.
    frmMain& ConnectFour(const QString& fileName = "FOUR.MDB") {
        MakeLedgerly(fileName, FourRecords);
        return Connect(fileName);
    }
    vb::Recordset& Set() { return main_->adoLedgerly->recordset(); }
    // The mark of a grid row as the record set holds it.
    QString Mark(int row) {
        // Column 0 of the grid is the mark. A Null is spelled out as "<Null>", as Stored does, so
        // that it cannot be mistaken for an empty text.
        const vb::Variant mark = main_->tdbgData->model()->Value(row, 0);
        return mark.IsNull() ? QStringLiteral("<Null>") : mark.Text();
    }
    QString StoredMark(const QString& key) {
        // A quote inside the key is doubled for the SQL literal, so O'HARA LN is sent as 'O''HARA
        // LN'. When no record has the key, value(0) gives an empty text instead of failing.
        return Stored("SELECT SELECTED FROM COMPS WHERE CENTRALKEY='" +
                      QString(key).replace("'", "''") + "'")
            .value(0);
    }
    QString KeyBox() const { return main_->txtCentralKey->Text(); }
};

} // namespace

TEST_F(RecordCommandsTest, TheButtonsOfferAddForANewKeyAndEditAndDeleteForAStoredOne) {
    MakeLedgerly("FOUR.MDB", FourRecords);
    MakeLedgerly("EMPTY.MDB");
    struct Case {
        const char* file;
        const char* typed;
        const char* buttons; // Add, Edit, Delete, Print: the letter when enabled
        // -1 stands for no current row, which is what a key that is not found leaves. An empty key
        // box leaves a filled Ledgerly on its first row.
        int gridRow;         // where the search left the grid
    };
    const Case cases[] = {
        {"FOUR.MDB", "", "---P", 0},
        {"FOUR.MDB", "9 NOWHERE RD", "A--P", -1},
        {"FOUR.MDB", "2 ELM", "A--P", -1}, // a key's beginning is no key
        {"FOUR.MDB", "  2 elm st ", "-EDP", 1},
        {"FOUR.MDB", "o'hara ln", "-EDP", 3},
        {"EMPTY.MDB", "", "----", -1},
        {"EMPTY.MDB", "1 MAIN ST", "A---", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " \"" + c.typed + "\"");
        Connect(c.file);
        TypeKey(c.typed);
        EXPECT_EQ(Buttons(), c.buttons);
        EXPECT_EQ(KeyBox(), c.typed) << "the key box keeps what was typed";
        // CurrentKey is the trimmed, upper-cased form of the typed text, and the search goes by
        // it: "  2 elm st " becomes 2 ELM ST, which is found in row 1, while the box itself keeps
        // the blanks and small letters.
        EXPECT_EQ(CurrentKey, QString(c.typed).trimmed().toUpper());
        EXPECT_EQ(GridRow(), c.gridRow);
    }
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(RecordCommandsTest, AddStoresTheKeyUpperCasedAndTheAddressAsTyped) {
    frmMain& main = ConnectFour();
    // The blank at the end is there on purpose: it must disappear from the key but stay in the
    // address, as the stored row "12 ELM ST|12 elm st |..." shows.
    TypeKey("12 elm st ");
    // Without an enabled Add button the click below would do nothing and the later checks would
    // fail for a misleading reason.
    ASSERT_EQ(Buttons(), "A--P");
    CancelTheEditor();
    ClickButton(main.cmdAdd);

    ASSERT_EQ(DialogScript::Shown().size(), 1);
    EXPECT_EQ(DialogScript::Shown()[0].kind, vb::DialogKind::ModalForm);
    EXPECT_EQ(vb::Forms::Find<frmEdit>(), nullptr) << "the editor is unloaded";
    EXPECT_EQ(CurrentKey, "12 ELM ST");
    EXPECT_EQ(KeyBox(), "12 elm st ");
    // The other fields take the table's defaults; the validity pass after the
    // editor marks the record without dates or prices invalid.
    EXPECT_EQ(Stored("SELECT CENTRALKEY, ADDRESS, SELECTED, ORIGLISTDATE, CITY FROM COMPS "
                     "WHERE ADDRESS LIKE '12%'"),
              QStringList{"12 ELM ST|12 elm st |0|1900-01-01|<Null>"});
    EXPECT_EQ(Set().RecordCount(), 5) << "read afresh";
    // Keys are ordered as text, not by house number: 1 MAIN ST comes first because a blank sorts
    // before the digit 2, then 12 ELM ST, then 2 ELM ST. The new record is therefore row 1.
    EXPECT_EQ(GridRow(), 1) << "the grid stands on the new record in key order";
    EXPECT_EQ(GridKey(1), "12 ELM ST");
    EXPECT_EQ(Buttons(), "-EDP");
}

TEST_F(RecordCommandsTest, AnEmptyLedgerlyGrowsToOneRecordAndBack) {
    MakeLedgerly("EMPTY.MDB");
    frmMain& main = Connect("EMPTY.MDB");
    EXPECT_EQ(Buttons(), "----");
    // Nothing to mark or open, and no row to put into the key box.
    emit main.tdbgData->DblClick();
    // The signals are emitted directly because an empty grid has no cell to click. The handlers
    // must cope with there being no current record.
    emit main.tdbgData->RowColChange(-1, 0);
    EXPECT_EQ(KeyBox(), "");

    TypeKey("1 main st");
    EXPECT_EQ(Buttons(), "A---");
    CancelTheEditor();
    ClickButton(main.cmdAdd);
    EXPECT_EQ(StoredKeys(), QStringList{"1 MAIN ST"}) << "Cancel keeps the added record";
    EXPECT_EQ(Buttons(), "-EDP") << "the audit print comes with the first record";

    // The question quotes the key box as typed, in small letters, although the stored key is 1
    // MAIN ST.
    DialogScript::Answer(vb::vbYes, "Delete '1 main st' Are you sure?");
    ClickButton(main.cmdDelete);
    EXPECT_TRUE(StoredKeys().isEmpty());
    EXPECT_EQ(KeyBox(), "");
    EXPECT_EQ(CurrentKey, "");
    EXPECT_EQ(Buttons(), "----");
    EXPECT_EQ(GridRow(), -1);
    EXPECT_EQ(main.tdbgData->model()->rowCount(), 0);
}

TEST_F(RecordCommandsTest, DoubleClickingTheMarkCyclesTheUsersMarksAndLeavesTheInvalidOne) {
    frmMain& main = ConnectFour();
    // Starting from "1", the first double click gives "2"; after that the mark alternates between
    // "3" and "2" and does not return to "1".
    for (const char* expected : {"2", "3", "2"}) {
        DoubleClickCell(0, 0);
        EXPECT_EQ(StoredMark("1 MAIN ST"), expected);
        EXPECT_EQ(Mark(0), expected) << "the grid shows the stored mark";
    }
    // The third double click left the mark "2", which the grid draws as the white picture. The
    // pictures are compared as images because QPixmap has no comparison of its own.
    EXPECT_EQ(main.tdbgData->model()
                  ->data(main.tdbgData->model()->index(0, 0), Qt::DecorationRole)
                  .value<QPixmap>()
                  .toImage(),
              vb::WhiteMark().toImage());
    EXPECT_EQ(KeyBox(), "1 MAIN ST");
    EXPECT_EQ(GridRow(), 0);

    DoubleClickCell(1, 0);
    EXPECT_EQ(StoredMark("2 ELM ST"), "0") << "the invalid mark is not the user's";
    // Row 3 has a Null mark, which the cycle must leave as Null and not turn into a first mark.
    DoubleClickCell(3, 0);
    EXPECT_EQ(StoredMark("O'HARA LN"), "<Null>");
    EXPECT_EQ(StoredMark("3 OAK AVE"), "3");
    EXPECT_TRUE(DialogScript::Shown().isEmpty()) << "the mark column never opens the editor";
    // A mark change is written at once; an edit left open here would be saved or refused by some
    // later move, far from its cause.
    EXPECT_EQ(Set().EditMode(), vb::adEditNone);
}

TEST_F(RecordCommandsTest, DoubleClickingAnyOtherColumnOpensTheEditorForThatRow) {
    ConnectFour();
    struct Case {
        int row, column;
        const char* key;
    };
    // The last one has no mark, which does not keep the editor from opening.
    for (const Case& c :
         {Case{2, 3, "3 OAK AVE"}, Case{1, 1, "2 ELM ST"}, Case{3, 2, "O'HARA LN"}}) {
        // Reset empties the list of shown dialogs, so the count of one below belongs to this case
        // alone. It has to come before CancelTheEditor, which scripts the next dialog.
        DialogScript::Reset();
        CancelTheEditor();
        DoubleClickCell(c.row, c.column);
        // Nothing pending means that the scripted Cancel was used, so the editor really did open.
        EXPECT_EQ(DialogScript::Pending(), 0) << c.key;
        EXPECT_EQ(DialogScript::Shown().size(), 1) << c.key;
        EXPECT_EQ(KeyBox(), c.key);
        EXPECT_EQ(CurrentKey, c.key);
        EXPECT_EQ(GridRow(), c.row);
    }
    // No mark was cycled; the validity pass after the editor marks the dateless records invalid.
    EXPECT_EQ(StoredMark("3 OAK AVE"), "0");
    EXPECT_EQ(StoredMark("2 ELM ST"), "0");
}

TEST_F(RecordCommandsTest, DeleteAsksAndThenStandsOnTheNextRecordOrTheOneBeforeTheLast) {
    struct Case {
        int row;
        const char* key;
        const char* after;
    };
    // After a deletion the next record becomes current: row 1 gives way to 3 OAK AVE. Row 3 is the
    // last and has no next one, so the window steps back to 3 OAK AVE, which is then the last.
    const Case cases[] = {
        {1, "2 ELM ST", "3 OAK AVE"}, {3, "O'HARA LN", "3 OAK AVE"}, {0, "1 MAIN ST", "2 ELM ST"}};
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Every case gets its own file, DEL1.MDB to DEL3.MDB, so each starts from all four records
        // whatever the case before it deleted.
        frmMain& main = ConnectFour(QStringLiteral("DEL%1.MDB").arg(++file));
        ClickCell(c.row, 2);
        // The deletion acts on the record in the key box, so the test stops here if the click did
        // not select the intended one.
        ASSERT_EQ(KeyBox(), c.key);
        DialogScript::Reset();
        DialogScript::Answer(vb::vbYes);
        ClickButton(main.cmdDelete);

        ASSERT_EQ(DialogScript::Shown().size(), 1);
        const vb::ShownDialog question = DialogScript::Shown()[0];
        EXPECT_EQ(question.text, QStringLiteral("Delete '%1' Are you sure?").arg(c.key));
        EXPECT_EQ(question.title, "DELETE");
        EXPECT_EQ(question.style, vb::vbYesNo | vb::vbCritical);
        QStringList remaining = FourKeys;
        // Removing the key from a copy keeps the order of the rest, so the comparison also proves
        // that no other record was lost.
        remaining.removeOne(c.key);
        EXPECT_EQ(StoredKeys(), remaining);
        EXPECT_EQ(KeyBox(), c.after);
        EXPECT_EQ(CurrentKey, c.after);
        EXPECT_EQ(GridKey(GridRow()), c.after);
        EXPECT_EQ(Buttons(), "-EDP");
    }
}

// After No, the file, the record set, the key box, the grid row and the buttons must all be as
// they were before the click.
TEST_F(RecordCommandsTest, AnsweringNoDeletesNothing) {
    frmMain& main = ConnectFour();
    ClickCell(2, 1);
    DialogScript::Answer(vb::vbNo, "Delete '3 OAK AVE' Are you sure?");
    ClickButton(main.cmdDelete);
    EXPECT_EQ(StoredKeys(), FourKeys);
    EXPECT_EQ(Set().RecordCount(), 4);
    EXPECT_EQ(KeyBox(), "3 OAK AVE");
    EXPECT_EQ(GridRow(), 2);
    EXPECT_EQ(Buttons(), "-EDP");
}

TEST_F(RecordCommandsTest, KeysWithQuotesAndStarsAreFoundAsTheyAre) {
    MakeLedgerly("ODD.MDB", FourRecords + "INSERT INTO COMPS (CENTRALKEY) VALUES ('UNIT *5 PINE');"
                                          "INSERT INTO COMPS (CENTRALKEY) VALUES ('UNIT 5 PINE');");
    frmMain& main = Connect("ODD.MDB");
    TypeKey("unit *5 pine");
    EXPECT_EQ(Buttons(), "-EDP");
    // The star sorts before the digit 5, so UNIT *5 PINE is row 4 and UNIT 5 PINE is row 5. The
    // two keys differ only in the star, which must be compared as an ordinary character.
    EXPECT_EQ(GridRow(), 4);

    TypeKey("o'hara ln");
    EXPECT_EQ(GridRow(), 3);
    // The re-query looks the current key up again by itself, so the quote in O'HARA LN has to
    // survive there as well as in the search made while typing.
    RefreshMainData();
    EXPECT_EQ(GridRow(), 3) << "the search after a re-query finds it too";

    DialogScript::Answer(vb::vbYes, "Delete 'o'hara ln' Are you sure?");
    ClickButton(main.cmdDelete);
    EXPECT_FALSE(StoredKeys().contains("O'HARA LN"));
    // O'HARA LN was row 3, and the record after it in key order is the one with the star.
    EXPECT_EQ(KeyBox(), "UNIT *5 PINE");
}

TEST_F(RecordCommandsTest, TheKeyBoxFollowsTheUsersMovesButNotTheProgramsSearches) {
    frmMain& main = ConnectFour();
    TypeKey("3 oak");
    EXPECT_EQ(GridRow(), -1) << "no record has that key";
    // The typing continues the text already in the box, giving "3 oak ave". Had the first, failed
    // search changed the box, the complete key would not come together.
    QTest::keyClicks(main.txtCentralKey, " ave");
    QCoreApplication::processEvents();
    EXPECT_EQ(GridRow(), 2);
    EXPECT_EQ(KeyBox(), "3 oak ave") << "the search does not write the stored key back";

    // The program's own moves: a re-query, a walk over every record.
    RefreshMainData();
    // The empty loop is the point: the record set moves over every record and ends past the last
    // one. None of these moves may reach the key box, and after SetRecordButtons the grid must
    // stand on row 2 again.
    for (Set().MoveFirst(); !Set().Eof(); Set().MoveNext()) {
    }
    SetRecordButtons();
    EXPECT_EQ(KeyBox(), "3 oak ave");
    EXPECT_EQ(CurrentKey, "3 OAK AVE");
    EXPECT_EQ(GridRow(), 2);

    // The user's moves: a click, the keyboard.
    ClickCell(1, 2);
    EXPECT_EQ(KeyBox(), "2 ELM ST");
    EXPECT_EQ(CurrentKey, "2 ELM ST");
    // txtColumn follows the grid's current column: the click in column 2 shows "2", and the right
    // arrow further down makes it "3".
    EXPECT_EQ(main.txtColumn->Text(), "2");
    EXPECT_EQ(Buttons(), "-EDP");
    // From row 1 the down arrow leads to row 2, 3 OAK AVE. A move by keyboard must fill the key
    // box just as a click does.
    QTest::keyClick(main.tdbgData, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(KeyBox(), "3 OAK AVE");
    QTest::keyClick(main.tdbgData, Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.txtColumn->Text(), "3");
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(RecordCommandsTest, TheGridShowsWholeDatesPricesAndCaptions) {
    MakeLedgerly("WIDE.MDB",
                 "INSERT INTO COMPS (CENTRALKEY, ADDRESS, ORIGLISTDATE, ORIGLISTPRICE, "
                 "LASTLISTDATE, LASTLISTPRICE, CONTRACTDATE, LISTCANCELDATE, SALEDATE, SELLINGPR) "
                 "VALUES ('1 MAIN ST', '1 Main St', '2024-11-17', 9999999, '2024-12-28', 8888888, "
                 "'2024-10-28', '2024-12-22', '2024-12-30', 7777777);");
    frmMain& main = Connect("WIDE.MDB");
    vb::DataGrid& grid = *main.tdbgData;
    // Each date and price column against what the cells and the header need,
    // as the view itself measures them.
    const auto holdsItsTexts = [&](int column) {
        const int pixels = grid.horizontalHeader()->sectionSize(column);
        // The cast is needed because the table view declares sizeHintForColumn protected while its
        // base class has it public. The call is virtual, so it is still the table's own
        // measurement that is used. The second condition covers the caption, which may need more
        // room than the cells.
        return pixels >= static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(column) &&
               pixels >= grid.horizontalHeader()->sectionSizeHint(column);
    };
    // Columns 2 to 9 are the dates and prices. With the grid's own font they must keep the width
    // 975 exactly and still show their texts in full.
    for (int column = 2; column <= 9; ++column) {
        EXPECT_TRUE(holdsItsTexts(column)) << grid.Columns(column).Caption().toStdString();
        EXPECT_EQ(grid.Columns(column).Width(), 975)
            << "in " << QFontInfo(grid.font()).family().toStdString();
    }

    // A wider face than the widths were chosen for widens the columns.
    QFont wide(QStringLiteral("DejaVu Sans"));
    wide.setPointSizeF(12);
    grid.setFont(wide);
    // The widths are worked out from the font the grid has at the time of the call, so this has to
    // follow setFont. The same columns must then be wider than 975.
    SetGridColumnWidths(grid);
    for (int column = 2; column <= 9; ++column) {
        EXPECT_TRUE(holdsItsTexts(column)) << grid.Columns(column).Caption().toStdString();
        EXPECT_GT(grid.Columns(column).Width(), 975);
    }
}

TEST_F(RecordCommandsTest, EditOpensTheEditorTheValidityCheckAsksAndExitUnloadsEverything) {
    frmMain& main = ConnectFour();
    TypeKey("2 elm st");
    CancelTheEditor();
    ClickButton(main.cmdEdit);
    // The box held "2 elm st" before. Closing the editor puts the stored key there, unlike a
    // search, which leaves the typed text alone.
    EXPECT_EQ(KeyBox(), "2 ELM ST") << "the key box shows the key the editor leaves";
    EXPECT_EQ(Buttons(), "-EDP");

    DialogScript::Answer(vb::vbNo, "It will take approximately 1 seconds");
    // The signal is emitted directly because the button is not visible with only four records and
    // could not be clicked.
    emit main.cmdChkValidity->Click(); // shown only for a large Ledgerly
    // Leaving the records for the figures and coming back shows nothing.
    main.tdgViewer->setTab(1);
    main.tdgViewer->setTab(0);
    // The two dialogs are the editor and the validity question; a third would mean that changing
    // the tabs had shown something.
    EXPECT_EQ(DialogScript::Shown().size(), 2);

    ClickButton(main.cmdExit2);
    EXPECT_EQ(vb::Forms::Count(), 0) << "every window unloads";
    // The window is gone after Exit, so the fixture's pointer to it is cleared and nothing
    // afterwards can reach it.
    main_ = nullptr;
}

// A database that refuses the write: the user is told what failed and why,
// and the window and the record set show what is stored.
class RefusedWriteTest : public RecordCommandsTest {
protected:
    void SetUp() override {
        RecordCommandsTest::SetUp();
        // The lock in these tests is held until Unlock, so waiting longer for it could not help.
        // The short timeout lets a refused write fail quickly.
        vb::Database::SetBusyTimeout(50);
    }
    void TearDown() override {
        // The second connection is closed before the base class clears up. This also covers a test
        // that stopped at a failed check while it still held the lock.
        Unlock();
        RecordCommandsTest::TearDown();
    }
    // Another program takes the write lock of the file.
    void Lock() {
        // SQLite takes file names as UTF-8. It normally hands back a handle even when opening
        // fails, which is why Unlock closes whatever other_ holds.
        ASSERT_EQ(sqlite3_open(file_.toUtf8().constData(), &other_), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, without any change being written. Other
        // connections can still read, so the tests can check the stored records while the lock is
        // held.
        ASSERT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Unlock() {
        // Tests call Unlock themselves and TearDown calls it again; the check, together with the
        // reset to null below, makes the second call do nothing.
        if (!other_) return;
        sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
        other_ = nullptr;
    }
    // The last box shown tells what failed and why, then what to do; the
    // error's number only in its details.
    void ExpectTold(const QString& what, const QString& why, long number) {
        ASSERT_FALSE(DialogScript::Shown().isEmpty());
        // The last dialog is taken because a deletion first shows its question and only then the
        // box about the failure.
        const vb::ShownDialog told = DialogScript::Shown().last();
        const QStringList parts = told.text.split("\r\n\r\n");
        // The check must stop the function here, since parts[1] is read below and would not exist
        // if the blank line between the two paragraphs were missing.
        ASSERT_EQ(parts.size(), 2) << told.text.toStdString();
        EXPECT_EQ(parts[0], what + ": " + why + ". The Ledgerly was not changed.");
        EXPECT_TRUE(parts[1].endsWith("again.") || parts[1].endsWith("has it."))
            << "what to do: " << parts[1].toStdString();
        EXPECT_TRUE(told.details.startsWith(QStringLiteral("Error %1: ").arg(number)))
            << told.details.toStdString();
        // The message must be free of technical words in any mix of capitals; they may appear only
        // in the details checked above.
        for (const char* inner : {"Error", "constraint", "SQL"})
            EXPECT_FALSE(told.text.contains(inner, Qt::CaseInsensitive)) << inner;
        EXPECT_EQ(told.style, vb::vbOKOnly | vb::vbExclamation);
        EXPECT_EQ(Set().EditMode(), vb::adEditNone) << "nothing left pending";
        // Clearing the list last lets the calling test check afterwards that its next steps show
        // no further dialog.
        DialogScript::Reset();
    }

    // The messages name the Ledgerly by its full path, so this must match the file name that
    // ConnectFour uses by default.
    const QString Four = QStringLiteral("C:\\KVT\\DATA\\FOUR.MDB");
    sqlite3* other_ = nullptr;
};

TEST_F(RefusedWriteTest, AKeyLongerThanTheFieldIsNotAdded) {
    frmMain& main = ConnectFour();
    // The box limits typing to 37 characters; the program's own text is not limited.
    const QString key = "12345 VERY LONG BOULEVARD OF THE WESTERN HILLS APT9";
    // 51 characters is one more than the field's 50, the shortest key that is refused. The length
    // is checked so that a change to the text cannot quietly turn this into a key that fits.
    ASSERT_EQ(key.size(), 51);
    main.txtCentralKey->setText(key);
    ASSERT_EQ(Buttons(), "A--P");
    DialogScript::Answer(vb::vbOK);
    ClickButton(main.cmdAdd);

    // The reason quotes only the first 40 characters of the key, up to WESTERN, followed by dots,
    // whereas the first part of the message gives the key in full.
    ExpectTold("The record '" + key + "' could not be added to the Ledgerly '" + Four + "'",
               "'12345 VERY LONG BOULEVARD OF THE WESTERN...' in CENTRALKEY is longer than the "
               "field's 50 characters",
               vb::ErrNo::MultipleStepFailed);
    EXPECT_EQ(Set().RecordCount(), 4) << "no phantom row";
    EXPECT_EQ(main.tdbgData->model()->rowCount(), 4);
    EXPECT_EQ(StoredKeys(), FourKeys);
    // The key is still not stored, so Add stays on offer for it.
    EXPECT_EQ(Buttons(), "A--P");

    ClickCell(2, 1); // the next move has nothing pending to save
    EXPECT_EQ(KeyBox(), "3 OAK AVE");
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(RefusedWriteTest, AKeyAnotherProgramStoredMeanwhileIsNotAddedTwice) {
    frmMain& main = ConnectFour();
    TypeKey("5 birch ct");
    ASSERT_EQ(Buttons(), "A--P");
    // The row is written straight to the file, after the buttons were set. The window still takes
    // the key for a new one, so the click on Add reaches the database and is refused there.
    tarnwick::test::RunSql(file_, "INSERT INTO COMPS (CENTRALKEY) VALUES ('5 BIRCH CT')");
    DialogScript::Answer(vb::vbOK);
    ClickButton(main.cmdAdd);

    ExpectTold("The record '5 BIRCH CT' could not be added to the Ledgerly '" + Four + "'",
               "another record already has the same address", vb::ErrNo::ProviderFailure);
    EXPECT_EQ(Stored("SELECT count(*) FROM COMPS WHERE CENTRALKEY = '5 BIRCH CT'"),
              QStringList{"1"});
    // After the refusal the records are read again. The key now exists, so Add gives way to Edit
    // and Delete and the grid stands on the other program's record.
    EXPECT_EQ(Buttons(), "-EDP") << "the buttons offer what is stored now";
    EXPECT_EQ(GridKey(GridRow()), "5 BIRCH CT");
    EXPECT_EQ(KeyBox(), "5 birch ct");
}

TEST_F(RefusedWriteTest, ALockedFileKeepsTheRecordThatDeleteWouldRemove) {
    frmMain& main = ConnectFour();
    ClickCell(1, 1);
    Lock();
    DialogScript::Answer(vb::vbYes, "Delete '2 ELM ST' Are you sure?");
    // The answers are used in the order in which the dialogs appear: Yes to the question, then OK
    // to the box that reports the failure.
    DialogScript::Answer(vb::vbOK);
    ClickButton(main.cmdDelete);

    ExpectTold("The record '2 ELM ST' could not be deleted from the Ledgerly '" + Four + "'",
               "another program is writing to it (the file is locked)", vb::ErrNo::DatabaseLocked);
    EXPECT_EQ(Set().RecordCount(), 4);
    EXPECT_EQ(StoredKeys(), FourKeys);
    EXPECT_EQ(KeyBox(), "2 ELM ST");
    EXPECT_EQ(GridRow(), 1);
    EXPECT_EQ(Buttons(), "-EDP");

    Unlock();
    // The same deletion is repeated without selecting the record again, which shows that the
    // refused attempt left the window ready to carry on.
    DialogScript::Answer(vb::vbYes);
    ClickButton(main.cmdDelete);
    EXPECT_FALSE(StoredKeys().contains("2 ELM ST"));
}

TEST_F(RefusedWriteTest, ALockedFileKeepsTheMark) {
    ConnectFour();
    Lock();
    DialogScript::Answer(vb::vbOK);
    DoubleClickCell(0, 0);

    ExpectTold("The mark of '1 MAIN ST' could not be saved in the Ledgerly '" + Four + "'",
               "another program is writing to it (the file is locked)", vb::ErrNo::DatabaseLocked);
    EXPECT_EQ(Mark(0), "1") << "the grid shows the stored mark";
    EXPECT_EQ(StoredMark("1 MAIN ST"), "1");
    EXPECT_EQ(Buttons(), "-EDP");

    Unlock();
    DoubleClickCell(0, 0);
    // The cycle goes on from the stored "1" to "2". Had the refused "2" been kept in memory, this
    // double click would have given "3".
    EXPECT_EQ(StoredMark("1 MAIN ST"), "2");
}
