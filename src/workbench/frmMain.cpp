/*
 * Builds the main window in code and ties its controls to their handlers. The constructor makes
 * the data controls and the tab control first, then the menus, the records tab with its grid and
 * effective date, the calculations tab and a set of hidden controls, and wires the events last,
 * when the controls to connect exist. Positions are in twips and relative to the parent a control
 * is created in, so a frame carries its contents along. Some controls are hidden or placed at
 * Unreachable and yet keep their handlers. The grid draws its rows from adoLedgerly.
 */
#include "frmMain.h"

#include "BaseDateEntry.h"
#include "MainRecords.h"
#include "Pictures.h"
#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/MarkPictures.h"
#include "platform/Runtime.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"

#include <QAction>
#include <QMenuBar>

namespace {
// Below the client area: controls placed here are never seen.
constexpr double Unreachable = 20000;
} // namespace

// The grid is bound to adoLedgerly while the records tab is being built, and both pages come from
// tdgViewer, so these have to exist before the body runs.
frmMain::frmMain()
    : vb::Form(QStringLiteral("frmMain")),
      adoLedgerly(new vb::DataControl(Client(), QStringLiteral("adoLedgerly"))),
      adoSQL(new vb::DataControl(Client(), QStringLiteral("adoSQL"))),
      tdgViewer(new vb::TabControl(Client(), QStringLiteral("tdgViewer"))) {
    setCaption(QStringLiteral("Tarnwick"));
    // Twips are 1440 to the inch: 15600 by 10500 is 1040 by 700 pixels at 96 dpi. The tab control
    // ends at 120 + 8800 = 8920, which leaves room for the exit button at 9060.
    setWidth(15600);
    setHeight(10500);
    BuildMenus();
    vb::PlaceTwips(tdgViewer, 120, 120, 15120, 8800);
    // The order of the two AddTab calls fixes the tab numbers; cmdBack and cmdExit1 select tab 0
    // to get to the records.
    BuildRecordTab(tdgViewer->AddTab(QStringLiteral("Comps and Listings")));
    BuildCalculationTab(tdgViewer->AddTab(QStringLiteral("Calculations")));

    PushButton1 =
        new vb::CommandButton(Client(), QStringLiteral("PushButton1"), QStringLiteral("E&xit"));
    vb::PlaceTwips(PushButton1, 14040, 9060, 1200, 420);
    BuildHiddenAids();
    WireEvents();
}

void frmMain::BuildMenus() {
    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("File"));
    // Element 0 is left null so that the items count from 1: mnuFileItem_Click gets 1 for New, 2
    // for Open and 3 for Merge. A new entry belongs at the end, or the numbers the handler
    // receives shift.
    mnuFileItem = {nullptr, mnuFile->addAction(QStringLiteral("New Ledgerly")),
                   mnuFile->addAction(QStringLiteral("Open Ledgerly")),
                   mnuFile->addAction(QStringLiteral("&Merge Ledgerly(s)..."))};
    QMenu* mnuSetup = menuBar()->addMenu(QStringLiteral("Setup"));
    mnuSetupConfig = mnuSetup->addAction(QStringLiteral("Configuration"));
    QMenu* mnuRefresh = menuBar()->addMenu(QStringLiteral("Refresh"));
    mnuRefreshItem = {nullptr,
                      mnuRefresh->addAction(QStringLiteral("Check for Appraisal Software"))};
    QMenu* mnuHelp = menuBar()->addMenu(QStringLiteral("Help"));
    mnuAbout = mnuHelp->addAction(QStringLiteral("About"));
    // "F1" is part of the caption, not a shortcut (Qt would show it a second
    // time): the key reaches the item through the window's key preview.
    mnuHelp2 = mnuHelp->addAction(QStringLiteral("Tarnwick Help  F1"));
    setKeyPreview(true);
}

void frmMain::BuildRecordTab(QWidget* page) {
    fraAddress = new vb::Frame(page, QStringLiteral("fraAddress"), QStringLiteral("Address"));
    vb::PlaceTwips(fraAddress, 120, 120, 6000, 840);
    txtCentralKey = new vb::TextBox(fraAddress, QStringLiteral("txtCentralKey"));
    txtCentralKey->setMaxLength(37);
    vb::PlaceTwips(txtCentralKey, 120, 330, 4380, 360);
    cmdAdd = new vb::CommandButton(fraAddress, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    vb::PlaceTwips(cmdAdd, 4620, 300, 1200, 420);

    cmdEdit = new vb::CommandButton(page, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    vb::PlaceTwips(cmdEdit, 6360, 420, 1200, 420);
    cmdDelete = new vb::CommandButton(page, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    vb::PlaceTwips(cmdDelete, 7680, 420, 1200, 420);
    cmdPrintAudit =
        new vb::CommandButton(page, QStringLiteral("cmdPrintAudit"), QStringLiteral("Print"));
    vb::PlaceTwips(cmdPrintAudit, 9000, 420, 1200, 420);
    cmdChkValidity = new vb::CommandButton(page, QStringLiteral("cmdChkValidity"),
                                           QStringLiteral("C&heck for Validity"));
    vb::PlaceTwips(cmdChkValidity, 10320, 420, 1900, 420);
    // Starts hidden but is wired like the other buttons, so showing it is enough to put it to
    // work.
    cmdChkValidity->hide();
    cmdExit2 = new vb::CommandButton(page, QStringLiteral("cmdExit2"), QStringLiteral("E&xit"));
    vb::PlaceTwips(cmdExit2, 13560, 420, 1200, 420);
    // A button in spite of its prefix, out of reach and hidden; its Click handler is connected all
    // the same.
    txtCalculate =
        new vb::CommandButton(page, QStringLiteral("txtCalculate"), QStringLiteral("&Calculate"));
    vb::PlaceTwips(txtCalculate, 12180, Unreachable, 1200, 420);
    txtCalculate->hide();

    tdbgData = new vb::DataGrid(page, QStringLiteral("tdbgData"));
    vb::PlaceTwips(tdbgData, 120, 1080, 11900, 7200);
    tdbgData->setDataSource(adoLedgerly);
    tdbgData->setRecordSelectorWidth(688);
    // A narrow face, in which the column widths hold whole dates and prices.
    QFont gridFont(QStringLiteral("Arial Narrow"));
    gridFont.setPointSizeF(9);
    tdbgData->setFont(gridFont);
    // The record editor's OK stores 1/1/1900 for a date left blank or invalid; the grid shows that
    // day as an empty cell while the record keeps it. The forms with and without leading zeroes
    // are listed one by one.
    const vb::GridDisplay blankDay =
        vb::BlankFor({QStringLiteral("01/01/1900"), QStringLiteral("1/1/1900")});
    // The columns that also take the ISO-like forms of the empty date.
    const vb::GridDisplay blankDayAnyForm = vb::BlankFor(
        {QStringLiteral("1900-01-01"), QStringLiteral("1900-1-1"), QStringLiteral("01-01-1900"),
         QStringLiteral("1-1-1900"), QStringLiteral("1900/01/01"), QStringLiteral("1900/1/1"),
         QStringLiteral("01/01/1900"), QStringLiteral("1/1/1900")});
    const vb::GridDisplay blankPrice = vb::BlankFor({QStringLiteral("0")});
    // The stored mark picks the picture: 0 shows the red cross, 2 the white mark, and 1 and 3
    // share the green check, so those two look the same in the grid.
    tdbgData->AddColumn(QStringLiteral("SELECTED"), QStringLiteral("  "), 355)
        .setPicture(vb::PicturesFor({{QStringLiteral("0"), vb::RedCross()},
                                     {QStringLiteral("1"), vb::GreenCheck()},
                                     {QStringLiteral("2"), vb::WhiteMark()},
                                     {QStringLiteral("3"), vb::GreenCheck()}}));
    // The widths add up to 355 + 2295 + 8 × 975 = 10450, and with the record selector's 688 to
    // 11138 of the grid's 11900. A further column of 975 would not fit without scrolling or
    // narrower neighbours.
    tdbgData->AddColumn(QStringLiteral("CENTRALKEY"), QStringLiteral("Address"), 2295);
    tdbgData->AddColumn(QStringLiteral("ORIGLISTDATE"), QStringLiteral("Orig List Dt"), 975)
        .setDisplay(blankDay);
    tdbgData->AddColumn(QStringLiteral("ORIGLISTPRICE"), QStringLiteral("Orig List $"), 975)
        .setDisplay(blankPrice);
    // The current list date and price live in the LASTLIST fields, the same ones the record editor
    // writes its placeholders to.
    tdbgData->AddColumn(QStringLiteral("LASTLISTDATE"), QStringLiteral("Curr List Dt"), 975)
        .setDisplay(blankDayAnyForm);
    tdbgData->AddColumn(QStringLiteral("LASTLISTPRICE"), QStringLiteral("Curr List $"), 975)
        .setDisplay(blankPrice);
    tdbgData->AddColumn(QStringLiteral("CONTRACTDATE"), QStringLiteral("Cont Dt"), 975)
        .setDisplay(blankDayAnyForm);
    tdbgData->AddColumn(QStringLiteral("LISTCANCELDATE"), QStringLiteral("List Canc Dt"), 975)
        .setDisplay(blankDay);
    // These are the sale entries as typed. The editor's OK copies valid ones to SALEFLD and
    // PRICEFLD, which the grid does not show.
    tdbgData->AddColumn(QStringLiteral("SALEDATE"), QStringLiteral("Sale Dt"), 975)
        .setDisplay(blankDayAnyForm);
    tdbgData->AddColumn(QStringLiteral("SELLINGPR"), QStringLiteral("Sale $"), 975)
        .setDisplay(blankPrice);
    BuildEffectiveDate(page);
}

// A small calendar page for the icon beside a date box.
void frmMain::BuildEffectiveDate(QWidget* page) {
    fraBaseDate = new vb::Frame(page, QStringLiteral("fraBaseDate"), QString());
    // The grid ends at 120 + 11900 = 12020, so this column starts at 12180, to its right.
    vb::PlaceTwips(fraBaseDate, 12180, 1080, 2640, 1200);
    auto* caption = new vb::Label(fraBaseDate, QStringLiteral("lblBaseDate"),
                                  QStringLiteral("Effective Appraisal Date"));
    vb::PlaceTwips(caption, 120, 180, 2400, 270);
    txtBaseDate = new vb::TextBox(fraBaseDate, QStringLiteral("txtBaseDate"));
    vb::PlaceTwips(txtBaseDate, 120, 540, 1800, 360);
    imaBaseDateCal = new vb::Image(fraBaseDate, QStringLiteral("imaBaseDateCal"));
    imaBaseDateCal->setPicture(CalendarIcon());
    vb::PlaceTwips(imaBaseDateCal, 2040, 540, 330, 330);
    cboBaseDate = new vb::ComboBox(fraBaseDate, QStringLiteral("cboBaseDate"));
    vb::PlaceTwips(cboBaseDate, 120, Unreachable, 1800, 360);
    cboBaseDate->hide();
    // The helper takes the date box by reference, so the box must be created first. ApplyBaseDate
    // is passed as a callback for the helper to call.
    baseDate_ = new BaseDateEntry(
        *txtBaseDate, [this] { ApplyBaseDate(); }, BaseDateEntry::OnCommit::WriteInFull);

    lblExplanation = new vb::Label(page, QStringLiteral("lblExplanation"));
    // Fills the space from below the date frame, which ends at 2280, to the grid's lower edge:
    // 2400 + 5880 = 1080 + 7200 = 8280. Changing the grid's height means changing this one too.
    vb::PlaceTwips(lblExplanation, 12180, 2400, 2640, 5880);
}

void frmMain::BuildCalculationTab(QWidget* page) {
    // Called before the rest is made: Qt stacks later children above earlier ones, so the buttons
    // and messages created below lie above what the panel puts on the page.
    BuildResultsPanel(page);
    cmdPrintCalc =
        new vb::CommandButton(page, QStringLiteral("cmdPrintCalc"), QStringLiteral("Print"));
    vb::PlaceTwips(cmdPrintCalc, 240, 7800, 1200, 420);
    cmdBack = new vb::CommandButton(page, QStringLiteral("cmdBack"),
                                    QStringLiteral("<<  Comps and Listings"));
    vb::PlaceTwips(cmdBack, 1560, 7800, 2400, 420);
    cmdBack->hide();
    // The object's name is cmdExit while the member is cmdExit1; a lookup by name has to use the
    // former.
    cmdExit1 = new vb::CommandButton(page, QStringLiteral("cmdExit"), QStringLiteral("E&xit"));
    vb::PlaceTwips(cmdExit1, 240, Unreachable, 1200, 420);
    cmdExit1->hide();
    fraTransfer =
        new vb::Frame(page, QStringLiteral("fraTransfer"), QStringLiteral("1004MC: Transfer"));
    vb::PlaceTwips(fraTransfer, 12600, 240, 2160, 1860);
    // Hiding the frame hides the three transfer buttons in it, and showing it brings them back, as
    // none of them is hidden on its own.
    fraTransfer->hide();
    cmdTransfer = new vb::CommandButton(fraTransfer, QStringLiteral("cmdTransfer"),
                                        QStringLiteral("&Mkt R && A"));
    vb::PlaceTwips(cmdTransfer, 120, 300, 1900, 420);
    cmdTransferCondoCoop = new vb::CommandButton(
        fraTransfer, QStringLiteral("cmdTransferCondoCoop"), QStringLiteral("C&ondo/Co Op"));
    cmdTransferCondoCoop->setToolTipText(
        QStringLiteral("Transfer calculations to Condominium portion of 1004MC"));
    vb::PlaceTwips(cmdTransferCondoCoop, 120, 810, 1900, 420);
    cmdTransferAudit = new vb::CommandButton(fraTransfer, QStringLiteral("cmdTransferAudit"),
                                             QStringLiteral("A&udit Trail"));
    cmdTransferAudit->setToolTipText(
        QStringLiteral("Transfer Listing/Comp records to Text Addendum A - E"));
    vb::PlaceTwips(cmdTransferAudit, 120, 1320, 1900, 420);
    imgDataSentMsg = new vb::Image(page, QStringLiteral("imgDataSentMsg"));
    imgDataSentMsg->setPicture(DataSentPicture());
    vb::PlaceTwips(imgDataSentMsg, 12600, 2220, 330, 330);
    lblDataSentMsg = new vb::Label(page, QStringLiteral("lblDataSentMsg"),
                                   QStringLiteral("Data sent to report"));
    vb::PlaceTwips(lblDataSentMsg, 13020, 2265, 1800, 270);
    ShowDataSent(false);
}

void frmMain::BuildHiddenAids() {
    Frame4 = new vb::Frame(Client(), QStringLiteral("Frame4"), QStringLiteral("Qel Textboxes"));
    vb::PlaceTwips(Frame4, 120, Unreachable, 6000, 1500);
    TxtDde = new vb::TextBox(Frame4, QStringLiteral("TxtDde"));
    txtQelReportName = new vb::TextBox(Frame4, QStringLiteral("txtQelReportName"));
    txtQelFormList = new vb::TextBox(Frame4, QStringLiteral("txtQelFormList"));
    vb::PlaceTwips(TxtDde, 120, 240, 5700, 330);
    vb::PlaceTwips(txtQelReportName, 120, 600, 5700, 330);
    vb::PlaceTwips(txtQelFormList, 120, 960, 5700, 330);

    Frame5 = new vb::Frame(Client(), QStringLiteral("Frame5"), QString());
    vb::PlaceTwips(Frame5, 6240, Unreachable, 4000, 1500);
    // WireEvents connects the three Command buttons without a null check, so taking one out here
    // means taking out its line there.
    Command1 = new vb::CommandButton(Frame5, QStringLiteral("Command1"),
                                     QStringLiteral("Populate Original"));
    Command3 = new vb::CommandButton(Frame5, QStringLiteral("Command3"),
                                     QStringLiteral("Populate CK Only"));
    Command2 =
        new vb::CommandButton(Frame5, QStringLiteral("Command2"), QStringLiteral("Command2"));
    txtNumRecords = new vb::TextBox(Frame5, QStringLiteral("txtNumRecords"));
    txtStartNum = new vb::TextBox(Frame5, QStringLiteral("txtStartNum"));
    vb::PlaceTwips(Command1, 120, 240, 1800, 420);
    vb::PlaceTwips(Command3, 120, 720, 1800, 420);
    vb::PlaceTwips(Command2, 120, 1080, 1800, 360);
    vb::PlaceTwips(txtNumRecords, 2040, 240, 1200, 330);
    vb::PlaceTwips(txtStartNum, 2040, 720, 1200, 330);

    Frame6 = new vb::Frame(Client(), QStringLiteral("Frame6"), QString());
    vb::PlaceTwips(Frame6, 10360, Unreachable, 3000, 1500);
    new vb::Label(Frame6, QStringLiteral("lblColumn"), QStringLiteral("Column"));
    new vb::Label(Frame6, QStringLiteral("lblWidth"), QStringLiteral("Width"));
    txtColumn = new vb::TextBox(Frame6, QStringLiteral("txtColumn"));
    txtWidth = new vb::TextBox(Frame6, QStringLiteral("txtWidth"));
    txtGetSetWidth = new vb::CommandButton(Frame6, QStringLiteral("txtGetSetWidth"), QString());
    vb::PlaceTwips(txtColumn, 900, 240, 1200, 330);
    vb::PlaceTwips(txtWidth, 900, 720, 1200, 330);
    vb::PlaceTwips(txtGetSetWidth, 2200, 240, 600, 420);

    lstProcesses = new vb::ListBox(Client(), QStringLiteral("lstProcesses"));
    vb::PlaceTwips(lstProcesses, 13440, Unreachable, 1800, 1500);
    // The casts give the list one element type, as the pointers are of different classes. Hiding a
    // frame hides its contents too, so the boxes and buttons inside need no call of their own.
    for (QWidget* hidden : {static_cast<QWidget*>(Frame4), static_cast<QWidget*>(Frame5),
                            static_cast<QWidget*>(Frame6), static_cast<QWidget*>(lstProcesses)})
        hidden->hide();
}

void frmMain::WireEvents() {
    using vb::OnEvent;
    // Starts at 1 because element 0 is null. The index is captured by value: the loop variable is
    // gone by the time a menu item is chosen.
    for (int index = 1; index < mnuFileItem.size(); ++index)
        connect(mnuFileItem[index], &QAction::triggered, this,
                [this, index] { vb::Dispatch([this, index] { mnuFileItem_Click(index); }); });
    OnEvent(mnuSetupConfig, &QAction::triggered, this, [this] { mnuSetupConfig_Click(); });
    // Plain connect is used where the handler needs an argument; such a handler is then passed
    // through vb::Dispatch by hand.
    connect(mnuRefreshItem[1], &QAction::triggered, this,
            [this] { vb::Dispatch([this] { mnuRefreshItem_Click(1); }); });
    OnEvent(mnuAbout, &QAction::triggered, this, [this] { mnuAbout_Click(); });
    OnEvent(mnuHelp2, &QAction::triggered, this, [this] { mnuHelp2_Click(); });
    OnEvent(PushButton1, &vb::CommandButton::Click, this, [this] { PushButton1_Click(); });

    OnEvent(txtBaseDate, &vb::TextBox::Change, this, [this] { txtBaseDate_Change(); });
    OnEvent(txtBaseDate, &vb::TextBox::Validate, this, [this] { txtBaseDate_Validate(); });
    OnEvent(txtBaseDate, &vb::TextBox::GotFocus, this, [this] { txtBaseDate_GotFocus(); });
    OnEvent(imaBaseDateCal, &vb::Image::Click, this, [this] { imaBaseDateCal_Click(); });
    OnEvent(cboBaseDate, &vb::ComboBox::Change, this, [this] { cboBaseDate_Change(); });
    // Connected at the end of construction, so moves of the record made while the tabs were being
    // built do not reach the handler.
    OnEvent(adoLedgerly, &vb::DataControl::MoveComplete, this,
            [this] { adoLedgerly_MoveComplete(); });

    OnEvent(tdbgData, &vb::DataGrid::Click, this, [this] { tdbgData_Click(); });
    OnEvent(tdbgData, &vb::DataGrid::DblClick, this, [this] { tdbgData_DblClick(); });
    // The inner lambda takes lastRow and lastCol by reference, which holds as long as vb::Dispatch
    // runs it before returning. If the call were ever put off, they would have to be copied, as
    // the menu index is.
    connect(tdbgData, &vb::DataGrid::RowColChange, this, [this](int lastRow, int lastCol) {
        vb::Dispatch([&] { tdbgData_RowColChange(lastRow, lastCol); });
    });
    OnEvent(txtCentralKey, &vb::TextBox::Change, this, [this] { txtCentralKey_Change(); });
    OnEvent(txtCentralKey, &vb::TextBox::GotFocus, this, [this] { txtCentralKey_GotFocus(); });
    OnEvent(cmdAdd, &vb::CommandButton::Click, this, [this] { cmdAdd_Click(); });
    OnEvent(cmdTransfer, &vb::CommandButton::Click, this, [this] { TransferMarketAnalysis(); });
    OnEvent(cmdTransferCondoCoop, &vb::CommandButton::Click, this,
            [this] { TransferCondoAnalysis(); });
    OnEvent(cmdTransferAudit, &vb::CommandButton::Click, this,
            [this] { cmdTransferAudit_Click(); });
    OnEvent(cmdEdit, &vb::CommandButton::Click, this, [this] { cmdEdit_Click(); });
    OnEvent(cmdDelete, &vb::CommandButton::Click, this, [this] { cmdDelete_Click(); });
    OnEvent(cmdExit2, &vb::CommandButton::Click, this, [this] { cmdExit2_Click(); });
    OnEvent(cmdChkValidity, &vb::CommandButton::Click, this, [this] { cmdChkValidity_Click(); });
    OnEvent(txtCalculate, &vb::CommandButton::Click, this, [this] { txtCalculate_Click(); });
    connect(tdgViewer, &vb::TabControl::Click, this,
            [this](int previousTab) { vb::Dispatch([&] { tdgViewer_Click(previousTab); }); });
    // The hidden tab buttons: back to the records, and out.
    OnEvent(cmdBack, &vb::CommandButton::Click, this, [this] { tdgViewer->setTab(0); });
    OnEvent(cmdExit1, &vb::CommandButton::Click, this, [this] {
        // The records tab is selected before Unload, so whatever runs on closing finds that tab in
        // front.
        tdgViewer->setTab(0);
        Unload();
    });

    // The audit report and the calculation printout.
    OnEvent(cmdPrintAudit, &vb::CommandButton::Click, this, [this] { cmdPrintAudit_Click(); });
    OnEvent(cmdPrintCalc, &vb::CommandButton::Click, this, [this] { cmdPrintCalc_Click(); });

    // The frames of these four buttons are hidden, so a click cannot come from the user until the
    // frame is shown.
    OnEvent(Command1, &vb::CommandButton::Click, this, [this] { Command1_Click(); });
    OnEvent(Command2, &vb::CommandButton::Click, this, [this] { Command2_Click(); });
    OnEvent(Command3, &vb::CommandButton::Click, this, [this] { Command3_Click(); });
    OnEvent(txtGetSetWidth, &vb::CommandButton::Click, this, [this] { txtGetSetWidth_Click(); });
}
