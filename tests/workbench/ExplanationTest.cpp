// The invalid-record explanation that follows the main window's current
// record, and the "C&heck for Validity" button of a large Ledgerly.

#include "ConnectedMainWindow.h"
#include "ListingRows.h"

#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

using tarnwick::test::ConnectedMainWindow;
using tarnwick::test::FieldValues;
using tarnwick::test::ListingSql;
using vb::DialogScript;

namespace {

// Checks the text the main window shows about what is wrong with its current record. The table's
// cases become SQL for a Ledgerly, Connect opens it in the window, and moving the window's
// recordset changes the label, which is compared word for word. A second fixture builds on the
// first with 501 listings, where the validity pass waits for a button and the user's answer. The
// effective date is a global set before each test.
const QString Replacing =
    "If there is a Sale Price, then there must be either a Sale Date or a Contract Date";

struct ExplanationCase {
    const char* what;
    // Column names with SQL literals, so a date carries its own single quotes and NULL stands
    // bare. An empty list leaves the row as ListingSql makes it, which has to be a valid record.
    FieldValues changes;
    QString text;
};

// Each reason ends in "; " except Replacing, which drops whatever was gathered before it and is
// followed by a separator only when another reason comes after. A failing original list date is
// not used to judge the current one: with 2024-06-16 as the original, 2024-01-09 gives no reason
// of its own, whereas the editor's checks still compare the two. A sale date of 2024-06-16 brings
// the replacing reason when the contract date is 2024-06-20, but not when it is 2024-06-15, which
// passes.
const ExplanationCase Cases[] = {
    {"a valid record", {}, ""},
    {"original list date missing", {{"ORIGLISTDATE", "NULL"}}, "Original List Date missing; "},
    {"original list date empty",
     {{"ORIGLISTDATE", "'1900-01-01'"}},
     "Original List Date not valid; "},
    {"original list date after",
     {{"ORIGLISTDATE", "'2024-06-16'"}},
     "Original List Date after Eff App Dt; "},
    // 12/30/1899 reads as the empty date that the pass would store in its place.
    {"original list date of 12/30/1899",
     {{"ORIGLISTDATE", "'1899-12-30'"}},
     "Original List Date not valid; "},
    {"current list date of 12/30/1899",
     {{"LASTLISTDATE", "'1899-12-30'"}},
     "Curr List Date not valid; "},
    {"sale date of 12/30/1899 on a listing never sold",
     {{"SALEDATE", "'1899-12-30'"}, {"SELLINGPR", "NULL"}},
     ""},
    {"original list price missing and 0",
     {{"ORIGLISTPRICE", "NULL"}, {"LASTLISTPRICE", "0"}},
     "Original List Price missing; Curr List Price not valid; "},
    {"original list price 0.4 is explained as stored", {{"ORIGLISTPRICE", "0.4"}}, ""},
    {"current list values missing",
     {{"LASTLISTDATE", "NULL"}, {"LASTLISTPRICE", "NULL"}},
     "Curr List Date missing; Curr List Price missing; "},
    {"current list date malformed",
     {{"LASTLISTDATE", "'2024-02-01 08:00:00'"}},
     "Curr List Date not valid; "},
    {"current list date after",
     {{"LASTLISTDATE", "'2024-06-16'"}, {"SALEDATE", "'1900-01-01'"}, {"SELLINGPR", "0"}},
     "Curr List Date after Effective Appraisal Date; "},
    {"current list date before the original",
     {{"LASTLISTDATE", "'2024-01-09'"}},
     "Curr List Date before Original List Date; "},
    {"current list date before a failing original",
     {{"ORIGLISTDATE", "'2024-06-16'"}, {"LASTLISTDATE", "'2024-01-09'"}},
     "Original List Date after Eff App Dt; "},
    {"cancel date with contract and sale names the contract",
     {{"LISTCANCELDATE", "'2024-03-15'"}, {"CONTRACTDATE", "'2024-03-01'"}},
     "Contract Dt should not exist when there's a Cancel Date; "},
    {"cancel date with a sale",
     {{"LISTCANCELDATE", "'2024-03-15'"}},
     "Sale Dt should not exist when there's a Cancel Date; "},
    {"sale price missing", {{"SELLINGPR", "NULL"}}, "Sale Price missing; "},
    {"sale price invalid", {{"SELLINGPR", "0"}}, "Sale Price invalid; "},
    {"sale 366 days ago",
     {{"ORIGLISTDATE", "'2023-01-10'"},
      {"LASTLISTDATE", "'2023-02-01'"},
      {"SALEDATE", "'2023-06-15'"}},
     "Comp Sale Date is over a year ago; "},
    {"sale 365 days ago",
     {{"ORIGLISTDATE", "'2023-01-10'"},
      {"LASTLISTDATE", "'2023-02-01'"},
      {"SALEDATE", "'2023-06-16'"}},
     ""},
    {"a sale price alone replaces the reasons before it",
     {{"ORIGLISTDATE", "NULL"}, {"SALEDATE", "'1900-01-01'"}},
     Replacing},
    {"sale date after, with a contract date after the sale",
     {{"SALEDATE", "'2024-06-16'"}, {"CONTRACTDATE", "'2024-06-20'"}},
     Replacing + "; Sale Date after Effective Appraisal Date; "},
    {"sale date after, with a passing contract date",
     {{"SALEDATE", "'2024-06-16'"}, {"CONTRACTDATE", "'2024-06-15'"}},
     "Sale Date after Effective Appraisal Date; "},
    {"sale date before every earlier date",
     {{"SALEDATE", "'2024-01-05'"}, {"CONTRACTDATE", "'2024-03-01'"}},
     "Sale Date before Original List Date; Sale Date before Current List Date; "
     "Sale Date before Contract Date; "},
};

class ExplanationTest : public ConnectedMainWindow {
protected:
    void SetUp() override {
        ConnectedMainWindow::SetUp();
        // The table's limits are counted from this day. 2024-06-16 is the first date after it, and
        // 2023-06-15 lies 366 days back because February 29, 2024 falls between, so it is over a
        // year ago while 2023-06-16, at 365 days, is not.
        EffectiveDate = vb::Date::FromYMD(2024, 6, 15);
        Show500Warning = false;
    }
    QString Label() const { return main_->lblExplanation->Caption(); }
    vb::Recordset& Set() { return main_->adoLedgerly->recordset(); }
};

} // namespace

TEST_F(ExplanationTest, TheLabelExplainsEachRecordTheUserMovesTo) {
    QString sql;
    const int count = static_cast<int>(std::size(Cases));
    // Keys are padded to two digits, such as K07 for 7, so that they sort in table order too, up
    // to a hundred cases. The loop below needs record i + 1 to be case i.
    for (int i = 0; i < count; ++i)
        sql += ListingSql(QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')), Cases[i].changes);
    MakeLedgerly("WHY.MDB", sql);
    Connect("WHY.MDB");
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(Cases[i].what);
        Set().setAbsolutePosition(i + 1);
        EXPECT_EQ(Label(), Cases[i].text);
    }
    // The last case has reasons to show, so a label left over from it would fail the comparison
    // past the end.
    Set().MoveLast();
    Set().MoveNext();
    EXPECT_EQ(Label(), "") << "past the last record";
}

TEST_F(ExplanationTest, BuildingBeforeTheFirstRecordExplainsTheFirst) {
    MakeLedgerly("TWO.MDB", ListingSql("A", {{"SELLINGPR", "NULL"}}) + ListingSql("B", {}));
    Connect("TWO.MDB");
    Set().MoveFirst();
    // Steps in front of record 1, where no record is current. The builder has to move to the first
    // one itself, and the text proves which it took: A lacks its sale price, B has nothing to
    // explain.
    Set().MovePrevious();
    EXPECT_EQ(main_->BuildInvalidExplanation(*main_->adoLedgerly), "Sale Price missing; ");
    EXPECT_EQ(Set().AbsolutePosition(), 1);
    EXPECT_EQ(Label(), "Sale Price missing; ");
}

TEST_F(ExplanationTest, AnEmptyTableLeavesTheLabelBlank) {
    MakeLedgerly("EMPTY.MDB");
    Connect("EMPTY.MDB");
    Set().MoveFirst();
    EXPECT_EQ(Label(), "");
}

namespace {

class LargeLedgerlyTest : public ExplanationTest {
protected:
    // 501 listings, valid but for their Null current list values, marked "3".
    void ConnectLarge() {
        // The recursion adds rows while i is below 501, so the keys run from K001 to K501. The
        // pass fills in the two Null columns, which lets a test tell from the stored table whether
        // it ran.
        MakeLedgerly(
            "BIG.MDB",
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501) "
            "INSERT INTO COMPS (CENTRALKEY, ADDRESS, ORIGLISTDATE, ORIGLISTPRICE, LASTLISTDATE, "
            "LASTLISTPRICE, SALEDATE, SELLINGPR, SELECTED) SELECT printf('K%03d', i), 'x', "
            "'2024-01-10', 200000, NULL, NULL, '2024-04-01', 190000, '1' FROM n;");
        Connect("BIG.MDB");
        main_->FirstConnectSelect();
        ASSERT_FALSE(main_->cmdChkValidity->isHidden());
        ASSERT_FALSE(main_->tdgViewer->TabEnabled(1));
    }
    // A Null price does not match, so the count is 0 before the pass and 501 once each row has its
    // original list price as the current one.
    QStringList Filled() {
        return Stored("SELECT COUNT(*) FROM COMPS WHERE LASTLISTPRICE = 200000");
    }
};

// 501 records at the pass's speed: a second, rounded up.
const QString Warning = "It will take approximately 1 seconds to check the database. Do you "
                        "wish to continue?";

} // namespace

TEST_F(LargeLedgerlyTest, AnsweringYesChecksEveryRecordAndHidesTheButton) {
    ConnectLarge();
    EXPECT_EQ(Label(), "Curr List Date missing; Curr List Price missing; ");
    DialogScript::Answer(vb::vbYes, Warning);
    ClickButton(main_->cmdChkValidity);
    ASSERT_EQ(DialogScript::Shown().size(), 1);
    EXPECT_EQ(DialogScript::Shown()[0].title, "Warning - Large Database Detected");
    EXPECT_EQ(DialogScript::Shown()[0].style, vb::vbYesNoCancel | vb::vbExclamation);
    EXPECT_TRUE(main_->cmdChkValidity->isHidden());
    EXPECT_TRUE(main_->tdgViewer->TabEnabled(1));
    EXPECT_EQ(main_->tdgViewer->TabCaption(0), "Comps and Listings:  501/501");
    EXPECT_EQ(Filled(), QStringList{"501"});
    // The label has to be refreshed without a move by the test: the record that lacked both
    // current list values now has them.
    EXPECT_EQ(Label(), "");
}

TEST_F(LargeLedgerlyTest, AnsweringNoOrCancelChangesNothing) {
    for (const int answer : {vb::vbNo, vb::vbCancel}) {
        ConnectLarge();
        // Taken after connecting, since a pass would rewrite the caption; the same caption and a
        // Filled count of 0 afterwards show that none ran.
        const QString caption = main_->tdgViewer->TabCaption(0);
        DialogScript::Answer(answer, Warning);
        ClickButton(main_->cmdChkValidity);
        EXPECT_FALSE(main_->cmdChkValidity->isHidden()) << answer;
        EXPECT_FALSE(main_->tdgViewer->TabEnabled(1)) << answer;
        EXPECT_EQ(main_->tdgViewer->TabCaption(0), caption) << answer;
        EXPECT_EQ(Filled(), QStringList{"0"}) << answer;
    }
}
