// How the record editor stores its row: OK with its placeholders and the key
// the street check accepted, the close box with the typed values only.
//
// Each save goes in whole or not at all. When the Ledgerly refuses it (a
// locked or read-only file, a key another record now holds, a value a field
// refuses) nothing of it is stored, the editor stays open with the entries
// it showed before, and the user is told which record and why.
#include "frmEdit.h"

#include "common/modADO.h"
#include "common/modCommon.h"
#include "common/modDate.h"
#include "Globals.h"
#include "platform/Binding.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/FailureReport.h"
#include "platform/Recordset.h"
#include "platform/TextBox.h"
#include "platform/VbError.h"
#include "Validity.h"

#include <functional>
#include <vector>

namespace {

const QString EmptyDate = QStringLiteral("1/1/1900");

// What a bound box shows and whether that is the user's entry.
struct Entry {
    vb::TextBox* box;
    QString text;
    bool dataChanged;
};

// Runs the save on the editor's row as one unit of work. On a failure the
// row and the boxes are put back as they were, and the user is told.
bool StoreWhole(frmEdit& editor, const std::function<void()>& save) {
    vb::Recordset& set = editor.adoLedgerly->recordset();
    std::vector<Entry> entries;
    for (vb::TextBox* box :
         {editor.txtStreet, editor.txtCity, editor.txtState, editor.txtZip, editor.txtOrigListDate,
          editor.txtOrigListPrice, editor.txtCurrListDate, editor.txtCurrListPrice,
          editor.txtContractDate, editor.txtListCancelDate, editor.txtSaleDate,
          editor.txtSellingPr}) {
        const vb::Binding* binding = vb::BindingOf(box);
        entries.push_back({box, box->Text(), binding && binding->DataChanged()});
    }
    const QString editKey = editor.EditKey;
    const QString currentKey = CurrentKey;
    const QString key = adogetfield(*editor.adoLedgerly, QStringLiteral("CENTRALKEY"));

    try {
        vb::Transaction work(*set.ActiveConnection());
        save();
        work.Commit();
        return true;
    } catch (const vb::VbError& error) {
        vb::Err().Set(error);
        // The transaction was rolled back: the row in memory holds again what
        // the file holds, and the boxes what the user had entered.
        if (set.EditMode() != vb::adEditNone) set.CancelUpdate();
        try {
            set.Resync();
        } catch (const vb::VbError&) {
            // The file cannot be read now either; the boxes below are what counts.
        }
        for (const Entry& entry : entries) {
            entry.box->setText(entry.text);
            vb::Binding* binding = vb::BindingOf(entry.box);
            if (binding) binding->setDataChanged(entry.dataChanged);
        }
        editor.EditKey = editKey;
        CurrentKey = currentKey;
        vb::ReportFailure(QStringLiteral("The record '%1' could not be saved in the Ledgerly '%2'")
                              .arg(key, vb::DataSourceOf(editor.adoLedgerly->ConnectionString)),
                          error, QStringLiteral("The Ledgerly was not changed."));
        return false;
    }
}

} // namespace

bool frmEdit::SaveWithPlaceholders() {
    if (!OnRecord()) return true;
    return StoreWhole(*this, [this] { StoreWithPlaceholders(); });
}

bool frmEdit::SaveTyped() {
    vb::Recordset& set = adoLedgerly->recordset();
    if (!OnRecord() || set.EditMode() == vb::adEditNone) return true;
    return StoreWhole(*this, [&set] { set.Update(); });
}

// OK's steps: blank and invalid values get the empty values, the sale is
// copied into the fields the reports read, and the row gets its key.
void frmEdit::StoreWithPlaceholders() {
    vb::Recordset& set = adoLedgerly->recordset();
    QString activatedDate = ActivatedOrigListDate;
    if (txtOrigListDate->Text().isEmpty() && IsValidDate(activatedDate))
        SetEntry(*txtOrigListDate, activatedDate);
    QString origListDate = txtOrigListDate->Text();
    if (!IsValidDate(origListDate)) SetEntry(*txtOrigListDate, EmptyDate);

    const std::pair<vb::TextBox*, const char*> optionalDates[] = {
        {txtCurrListDate, "LASTLISTDATE"},
        {txtSaleDate, "SALEDATE"},
        {txtContractDate, "CONTRACTDATE"},
        {txtListCancelDate, "LISTCANCELDATE"}};
    for (const auto& [box, field] : optionalDates) {
        QString text = box->Text();
        if (!IsValidDate(text)) AdoSetField(*adoLedgerly, EmptyDate, QLatin1String(field));
    }

    QString activatedPrice = ActivatedOrigListPrice;
    if (txtOrigListPrice->Text().isEmpty() && IsPositiveNumber(activatedPrice))
        SetEntry(*txtOrigListPrice, activatedPrice);
    const std::pair<vb::TextBox*, const char*> prices[] = {{txtOrigListPrice, "ORIGLISTPRICE"},
                                                           {txtCurrListPrice, "LASTLISTPRICE"},
                                                           {txtSellingPr, "SELLINGPR"}};
    for (const auto& [box, field] : prices) {
        QString text = box->Text();
        if (!IsPositiveNumber(text)) AdoSetFieldDouble(*adoLedgerly, 0, QLatin1String(field));
    }

    if (txtStreet->Text().isEmpty())
        SetEntry(*txtStreet, adogetfield(*adoLedgerly, QStringLiteral("CENTRALKEY")));
    if (set.EditMode() != vb::adEditNone) set.Update();

    QString saleDate = txtSaleDate->Text();
    if (IsValidDate(saleDate))
        AdoSetFieldDate(*adoLedgerly, txtSaleDate->Text(), QStringLiteral("SALEFLD"));
    QString salePrice = txtSellingPr->Text();
    if (IsPositiveNumber(salePrice))
        AdoSetFieldDouble(*adoLedgerly, CDouble(txtSellingPr->Text()), QStringLiteral("PRICEFLD"));

    const QString key = UTrim(EditKey);
    if (adogetfield(*adoLedgerly, QStringLiteral("CENTRALKEY")) != key) {
        AdoSetField(*adoLedgerly, key, QStringLiteral("CENTRALKEY"));
        CurrentKey = key;
    }
    if (set.EditMode() != vb::adEditNone) set.Update();
}
