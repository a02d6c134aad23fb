// The results panel: its figures' text forms, the count cells' rates, the
// viewer's changes that fill the cells, and whole calculations reached by
// the calculation tab, one after another as records change.

#include "ConnectedMainWindow.h"

#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/ListBox.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "workbench/FormatThousands.h"
#include "workbench/frmDataViewer.h"
#include "workbench/frmMain.h"

using tarnwick::test::ConnectedMainWindow;

namespace {

TEST(FormatThousands, GroupsTheWholePartAndKeepsTheRest) {
    const struct {
        const char* text;
        const char* formatted;
    } cases[] = {{"250000", "250,000"},
                 {"1234567.5", "1,234,567.5"},
                 {"$1000", "$1,000"},
                 {"999", "999"},
                 {"0", ""},
                 {" 1234. ", "1,234"},
                 {"12.50", "12.50"},
                 {"-5", ""},
                 {"1,234", "1,234"},
                 {"word", "WORD"},
                 {"", ""}};
    for (const auto& test : cases)
        EXPECT_EQ(FormatThousands(test.text), test.formatted) << test.text;
}

// Days before 6/15/2024 as an SQL date.
QString Day(int daysBeforeE) {
    return QString("date('2024-06-15', '%1 day')").arg(-daysBeforeE);
}

// A record that is valid at 6/15/2024: listed, and sold, under contract or
// cancelled (or still active) on the given days before it.
QString Record(const QString& key, int listed, const QString& state = {}, int ended = 0,
               int salePrice = 0, int lastListPrice = 195000) {
    const QString none = "'1900-01-01'";
    return QString("INSERT INTO COMPS (CENTRALKEY, ADDRESS, ORIGLISTDATE, ORIGLISTPRICE, "
                   "LASTLISTDATE, LASTLISTPRICE, CONTRACTDATE, LISTCANCELDATE, SALEDATE, "
                   "SELLINGPR, SELECTED) VALUES ('%1', '%1', %2, 200000, %2, %3, %4, %5, %6, "
                   "%7, '1');")
        .arg(key, Day(listed), QString::number(lastListPrice),
             state == "contract" ? Day(ended) : none, state == "cancel" ? Day(ended) : none,
             state == "sold" ? Day(ended) : none,
             state == "sold" ? QString::number(salePrice) : QString("NULL"));
}

class ResultsPanelTest : public ConnectedMainWindow {
protected:
    frmMain& Open(const QString& sql) {
        MakeLedgerly("PANEL.MDB", sql);
        frmMain& main = Connect("PANEL.MDB");
        main.txtBaseDate->setText("6/15/2024");
        return main;
    }

    // The 27 cells, row by row, each row's three periods joined by "|".
    QStringList Panel() {
        QStringList rows;
        for (const frmMain::PeriodCells* cells :
             {&main_->txtTotalC, &main_->txtAveCPrice, &main_->txtTotalL,
              &main_->txtTotalPerAveCPrice, &main_->txtMedianCPrice, &main_->txtMedianCDOM,
              &main_->txtMedianLPrice, &main_->txtMedianLDOM, &main_->txtMedianLPDivSP})
            rows << (*cells)[0]->Text() + "|" + (*cells)[1]->Text() + "|" + (*cells)[2]->Text();
        return rows;
    }

    // The user leaves the record tab for the calculation tab.
    void Calculate() {
        main_->tdgViewer->setTab(0);
        main_->tdgViewer->setTab(1);
    }
};

TEST_F(ResultsPanelTest, SalesAndListingsGiveTheAbsorptionRateAndMonthsOfSupply) {
    Open({});
    const struct {
        int period;
        const char* sales;
        const char* listings;
        const char* rate;
        const char* supply;
    } cases[] = {{0, "5", "0", "0.83", "0.00"},       {2, "5", "0", "1.67", "0.00"},
                 {2, "4", "9", "1.33", "6.77"},       {0, "1", "3", "0.17", "17.65"},
                 {1, "0", "7", "0.00", "0.00"},       {1, "", "7", "0.00", "0.00"},
                 {1, "12 sales", "6", "4.00", "1.50"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.sales) + " sales, " + test.listings + " listings");
        main_->txtTotalC[test.period]->setText("x"); // so that the next text is a change
        main_->txtTotalL[test.period]->setText(test.listings);
        main_->txtTotalC[test.period]->setText(test.sales);
        EXPECT_EQ(main_->txtAveCPrice[test.period]->Text(), test.rate);
        EXPECT_EQ(main_->txtTotalPerAveCPrice[test.period]->Text(), test.supply);
    }
}

TEST_F(ResultsPanelTest, TheViewersMediansAndTotalsReachTheirCells) {
    Open({});
    frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
    viewer.txtMedian[2]->setText("250000");
    EXPECT_EQ(main_->txtMedianCPrice[2]->Text(), "250,000");
    viewer.txtMedian[10]->setText("61");
    EXPECT_EQ(main_->txtMedianLDOM[1]->Text(), "61");
    viewer.txtMedian[7]->setText("1234567");
    EXPECT_EQ(main_->txtMedianLPrice[1]->Text(), "1,234,567");
    viewer.txtMedian[4]->setText("12");
    EXPECT_EQ(main_->txtMedianCDOM[1]->Text(), "12");
    viewer.txtMedian[4]->setText("");
    EXPECT_EQ(main_->txtMedianCDOM[1]->Text(), "0");

    // Lists 12 to 17 reach no cell.
    const QStringList before = Panel();
    for (int k = 12; k < 18; ++k) {
        viewer.txtMedian[k]->setText("777");
        viewer.txtTotal[k]->setText("777");
    }
    EXPECT_EQ(Panel(), before);

    // A count goes to its cell once the partner list holds as many items.
    viewer.lstData[1]->AddItem("100");
    viewer.txtTotal[1]->setText("100");
    EXPECT_EQ(main_->txtTotalC[1]->Text(), before[0].split('|')[1]) << "list 4 is still empty";
    viewer.lstData[4]->AddItem("30");
    viewer.txtTotal[4]->setText("30");
    EXPECT_EQ(main_->txtTotalC[1]->Text(), "1");
    viewer.lstData[8]->AddItem("5");
    viewer.lstData[11]->AddItem("5");
    viewer.txtTotal[11]->setText("5");
    EXPECT_EQ(main_->txtTotalL[2]->Text(), "1");
}

// A market over the three periods.
QString MarketRecords() {
    return
        // Current 3 months: 4 sales and 9 listings.
        Record("S1", 30, "sold", 10, 250000, 255000) +
        Record("S2", 30, "sold", 10, 260000, 265000) +
        Record("S3", 30, "sold", 10, 270000, 275000) +
        Record("S4", 30, "sold", 10, 280000, 285000) + Record("L1", 20) + Record("L2", 20) +
        Record("L3", 20) + Record("L4", 20) + Record("L5", 20) + Record("L6", 20) +
        Record("L7", 20) + Record("L8", 20) + Record("L9", 20) +
        // Prior 4-6 months: listings, no sale.
        Record("P1", 120, "cancel", 100) + Record("P2", 120, "cancel", 100) +
        // Prior 7-12 months: 1 sale and 3 listings.
        Record("Q1", 210, "sold", 200, 300000, 306000) + Record("Q2", 260, "cancel", 250) +
        Record("Q3", 260, "cancel", 250) + Record("Q4", 260, "cancel", 250);
}

const QStringList MarketPanel = {"1|0|4",           "0.17|0.00|1.33",    "3|2|9",
                                 "17.65|0.00|6.77", "300,000|0|265,000", "11|0|21",
                                 "306000||270000",  "11|21|21",          ".98|0|.98"};

// The market without the prior 7-12 months' sale (Q1) nor the fourth current one (S4): that
// period's median cell empties, its days cell shows 0, and both rates fall to nothing.
const QStringList PanelWithoutQ1AndS4 = {"0|0|3",          "0.00|0.00|1.00", "3|2|9",
                                         "0.00|0.00|9.00", "|0|260,000",     "0|0|21",
                                         "||265000",       "11|21|21",       "0|0|.98"};

void DeleteRecord(vb::Recordset& set, const QString& key) {
    set.MoveFirst();
    while (set.Fields("CENTRALKEY").Value().Text() != key)
        set.MoveNext();
    set.Delete();
}

TEST_F(ResultsPanelTest, TheCalculationTabFillsThePanelAndALaterOneFollowsTheRecords) {
    frmMain& main = Open(MarketRecords());
    ASSERT_EQ(main.tdgViewer->TabCaption(0), "Comps and Listings:  19/19");

    Calculate();
    EXPECT_EQ(Panel(), MarketPanel);

    // Clicking the tab already shown computes nothing.
    DeleteRecord(main.adoLedgerly->recordset(), "S4");
    main.tdgViewer->setTab(1);
    EXPECT_EQ(main.txtTotalC[2]->Text(), "4");

    DeleteRecord(main.adoLedgerly->recordset(), "Q1");
    Calculate();
    EXPECT_EQ(Panel(), PanelWithoutQ1AndS4);
    // The next calculation starts the emptied cell at 0, and the viewer box,
    // empty already, leaves it there.
    Calculate();
    EXPECT_EQ(Panel()[4], "0|0|260,000");
}

TEST_F(ResultsPanelTest, AViewerTheUserClosedLeavesNoEarlierFiguresOnThePanel) {
    frmMain& main = Open(MarketRecords());
    frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
    viewer.Show(); // as the "/V" switch shows it
    Calculate();
    ASSERT_EQ(Panel(), MarketPanel);

    viewer.close();
    EXPECT_FALSE(viewer.isVisible());
    DeleteRecord(main.adoLedgerly->recordset(), "S4");
    DeleteRecord(main.adoLedgerly->recordset(), "Q1");
    Calculate();
    EXPECT_EQ(Panel(), PanelWithoutQ1AndS4) << "as with the viewer open";
}

TEST_F(ResultsPanelTest, EqualMediansShowARatioOfOne) {
    frmMain& main = Open(Record("S1", 30, "sold", 10, 250000, 250000));
    Calculate();
    EXPECT_EQ(main.txtMedianLPDivSP[2]->Text(), "1.00");
    EXPECT_EQ(main.txtMedianCPrice[2]->Text(), "250,000");
    EXPECT_EQ(main.txtMedianLPrice[2]->Text(), "250000");
}

TEST_F(ResultsPanelTest, TheHiddenCalculateButtonSelectsTheCalculationTab) {
    frmMain& main = Open(Record("S1", 30, "sold", 10, 250000, 250000));
    main.tdgViewer->setTab(0);
    main.txtCalculate->click();
    EXPECT_EQ(main.tdgViewer->Tab(), 1);
    EXPECT_EQ(main.txtTotalC[2]->Text(), "1");
    EXPECT_FALSE(main.txtCalculate->isVisible());
}

} // namespace
