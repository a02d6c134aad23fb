// The transfer frame of the calculation tab against the stand-in appraisal
// program running as a separate process: the buttons' states from the open
// report's forms, the market and condominium figures poked field by field,
// and what the user is told when a figure does not reach the report.

#include "link/MainWindowLink.h"
#include "link/modQEL.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "support/OpeningScreen.h"
#include "support/StandInQel.h"
#include "support/TestDrive.h"
#include "workbench/frmMain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using vb::DialogScript;

namespace {

const QString Smith = QStringLiteral("C:\\REPORTS\\SMITH.RPT");

QJsonObject OneReport(const QString& forms, const QJsonObject& faults = {}) {
    return {{"activeReports", Smith + ","},
            {"reports", QJsonArray{QJsonObject{{"name", Smith}, {"listForms", forms}}}},
            {"faults", faults}};
}

class FigureTransferTest : public tarnwick::test::DriveTest {
protected:
    // Builds and fills the window on the first call only, so later calls in a test return it with
    // its figures and notice as they stand. GoogleTest makes a new fixture for each test, which
    // starts again with main_ null.
    frmMain& Main() {
        if (!main_) {
            tarnwick::test::CloseOpeningScreen();
            main_ = &vb::Forms::Get<frmMain>();
            DialogScript::Reset(); // the opening screen was the start-up's

            // Figures the user can tell apart: field row r, period p holds "r.p".
            int row = 0;
            // The order of this list gives the row numbers, and the expected pokes count on it:
            // row 0 goes to field 16 and row 8 to field 25.
            for (frmMain::PeriodCells* cells :
                 {&main_->txtTotalC, &main_->txtAveCPrice, &main_->txtTotalL,
                  &main_->txtTotalPerAveCPrice, &main_->txtMedianCPrice, &main_->txtMedianCDOM,
                  &main_->txtMedianLPrice, &main_->txtMedianLDOM, &main_->txtMedianLPDivSP}) {
                for (int p = 0; p < 3; ++p)
                    (*cells)[p]->setText(QStringLiteral("%1.%2").arg(row).arg(p));
                ++row;
            }
            // The counts' Change works out the absorption rate and the months
            // of supply: those two are set again after them.
            for (int p = 0; p < 3; ++p) {
                // Rows 1 and 3 of the loop above. Despite its name, txtAveCPrice holds the
                // absorption rate, and txtTotalPerAveCPrice the months of supply.
                main_->txtAveCPrice[p]->setText(QStringLiteral("1.%1").arg(p));
                main_->txtTotalPerAveCPrice[p]->setText(QStringLiteral("3.%1").arg(p));
            }
            // Set after the loop, which would overwrite them. A thousands separator and a cell of
            // spaces only show how text that is not a plain number is sent.
            main_->txtMedianCPrice[0]->setText(QStringLiteral("250,000"));
            main_->txtMedianCPrice[1]->setText(QStringLiteral("   "));
        }
        return *main_;
    }
    void TearDown() override {
        // Put back so that a value left by one test does not reach the next.
        OfferQelLaunch = false;
        DriveTest::TearDown();
    }
    // The pokes the stand-in took: "item=text" each.
    QStringList Pokes() {
        QStringList log;
        for (const QJsonValue& poke : qel_.Dump().value("pokes").toArray())
            log << poke["item"].toString() + "=" + poke["text"].toString();
        return log;
    }
    // isHidden() looks at the label's own state, so the answer does not depend on the window being
    // on the screen.
    bool NoticeShown() { return !Main().lblDataSentMsg->isHidden(); }
    void Click(vb::CommandButton* button) {
        button->click();
        // Lets the events that the click left in the queue run before the test looks at the
        // result.
        QCoreApplication::processEvents();
    }

    // Does nothing until a test starts it. Tests that run through several cases use a local one
    // instead, so each case begins with no pokes.
    tarnwick::test::StandInQel qel_;
    // Belongs to vb::Forms; the fixture only remembers it.
    frmMain* main_ = nullptr;
};

} // namespace

TEST_F(FigureTransferTest, TheButtonsFollowTheOpenReportAndItsForms) {
    Main();
    struct Case {
        const char* forms;
        bool condo;
    };
    // The condominium button needs ECU or ICUFM, spelled in capitals: "ecu" and "ICU" leave it
    // disabled, while "URAR,ICUFM," enables it without a 1004MC. The other checks hold for every
    // case, even with no forms at all, since they follow the open report alone.
    const Case cases[] = {
        {"1004MC,ECU,", true}, {"1004mc,URAR,", false}, {"1004MC,ecu,", false},
        {"1004MC,ICU", false}, {"URAR,ICUFM,", true},   {"", false},
    };
    for (const Case& c : cases) {
        tarnwick::test::StandInQel qel;
        ASSERT_TRUE(qel.Start(OneReport(c.forms)));
        RefreshTransferState();
        EXPECT_FALSE(Main().fraTransfer->isHidden()) << c.forms;
        EXPECT_TRUE(Main().cmdTransfer->isEnabled()) << c.forms;
        EXPECT_FALSE(Main().cmdTransferAudit->isHidden()) << c.forms;
        EXPECT_EQ(Main().cmdTransferCondoCoop->isEnabled(), c.condo) << c.forms;
    }
    EXPECT_EQ(Main().cmdTransferCondoCoop->ToolTipText(),
              "Transfer calculations to Condominium portion of 1004MC");
    EXPECT_EQ(Main().cmdTransferAudit->ToolTipText(),
              "Transfer Listing/Comp records to Text Addendum A - E");

    // No report open: the frame goes, the condominium button is still made visible in it.
    tarnwick::test::StandInQel without;
    // The program is running here but has no report open, which is not the same as no program at
    // all.
    ASSERT_TRUE(without.Start({{"activeReports", "none"}}));
    RefreshTransferState();
    EXPECT_TRUE(Main().fraTransfer->isHidden());
    EXPECT_FALSE(Main().cmdTransfer->isEnabled());
    EXPECT_TRUE(Main().cmdTransferAudit->isHidden());
    EXPECT_FALSE(Main().cmdTransferCondoCoop->isHidden());
}

TEST_F(FigureTransferTest, TheFiguresArePokedFieldByFieldAndTheNoticeSaysTheyAllArrived) {
    Main();
    ASSERT_TRUE(qel_.Start(OneReport("1004mc,ECU,")));
    Click(Main().cmdTransfer);
    const QStringList market = Pokes();
    // Nine rows of three periods make 27 pokes.
    ASSERT_EQ(market.size(), 27);
    QStringList expected;
    // Field numbers by row, with 20 left out, so row 4 goes to field 21. An item is form, field
    // and column, and columns count from 1: row 3, period 2 is sent as "1004MC|19|3=3.2".
    const int fields[] = {16, 17, 18, 19, 21, 22, 23, 24, 25};
    for (int row = 0; row < 9; ++row)
        for (int p = 0; p < 3; ++p)
            expected
                << QStringLiteral("1004MC|%1|%2=%3.%4").arg(fields[row]).arg(p + 1).arg(row).arg(p);
    // The index is row * 3 + period, so 12 and 13 are the first two periods of row 4, the cells
    // that Main() fills specially.
    expected[12] = "1004MC|21|1=250,000"; // sent unchanged
    expected[13] = "1004MC|21|2=";        // blanks are sent empty
    EXPECT_EQ(market, expected);
    EXPECT_TRUE(NoticeShown());

    // A click on the tab control hides the notice.
    Main().tdgViewer->setTab(0);
    // The signal is sent by hand, so the window's handler runs whatever setTab() itself reports.
    emit Main().tdgViewer->Click(1);
    EXPECT_FALSE(NoticeShown());

    Click(Main().cmdTransferCondoCoop);
    // The first 27 pokes are still those of the market transfer.
    const QStringList condo = Pokes().mid(27);
    // The condominium part takes only rows 0 to 3, from the same cells as the market part, and
    // puts them in fields 54 to 57.
    EXPECT_EQ(condo, (QStringList{"1004MC|54|1=0.0", "1004MC|54|2=0.1", "1004MC|54|3=0.2",
                                  "1004MC|55|1=1.0", "1004MC|55|2=1.1", "1004MC|55|3=1.2",
                                  "1004MC|56|1=2.0", "1004MC|56|2=2.1", "1004MC|56|3=2.2",
                                  "1004MC|57|1=3.0", "1004MC|57|2=3.1", "1004MC|57|3=3.2"}));
    EXPECT_TRUE(NoticeShown());
    // A complete transfer shows no box; one that does appear is reported with its text.
    for (const vb::ShownDialog& shown : DialogScript::Shown())
        ADD_FAILURE() << shown.text.toStdString();
}

TEST_F(FigureTransferTest, WithoutAReportOrA1004McFormNothingIsSent) {
    // 3 tenths are 300 ms, well short of the 800 ms by which the third state below delays its
    // answers.
    Main().TxtDde->setLinkTimeout(3); // tenths of a second
    for (const QJsonObject& state :
         {QJsonObject{{"activeReports", "none"}}, OneReport("URAR,ECU,"),
          OneReport("1004MC,", {{"delayMs", 800}})}) { // answers after the time-out
        tarnwick::test::StandInQel qel;
        ASSERT_TRUE(qel.Start(state));
        Click(Main().cmdTransfer);
        EXPECT_TRUE(qel.Dump().value("pokes").toArray().isEmpty());
        EXPECT_FALSE(NoticeShown());
    }
    // Having nothing to send is not reported as a failed transfer: none of the three states brings
    // up a box.
    for (const vb::ShownDialog& shown : DialogScript::Shown())
        ADD_FAILURE() << shown.text.toStdString();
}

TEST_F(FigureTransferTest, AFigureThatDoesNotArriveIsNamedAndTheNoticeStaysHidden) {
    Main();
    struct Case {
        const char* what;
        QJsonObject faults;
        // -1 where the program has ended and can no longer be asked for its record.
        int stored;          // pokes the report took
        // Empty where the test does not say at which figure the transfer stops.
        const char* stopped; // the figure named as where the transfer stopped
        const char* reason;
    };
    // The counts follow from the order of sending. Field 16 takes three pokes and 17|1 is the
    // fourth, so refusing 17|2 leaves 4 stored. With five taken, 17|2 is the last to arrive and
    // the transfer stops at 17|3, the absorption rate for Current-3 Months.
    const Case cases[] = {
        {"a refused figure",
         {{"refusePokes", QJsonArray{"1004MC|17|2"}}},
         4,
         "Absorption Rate, Prior 4-6 Months",
         "refused it"},
        {"refusals after five pokes",
         {{"refusePokesAfter", 5}},
         5,
         "Absorption Rate, Current-3 Months",
         "refused it"},
        {"the program ending mid-transfer",
         {{"exitAfterMessages", 10}},
         -1,
         "",
         "no longer running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier transfer that arrived showed the notice.
        Main().ShowDataSent(true);
        tarnwick::test::StandInQel qel;
        ASSERT_TRUE(qel.Start(OneReport("1004MC,", c.faults)));
        // The answer has to be waiting before the click, because the box opens while the click is
        // still being handled.
        DialogScript::Answer(vb::vbOK);
        Click(Main().cmdTransfer);
        ASSERT_EQ(DialogScript::Shown().size(), 1);
        const QString told = DialogScript::Shown()[0].text;
        EXPECT_TRUE(told.startsWith("Not every figure reached the report '" + Smith + "'."))
            << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason)) << told.toStdString();
        if (*c.stopped) {
            EXPECT_TRUE(told.contains(QStringLiteral("The transfer stopped at ") + c.stopped))
                << told.toStdString();
        }
        // This is the last of the 27 figures, so it lies after the stop in every case.
        EXPECT_TRUE(told.contains("Median Sale Price as % of List Price, Current-3 Months"))
            << "the figures after the stop are named";
        EXPECT_FALSE(told.contains("Run-time error"));
        EXPECT_FALSE(NoticeShown());
        if (c.stored >= 0) {
            EXPECT_EQ(qel.Dump().value("pokes").toArray().size(), c.stored);
        }
        // Clears the boxes recorded so far, so that the next case again finds exactly one.
        DialogScript::Reset();
    }
}

TEST_F(FigureTransferTest, TheBoxSaysTrulyWhichFiguresWereSentAndWhichWereNot) {
    Main();
    // Twelve names, found by row * 3 + period: condo[4] is the absorption rate for Prior 4-6
    // Months and condo[11] the months of supply for Current-3 Months.
    QStringList condo; // the condominium figures in the order of sending
    for (const char* row : {"Total # of Comparable Sales (Settled)", "Absorption Rate",
                            "Total # of Comparable Active Listings", "Months of Housing Supply"})
        for (const char* period : {"Prior 7-12 Months", "Prior 4-6 Months", "Current-3 Months"})
            condo << QString::fromLatin1(row) + ", " + QString::fromLatin1(period);
    // Serves the market case as well, since the first figure of both transfers has the same name
    // and period.
    const QString refusedFirst = "\r\n\r\nThe transfer stopped at " + condo[0] +
                                 ": the appraisal program refused it.";
    const QString advice = "\r\n\r\nCheck the report in the appraisal program and try again.";

    struct Case {
        const char* what;
        // A pointer to member, so the table can name a button without a window; it is applied to
        // Main() at the click.
        vb::CommandButton* frmMain::*button;
        QJsonObject faults;
        int stored; // pokes the report took
        QString told;
    };
    // The wording depends on how many figures arrived. With none, no list is given. With 4 of 12,
    // both the sent and the unsent are listed. With 11 of 12, only the missing one is named and
    // the rest are summed up in a sentence.
    const Case cases[] = {
        {"the first condominium figure refused: none sent",
         &frmMain::cmdTransferCondoCoop,
         {{"refusePokes", QJsonArray{"1004MC|54|1"}}},
         0,
         "No figure reached the report '" + Smith + "'." + refusedFirst +
             "\r\n\r\nNo figure was sent." + advice},
        {"the first market figure refused: none sent",
         &frmMain::cmdTransfer,
         {{"refusePokes", QJsonArray{"1004MC|16|1"}}},
         0,
         "No figure reached the report '" + Smith + "'." + refusedFirst +
             "\r\n\r\nNo figure was sent." + advice},
        {"refusals after four figures: the few sent and the rest named",
         &frmMain::cmdTransferCondoCoop,
         {{"refusePokesAfter", 4}},
         4,
         "Not every figure reached the report '" + Smith +
             "'.\r\n\r\nThe transfer stopped at " + condo[4] +
             ": the appraisal program refused it.\r\n\r\nThese figures were sent:\r\n" +
             condo.mid(0, 4).join("\r\n") + "\r\n\r\nThese figures were not sent:\r\n" +
             condo.mid(4).join("\r\n") + advice},
        {"the last figure refused: all but that one sent",
         &frmMain::cmdTransferCondoCoop,
         {{"refusePokes", QJsonArray{"1004MC|57|3"}}},
         11,
         "Not every figure reached the report '" + Smith +
             "'.\r\n\r\nThe transfer stopped at " + condo[11] +
             ": the appraisal program refused it.\r\n\r\nThese figures were not sent:\r\n" +
             condo[11] + "\r\n\r\nEvery other figure was sent." + advice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript::Reset();
        tarnwick::test::StandInQel qel;
        // The report has both forms, so either button finds the one it needs.
        ASSERT_TRUE(qel.Start(OneReport("1004MC,ECU,", c.faults)));
        DialogScript::Answer(vb::vbOK);
        Click(Main().*c.button);
        ASSERT_EQ(DialogScript::Shown().size(), 1);
        // The whole text is compared, so a figure in the wrong list or out of order fails.
        EXPECT_EQ(DialogScript::Shown()[0].text.toStdString(), c.told.toStdString());
        EXPECT_TRUE(DialogScript::Shown()[0].details.contains("285")) << "the number is kept";
        EXPECT_EQ(qel.Dump().value("pokes").toArray().size(), c.stored);
        EXPECT_FALSE(NoticeShown());
    }
}
