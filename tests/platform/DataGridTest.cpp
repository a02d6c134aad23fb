// The bound grid over a real SQLite file: what its columns show, following
// the record set's moves without RowColChange, the user's clicks and keys
// moving the record set with it, bookmarks, rows added, deleted and read
// afresh, and a large table read only where it is shown.

#include "platform/DataGrid.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/MarkPictures.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/VbError.h"
#include "support/SqlFile.h"
#include "support/TestDrive.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using tarnwick::test::DriveTest;
using vb::Variant;

namespace {

// Checks a grid bound to a five-row SQLite table, with moves going in both directions. A move the
// program makes on the record set takes the grid along without RowColChange, while a user's click
// or key moves the record set and raises it. CurrentRowIndex follows a program move at once, but
// the view's own current index and scrolling catch up when events are processed. Record set
// positions count from one and grid rows from zero, with -1 for no current row.
constexpr long NoCurrent = 3021;

class DataGridTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        QDir().mkpath(Host("DATA"));
        // The rows cover the display cases: "A ST" holds a date and a price that translate to
        // blank, "C ST" holds nulls, and "E ST" has no mark and a date with a time of day.
        tarnwick::test::RunSql(
            Host("DATA/T.MDB"),
            "CREATE TABLE COMPS (SELECTED CHAR(1), "
            "CENTRALKEY TEXT(37) COLLATE NOCASE NOT NULL UNIQUE, "
            "ORIGLISTDATE DATE, ORIGLISTPRICE DOUBLE);"
            "INSERT INTO COMPS VALUES ('0', 'A ST', '1900-01-01', 0);"
            "INSERT INTO COMPS VALUES ('1', 'B ST', '2024-03-01', 250000);"
            "INSERT INTO COMPS VALUES ('2', 'C ST', NULL, NULL);"
            "INSERT INTO COMPS VALUES ('3', 'D ST', '2023-12-31', 99000.5);"
            "INSERT INTO COMPS VALUES (NULL, 'E ST', '2024-01-05 13:30:00', 1);");
        data_.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\DATA\\T.MDB;";
        data_.RecordSource = "SELECT * FROM COMPS ORDER BY CENTRALKEY";

        grid_->setDataSource(&data_);
        grid_->setRecordSelectorWidth(688);
        // Marks "1" and "3" share a picture. A null mark matches no entry, so "E ST" shows none.
        grid_->AddColumn("SELECTED", "  ", 355)
            .setPicture(vb::PicturesFor({{"0", vb::RedCross()},
                                         {"1", vb::GreenCheck()},
                                         {"2", vb::WhiteMark()},
                                         {"3", vb::GreenCheck()}}));
        grid_->AddColumn("CENTRALKEY", "Address", 2295);
        grid_->AddColumn("ORIGLISTDATE", "Orig List Dt", 975)
            .setDisplay(vb::BlankFor({"01/01/1900", "1/1/1900"}));
        grid_->AddColumn("ORIGLISTPRICE", "Orig List $", 975).setDisplay(vb::BlankFor({"0"}));
        // The two arguments are the row and column that were left, not the ones reached, so the
        // tests compare them with the position before the click.
        QObject::connect(grid_, &vb::DataGrid::RowColChange, [this](int lastRow, int lastCol) {
            rowColChanges_ << std::pair{lastRow, lastCol};
        });
        QObject::connect(grid_, &vb::DataGrid::Click, [this] { ++clicks_; });
        QObject::connect(grid_, &vb::DataGrid::DblClick, [this] { ++doubleClicks_; });
        // The signals are connected before the first Refresh, so moves_ may already be above zero
        // when a test starts. Tests compare it with a value taken at their own start.
        QObject::connect(&data_, &vb::DataControl::MoveComplete, [this] { ++moves_; });

        data_.Refresh();
        window_.resize(900, 400);
        grid_->resize(900, 400);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        QCoreApplication::processEvents();
    }

    vb::Recordset& Set() { return data_.recordset(); }

    QString Shown(int row, int column) const {
        return grid_->model()->data(grid_->model()->index(row, column), Qt::DisplayRole).toString();
    }
    // The picture is compared as a QImage, which compares pixel by pixel. With no picture the
    // value converts to a null image, equal to the empty QImage in the expected row.
    QImage Picture(int row) const {
        return grid_->model()
            ->data(grid_->model()->index(row, 0), Qt::DecorationRole)
            .value<QPixmap>()
            .toImage();
    }
    // The point is relative to the viewport, where clicks are sent. For a row scrolled out of view
    // it lies outside the viewport's rectangle.
    QPoint Cell(int row, int column) const {
        return grid_->visualRect(grid_->model()->index(row, column)).center();
    }
    // Column 1 is CENTRALKEY, read at the current row, so this tells which record the grid stands
    // on whatever its index.
    QString CurrentKey() const { return grid_->Columns(1).Value().Text(); }

    QWidget window_;
    vb::DataControl data_{&window_, "adoLedgerly"};
    vb::DataGrid* grid_ = new vb::DataGrid(&window_, "tdbgData");
    QList<std::pair<int, int>> rowColChanges_;
    int clicks_ = 0, doubleClicks_ = 0, moves_ = 0;
};

} // namespace

TEST_F(DataGridTest, ColumnsShowTheirTranslationsAndPictures) {
    struct Row {
        QImage picture; // null: none
        const char* key;
        const char* date;
        const char* price;
    };
    const Row rows[] = {{vb::RedCross().toImage(), "A ST", "", ""},
                        {vb::GreenCheck().toImage(), "B ST", "3/1/2024", "250000"},
                        {vb::WhiteMark().toImage(), "C ST", "", ""},
                        {vb::GreenCheck().toImage(), "D ST", "12/31/2023", "99000.5"},
                        {QImage(), "E ST", "1/5/2024 1:30:00 PM", "1"}};
    ASSERT_EQ(grid_->model()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(Picture(row), rows[row].picture) << "row " << row;
        EXPECT_EQ(Shown(row, 0), "") << "a picture column shows no text";
        EXPECT_EQ(Shown(row, 1), rows[row].key);
        EXPECT_EQ(Shown(row, 2), rows[row].date) << "row " << row;
        EXPECT_EQ(Shown(row, 3), rows[row].price) << "row " << row;
    }
    EXPECT_EQ(vb::RedCross().size(), QSize(16, 16));
    EXPECT_NE(vb::RedCross().toImage(), vb::GreenCheck().toImage());

    EXPECT_EQ(grid_->Columns(2).Caption(), "Orig List Dt");
    EXPECT_EQ(grid_->Columns(1).DataField(), "CENTRALKEY");
    EXPECT_EQ(grid_->Columns(0).Width(), 355) << "a width reads back as set";
    // The sizes here mean 15 twips to a pixel, so 100 pixels read back as 1500. The 355 set for
    // column 0 is no whole number of pixels and could not be worked back from the width on screen.
    grid_->horizontalHeader()->resizeSection(1, 100);
    EXPECT_EQ(grid_->Columns(1).Width(), 1500) << "until the user resizes the column";
    EXPECT_EQ(grid_->Columns(0).Value().Text(), "0") << "the raw value, not its picture";
    EXPECT_EQ(grid_->Columns(2).Value().Text(), "1/1/1900") << "the raw value, not its translation";
    // The four columns are numbered 0 to 3, so 4 is the first index past the end.
    EXPECT_THROW(grid_->Columns(4), vb::VbError);
}

TEST_F(DataGridTest, TheProgramsMovesMoveTheGridButRaiseNoRowColChange) {
    EXPECT_EQ(grid_->CurrentRowIndex(), 0);
    // Position 1 must be grid row 0, and so on up to position 5 and row 4.
    for (Set().MoveFirst(); !Set().Eof(); Set().MoveNext())
        EXPECT_EQ(grid_->CurrentRowIndex(), Set().AbsolutePosition() - 1);
    EXPECT_EQ(grid_->CurrentRowIndex(), -1) << "EOF is no current row";
    EXPECT_TRUE(grid_->Columns(1).Value().IsNull());
    // The focus is first put on another widget so that the grid really gains it. A Qt item view
    // without a current cell picks one when it gets the focus, and here that would move the record
    // set off EOF.
    QLineEdit elsewhere(&window_);
    elsewhere.show();
    elsewhere.setFocus();
    grid_->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Set().Eof()) << "taking the focus moves nothing";
    EXPECT_EQ(grid_->currentIndex().row(), -1);

    // The walk ended at EOF, so the search needs a current row to start from.
    Set().MoveFirst();
    Set().Find("CENTRALKEY='D ST'");
    QCoreApplication::processEvents(); // the grid catches up when the program's work returns
    EXPECT_EQ(grid_->currentIndex().row(), 3);
    EXPECT_TRUE(grid_->selectionModel()->isRowSelected(3, {}));

    // Deleting "D ST" takes its row out of the grid at once and leaves no current row until the
    // next move. MoveNext then reaches "E ST", which has slid up from row 4 to row 3.
    Set().Delete();
    EXPECT_EQ(grid_->model()->rowCount(), 4);
    EXPECT_EQ(grid_->CurrentRowIndex(), -1);
    Set().MoveNext();
    EXPECT_EQ(grid_->CurrentRowIndex(), 3);
    EXPECT_EQ(Shown(3, 1), "E ST");
    EXPECT_EQ(CurrentKey(), "E ST");

    EXPECT_TRUE(rowColChanges_.isEmpty());
}

TEST_F(DataGridTest, ABookmarkTakenFromTheGridBringsTheSameRowBackAfterAWalk) {
    // Two moves from the first row lead to "C ST", and the bookmark is taken there.
    Set().MoveNext();
    Set().MoveNext();
    const Variant mark = grid_->Bookmark();
    for (Set().MoveFirst(); !Set().Eof(); Set().MoveNext()) {
    }
    EXPECT_TRUE(grid_->Bookmark().IsNull()) << "no current row, no bookmark";
    grid_->setBookmark(Variant::Null());
    EXPECT_TRUE(Set().Eof()) << "a Null bookmark moves nothing";

    grid_->setBookmark(mark);
    EXPECT_EQ(CurrentKey(), "C ST");
    EXPECT_EQ(grid_->CurrentRowIndex(), 2);
    EXPECT_TRUE(rowColChanges_.isEmpty());

    // The current row is "C ST" again, so the row deleted is the one the bookmark names.
    Set().Delete();
    // try and catch are used so that the error number can be checked too. ADD_FAILURE reports the
    // case where nothing is thrown.
    try {
        grid_->setBookmark(mark);
        ADD_FAILURE() << "the bookmark of a deleted row was accepted";
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.number(), NoCurrent);
    }
}

TEST_F(DataGridTest, TheUsersClicksAndKeysMoveTheRecordSetAndRaiseRowColChange) {
    const int movesBefore = moves_;
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, Cell(2, 3));
    EXPECT_EQ(Set().AbsolutePosition(), 3);
    EXPECT_EQ(moves_, movesBefore + 1) << "the data control reports the user's move";
    // The grid stood on row 0, column 0, before the click, and that is what the signal reports.
    EXPECT_EQ(rowColChanges_, (QList<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(grid_->Col(), 3);
    EXPECT_EQ(CurrentKey(), "C ST");

    // Only the column changes, so RowColChange is raised with the old cell (2, 3) while the data
    // control reports no move.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, Cell(2, 1));
    EXPECT_EQ(moves_, movesBefore + 1) << "another column of the same row moves no row";
    EXPECT_EQ(rowColChanges_.size(), 2);
    EXPECT_EQ(rowColChanges_.last(), (std::pair{2, 3}));
    EXPECT_EQ(grid_->Col(), 1);

    // Down goes from row 2 to row 3 and so moves the record set as a click would.
    QTest::keyClick(grid_, Qt::Key_Down);
    EXPECT_EQ(CurrentKey(), "D ST");
    EXPECT_EQ(rowColChanges_.size(), 3);

    // The window system's double click: a click, then the double click and its release.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, Cell(1, 2));
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, Cell(1, 2));
    QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, {}, Cell(1, 2));
    EXPECT_EQ(doubleClicks_, 1);
    EXPECT_EQ(CurrentKey(), "B ST");

    QHeaderView* selector = grid_->verticalHeader();
    // The click goes to the middle of the fifth section of the vertical header, whose place is
    // read from the header and not assumed.
    QTest::mouseClick(selector->viewport(), Qt::LeftButton, {},
                      QPoint(selector->width() / 2,
                             selector->sectionViewportPosition(4) + selector->sectionSize(4) / 2));
    EXPECT_EQ(CurrentKey(), "E ST") << "the record selector picks a row too";

    // The program's moves in between stay silent, and the user starts from where they led.
    const int changesBefore = static_cast<int>(rowColChanges_.size());
    // No events are processed between this move and the key, so the view may not have caught up
    // yet. Down must still count from the program's row 0, giving row 1 and a reported last row of
    // 0.
    Set().MoveFirst();
    QTest::keyClick(grid_, Qt::Key_Down);
    EXPECT_EQ(CurrentKey(), "B ST");
    EXPECT_EQ(rowColChanges_.size(), changesBefore + 1);
    EXPECT_EQ(rowColChanges_.last().first, 0);
}

TEST_F(DataGridTest, AUserMoveThatCannotSaveTheRowLeavesTheGridOnIt) {
    Set().AddNew();
    // The new row stands last, at index 5. Its key collides with "B ST" under the NOCASE unique
    // column, which shows when the row is saved and not when the field is written.
    Set().Fields("CENTRALKEY") = Variant("b st"); // taken, without regard to case
    EXPECT_EQ(grid_->CurrentRowIndex(), 5);
    vb::DialogScript::Answer(vb::vbOK, "another record already has the same address");
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, Cell(0, 1));
    QCoreApplication::processEvents();
    // Nothing pending means that the prepared answer was used up by a message box.
    EXPECT_EQ(vb::DialogScript::Pending(), 0) << "the failed save was reported";
    EXPECT_TRUE(vb::DialogScript::Shown().value(0).details.contains("UNIQUE"))
        << "the database's own words only behind the details";
    EXPECT_EQ(Set().EditMode(), vb::adEditAdd);
    // The click on row 0 would normally make that row current in the view, so the view has to be
    // brought back to row 5 as well as the record set.
    EXPECT_EQ(grid_->currentIndex().row(), 5);
    EXPECT_TRUE(rowColChanges_.isEmpty());
}

TEST_F(DataGridTest, RowsAddedDeletedOrReadAfreshShowAtTheNextMove) {
    // The row is written straight to the file, past the open record set, so the count stays at
    // five until Refresh.
    tarnwick::test::RunSql(Host("DATA/T.MDB"), "INSERT INTO COMPS VALUES ('1', 'AA ST', NULL, 5)");
    EXPECT_EQ(grid_->model()->rowCount(), 5) << "a static record set";
    data_.Refresh();
    EXPECT_EQ(grid_->model()->rowCount(), 6);
    // A space sorts before a letter, so "AA ST" comes right after "A ST".
    EXPECT_EQ(Shown(1, 1), "AA ST");

    // The start is the last row but one, index 4. Going back there after the cancel cannot be
    // mistaken for a jump to the first or last row.
    Set().MoveLast();
    Set().MovePrevious();
    Set().AddNew();
    EXPECT_EQ(grid_->model()->rowCount(), 7);
    EXPECT_EQ(grid_->CurrentRowIndex(), 6);
    Set().CancelUpdate();
    EXPECT_EQ(grid_->model()->rowCount(), 6);
    EXPECT_EQ(grid_->CurrentRowIndex(), 4) << "back on the row AddNew came from";

    Set().Fields("SELECTED") = Variant("0");
    // "D ST" had mark 3 and a green check. The red cross appears before Update is called, so the
    // grid shows the row as it stands in edit.
    EXPECT_EQ(Picture(4), vb::RedCross().toImage()) << "a field written shows in its row";
    Set().Update();

    // The new select gives CENTRALKEY first and leaves out the date and price, so the grid must
    // match its columns by field name and not by position. The rows marked "1" are "AA ST" and "B
    // ST".
    data_.RecordSource =
        "SELECT CENTRALKEY, SELECTED FROM COMPS WHERE SELECTED='1' ORDER BY CENTRALKEY";
    data_.Refresh();
    ASSERT_EQ(grid_->model()->rowCount(), 2);
    EXPECT_EQ(Shown(1, 1), "B ST") << "columns find their fields in the new select";
    EXPECT_EQ(Shown(1, 2), "") << "a field the select does not hold shows blank";
    EXPECT_EQ(Picture(1), vb::GreenCheck().toImage());

    grid_->Refresh();
    EXPECT_EQ(grid_->CurrentRowIndex(), 0);
    EXPECT_TRUE(rowColChanges_.isEmpty());
}

TEST_F(DataGridTest, ALargeTableIsReadOnlyWhereItIsShown) {
    // The new keys start with digits and sort before the five old ones, so "E ST" ends up last at
    // index 100004.
    tarnwick::test::RunSql(
        Host("DATA/T.MDB"),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO COMPS SELECT '1', printf('%06d LONG RD', i), '2020-01-01', i FROM n;");
    int reads = 0;
    // The display function is called when a cell's text is wanted, so counting its calls counts
    // the rows the grid reads.
    grid_->Columns(1).setDisplay([&](const Variant& value) {
        ++reads;
        return vb::GridText(value);
    });
    data_.Refresh();
    QCoreApplication::processEvents();
    ASSERT_EQ(grid_->model()->rowCount(), 100005);
    // The lower bound proves that the counter is in use. Without it, a function that was never
    // called would pass the upper bound.
    EXPECT_GT(reads, 0);
    EXPECT_LT(reads, 1000) << "only the rows in view are read";

    reads = 0;
    // No events run during the walk, so the grid's catching up stays pending. Row by row work here
    // would show as a count above zero.
    for (Set().MoveFirst(); !Set().Eof(); Set().MoveNext()) {
    }
    Set().MoveLast();
    EXPECT_EQ(reads, 0) << "a walk over every row reads nothing for the grid";
    // The pending work runs now, once for the final position, and brings the last row into view.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid_->currentIndex().row(), 100004);
    EXPECT_TRUE(grid_->viewport()->rect().contains(Cell(100004, 1)))
        << "the grid shows the current row";
    EXPECT_LT(reads, 1000);
}
