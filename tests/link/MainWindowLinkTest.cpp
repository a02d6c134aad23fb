// What the main window asks of the appraisal program through its own link
// box: the active report, whether the program file runs, and the report's
// name and forms kept by the refresh (the Refresh menu's check among them).

#include "link/MainWindowLink.h"
#include "link/modQEL.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/MsgBox.h"
#include "platform/TextBox.h"
#include "support/OpeningScreen.h"
#include "support/StandInQel.h"
#include "support/TestDrive.h"
#include "workbench/frmMain.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString Smith = QStringLiteral("C:\\REPORTS\\SMITH.RPT");

QJsonObject OpenReports(const QString& answer) {
    return {{"activeReports", answer},
            {"reports",
             QJsonArray{QJsonObject{{"name", Smith}, {"listForms", "1004MC,ECU,"}},
                        QJsonObject{{"name", "C:\\REPORTS\\JONES.RPT"}, {"listForms", "URAR,"}}}}};
}

// The main window as the start-up leaves it when the opening screen is closed
// without a choice: loaded, with its link box and hidden holders, no Ledgerly.
class MainWindowLinkTest : public tarnwick::test::DriveTest {
protected:
    frmMain& Main() {
        if (!main_) {
            tarnwick::test::CloseOpeningScreen();
            main_ = &vb::Forms::Get<frmMain>();
        }
        return *main_;
    }
    void TearDown() override {
        OfferQelLaunch = false;
        DriveTest::TearDown();
    }
    bool AuditButtonShown() { return !Main().cmdTransferAudit->isHidden(); }
    bool TransferFrameShown() {
        return !Main().ControlByName(QStringLiteral("fraTransfer"))->Widget()->isHidden();
    }

    tarnwick::test::StandInQel qel_;
    frmMain* main_ = nullptr;
};

TEST_F(MainWindowLinkTest, WithoutTheMainWindowThereIsNothingToAskWith) {
    ASSERT_TRUE(qel_.Start(OpenReports(Smith + ",")));
    EXPECT_EQ(GetActiveReportPath(), "");
    EXPECT_FALSE(IsQelProcessRunning());
    RefreshTransferState();
    EXPECT_EQ(vb::Forms::Count(), 0) << "no window is loaded to ask";
}

TEST_F(MainWindowLinkTest, TheActiveReportIsTheFirstOneNamed) {
    Main();
    const std::pair<QString, QString> cases[] = {
        {Smith + ",C:\\REPORTS\\JONES.RPT,", Smith},
        {Smith, ""}, // a single name without its comma
        {"none", ""},
    };
    for (const auto& [answer, report] : cases) {
        tarnwick::test::StandInQel qel;
        ASSERT_TRUE(qel.Start(OpenReports(answer)));
        EXPECT_EQ(GetActiveReportPath(), report) << answer.toStdString();
        EXPECT_EQ(Main().TxtDde->Text(), answer) << "the answer is left in the link box";
    }
}

TEST_F(MainWindowLinkTest, TheProgramFileOnceSeenRunningCountsForTheWholeRun) {
    Main().lstProcesses->Clear();
    ASSERT_TRUE(qel_.Start(OpenReports("none")));
    EXPECT_TRUE(IsQelProcessRunning()) << "running without a report open counts";
    qel_.Quit();
    EXPECT_TRUE(IsQelProcessRunning());

    Main().lstProcesses->Clear();
    Main().lstProcesses->AddItem(QStringLiteral(" Qel.Exe "));
    EXPECT_TRUE(IsQelProcessRunning()) << "case and outer blanks do not matter";
}

TEST_F(MainWindowLinkTest, TheRefreshKeepsTheOpenReportAndItsForms) {
    Main();
    ASSERT_TRUE(qel_.Start(OpenReports(Smith + ",")));
    RefreshTransferState();
    EXPECT_EQ(Main().txtQelReportName->Text(), Smith);
    EXPECT_EQ(Main().txtQelFormList->Text(), "1004MC,ECU,");
    EXPECT_TRUE(AuditButtonShown());
    EXPECT_TRUE(TransferFrameShown());

    // The program closes its report: the last report and forms stay, the audit button goes.
    tarnwick::test::StandInQel without;
    ASSERT_TRUE(without.Start(OpenReports("none")));
    RefreshTransferState();
    EXPECT_EQ(Main().txtQelReportName->Text(), Smith);
    EXPECT_EQ(Main().txtQelFormList->Text(), "1004MC,ECU,");
    EXPECT_FALSE(AuditButtonShown());
    EXPECT_FALSE(TransferFrameShown());
}

TEST_F(MainWindowLinkTest, CheckForAppraisalMakesTheOfferWhenNoReportIsOpen) {
    Main();
    OfferQelLaunch = true;
    vb::DialogScript::Answer(vb::vbNo, QStringLiteral("Would you like to launch the program?"));
    Main().mnuRefreshItem_Click(1);
    EXPECT_FALSE(OfferQelLaunch);
    EXPECT_FALSE(AuditButtonShown());

    ASSERT_TRUE(qel_.Start(OpenReports(Smith + ",")));
    Main().mnuRefreshItem_Click(1);
    EXPECT_EQ(Main().txtQelReportName->Text(), Smith);
    EXPECT_EQ(Main().txtQelFormList->Text(), "1004MC,ECU,");
    EXPECT_TRUE(AuditButtonShown());
}

} // namespace
