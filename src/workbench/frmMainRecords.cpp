// The grid and the record commands of the main window.
#include "frmEdit.h"
#include "frmMain.h"
#include "Globals.h"
#include "link/MainWindowLink.h"
#include "MainRecords.h"
#include "Validity.h"

#include "common/modADO.h"
#include "common/modCommon.h"
#include "common/WindowHelpers.h"
#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/FailureReport.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "platform/VbError.h"

#include <functional>

const QString MainSelectList = QStringLiteral(
    "CENTRALKEY, ADDRESS, ADDRESS2, CITY, ST, ZIP, SELLINGPR, PRICEFLD, SALEDATE, ORIGLISTPRICE, "
    "ORIGLISTDATE, LASTLISTPRICE, LASTLISTDATE, CONTRACTDATE, LISTCANCELDATE, SELECTED, "
    "LISTINGDOM, OTHERAREA2");

namespace {

constexpr int MarkColumn = 0;
constexpr int KeyColumn = 1;

// Points a data control at the current Ledgerly with the main selection in
// key order, which reads its rows; answers whether they were read.
bool SelectCurrentLedgerly(vb::DataControl& control) {
    const int before = control.recordset().Generation();
    SelectListings(control, MainSelectList, QStringLiteral("ORDER BY CENTRALKEY"));
    return control.recordset().IsOpen() && control.recordset().Generation() != before;
}

int RecordCount(vb::DataControl& control) {
    const vb::Recordset& set = control.recordset();
    return set.IsOpen() ? set.RecordCount() : 0;
}

// The user's mark after a double-click: "1" and "3" are set aside ("2"), "2"
// is kept ("3"); any other mark (the invalid "0") stays as it is.
QString NextMark(const QString& mark) {
    if (mark == QLatin1String("1") || mark == QLatin1String("3")) return QStringLiteral("2");
    if (mark == QLatin1String("2")) return QStringLiteral("3");
    return mark;
}

// The open Ledgerly, as a failure names it.
QString LedgerlyNamed(const frmMain& main) {
    return vb::DataSourceOf(main.adoLedgerly->ConnectionString);
}

// Runs a command's write to the Ledgerly. A database error is not left to
// the generic run-time box: the pending change is dropped (no row is left
// waiting to be saved at the next move), the user is told what could not be
// done and why, and the records are read again, so that the grid and the
// buttons show what is stored, also when another program changed the file.
// Answers whether the write succeeded.
bool WriteLedgerly(frmMain& main, const QString& whatFailed, const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const vb::VbError& error) {
        vb::Err().Set(error);
        vb::Recordset& set = main.adoLedgerly->recordset();
        const bool connected = set.IsOpen();
        if (connected && set.EditMode() != vb::adEditNone) set.CancelUpdate();
        vb::ReportFailure(whatFailed, error, QStringLiteral("The Ledgerly was not changed."));
        if (connected) RefreshMainData();
        SetRecordButtons();
        return false;
    }
}

} // namespace

QString KeyCriterion(const QString& key) {
    return QStringLiteral("CENTRALKEY='") + SqlDoubleUp(key) + QStringLiteral("'");
}

void SelectListings(vb::DataControl& control, const QString& fields, const QString& clause) {
    QString selected = fields;
    QString condition = clause;
    AdoConnectSelect(control, CurrDataDir, CurrLedgerly, TableName, selected, condition);
}

void SetGridColumnWidths(vb::DataGrid& grid) {
    grid.Columns(0).setWidth(355);
    grid.Columns(1).setWidth(2295);
    // The grid's face holds an M/D/YYYY date, a seven-digit price and each
    // caption in 975 twips; where this machine's face is wider, the column
    // widens rather than cut them.
    const QStringList widest = {QStringLiteral("12/28/2024"), QStringLiteral("9999999")};
    for (int column = 2; column <= 9; ++column) {
        vb::GridColumn dateOrPrice = grid.Columns(column);
        dateOrPrice.setWidth(std::max(975.0, dateOrPrice.WidthToShow(widest)));
    }
}

void RefreshMainData() {
    frmMain* main = vb::Forms::Find<frmMain>();
    if (!main) return;
    // Reading 100,000 rows takes a good part of a second: a control is read
    // again only when its selection did not read it (a failure the user
    // chose to ignore), so that the failure reaches the caller.
    const bool ledgerlyRead = SelectCurrentLedgerly(*main->adoLedgerly);
    const bool sqlRead = SelectCurrentLedgerly(*main->adoSQL);
    if (!ledgerlyRead) main->adoLedgerly->Refresh();
    if (!sqlRead) main->adoSQL->Refresh();
    // Searches forward from the first record; a key not there leaves the record set at its end.
    if (!CurrentKey.isEmpty()) main->adoLedgerly->recordset().Find(KeyCriterion(CurrentKey));
}

void SetRecordButtons() {
    frmMain* main = vb::Forms::Find<frmMain>();
    if (!main) return;
    const int records = RecordCount(*main->adoLedgerly);
    bool found = false;
    if (!CurrentKey.isEmpty() && records > 0) {
        vb::Recordset& set = main->adoLedgerly->recordset();
        set.MoveFirst();
        set.Find(KeyCriterion(CurrentKey));
        found = !set.Eof();
    }
    // Add only a key that is not stored yet; edit and delete only one that is.
    main->cmdAdd->setEnabled(!CurrentKey.isEmpty() && !found);
    main->cmdEdit->setEnabled(found);
    main->cmdDelete->setEnabled(found);
    main->cmdPrintAudit->setEnabled(records > 0);
    main->cmdTransferAudit->setEnabled(records > 0);
}

void frmMain::EditRecord(const QString& mode) {
    CurrentKey = UTrim(txtCentralKey->Text());
    const QString editMode = UTrim(mode);

    if (editMode == QLatin1String("ADD")) {
        vb::Recordset& set = adoLedgerly->recordset();
        const QString whatFailed =
            QStringLiteral("The record '%1' could not be added to the Ledgerly '%2'")
                .arg(CurrentKey, LedgerlyNamed(*this));
        const bool added = WriteLedgerly(*this, whatFailed, [&] {
            set.AddNew();
            // Every other field takes the table's default.
            set.Fields(QStringLiteral("CENTRALKEY")) = vb::Variant(CurrentKey);
            set.Fields(QStringLiteral("ADDRESS")) = vb::Variant(txtCentralKey->Text());
            set.Update();
        });
        if (!added) return;
        RefreshMainData();
    }

    // The editor finds its record through CurrentKey and its date through
    // EffectiveDate; today and the report's effective date go to its list.
    frmEdit* editor = nullptr;
    try {
        editor = &vb::Forms::Get<frmEdit>();
    } catch (const vb::VbError& error) {
        vb::Err().Set(error);
        vb::ReportFailure(QStringLiteral("The record '%1' cannot be edited because the Ledgerly "
                                         "'%2' could not be read")
                              .arg(CurrentKey, CkRSlash(CurrDataDir) + CurrLedgerly),
                          error);
        return;
    }
    if (cboBaseDate->ListCount() > 1) {
        editor->cboBaseDate->AddItem(cboBaseDate->List(0));
        editor->cboBaseDate->AddItem(cboBaseDate->List(1));
    }
    editor->Show(vb::vbModal);

    // The editor may have changed the record, its key and the effective date: validate again.
    QString validityMode = QStringLiteral("M");
    bool wholeTable = true;
    QString editorName = QStringLiteral("frmEdit");
    if (editMode == QLatin1String("ADD")) {
        UnloadFormByName(editorName);
        CheckValidity(validityMode, wholeTable);
        DoCalculations();
    } else {
        CheckValidity(validityMode, wholeTable);
        UnloadFormByName(editorName);
        txtCentralKey->setText(CurrentKey);
    }
    txtCentralKey->SetFocus();
    RefreshMainData();
    ShowValidCount();
    CheckValidity(validityMode, wholeTable);
    ShowValidCount();
    SetRecordButtons();
    // The box shows the effective date the editor may have changed (a
    // different text applies it, as the program's own).
    const QString effective = vb::ShortDate(EffectiveDate);
    if (txtBaseDate->Text() != effective) txtBaseDate->setText(effective);
}

void frmMain::tdbgData_Click() {
    const vb::Variant key = tdbgData->Columns(KeyColumn).Value();
    if (!key.IsNull()) txtCentralKey->setText(key.Text());
}

void frmMain::tdbgData_DblClick() {
    if (RecordCount(*adoLedgerly) == 0) return;
    vb::Recordset& set = adoLedgerly->recordset();
    const bool onRecord = set.CurrentIndex() >= 0;
    const bool marked = onRecord && !set.Fields(QStringLiteral("SELECTED")).Value().IsNull();
    if (marked && tdbgData->Col() == MarkColumn) {
        const QString mark = tdbgData->Columns(MarkColumn).Value().Text();
        const QString key = set.Fields(QStringLiteral("CENTRALKEY")).Value().Text();
        const QString whatFailed =
            QStringLiteral("The mark of '%1' could not be saved in the Ledgerly '%2'")
                .arg(key, LedgerlyNamed(*this));
        const bool saved = WriteLedgerly(*this, whatFailed, [&] {
            AdoSetField(*adoLedgerly, NextMark(mark), QStringLiteral("SELECTED"));
            if (set.EditMode() != vb::adEditNone) set.Update();
        });
        if (!saved) return;
        RefreshMainData();
    }
    if (tdbgData->Col() > MarkColumn) cmdEdit_Click();
}

void frmMain::tdbgData_RowColChange(int, int) {
    if (RecordCount(*adoLedgerly) > 0) {
        const vb::Variant key = tdbgData->Columns(KeyColumn).Value();
        if (!key.IsNull()) txtCentralKey->setText(key.Text());
    }
    txtColumn->setText(QString::number(tdbgData->Col()));
}

void frmMain::txtCentralKey_Change() {
    CurrentKey = UTrim(txtCentralKey->Text());
    SetRecordButtons();
}

void frmMain::txtCentralKey_GotFocus() {
    SelectActiveText();
}

void frmMain::cmdAdd_Click() {
    EditRecord(QStringLiteral("ADD"));
}

void frmMain::cmdEdit_Click() {
    EditRecord(QStringLiteral("EDIT"));
}

void frmMain::cmdDelete_Click() {
    if (vb::MsgBox(QStringLiteral("Delete '") + txtCentralKey->Text() +
                       QStringLiteral("' Are you sure?"),
                   vb::vbYesNo | vb::vbCritical, QStringLiteral("DELETE")) != vb::vbYes)
        return;

    vb::Recordset& set = adoLedgerly->recordset();
    const QString whatFailed =
        QStringLiteral("The record '%1' could not be deleted from the Ledgerly '%2'")
            .arg(txtCentralKey->Text(), LedgerlyNamed(*this));
    const bool deleted = WriteLedgerly(*this, whatFailed, [&] { set.Delete(); });
    if (!deleted) return;

    if (set.RecordCount() > 0) {
        // The record after the deleted one, or the one before when it was the last.
        set.MoveNext();
        if (set.Eof()) set.MovePrevious();
        txtCentralKey->setText(set.Fields(QStringLiteral("CENTRALKEY")).Value().Text());
        CurrentKey = set.Fields(QStringLiteral("CENTRALKEY")).Value().Text();
    } else {
        txtCentralKey->setText(QString());
        CurrentKey.clear();
    }
    RefreshMainData();
    tdbgData->Refresh();
    SetRecordButtons();
}

void frmMain::cmdExit2_Click() {
    UnloadAllForms();
}

void frmMain::tdgViewer_Click(int previousTab) {
    // Every click hides the "Data sent to report" notice. Leaving the records
    // for a later tab computes the figures; any other click (the tab already
    // shown, or back to the records) computes nothing.
    ShowDataSent(false);
    if (previousTab != 0 || tdgViewer->Tab() <= 0) return;
    DoCalculations();
    RefreshTransferState();
}
