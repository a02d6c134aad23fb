// Editing in the bound grid over a real SQLite file: only a grid that allows
// it opens its cells; a typed text goes into the record set's row converted
// as a field write converts it, and into the file when the user leaves the
// row; a text the field refuses, and a save the database refuses, are told
// in plain words naming the record; Escape drops the row's changes.

#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/DialogScript.h"
#include "platform/MarkPictures.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "support/SqlFile.h"
#include "support/TestDrive.h"

#include <QLineEdit>
#include <QTest>
#include <sqlite3.h>

using tarnwick::test::DriveTest;
using vb::DialogScript;

namespace {

// Edits a grid bound through a data control to a three-row table in a real SQLite file, using
// simulated clicks and keys. An edit passes through three places: the cell's editor, the record
// set's current row, and the file once the row is left. The fixture has a separate way to read
// each of them, so a test can tell a value that is merely held in edit from one that was saved. A
// test that expects a message box gives its answer to DialogScript before the step that raises the
// box.
class DataGridEditTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        QDir().mkpath(Host("DATA"));
        tarnwick::test::RunSql(Host("DATA/T.MDB"),
                               "CREATE TABLE COMPS (SELECTED CHAR(1), "
                               "CENTRALKEY TEXT(37) COLLATE NOCASE NOT NULL UNIQUE, "
                               "ORIGLISTDATE DATE, ORIGLISTPRICE DOUBLE);"
                               "INSERT INTO COMPS VALUES ('1', 'A ST', '2024-01-02', 100000);"
                               "INSERT INTO COMPS VALUES ('3', 'B ST', '2024-03-01', 250000);"
                               "INSERT INTO COMPS VALUES ('2', 'C ST', NULL, NULL);");
        // The program names the file as C:\DATA\T.MDB and the test reaches it through Host. Both
        // have to mean the same file, or Stored would read something other than what the grid
        // writes.
        data_.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\DATA\\T.MDB;";
        data_.RecordSource = "SELECT * FROM COMPS ORDER BY CENTRALKEY";
        grid_->setDataSource(&data_);
        grid_->AddColumn("SELECTED", "  ", 355)
            .setPicture(vb::PicturesFor({{"1", vb::GreenCheck()}, {"3", vb::GreenCheck()}}));
        grid_->AddColumn("CENTRALKEY", "Address", 2295);
        grid_->AddColumn("ORIGLISTDATE", "Orig List Dt", 975);
        grid_->AddColumn("ORIGLISTPRICE", "Orig List $", 975);
        grid_->setRecordNameField("CENTRALKEY");
        // Refresh runs after the source, the select and the columns are set, so the first read
        // already has all of them.
        data_.Refresh();
        window_.resize(900, 300);
        grid_->resize(900, 300);
        window_.show();
        // The clicks aim at cell rectangles, which are dependable only once the window is shown
        // and laid out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        QCoreApplication::processEvents();
    }

    vb::Recordset& Set() { return data_.recordset(); }
    QString Shown(int row, int column) const {
        return grid_->model()->data(grid_->model()->index(row, column), Qt::DisplayRole).toString();
    }
    void ClickCell(int row, int column) {
        // A Qt item view takes its mouse events on the viewport, and visualRect gives coordinates
        // relative to it.
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {},
                          grid_->visualRect(grid_->model()->index(row, column)).center());
        QCoreApplication::processEvents();
    }
    // The cell's editor after F2, or null when the cell does not open.
    QLineEdit* OpenCell(int row, int column) {
        // The click makes the cell current before F2 is sent. If another row was in edit, this
        // click also leaves that row and so tries to save it.
        ClickCell(row, column);
        QTest::keyClick(grid_, Qt::Key_F2);
        // Qt parents a cell's editor to the viewport, so finding no QLineEdit there means that the
        // cell did not open.
        return grid_->viewport()->findChild<QLineEdit*>();
    }
    void Type(int row, int column, const QString& text) {
        QLineEdit* editor = OpenCell(row, column);
        // A failed ASSERT returns from this helper alone and the calling test runs on. It also
        // requires the helper to return void.
        ASSERT_NE(editor, nullptr);
        // The old text is removed with a key of its own, because typing an empty string sends no
        // keys and would leave the cell as it was.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell commits once its key is handled, and a refusal is told after that.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QStringList Stored() const {
        QStringList rows;
        sqlite3* db = nullptr;
        // This is a connection of its own, so it sees what has been committed to the file and not
        // a change still held in the record set.
        sqlite3_open_v2(Host("DATA/T.MDB").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_stmt* read = nullptr;
        // quote() returns the word NULL for a null value, so the text pointers below are not null
        // for it. It also puts quotes around text, which tells a stored date text from a number.
        sqlite3_prepare_v2(db,
                           "SELECT CENTRALKEY, quote(ORIGLISTDATE), quote(ORIGLISTPRICE) FROM "
                           "COMPS ORDER BY CENTRALKEY",
                           -1, &read, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW)
            rows << QStringLiteral("%1|%2|%3")
                        .arg(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)),
                             reinterpret_cast<const char*>(sqlite3_column_text(read, 1)),
                             reinterpret_cast<const char*>(sqlite3_column_text(read, 2)));
        // The statement has to be finalized first, since sqlite3_close refuses to close a
        // connection that still has one open.
        sqlite3_finalize(read);
        sqlite3_close(db);
        return rows;
    }

    // window_ comes first because the next two members take its address as their parent. It is
    // built before them and outlives data_.
    QWidget window_;
    vb::DataControl data_{&window_, "adoLedgerly"};
    vb::DataGrid* grid_ = new vb::DataGrid(&window_, "tdbgData");
};

const QStringList AsStored = {"A ST|'2024-01-02'|100000.0", "B ST|'2024-03-01'|250000.0",
                              "C ST|NULL|NULL"};

} // namespace

TEST_F(DataGridEditTest, OnlyAGridThatAllowsUpdateOpensTheCellsOfItsFields) {
    EXPECT_FALSE(grid_->AllowUpdate()) << "read-only at first";
    EXPECT_EQ(OpenCell(1, 1), nullptr);
    // With no cell open, a typed letter must not start an edit either, hence the check of EditMode
    // after it.
    QTest::keyClicks(grid_, "X");
    EXPECT_EQ(Set().EditMode(), vb::adEditNone);

    grid_->setAllowUpdate(true);
    EXPECT_EQ(OpenCell(1, 0), nullptr) << "a picture column shows no text to edit";
    QLineEdit* editor = OpenCell(1, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "B ST");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(Set().EditMode(), vb::adEditNone) << "a cell left as it was writes nothing";
}

TEST_F(DataGridEditTest, ATypedTextGoesIntoTheRowConvertedAndIntoTheFileWhenTheRowIsLeft) {
    grid_->setAllowUpdate(true);
    // Each case is one edit of the row "B ST". The typed text is converted to the field's type, so
    // "99000.50" reads back as 99000.5 and an empty text is stored as NULL.
    const struct {
        int column;
        const char* typed;
        const char* shown;
        const char* stored; // row "B ST" in the file
    } cases[] = {
        {2, "3/15/2024", "3/15/2024", "B ST|'2024-03-15'|250000.0"},
        {3, "99000.50", "99000.5", "B ST|'2024-03-01'|99000.5"},
        {3, "", "", "B ST|'2024-03-01'|NULL"},
        {1, "b street", "b street", "b street|'2024-03-01'|250000.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The row is put back by rowid because an edit may change its key. "B ST" was inserted
        // second, so its rowid is 2.
        tarnwick::test::RunSql(Host("DATA/T.MDB"), "UPDATE COMPS SET CENTRALKEY = 'B ST', "
                                                   "ORIGLISTDATE = '2024-03-01', "
                                                   "ORIGLISTPRICE = 250000 WHERE rowid = 2");
        // The row was reset behind the record set's back, so it has to be read again before the
        // next edit starts from it.
        data_.Refresh();
        grid_->Refresh();
        Type(1, c.column, c.typed);
        EXPECT_EQ(Shown(1, c.column), c.shown);
        EXPECT_EQ(Set().EditMode(), vb::adEditInProgress);
        EXPECT_EQ(Stored()[1], "B ST|'2024-03-01'|250000.0") << "saved only when the row is left";

        // Clicking another row triggers the save. Grid row 2 is position 3 in the record set,
        // which counts from one.
        ClickCell(2, 1);
        EXPECT_EQ(Set().EditMode(), vb::adEditNone);
        EXPECT_EQ(Set().AbsolutePosition(), 3);
        // The renamed "b street" still sorts between "A ST" and "C ST", so index 1 finds the
        // edited row in each case.
        EXPECT_EQ(Stored()[1], c.stored);
    }
    EXPECT_EQ(DialogScript::Shown().size(), 0);
}

TEST_F(DataGridEditTest, ATextTheFieldRefusesIsToldAndNotTaken) {
    grid_->setAllowUpdate(true);
    DialogScript::Answer(vb::vbOK, "The value was not taken into the record 'B ST' in "
                                   "'C:\\DATA\\T.MDB': 'soon' in ORIGLISTDATE is not a date.");
    Type(1, 2, "soon");
    EXPECT_EQ(DialogScript::Shown().size(), 1);
    EXPECT_EQ(DialogScript::Shown()[0].style, vb::vbOKOnly | vb::vbExclamation);
    EXPECT_TRUE(DialogScript::Shown()[0].details.startsWith("Error -2147217887: "))
        << DialogScript::Shown()[0].details.toStdString();
    // The refusal comes before anything is written: the cell shows its old date and the row has
    // not entered edit.
    EXPECT_EQ(Shown(1, 2), "3/1/2024");
    EXPECT_EQ(Set().EditMode(), vb::adEditNone);
}

TEST_F(DataGridEditTest, ASaveTheDatabaseRefusesKeepsTheRowInEditUntilEscapeDropsIt) {
    grid_->setAllowUpdate(true);
    // "a st" equals the existing "A ST" under the NOCASE unique column. The record set accepts it
    // and the file refuses it at the save, so the answer is prepared after this call and before
    // the click.
    Type(1, 1, "a st");
    DialogScript::Answer(vb::vbOK,
                         "The changes to the record 'a st' in 'C:\\DATA\\T.MDB' could not be "
                         "saved: another record already has the same address. The row keeps "
                         "your changes: correct them, or press Escape to drop them.");
    ClickCell(2, 1);
    EXPECT_EQ(DialogScript::Shown().size(), 1);
    EXPECT_TRUE(DialogScript::Shown()[0].details.startsWith("Error -2147467259: "))
        << DialogScript::Shown()[0].details.toStdString();
    EXPECT_EQ(Set().AbsolutePosition(), 2) << "the user stays on the row";
    EXPECT_EQ(grid_->CurrentRowIndex(), 1);
    EXPECT_EQ(Set().EditMode(), vb::adEditInProgress);
    EXPECT_EQ(Shown(1, 1), "a st");

    // No editor is open any more, so Escape goes to the grid itself and drops the changes of the
    // whole row.
    QTest::keyClick(grid_, Qt::Key_Escape);
    EXPECT_EQ(Set().EditMode(), vb::adEditNone);
    EXPECT_EQ(Shown(1, 1), "B ST");
    // The same click that failed before now succeeds, and the file still holds its first contents
    // because nothing was left to save.
    ClickCell(2, 1);
    EXPECT_EQ(Set().AbsolutePosition(), 3);
    EXPECT_EQ(Stored(), AsStored);
}
