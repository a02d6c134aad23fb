// The validity pass: walks the main window's records, repairs empty dates and
// blank current list values, applies the rules and writes each record's mark;
// and the count of valid records in the first tab's caption.

#include "common/modADO.h"
#include "common/modCommon.h"
#include "frmMain.h"
#include "Globals.h"
#include "platform/Hourglass.h"
#include "ListingRecord.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/FailureReport.h"
#include "platform/Form.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "platform/VbError.h"
#include "platform/VbNumber.h"
#include "RecordPlace.h"
#include "Validity.h"

#include <utility>

namespace {

const QString InvalidCode = QStringLiteral("0");

// The mark a valid record receives in each mode.
QString MarkOfMode(const QString& mode) {
    if (mode == QLatin1String("U")) return QStringLiteral("2");
    if (mode == QLatin1String("S")) return QStringLiteral("3");
    return QStringLiteral("1"); // "M", "R" and anything else
}

// 12/30/1899, the date type's zero, stands for no date at all: it becomes the
// empty date. Answers whether a date was repaired.
bool RepairZeroDates(vb::DataControl& control, const ListingRecord& record) {
    const std::pair<const ListingDate&, QString> dates[] = {
        {record.origListDate, QStringLiteral("ORIGLISTDATE")},
        {record.lastListDate, QStringLiteral("LASTLISTDATE")},
        {record.contractDate, QStringLiteral("CONTRACTDATE")},
        {record.listCancelDate, QStringLiteral("LISTCANCELDATE")},
        {record.saleDate, QStringLiteral("SALEDATE")}};
    bool repaired = false;
    for (const auto& [date, field] : dates) {
        if (!date.storedZero) continue;
        AdoSetFieldDate(control, QStringLiteral("01/01/1900"), field);
        repaired = true;
    }
    return repaired;
}

// Null or 0 as stored. A price that only rounds to 0 (0.4) is there, and
// fails as a price; a text that is no number counts as 0.
bool IsBlankPrice(const vb::Variant& stored) {
    if (stored.IsNull()) return true;
    if (stored.type() != vb::Variant::Type::Text) return stored.Number() == 0;
    QString text = stored.Text();
    return !vb::IsNumeric(text) || vb::CDbl(text) == 0;
}

// A user's mark of 2 or more (a chosen comparable) that a valid record keeps in mode "M".
bool IsUserMark(vb::DataControl& control) {
    const vb::Variant mark = control.recordset().Fields(QStringLiteral("SELECTED")).Value();
    if (mark.IsNull()) return false;
    QString text = UTrim(mark.Text());
    return vb::IsNumeric(text) && CInteger(text) >= 2;
}

// Repairs, fills in, judges and marks the current row; answers its code.
QString CheckRecord(vb::DataControl& control, const QString& validMark, bool keepUserMarks) {
    QString code = validMark;
    ListingRecord record = ReadListingRecord(control);
    if (RepairZeroDates(control, record)) record = ReadListingRecord(control);

    FieldVerdicts verdicts = JudgeFields(record, EffectiveDate);
    if (!RuleHolds(1, record, verdicts, EffectiveDate)) code = InvalidCode;

    // Blank current list values are taken from the original ones.
    bool filled = false;
    if (IsBlankPrice(control.recordset().Fields(QStringLiteral("LASTLISTPRICE")).Value())) {
        if (verdicts.OLP) {
            AdoSetFieldDouble(
                control,
                control.recordset().Fields(QStringLiteral("ORIGLISTPRICE")).Value().Number(),
                QStringLiteral("LASTLISTPRICE"));
            filled = true;
        } else {
            code = InvalidCode;
        }
    }
    if (record.lastListDate.isNull || record.lastListDate.value == vb::Date::FromYMD(1900, 1, 1)) {
        if (verdicts.OLD) {
            AdoSetFieldDate(control, vb::ShortDate(record.origListDate.value),
                            QStringLiteral("LASTLISTDATE"));
            filled = true;
        } else {
            code = InvalidCode;
        }
    }
    if (filled) {
        record = ReadListingRecord(control);
        verdicts = JudgeFields(record, EffectiveDate);
    }
    for (int rule = 2; rule <= 7; ++rule)
        if (!RuleHolds(rule, record, verdicts, EffectiveDate)) code = InvalidCode;

    if (code == InvalidCode || !keepUserMarks || !IsUserMark(control))
        AdoSetField(control, code, QStringLiteral("SELECTED"));
    return code;
}

void CountValid() {
    ++ValidCount;
}

// After a pass that could not be stored: the rows are read again, so that
// the list and the count show the marks the file holds, not the ones the
// pass worked out.
void ShowStoredMarks(vb::DataControl& control, const RecordPlace& place) {
    vb::Recordset& set = control.recordset();
    try {
        if (set.EditMode() != vb::adEditNone) set.CancelUpdate();
        set.Requery();
        CountStoredMarks(set);
        place.Restore(set);
    } catch (const vb::VbError&) {
        // The file cannot be read either; the failure itself is reported.
    }
}

} // namespace

void CheckValidity(QString& mode, bool& wholeTable) {
    mode = UTrim(mode);
    const QString validMark = MarkOfMode(mode);
    ValidCount = 0;

    frmMain& main = vb::Forms::Get<frmMain>();
    vb::DataControl& control = *main.adoLedgerly;
    vb::Recordset& set = control.recordset();
    if (set.RecordCount() <= 0) return;

    const Hourglass hourglass;
    if (!wholeTable) {
        if (CheckRecord(control, validMark, false) != InvalidCode) CountValid();
        if (set.EditMode() != vb::adEditNone) set.Update();
        return;
    }

    const bool keepUserMarks = mode == QLatin1String("M");
    const RecordPlace place = RecordPlace::Remember(set);
    try {
        // Each record is saved as the walk moves off it; one transaction holds them all.
        vb::RecordsetWriteBatch batch(set);
        const frmMain::ExplanationHold hold(main);
        set.MoveFirst();
        while (!set.Eof()) {
            if (CheckRecord(control, validMark, keepUserMarks) != InvalidCode) CountValid();
            set.MoveNext();
        }
        place.Restore(set);
        batch.Commit();
    } catch (const vb::VbError& error) {
        ShowStoredMarks(control, place);
        vb::ReportFailure(QStringLiteral("The validity marks could not be saved in the Ledgerly "
                                         "'%1'")
                              .arg(vb::DataSourceOf(control.ConnectionString)),
                          error, QStringLiteral("The list shows the marks it holds."));
    }
    // The record the walk came back to, as its marks now stand.
    main.adoLedgerly_MoveComplete();
}

void CountStoredMarks(vb::Recordset& set) {
    ValidCount = 0;
    if (!set.IsOpen()) return;
    const int marks = set.FieldIndex(QStringLiteral("SELECTED"));
    if (marks < 0) return;
    for (int row = 0; row < set.RecordCount(); ++row) {
        const vb::Variant mark = set.ValueAt(row, marks);
        if (!mark.IsNull() && Trim(mark.Text()) != InvalidCode) CountValid();
    }
}

void ShowValidCount() {
    frmMain& main = vb::Forms::Get<frmMain>();
    main.tdgViewer->setTabCaption(0, QStringLiteral("Comps and Listings:  %1/%2")
                                         .arg(ValidCount)
                                         .arg(main.adoLedgerly->recordset().RecordCount()));
}
