// The period tally over small Ledgerlys: which records take part, the three
// periods' boundaries, days on market for each listing state, the list price
// in effect, and the eighteen viewer lists each record fills (every list not
// named in a case must stay empty). The effective date is 6/15/2024 (E);
// dates are written as days before E.

#include "ConnectedMainWindow.h"

#include "platform/DataControl.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"
#include "workbench/frmDataViewer.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"
#include "workbench/PeriodTally.h"

#include <QMap>

using tarnwick::test::ConnectedMainWindow;

namespace {

constexpr int None = -100000; // the empty date 1/1/1900

QString Day(int daysBeforeE) {
    if (daysBeforeE == None) return "'1900-01-01'";
    return QString("date('2024-06-15', '%1 day')").arg(-daysBeforeE);
}

// One listing: its dates as days before E, list prices 200000 (original) and
// 195000 (last), a sale price of 190000 when it has a sale date.
struct Listing {
    int listed = 200;       // ORIGLISTDATE
    int relisted = None;    // LASTLISTDATE; None: the same day as listed
    int contract = None;    // CONTRACTDATE
    int cancelled = None;   // LISTCANCELDATE
    int sold = None;        // SALEDATE
    const char* mark = "1"; // SELECTED
};

QString Sql(const QString& key, const Listing& l) {
    const int relisted = l.relisted == None ? l.listed : l.relisted;
    return QString("INSERT INTO COMPS (CENTRALKEY, ADDRESS, ORIGLISTDATE, ORIGLISTPRICE, "
                   "LASTLISTDATE, LASTLISTPRICE, CONTRACTDATE, LISTCANCELDATE, SALEDATE, "
                   "SELLINGPR, SELECTED) VALUES ('%1', '%1', %2, 200000, %3, 195000, %4, %5, "
                   "%6, %7, '%8');")
        .arg(key, Day(l.listed), Day(relisted), Day(l.contract), Day(l.cancelled), Day(l.sold),
             l.sold == None ? "NULL" : "190000", l.mark);
}

using Lists = QMap<int, QStringList>;

class PeriodTallyTest : public ConnectedMainWindow {
protected:
    // The main window connected to a Ledgerly of these rows, the effective
    // date set first (so that no validity pass rewrites the marks as written).
    frmMain& Open(const QString& sql) {
        if (!main_) {
            MakeLedgerly("EMPTY.MDB");
            Connect("EMPTY.MDB");
            main_->txtBaseDate->setText("6/15/2024");
        }
        const QString name = QString("T%1.MDB").arg(++files_);
        MakeLedgerly(name, sql);
        return Connect(name);
    }

    // Every list that holds something, by index.
    Lists Filled() {
        Lists filled;
        frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
        for (int k = 0; k < frmDataViewer::ListCount; ++k)
            for (int i = 0; i < viewer.lstData[k]->ListCount(); ++i)
                filled[k] << viewer.lstData[k]->List(i);
        return filled;
    }

    int files_ = 0;
};

// Lists: 0-2 sale prices, 3-5 sale days, 6-8 listing prices, 9-11 listing
// days, 15-17 the sales' last list prices; periods 7-12, 4-6, current 3 months.
TEST_F(PeriodTallyTest, EachRecordFillsTheListsOfThePeriodsItWasOnTheMarketIn) {
    const struct {
        const char* name;
        Listing listing;
        Lists lists;
    } cases[] = {
        {"sold on E-10, listed on E-200: a sale now, a listing in both earlier periods",
         {.listed = 200, .sold = 10},
         {{2, {"190000"}},
          {5, {"191"}},
          {17, {"195000"}},
          {7, {"195000"}},
          {10, {"109"}},
          {6, {"195000"}},
          {9, {"18"}}}},
        {"a sale on E-90 is current; listed during the 4-6 months before",
         {.listed = 100, .sold = 90},
         {{2, {"190000"}}, {5, {"11"}}, {17, {"195000"}}, {7, {"195000"}}, {10, {"9"}}}},
        {"a sale on E-91 belongs to the prior 4-6 months",
         {.listed = 100, .sold = 91},
         {{1, {"190000"}}, {4, {"10"}}, {16, {"195000"}}}},
        {"a sale on E-365 belongs to the prior 7-12 months",
         {.listed = 400, .sold = 365},
         {{0, {"190000"}}, {3, {"36"}}, {15, {"195000"}}}},
        {"a sale on E-366 belongs nowhere", {.listed = 400, .sold = 366}, {}},
        {"a sale on its list date counts one day",
         {.listed = 50, .sold = 50},
         {{2, {"190000"}}, {5, {"1"}}, {17, {"195000"}}}},
        {"a sale before its list date adds nothing", {.listed = 40, .sold = 50}, {}},
        {"an active listing listed on the period's last day adds nothing", {.listed = 0}, {}},
        {"listed the day before it counts two days", {.listed = 1}, {{8, {"195000"}}, {11, {"2"}}}},
        {"a contract on the list date adds nothing", {.listed = 30, .contract = 30}, {}},
        {"under contract within the period: the days up to the contract, inclusive",
         {.listed = 60, .contract = 20},
         {{8, {"195000"}}, {11, {"41"}}}},
        {"cancelled now: counted to the cancel date now, to the period's end before",
         {.listed = 150, .cancelled = 10},
         {{8, {"195000"}}, {11, {"141"}}, {7, {"195000"}}, {10, {"59"}}}},
        {"active since before the year: the price changed after a period is not yet in effect",
         {.listed = 200, .relisted = 20},
         {{8, {"195000"}},
          {11, {"200"}},
          {7, {"200000"}},
          {10, {"109"}},
          {6, {"200000"}},
          {9, {"19"}}}},
        {"relisted on its list date: the last price",
         {.listed = 60, .relisted = None},
         {{8, {"195000"}}, {11, {"61"}}}},
        {"marked 3: takes part",
         {.listed = 50, .sold = 50, .mark = "3"},
         {{2, {"190000"}}, {5, {"1"}}, {17, {"195000"}}}},
        {"marked 2: set aside", {.listed = 50, .sold = 50, .mark = "2"}, {}},
        {"marked 0: invalid", {.listed = 50, .sold = 50, .mark = "0"}, {}},
        {"marked 5: no mark at all", {.listed = 50, .sold = 50, .mark = "5"}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        frmMain& main = Open(Sql("1 ELM ST", test.listing));
        main.BuildPeriodLists();
        EXPECT_EQ(Filled(), test.lists);
    }
}

TEST_F(PeriodTallyTest, AnEmptyLastListDateGivesTheOriginalPrice) {
    // "Never relisted" above lists on the same day; here the field holds the empty date.
    frmMain& main =
        Open(Sql("1 ELM ST", {.listed = 60}) + "UPDATE COMPS SET LASTLISTDATE = '1900-01-01';");
    main.BuildPeriodLists();
    EXPECT_EQ(Filled(), (Lists{{8, {"200000"}}, {11, {"61"}}}));
}

TEST_F(PeriodTallyTest,
       ListsAreSortedAsNumbersWithTheirStatisticsBelowThemAndTheRecordStaysCurrent) {
    frmMain& main = Open(Sql("A", {.listed = 9, .sold = 0}) + Sql("B", {.listed = 99, .sold = 0}) +
                         Sql("C", {.listed = 10, .sold = 0}) +
                         "UPDATE COMPS SET SELLINGPR = 90000 WHERE CENTRALKEY = 'C';");
    main.adoLedgerly->recordset().setAbsolutePosition(2);
    main.BuildPeriodLists();
    EXPECT_EQ(main.adoLedgerly->recordset().AbsolutePosition(), 2);

    frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
    EXPECT_EQ(Filled().value(5), (QStringList{"10", "11", "100"}));
    EXPECT_EQ(Filled().value(2), (QStringList{"90000", "190000", "190000"}));
    const auto statistics = [&](int k) {
        return QStringList{viewer.txtMedian[k]->Text(), viewer.txtAverage[k]->Text(),
                           viewer.txtTotal[k]->Text(), viewer.txtLowest[k]->Text(),
                           viewer.txtHighest[k]->Text()};
    };
    EXPECT_EQ(statistics(5), (QStringList{"11", "40", "121", "10", "100"}));
    EXPECT_EQ(statistics(2), (QStringList{"190000", "156667", "470000", "90000", "190000"}));
    EXPECT_EQ(statistics(12), (QStringList{"", "", "", "", ""})) << "never filled";

    // A later tally starts from empty lists.
    main.adoLedgerly->recordset().MoveFirst();
    main.adoLedgerly->recordset().Delete();
    main.BuildPeriodLists();
    EXPECT_EQ(Filled().value(5), (QStringList{"11", "100"}));
}

TEST_F(PeriodTallyTest, AnEffectiveDateBoxWithoutADateAddsNothing) {
    frmMain& main = Open(Sql("A", {.listed = 9, .sold = 0}));
    main.txtBaseDate->setText("not a date");
    main.BuildPeriodLists();
    EXPECT_TRUE(Filled().isEmpty());
}

TEST(PeriodTally, StatusAndBlankDatesAndViewerRows) {
    const vb::Date blank = vb::Date::FromYMD(1900, 1, 1);
    const vb::Date day = vb::Date::FromYMD(2024, 3, 1);
    const vb::Date nextYear = vb::Date::FromYMD(vb::Date::Today().Year() + 1, 1, 1);
    EXPECT_EQ(ListingStatus(day, day, day), StatusSold);
    EXPECT_EQ(ListingStatus(day, day, blank), StatusCancelled);
    EXPECT_EQ(ListingStatus(day, blank, blank), StatusUnderContract);
    EXPECT_EQ(ListingStatus(blank, blank, blank), StatusActive);
    // A sale date after this year counts as none: the contract decides.
    EXPECT_EQ(ListingStatus(day, blank, nextYear), StatusUnderContract);
    EXPECT_TRUE(IsBlankDate(vb::Date::FromYMD(1899, 12, 31)));
    EXPECT_TRUE(IsBlankDate(vb::Date::FromYMDHMS(1900, 1, 1, 10, 0, 0)));
    EXPECT_FALSE(IsBlankDate(vb::Date::FromYMD(1900, 1, 2)));

    const vb::Date e = vb::Date::FromYMD(2024, 6, 15);
    EXPECT_EQ(PeriodOfOffset(e, 0).first, vb::Date::FromYMD(2024, 3, 17));
    EXPECT_EQ(PeriodOfOffset(e, 91).last, vb::Date::FromYMD(2024, 3, 16));
    EXPECT_EQ(PeriodOfOffset(e, 91).first, vb::Date::FromYMD(2023, 12, 17));
    EXPECT_EQ(PeriodOfOffset(e, 182).last, vb::Date::FromYMD(2023, 12, 16));
    EXPECT_EQ(PeriodOfOffset(e, 182).first, vb::Date::FromYMD(2023, 6, 16));

    const int rows[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4};
    for (int k = 0; k < 18; ++k) {
        SetViewerGroup(k);
        EXPECT_EQ(ViewerGroup, rows[k]) << k;
    }
}

} // namespace
