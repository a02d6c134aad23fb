// The effective appraisal date of the main window.
//
// Typing only colours the box. The date takes effect, and the validity pass
// runs, when the user commits the text (Enter, leaving the box, the
// calendar) or when the program sets it: a pass at a date half typed on the
// way would take the user's own marks off records invalid at that date.
#include "frmMain.h"

#include "common/GetCalandarDate.h"
#include "common/modDate.h"
#include "common/WindowHelpers.h"
#include "Globals.h"
#include "platform/ComboBox.h"
#include "platform/DataControl.h"
#include "platform/TextBox.h"
#include "Validity.h"

namespace {
constexpr long ValidDateBackColor = 0xFFFFFF;
constexpr long InvalidDateBackColor = 0xC0C0FF; // light red
} // namespace

void frmMain::txtBaseDate_Change() {
    QString text = txtBaseDate->Text();
    if (!IsValidDate(text)) {
        txtBaseDate->setBackColor(InvalidDateBackColor);
        return;
    }
    txtBaseDate->setBackColor(ValidDateBackColor);
    if (txtBaseDate->ProgramSetsText())
        ApplyBaseDate();
    else
        baseDateTyped_ = true;
}

void frmMain::txtBaseDate_Validate() {
    CommitBaseDate();
}

void frmMain::txtBaseDate_ReturnPressed() {
    CommitBaseDate();
}

void frmMain::txtBaseDate_GotFocus() {
    SelectActiveText();
}

void frmMain::imaBaseDateCal_Click() {
    // A pick is set by the program and applies at once; a date typed before
    // the calendar was opened and kept there is confirmed as well.
    GetCalandarDate(*txtBaseDate, QStringLiteral("Effective Appraisal Date:"));
    if (baseDateTyped_) ApplyBaseDate();
    txtBaseDate->SetFocus();
}

void frmMain::cboBaseDate_Change() {
    const QString text = cboBaseDate->Text();
    if (IsDate(text)) txtBaseDate->setText(text);
}

void frmMain::CommitBaseDate() {
    // A date is written in full (a two-digit year gets its century); the
    // rewrite is the program's and applies itself when it changes the text.
    QString text = txtBaseDate->Text();
    if (IsDate(text)) txtBaseDate->setText(vb::ShortDate(ConvDate(text)));
    if (baseDateTyped_) ApplyBaseDate();
}

void frmMain::ApplyBaseDate() {
    baseDateTyped_ = false;
    QString text = txtBaseDate->Text();
    if (!IsValidDate(text)) return;
    EffectiveDate = ConvDate(text);
    if (adoLedgerly->ConnectionString.isEmpty()) return;
    QString mode = QStringLiteral("M");
    bool wholeTable = true;
    CheckValidity(mode, wholeTable);
    ShowValidCount();
}
