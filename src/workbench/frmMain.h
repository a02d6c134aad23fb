#pragma once
// The main window: the first window the program loads. It runs the start-up,
// holds the current Ledgerly in its data controls, shows the listings in its
// grid with the record commands, and shuts the program down.
//
// One class, its members spread over files by concern:
//   frmMain.cpp          controls, layout and event wiring
//   frmMainStartup.cpp   start-up, activation, menus and shut-down
//   frmMainLedgerly.cpp  opening, creating and connecting a Ledgerly
//   frmMainRecords.cpp   the grid and the record commands
//   frmMainEffectiveDate.cpp  the effective appraisal date
//   frmMainValidity.cpp  the validity pass's button and the invalid-record explanation
//   frmMainTally.cpp     the period tally into the data results viewer
//   frmMainResults.cpp   the results panel with the 1004MC figures
//   frmMainPrint.cpp     the audit report printout and the print of the window
//   frmMainTransfer.cpp  the figure transfers into the report's 1004MC form
//   frmMainAuditTrail.cpp  the audit-trail button: its window over these records
//   frmMainMerge.cpp     the merge window of Ledgerly files
//   frmMainTestAids.cpp  the hidden developer aids
//   frmMainSchema.cpp    the listing table and its upgrade

#include "platform/CommonDialog.h"
#include "platform/Form.h"
#include "platform/VbDate.h"

#include <array>
#include <cstdint>
#include <memory>
#include <QDate>
#include <QVector>

class QAction;

namespace vb {
class CheckBox;
class ComboBox;
class Image;
class CommandButton;
class DataControl;
class DataGrid;
class Frame;
class Label;
class ListBox;
class Printer;
class ProgressWindow;
class Replacement;
class TabControl;
class TextBox;
struct ErrObject;
} // namespace vb

class BaseDateEntry;

class frmMain : public vb::Form {
    Q_OBJECT
public:
    frmMain();

    // ---- Controls ----
    vb::DataControl* adoLedgerly; // the open Ledgerly: the records the grid shows
    vb::DataControl* adoSQL;      // the same selection, for lookups
    vb::CommonDialog cdlMain;     // the file dialog of the start-up and the File menu

    vb::TabControl* tdgViewer; // tab 0 the records, tab 1 "Calculations"
    vb::Frame* fraAddress;
    vb::TextBox* txtCentralKey;
    vb::CommandButton* cmdAdd;
    vb::CommandButton* cmdEdit;
    vb::CommandButton* cmdDelete;
    vb::CommandButton* cmdExit2;
    vb::CommandButton* cmdPrintAudit;
    vb::Frame* fraTransfer;                  // "1004MC: Transfer", shown while a report is open
    vb::CommandButton* cmdTransfer;          // the market figures into the 1004MC form
    vb::CommandButton* cmdTransferCondoCoop; // the inventory figures into its condominium rows
    vb::CommandButton* cmdTransferAudit;     // the audit trail into a text addendum
    vb::Label* lblDataSentMsg;               // "Data sent to report"
    vb::Image* imgDataSentMsg;               // its picture
    vb::CommandButton* cmdChkValidity;
    vb::DataGrid* tdbgData;
    vb::Frame* fraBaseDate;
    vb::TextBox* txtBaseDate;        // the effective appraisal date
    vb::Image* imaBaseDateCal;       // its calendar icon
    vb::ComboBox* cboBaseDate;       // hidden: today and the report's effective date
    vb::Label* lblExplanation;       // why the current record is invalid
    vb::CommandButton* txtCalculate; // hidden "&Calculate": selects the calculation tab
    vb::CommandButton* cmdPrintCalc;
    vb::CommandButton* cmdBack;     // hidden
    vb::CommandButton* cmdExit1;    // hidden, below the calculation tab
    vb::CommandButton* PushButton1; // "E&xit"

    // The results panel: one cell per analysis period (0 prior 7-12 months,
    // 1 prior 4-6 months, 2 current 3 months) in each row.
    using PeriodCells = std::array<vb::TextBox*, 3>;
    PeriodCells txtTotalC;            // sales in the period
    PeriodCells txtAveCPrice;         // absorption rate: sales a month
    PeriodCells txtTotalL;            // listings on the market in the period
    PeriodCells txtTotalPerAveCPrice; // months of housing supply
    PeriodCells txtMedianCPrice;      // median sale price, with thousands separators
    PeriodCells txtMedianCDOM;        // median days on market of the sales
    PeriodCells txtMedianLPrice;      // median last list price of the sales
    PeriodCells txtMedianLDOM;        // median days on market of the listings
    PeriodCells txtMedianLPDivSP;     // median sale price / median list price

    // Hidden holders of the appraisal link.
    vb::Frame* Frame4;
    vb::TextBox* TxtDde;
    vb::TextBox* txtQelReportName;
    vb::TextBox* txtQelFormList;
    // Hidden developer aids.
    vb::Frame* Frame5;
    vb::CommandButton* Command1;
    vb::CommandButton* Command2; // sets the effective date to 12/31/2008
    vb::CommandButton* Command3;
    vb::TextBox* txtNumRecords;
    vb::TextBox* txtStartNum;
    vb::Frame* Frame6;
    vb::TextBox* txtColumn;
    vb::TextBox* txtWidth;
    vb::CommandButton* txtGetSetWidth;
    // Hidden: every program name seen running, to know whether the appraisal program runs.
    vb::ListBox* lstProcesses;

    // Menus: mnuFileItem and mnuRefreshItem are indexed from 1 (index 0 unused).
    QVector<QAction*> mnuFileItem;
    QAction* mnuSetupConfig;
    QVector<QAction*> mnuRefreshItem;
    QAction* mnuAbout;
    QAction* mnuHelp2;

    // True once a Ledgerly was chosen for this run.
    bool LedgerlyChosen = false;

    // ---- Start-up, menus and shut-down (frmMainStartup.cpp) ----

    // Accepts the "/F" switch of a command line; on success the current
    // Ledgerly's folder and file name are set.
    bool BypassOpenFile(const QString& commandLine);
    void mnuFileItem_Click(int index);
    void mnuSetupConfig_Click();
    void mnuRefreshItem_Click(int index);
    void mnuAbout_Click();
    void mnuHelp2_Click();
    void PushButton1_Click();

    // ---- Opening and creating a Ledgerly (frmMainLedgerly.cpp) ----

    // Connects both data controls to the current Ledgerly, with the 500-record rule.
    void FirstConnectSelect();
    // File > Open.
    void OpenLedgerly();
    // Makes the file current and connects it.
    void ConnectDestination(const QString& path);
    // Copies the empty template to the path, replacing a file there.
    void CopyNewData(const QString& path);
    // A new Ledgerly made from the empty template beside the path, to take
    // its place when it is whole (the file errors of making it are raised).
    std::shared_ptr<vb::Replacement> NewLedgerlyBeside(const QString& path);
    // The date of the file's last write.
    QDate GetFileDate(const QString& path);

    // ---- The grid and the record commands (frmMainRecords.cpp) ----

    // "ADD" creates the row for the key box's key; both open the record editor.
    void EditRecord(const QString& mode);
    void tdbgData_Click();
    void tdbgData_DblClick();
    void tdbgData_RowColChange(int lastRow, int lastCol);
    void txtCentralKey_Change();
    void txtCentralKey_GotFocus();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdExit2_Click();
    void cmdChkValidity_Click();
    void tdgViewer_Click(int previousTab);

    // ---- The effective appraisal date (frmMainEffectiveDate.cpp) ----

    void txtBaseDate_Change();
    void txtBaseDate_Validate();
    void txtBaseDate_GotFocus();
    void imaBaseDateCal_Click();
    void cboBaseDate_Change();

    // ---- Validity (frmMainValidity.cpp) ----

    // Why the current record of the data control fails the validity rules, "" when it does not.
    QString BuildInvalidExplanation(vb::DataControl& control);
    // The record-move event of adoLedgerly: the explanation follows the current record.
    void adoLedgerly_MoveComplete();
    // While a pass walks every record the label is not rebuilt on each move;
    // the pass explains the record it ends on once, when the hold is released.
    class ExplanationHold {
    public:
        explicit ExplanationHold(frmMain& main) : main_(main) { main_.explanationHeld_ = true; }
        ~ExplanationHold() { main_.explanationHeld_ = false; }
        ExplanationHold(const ExplanationHold&) = delete;
        ExplanationHold& operator=(const ExplanationHold&) = delete;

    private:
        frmMain& main_;
    };

    // ---- The period tally (frmMainTally.cpp) ----

    // Fills the viewer's eighteen lists from the records marked "1" or "3"
    // and works out each list's statistics; the record current before stays current.
    void BuildPeriodLists();
    // Empties every list and statistic box of the viewer.
    void ClearDataViewer();
    // Adds the current record's values for the period of the day offset (0,
    // 91 or 182) to the lists of that period.
    void AddRecordToPeriod(int16_t offset, vb::ListBox& listingDays, vb::ListBox& listingPrices,
                           vb::ListBox& saleDays, vb::ListBox& salePrices,
                           vb::ListBox& salesListPrices);
    // The current record's list price during the period, as plain digits.
    void ListPriceInEffect(const vb::Date& first, const vb::Date& last, QString& price);
    // Whether a's day lies at least one day after (or before) b's.
    static bool IsDateAfter(const vb::Date& a, const vb::Date& b);
    static bool IsDateBefore(const vb::Date& a, const vb::Date& b);
    // The statistics of each of the viewer's lists.
    void ComputeListStatistics();

    // ---- The printouts (frmMainPrint.cpp) ----

    // The Market Conditions Audit Report of the records that take part in the analysis.
    void cmdPrintAudit_Click();
    // The window as it shows, on one page.
    void cmdPrintCalc_Click();
    // The audit report's columns, Address to Sale $, and where each starts (twips).
    static constexpr int AuditColumns = 12;
    using AuditColumnPositions = std::array<double, AuditColumns>;

    // ---- The figure transfers (frmMainTransfer.cpp) ----

    // Sends the panel's market figures (fields 16 to 19 and 21 to 25), or its
    // inventory figures into the condominium rows (fields 54 to 57), into the
    // 1004MC form of the report open in the appraisal program.
    void TransferMarketAnalysis();
    void TransferCondoAnalysis();
    // Hides or shows the "Data sent to report" notice.
    void ShowDataSent(bool shown);

    // ---- The audit trail (frmMainAuditTrail.cpp) ----

    // Opens "Transfer Audit Report" modally over this window's records.
    void cmdTransferAudit_Click();

    // ---- The merge of Ledgerly files (frmMainMerge.cpp) ----

    // Opens "Merge Ledgerly(s)" modally, then unloads it.
    void MergeLedgerlys();

    // ---- The results panel (frmMainResults.cpp) ----

    // The heading of an analysis period's column ("Prior 4-6 Months").
    static QString PeriodHeading(int period);

    // Recomputes every figure of the panel through the period tally.
    void DoCalculations();
    // Empty cells of every row but the ratio become "0".
    void FillWithZeroes();
    // The median list price cells take the median of the sales' list prices.
    void AdjustMedianComparableList();
    // Absorption rate and months of supply of the period, from its counts.
    void txtTotalC_Change(int index);
    void txtTotalL_Change(int index);
    void txtCalculate_Click();

    // ---- Developer aids (frmMainTestAids.cpp) ----

    void AddTestRecords(vb::DataControl& control, const QString& count, const QString& start);
    void AddTestKeys(vb::DataControl& control, const QString& count, const QString& start);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void txtGetSetWidth_Click();

    // ---- The listing table and its upgrade (frmMainSchema.cpp) ----

    // Adds the eight listing fields to the COMPS table of the file at path
    // (trimmed) when any is missing; a missing file is skipped, no message is
    // shown and nothing is converted. A file that cannot be opened raises.
    void InsertMissingCompsFields(const QString& path);
    // The check of every Ledgerly connected to a data control: selects all the
    // fields of TableName; one that lacks any of the listing fields gets the
    // missing ones (with a notice before and after) and its older fields
    // converted. A table without CENTRALKEY is no Ledgerly, and a file that
    // cannot be upgraded (read-only, locked) is left as it was: either way
    // the user is told which file and why and the control is left
    // unconnected: its connection string is empty.
    void Check4NewListingFieldsMain(vb::DataControl& control, const QString& path);
    // Before a file chosen at start-up is made current: true when its listing
    // table has no CENTRALKEY, which is then refused as above. A file that
    // cannot be read is left to its connection to report.
    bool RefuseWithoutKeyField(const QString& path);
    // Connects the control to fileName in folder, then checks it as above.
    void Check4NewListingFields(vb::DataControl& control, const QString& folder,
                                const QString& fileName);
    // Converts the older-layout fields of every row of the control's record set.
    void PerformFieldConversions(vb::DataControl& control);
    // Splits "Springfield, IL 62701-3333" into city, state code and ZIP; parts
    // that cannot be told (a state that is no state code) come back empty.
    void GetFULLCityStateZIP(const QString& text, QString& city, QString& state, QString& zip);
    // The five-digit ZIP at the start of a text, or "".
    QString ReturnProperZip(const QString& text);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void Form_Terminate() override;
    // F1 opens the help as the Help menu does.
    void Form_KeyDown(int& keyCode, int shift) override;

private:
    void BuildMenus();
    void BuildRecordTab(QWidget* page);
    void BuildEffectiveDate(QWidget* page);
    void BuildCalculationTab(QWidget* page);
    // frmMainResults.cpp: the two frames of the results panel.
    void BuildResultsPanel(QWidget* page);
    void BuildHiddenAids();
    void WireEvents();

    // frmMainStartup.cpp: the start-up steps of Form_Load.
    void RunStartup();

    // frmMainLedgerly.cpp
    void CreateNewLedgerly();
    QString FindDestination();
    QString SuggestDestinationName();
    void OpenStartupLedgerly();
    // The open step's import of a listing file into a new Ledgerly of its
    // name in the data folder; false when the step is to end (the user
    // cancelled or exits, or nothing of the file was stored).
    bool ImportListingFile(const QString& path);
    QString OpenMdbDialog(vb::CommonDialog& dialog, const QString& title,
                          const QString& defaultPath);
    // FirstConnectSelect, with a failure shown to the user and the controls left unconnected.
    bool ConnectCurrentLedgerly();
    // Leaves both data controls unconnected: an empty grid, no data source in the caption.
    void Disconnect();
    // CopyNewData, with a failure shown to the user.
    bool MakeNewLedgerly(const QString& path);

    // frmMainValidity.cpp: the estimated duration of a validity pass over the control's records.
    QString EstimateCheckTime(vb::DataControl& control);

    // frmMainSchema.cpp: adds the listing fields the file lacks, with their
    // defaults, and converts the older fields when asked, in one transaction;
    // raises, with the file left as it was, when that cannot be done.
    void UpgradeListingTable(const QString& path, bool convertOlderFields);

    // frmMainPrint.cpp: the audit report's pieces.
    // The headings in Arial Narrow 10 bold, each where its column starts,
    // then the underline in the print style's font.
    void PrintAuditHeadings(vb::Printer& printer, const QString& underline,
                            const AuditColumnPositions& columns);
    // Where each column starts, from x: under its heading's place in the
    // heading line, or further right where the widest value of the column
    // before needs the room (a walk over the records measures the texts).
    void SetAuditColumns(vb::Printer& printer, AuditColumnPositions& columns, double x,
                         vb::ProgressWindow& progress, int& walked);
    // The current record's twelve fields at y; the printer ends one line below.
    void PrintAuditRow(vb::Printer& printer, double y, const AuditColumnPositions& columns);
    // The rows of a section's last page and the most a page of it holds.
    struct AuditPage {
        int32_t rows;
        int32_t rowsPerPage;
    };
    // One walk over the records printing those of a section ("Listings:", or
    // with comps "Comps:") from the printer's y, a page at most rowsPerPage
    // rows, the headings again on every new page.
    AuditPage PrintAuditSection(vb::Printer& printer, const QString& underline,
                                const AuditColumnPositions& columns, bool comps,
                                vb::ProgressWindow& progress, int& walked);
    // Set by SetAuditColumns: whether a column's values are cut to its room
    // (the address and the city, where the page cannot hold them whole).
    std::array<bool, AuditColumns> auditCut_{};

    // frmMainEffectiveDate.cpp: the date box's committed text becomes EffectiveDate.
    BaseDateEntry* baseDate_ = nullptr;
    void ApplyBaseDate();
    // frmMainValidity.cpp: set by ExplanationHold.
    bool explanationHeld_ = false;

    int StartOpenType = 0;       // 0 no open step, 1 choose, 2 new
    bool Over500Records = false; // the large-Ledgerly advice is due at activation
};
