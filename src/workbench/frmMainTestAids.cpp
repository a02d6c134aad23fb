// The main window's hidden developer aids.
#include "frmMain.h"

#include "common/modCommon.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/Recordset.h"
#include "platform/TextBox.h"
#include "platform/VbDate.h"
#include "platform/VbError.h"
#include "platform/VbNumber.h"

namespace {

// Adds a record for every number n from start to start + count, both ends
// included, keyed by n + 1; with listing values it also gets today's list and
// sale dates and the prices 2 and 3. Each record is stored when the next one
// is added; nothing is read again.
void AddNumberedRecords(vb::DataControl& control, QString count, QString start,
                        bool withListingValues) {
    count = UTrim(count);
    start = UTrim(start);
    if (!vb::IsNumeric(count) || !vb::IsNumeric(start)) return;
    const int first = CInteger(start);
    const int last = first + CInteger(count);

    vb::Recordset& set = control.recordset();
    try {
        for (int n = first; n <= last; ++n) {
            set.AddNew();
            const vb::Variant key(QString::number(n + 1));
            set.Fields(QStringLiteral("CENTRALKEY")) = key;
            set.Fields(QStringLiteral("ADDRESS")) = key;
            if (withListingValues) {
                const vb::Variant today(vb::Date::Today());
                set.Fields(QStringLiteral("ORIGLISTDATE")) = today;
                set.Fields(QStringLiteral("SALEDATE")) = today;
                set.Fields(QStringLiteral("ORIGLISTPRICE")) = vb::Variant(2);
                set.Fields(QStringLiteral("SELLINGPR")) = vb::Variant(3);
            }
        }
        if (set.EditMode() != vb::adEditNone) set.Update();
    } catch (const vb::VbError&) {
        // A record that cannot be stored (its key is taken) is not left pending.
        if (set.IsOpen() && set.EditMode() != vb::adEditNone) set.CancelUpdate();
        throw;
    }
}

} // namespace

void frmMain::AddTestRecords(vb::DataControl& control, const QString& count, const QString& start) {
    AddNumberedRecords(control, count, start, true);
}

void frmMain::AddTestKeys(vb::DataControl& control, const QString& count, const QString& start) {
    AddNumberedRecords(control, count, start, false);
}

void frmMain::Command1_Click() {
    AddTestRecords(*adoLedgerly, txtNumRecords->Text(), txtStartNum->Text());
}

void frmMain::Command2_Click() {
    txtBaseDate->setText(vb::ShortDate(vb::Date::FromYMD(2008, 12, 31)));
}

void frmMain::Command3_Click() {
    AddTestKeys(*adoLedgerly, txtNumRecords->Text(), QStringLiteral("1"));
}

// The width tuner: an empty width box reads the column's width, a filled one sets it.
void frmMain::txtGetSetWidth_Click() {
    QString columnText = txtColumn->Text();
    vb::GridColumn column = tdbgData->Columns(CInteger(columnText));
    if (txtWidth->Text().isEmpty()) {
        txtWidth->setText(vb::CStr(column.Width()));
    } else {
        QString widthText = txtWidth->Text();
        column.setWidth(CLong(widthText));
    }
}
