// The validity pass over a small Ledgerly: repairs, fill-ins, marks in modes
// "M" and "R", the count in the first tab's caption, the record current
// before the pass, and the opening step and the Refresh menu that run it.

#include "ConnectedMainWindow.h"
#include "ListingRows.h"

#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"
#include "workbench/Validity.h"

#include <sqlite3.h>

using tarnwick::test::ConnectedMainWindow;
using tarnwick::test::ListingSql;

namespace {

// Builds a small Ledgerly from SQL, runs CheckValidity over it and compares what was stored with
// what the window shows. A test goes through MakeLedgerly, then Connect, then the pass, because
// the pass works on the recordset behind the main window's data control. Results are read back by
// SQL through Marks and StoredRow, while Set gives the recordset itself, whose position decides
// which record is current. EffectiveDate and ValidCount are globals, so the fixture sets the date
// before a test body runs. The order of the columns named here is the order of the values in the
// strings StoredRow is compared with.
const QString Columns = "SELECTED, ORIGLISTDATE, LASTLISTDATE, LASTLISTPRICE, CONTRACTDATE, "
                        "LISTCANCELDATE, SALEDATE";

// In key order.
const QString EightListings =
    ListingSql("A KEEPS 2", {{"SELECTED", "'2'"}}) + ListingSql("B ZERO", {{"SELECTED", "'0'"}}) +
    ListingSql("C NULL", {{"SELECTED", "NULL"}}) +
    ListingSql("D INVALID 3", {{"SELECTED", "'3'"}, {"ORIGLISTDATE", "'2024-06-16'"}}) +
    ListingSql("E ZERO DATES", {{"LASTLISTDATE", "'1899-12-30'"},
                                {"CONTRACTDATE", "'1899-12-30'"},
                                {"LISTCANCELDATE", "'1899-12-30'"},
                                {"SALEDATE", "'1899-12-30'"},
                                {"SELLINGPR", "0"}}) +
    ListingSql("F ALL ZERO", {{"ORIGLISTDATE", "'1899-12-30'"},
                              {"LASTLISTDATE", "'1899-12-30'"},
                              {"SALEDATE", "'1899-12-30'"}}) +
    ListingSql("G NULL CURRENT", {{"ORIGLISTPRICE", "199999.6"},
                                  {"LASTLISTPRICE", "NULL"},
                                  {"LASTLISTDATE", "NULL"},
                                  {"SELECTED", "'3'"}}) +
    ListingSql("H BLANK CURRENT", {{"LASTLISTPRICE", "0"}, {"LASTLISTDATE", "'1900-01-01'"}});

// The window, the file helpers and the SQL reader are inherited; this class adds the fixed date
// and short ways to run the pass and read its results.
class ValidityPassTest : public ConnectedMainWindow {
protected:
    void SetUp() override {
        ConnectedMainWindow::SetUp();
        // The expected marks hang on this day: D's original list date of 6/16 is one day too late,
        // while a sale on 4/1/2024 lies within the year before it.
        EffectiveDate = vb::Date::FromYMD(2024, 6, 15);
    }
    // The mode text is handed over as given, blanks and case included. ShowValidCount has to come
    // second, since it puts the count the pass left into the tab caption.
    void Run(const char* modeText) {
        QString mode = modeText;
        bool wholeTable = true;
        CheckValidity(mode, wholeTable);
        ShowValidCount();
    }
    QString Caption() const { return main_->tdgViewer->TabCaption(0); }
    // The values come back as one string with "|" between them. A key with no row gives an empty
    // string, as value(0) of an empty list does.
    QString StoredRow(const QString& key) {
        return Stored("SELECT " + Columns + " FROM COMPS WHERE CENTRALKEY='" + key + "'").value(0);
    }
    // Sorted by key, so that the marks line up with listings A to H; a Null mark reads "<Null>".
    QStringList Marks() { return Stored("SELECT SELECTED FROM COMPS ORDER BY CENTRALKEY"); }
    vb::Recordset& Set() { return main_->adoLedgerly->recordset(); }
};

} // namespace

TEST_F(ValidityPassTest, ModeMRepairsFillsInMarksAndCountsKeepingUserMarksOfValidRecords) {
    MakeLedgerly("EIGHT.MDB", EightListings);
    Connect("EIGHT.MDB");
    // The blanks and the small letter must not matter: the pass has to take this as mode "M".
    Run(" m ");

    // A's 2 and G's 3 are user marks on valid records and stay. B's 0 and C's Null become 1, and
    // the invalid D loses its 3 for a 0.
    EXPECT_EQ(Marks(), QStringList({"2", "1", "1", "0", "1", "0", "3", "1"}));
    EXPECT_EQ(ValidCount, 6);
    EXPECT_EQ(Caption(), "Comps and Listings:  6/8");
    // Zero dates become the empty date; the current list date then comes from the original.
    EXPECT_EQ(StoredRow("E ZERO DATES"),
              "1|2024-01-10|2024-01-10|195000.0|1900-01-01|1900-01-01|1900-01-01");
    // F has no original list date to fill from, so its current one stays at 1900-01-01 and the
    // record is marked 0.
    EXPECT_EQ(StoredRow("F ALL ZERO"),
              "0|1900-01-01|1900-01-01|195000.0|1900-01-01|1900-01-01|1900-01-01");
    // Blank current values are filled from the original ones, the price as a whole number.
    EXPECT_EQ(StoredRow("G NULL CURRENT"),
              "3|2024-01-10|2024-01-10|200000.0|1900-01-01|1900-01-01|2024-04-01");
    // A price of 0 and a date of 1900-01-01 count as blank just as Null does, so H takes over
    // 200000 and 2024-01-10.
    EXPECT_EQ(StoredRow("H BLANK CURRENT"),
              "1|2024-01-10|2024-01-10|200000.0|1900-01-01|1900-01-01|2024-04-01");
}

TEST_F(ValidityPassTest, ModeRGivesEveryValidRecordTheMarkOne) {
    MakeLedgerly("EIGHT.MDB", EightListings);
    Connect("EIGHT.MDB");
    Run("R");
    // Unlike mode "M", the 2 of A and the 3 of G are replaced by 1; D and F are 0 in both modes.
    EXPECT_EQ(Marks(), QStringList({"1", "1", "1", "0", "1", "0", "1", "1"}));
    EXPECT_EQ(Caption(), "Comps and Listings:  6/8");
}

TEST_F(ValidityPassTest, TheRecordCurrentBeforeThePassIsCurrentAfterItWithItsExplanation) {
    MakeLedgerly("EIGHT.MDB", EightListings);
    Connect("EIGHT.MDB");
    Set().setAbsolutePosition(4); // D INVALID 3
    Run("M");
    EXPECT_EQ(Set().AbsolutePosition(), 4);
    EXPECT_EQ(main_->lblExplanation->Caption(), "Original List Date after Eff App Dt; ");
    // The explanation is of the record as the pass left it, its blanks filled in.
    Set().setAbsolutePosition(7); // G NULL CURRENT
    // The first pass had filled this price in. It is emptied again and the label refreshed by
    // hand, so that the next pass has something to repair on the current record.
    Set().Fields("LASTLISTPRICE") = vb::Variant::Null();
    Set().Update();
    main_->adoLedgerly_MoveComplete();
    EXPECT_EQ(main_->lblExplanation->Caption(), "Curr List Price missing; ");
    Run("M");
    EXPECT_EQ(Set().AbsolutePosition(), 7);
    EXPECT_EQ(main_->lblExplanation->Caption(), "");
    // A pass that starts past the last record leaves it there.
    Set().MoveLast();
    // One step past the last record puts the set at Eof, where there is no record to explain.
    Set().MoveNext();
    Run("M");
    EXPECT_TRUE(Set().Eof());
    EXPECT_EQ(main_->lblExplanation->Caption(), "");
}

TEST_F(ValidityPassTest, ACurrentListPriceThatOnlyRoundsToZeroIsKeptAndFails) {
    MakeLedgerly("ROUNDS.MDB", ListingSql("A", {{"LASTLISTPRICE", "0.4"}}));
    Connect("ROUNDS.MDB");
    Run("M");
    // Rounded, 0.4 is 0 and fails the price test, yet it is not a blank, so the original price
    // does not replace it.
    EXPECT_EQ(StoredRow("A"), "0|2024-01-10|2024-02-01|0.4|1900-01-01|1900-01-01|2024-04-01");
    EXPECT_EQ(Caption(), "Comps and Listings:  0/1");
}

TEST_F(ValidityPassTest, TheCountHoldsMoreValidRecordsThanASixteenBitFigure) {
    MakeLedgerly("LARGE.MDB",
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32770) "
                 "INSERT INTO COMPS (CENTRALKEY, ADDRESS, ORIGLISTDATE, ORIGLISTPRICE, "
                 "LASTLISTDATE, LASTLISTPRICE, SALEDATE, SELLINGPR, SELECTED) SELECT "
                 "printf('K%05d', i), 'x', '2024-01-10', 200000, '2024-02-01', 195000, "
                 "'2024-04-01', 190000, '1' FROM n;");
    Connect("LARGE.MDB");
    Run("M");
    // A signed 16-bit number ends at 32767, three less than this count.
    EXPECT_EQ(ValidCount, 32770);
    EXPECT_EQ(Caption(), "Comps and Listings:  32770/32770");
}

TEST_F(ValidityPassTest, AnEmptyTableCountsNothing) {
    MakeLedgerly("EMPTY.MDB");
    Connect("EMPTY.MDB");
    // A leftover count, to show that the pass sets the figure to 0 even when there is no row to
    // visit.
    ValidCount = 7;
    Run("M");
    EXPECT_EQ(ValidCount, 0);
    EXPECT_EQ(Caption(), "Comps and Listings:  0/0");
}

TEST_F(ValidityPassTest, TheCurrentRowAloneIsMarkedWithoutKeepingTheUserMark) {
    MakeLedgerly("EIGHT.MDB", EightListings);
    Connect("EIGHT.MDB");
    QString mode = "M";
    bool wholeTable = false;
    CheckValidity(mode, wholeTable); // on A KEEPS 2
    // Only A changes, and its 2 becomes 1 although the mode is "M". D keeps its 3 despite being
    // invalid, because the pass did not visit it.
    EXPECT_EQ(Marks(), QStringList({"1", "0", "<Null>", "3", "1", "1", "3", "1"}));
    EXPECT_EQ(ValidCount, 1);
    EXPECT_EQ(Set().AbsolutePosition(), 1);
}

TEST_F(ValidityPassTest, TheOpeningStepAndTheRefreshMenuRunThePass) {
    MakeLedgerly("EIGHT.MDB", EightListings);
    Connect("EIGHT.MDB");
    main_->FirstConnectSelect();
    EXPECT_EQ(Marks(), QStringList({"2", "1", "1", "0", "1", "0", "3", "1"}));
    EXPECT_EQ(Caption(), "Comps and Listings:  6/8");
    // Item 2 gives the marks of mode "R", while the opening step above gave those of mode "M".
    main_->mnuRefreshItem_Click(2);
    EXPECT_EQ(Marks(), QStringList({"1", "1", "1", "0", "1", "0", "1", "1"}));
}

// Marks that cannot be stored are an error the user sees, and the list is
// read again, so that the marks shown are the marks the file holds.
TEST_F(ValidityPassTest, MarksThatCannotBeStoredAreReportedAndTheListShowsTheStoredOnes) {
    MakeLedgerly("EIGHT.MDB", EightListings);
    Connect("EIGHT.MDB");
    const QStringList stored = Marks();
    // Marks other than 0 and Null are counted: 8 - 1 - 1 = 6.
    const qsizetype kept = stored.size() - stored.count("0") - stored.count("<Null>");
    // From here on the file refuses to commit.
    sqlite3* db = Set().ActiveConnection()->Handle();
    // SQLite turns a commit into a rollback when this hook returns a value other than zero.
    sqlite3_commit_hook(
        db, [](void*) { return 1; }, nullptr);
    vb::DialogScript::Answer(
        vb::vbOK,
        "The validity marks could not be saved in the Ledgerly 'C:\\KVT\\DATA\\EIGHT.MDB': ");
    Set().setAbsolutePosition(4);
    Run("R"); // would change the user marks "2" and "3"
    sqlite3_commit_hook(db, nullptr, nullptr);

    ASSERT_EQ(vb::DialogScript::Shown().size(), 1);
    // "not an error" is SQLite's text for success, which would appear if the reason were read
    // after a later call had succeeded.
    EXPECT_FALSE(vb::DialogScript::Shown()[0].text.contains("not an error"))
        << "the reason is the failure's own";
    EXPECT_TRUE(vb::DialogScript::Shown()[0].text.contains("The list shows the marks it holds."));
    EXPECT_TRUE(vb::DialogScript::Shown()[0].details.startsWith("Error -2147467259: "))
        << vb::DialogScript::Shown()[0].details.toStdString();
    EXPECT_EQ(Marks(), stored);
    QStringList shown;
    const int marks = Set().FieldIndex("SELECTED");
    for (int row = 0; row < Set().RecordCount(); ++row) {
        // Reads by row number from 0 and leaves the current record alone, which the position check
        // at the end depends on.
        const vb::Variant mark = Set().ValueAt(row, marks);
        shown << (mark.IsNull() ? QStringLiteral("<Null>") : mark.Text());
    }
    EXPECT_EQ(shown, stored);
    EXPECT_EQ(Caption(), QStringLiteral("Comps and Listings:  %1/8").arg(kept));
    EXPECT_EQ(Set().AbsolutePosition(), 4);
}
