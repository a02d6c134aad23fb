// The effective appraisal date of the main window: the box, its calendar and
// the hidden list through which the start-up and the record editor set it
// (BaseDateEntry says when a date takes effect).
#include "frmMain.h"

#include "BaseDateEntry.h"
#include "common/modDate.h"
#include "common/WindowHelpers.h"
#include "platform/ComboBox.h"
#include "platform/DataControl.h"
#include "platform/TextBox.h"
#include "Validity.h"

void frmMain::txtBaseDate_Change() {
    baseDate_->Changed();
}

void frmMain::txtBaseDate_Validate() {
    baseDate_->Commit();
}

void frmMain::txtBaseDate_GotFocus() {
    SelectActiveText();
}

void frmMain::imaBaseDateCal_Click() {
    baseDate_->PickFromCalendar();
}

void frmMain::cboBaseDate_Change() {
    const QString text = cboBaseDate->Text();
    if (IsDate(text)) txtBaseDate->setText(text);
}

void frmMain::ApplyBaseDate() {
    if (adoLedgerly->ConnectionString.isEmpty()) return;
    QString mode = QStringLiteral("M");
    bool wholeTable = true;
    CheckValidity(mode, wholeTable);
    ShowValidCount();
}
