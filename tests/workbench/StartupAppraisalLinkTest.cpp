// The start-up and the File menu with the appraisal program beside them (the
// stand-in qel.exe): the open step offers the active report's name and keeps
// its forms, the offer to start the program is made once, at the end of the
// start-up, only when the settings and the program's folder allow it, a
// program that refuses or is too slow to answer does not keep Tarnwick from
// starting, and a program gone since it last answered names no report.

#include "StartupDrive.h"

#include "common/modINI.h"
#include "link/modQEL.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/ListBox.h"
#include "platform/MsgBox.h"
#include "platform/Printer.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "platform/VbDate.h"
#include "support/OpeningScreen.h"
#include "support/PdfFile.h"
#include "support/StandInQel.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using tarnwick::test::PressGo;
using vb::DialogScript;

namespace {

const QString Smith = QStringLiteral("C:\\REPORTS\\SMITH.RPT");

QJsonObject SmithOpen() {
    return {
        {"reports", QJsonArray{QJsonObject{{"name", Smith}, {"listForms", "1004MC,OFFSCRN,"}}}}};
}

// "Go!", with the main window's link made impatient first, so that a program
// too slow to answer times out in a moment.
void PressGoWithAShortLinkTimeout() {
    DialogScript::DriveForm("frmSplash1", [](QWidget& screen) {
        vb::Forms::Find<frmMain>()->TxtDde->setLinkTimeout(3);
        screen.findChild<QAbstractButton*>("cmdOK")->click();
    });
}

// A fresh run: the offer starts closed until the start-up opens it.
class StartupAppraisalLinkTest : public tarnwick::test::StartupDrive {
protected:
    void SetUp() override {
        StartupDrive::SetUp();
        OfferQelLaunch = false;
    }
    void TearDown() override {
        OfferQelLaunch = false;
        vb::Printer::Default().KillDoc();
        qunsetenv("TARNWICK_PRINT_TO");
        StartupDrive::TearDown();
    }

    tarnwick::test::StandInQel qel_;
};

TEST_F(StartupAppraisalLinkTest, TheOpenStepOffersTheActiveReportAndKeepsItsForms) {
    MakeLedgerly("C:\\KVT\\DATA\\KVT.MDB", 1);
    ASSERT_TRUE(qel_.Start(SmithOpen()));
    PressGo();
    DialogScript::CancelFile();
    frmMain& main = Start();

    EXPECT_EQ(main.cdlMain.FileName, "SMITH") << "the report's name is the dialog's default";
    EXPECT_EQ(main.txtQelReportName->Text(), Smith);
    EXPECT_EQ(main.txtQelFormList->Text(), "1004MC,OFFSCRN,");
    // A cancelled dialog still opens the current Ledgerly.
    EXPECT_EQ(CurrLedgerly, "KVT.MDB");
    EXPECT_TRUE(main.LedgerlyChosen);
    EXPECT_FALSE(main.cmdTransferAudit->isHidden());
    EXPECT_TRUE(Boxes().isEmpty());

    // File > New suggests the report's name as well.
    DialogScript::CancelFile();
    main.mnuFileItem_Click(1);
    EXPECT_EQ(main.cdlMain.DialogTitle, "Create a file");
    EXPECT_EQ(main.cdlMain.FileName, "SMITH");
}

TEST_F(StartupAppraisalLinkTest, TheLaunchOfferIsMadeOnceAtTheEndOfTheStartUpWhenAllowed) {
    struct Case {
        const char* what;
        const char* launchQel;
        bool qelFolder;
        bool offered;
    };
    const Case cases[] = {
        {"allowed", "0", true, true},
        {"switched off", "1", true, false},
        {"no program folder", "0", false, false},
    };
    MakeLedgerly("C:\\KVT\\DATA\\KVT.MDB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        INIWrite(Ini, "CONFIG", "LAUNCHQEL", c.launchQel);
        QDir(Host("QEL")).removeRecursively();
        if (c.qelFolder) QDir().mkpath(Host("QEL"));
        DialogScript::Reset();
        PressGo();
        DialogScript::CancelFile();
        if (c.offered) DialogScript::Answer(vb::vbNo, "Would you like to launch the program?");
        frmMain& main = Start();

        EXPECT_EQ(Boxes().size(), c.offered ? 1 : 0);
        EXPECT_FALSE(OfferQelLaunch);
        EXPECT_TRUE(main.cmdTransferAudit->isHidden()) << "nobody answers";
        // The Refresh menu's check does not ask again in the same run.
        main.mnuRefreshItem_Click(1);
        EXPECT_EQ(Boxes().size(), c.offered ? 1 : 0);
        EndRun();
    }
}

TEST_F(StartupAppraisalLinkTest, AProgramThatRefusesOrIsTooSlowDoesNotStopTheStartUp) {
    struct Case {
        const char* what;
        QJsonObject faults;
        QString reportKept;
        bool reportOpen;
    };
    const Case cases[] = {
        {"the form list and the effective date refused",
         {{"refuseRequests", QJsonArray{"ListForms", "OFFSCRN|11|2"}}},
         Smith,
         true},
        {"every request refused",
         {{"refuseRequests", QJsonArray{"ActiveReports", "UserID", "ListForms", "OFFSCRN|11|2"}}},
         "",
         false},
        {"too slow to answer", {{"delayMs", 2000}}, "", false},
    };
    MakeLedgerly("C:\\KVT\\DATA\\KVT.MDB", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject state = SmithOpen();
        QJsonObject report = state["reports"].toArray()[0].toObject();
        report["fields"] = QJsonObject{{"OFFSCRN|11|2", "12/31/2008"}};
        state["reports"] = QJsonArray{report};
        state["faults"] = c.faults;
        tarnwick::test::StandInQel qel;
        ASSERT_TRUE(qel.Start(state));
        DialogScript::Reset();
        PressGoWithAShortLinkTimeout();
        DialogScript::CancelFile();
        frmMain& main = Start();

        EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(" | ").toStdString();
        EXPECT_TRUE(main.LedgerlyChosen);
        EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 2);
        EXPECT_EQ(main.txtQelReportName->Text(), c.reportKept);
        EXPECT_EQ(EffectiveDate, vb::Date::Today()) << "the report's date was not given";
        EXPECT_EQ(main.cmdTransferAudit->isHidden(), !c.reportOpen);
        Show(main);
        EXPECT_TRUE(main.isVisible());
        EndRun();
    }
}

TEST_F(StartupAppraisalLinkTest, AProgramGoneSinceItListedTheFormsNamesNoReport) {
    QTemporaryDir printouts;
    const QString pdf = printouts.filePath("audit.pdf");
    qputenv("TARNWICK_PRINT_TO", pdf.toLocal8Bit());
    MakeLedgerly("C:\\KVT\\DATA\\KVT.MDB", 1);
    ASSERT_TRUE(qel_.Start(SmithOpen()));
    PressGo();
    DialogScript::CancelFile();
    frmMain& main = Start();
    Show(main);

    // The calculation tab's refresh leaves the report's forms in the link box;
    // then the program is closed. It has run: the print asks about a report.
    main.tdgViewer->setTab(1);
    ASSERT_EQ(main.TxtDde->Text(), "1004MC,OFFSCRN,");
    qel_.Quit();
    main.lstProcesses->AddItem(QStringLiteral("QEL.EXE"));
    DialogScript::Reset();

    DialogScript::Answer(vb::vbYes, "Do you wish to include the report name");
    main.cmdPrintAudit->click();
    EXPECT_EQ(Boxes(), QStringList{"Do you wish to include the report name  in the print out?"});
    const QStringList printed = tarnwick::test::PdfFile(pdf).PageLines(1);
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_FALSE(printed.join('\n').contains("1004MC")) << printed.join('\n').toStdString();

    // File > Open offers no name either.
    DialogScript::CancelFile();
    main.mnuFileItem_Click(2);
    EXPECT_EQ(main.cdlMain.DialogTitle, "Create a file");
    EXPECT_EQ(main.cdlMain.FileName, "");
}

} // namespace
