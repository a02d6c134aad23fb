// The validity pass's button and the invalid-record explanation of the main window.

#include "common/modADO.h"
#include "common/modDate.h"
#include "frmMain.h"
#include "Globals.h"
#include "ListingRecord.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/Hourglass.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "Validity.h"

namespace {

// A field's value as the platform turns it into text; Null is told apart by the caller.
QString ValueText(vb::Recordset& set, const QString& fieldName) {
    return set.Fields(fieldName).Value().Text();
}

bool IsNullField(vb::Recordset& set, const QString& fieldName) {
    return set.Fields(fieldName).Value().IsNull();
}

// The reasons of a list date: missing, malformed, or after the effective date.
// Answers false when one of them was given.
bool ExplainListDate(vb::Recordset& set, const QString& fieldName, const ListingDate& reading,
                     const QString& name, const QString& afterText, QString& text) {
    if (IsNullField(set, fieldName)) {
        text += name + QStringLiteral(" missing; ");
        return false;
    }
    // The date type's zero is no date, as the validity pass has it.
    QString value = reading.storedZero ? vb::ShortDate(reading.value) : ValueText(set, fieldName);
    if (!IsValidDate(value)) {
        text += name + QStringLiteral(" not valid; ");
        return false;
    }
    if (ConvDate(value) > EffectiveDate) {
        text += afterText;
        return false;
    }
    return true;
}

void ExplainListPrice(vb::Recordset& set, const QString& fieldName, const QString& name,
                      QString& text) {
    if (IsNullField(set, fieldName)) {
        text += name + QStringLiteral(" missing; ");
        return;
    }
    // The price as stored, not rounded.
    QString value = ValueText(set, fieldName);
    if (!IsPositiveNumber(value)) text += name + QStringLiteral(" not valid; ");
}

// A present, well-formed sale date that is out of order: after the effective
// date, or before one of the earlier dates that pass their own tests.
QString ExplainSaleDateOrder(const ListingRecord& r, const FieldVerdicts& v) {
    QString saleText = vb::ShortDate(r.saleDate.value);
    if (ConvDate(saleText) > EffectiveDate)
        return QStringLiteral("Sale Date after Effective Appraisal Date; ");
    QString text;
    if (v.OLD && r.saleDate.value < r.origListDate.value)
        text += QStringLiteral("Sale Date before Original List Date; ");
    if (v.CLD && r.saleDate.value < r.lastListDate.value)
        text += QStringLiteral("Sale Date before Current List Date; ");
    if (v.CD && r.saleDate.value < r.contractDate.value)
        text += QStringLiteral("Sale Date before Contract Date; ");
    return text;
}

bool HasListingFields(const vb::Recordset& set) {
    for (const char* name : {"ORIGLISTDATE", "ORIGLISTPRICE", "LASTLISTDATE", "LASTLISTPRICE",
                             "CONTRACTDATE", "LISTCANCELDATE", "SALEDATE", "SELLINGPR"})
        if (!set.HasField(QString::fromLatin1(name))) return false;
    return true;
}

} // namespace

QString frmMain::BuildInvalidExplanation(vb::DataControl& control) {
    vb::Recordset& set = control.recordset();
    if (set.RecordCount() != 0) {
        // Each move raises the record-move event, which explains the new row first.
        if (set.Bof()) set.MoveNext();
        if (set.Eof()) set.MovePrevious();
    }

    const ListingRecord record = ReadListingRecord(control);
    const FieldVerdicts v = JudgeFields(record, EffectiveDate);
    QString text;

    ExplainListDate(set, QStringLiteral("ORIGLISTDATE"), record.origListDate,
                    QStringLiteral("Original List Date"),
                    QStringLiteral("Original List Date after Eff App Dt; "), text);
    ExplainListPrice(set, QStringLiteral("ORIGLISTPRICE"), QStringLiteral("Original List Price"),
                     text);
    if (ExplainListDate(set, QStringLiteral("LASTLISTDATE"), record.lastListDate,
                        QStringLiteral("Curr List Date"),
                        QStringLiteral("Curr List Date after Effective Appraisal Date; "), text) &&
        !v.CLD)
        text += QStringLiteral("Curr List Date before Original List Date; ");
    ExplainListPrice(set, QStringLiteral("LASTLISTPRICE"), QStringLiteral("Curr List Price"), text);

    if (v.LCD && (v.CD || v.SD || v.SP)) {
        const QString first = v.CD   ? QStringLiteral("Contract Dt")
                              : v.SD ? QStringLiteral("Sale Dt")
                                     : QStringLiteral("Sale $");
        text += first + QStringLiteral(" should not exist when there's a Cancel Date; ");
    }
    if (v.SD && !v.SP)
        text += IsNullField(set, QStringLiteral("SELLINGPR"))
                    ? QStringLiteral("Sale Price missing; ")
                    : QStringLiteral("Sale Price invalid; ");
    if (v.SD && record.saleDate.value <= EffectiveDate &&
        OverAYearBefore(record.saleDate.value, EffectiveDate))
        text += QStringLiteral("Comp Sale Date is over a year ago; ");
    if (v.SP && !v.SD && !v.CD)
        text = QStringLiteral(
            "If there is a Sale Price, then there must be either a Sale Date or a Contract Date");
    if (record.saleDate.wellFormed && !v.SD) {
        const QString order = ExplainSaleDateOrder(record, v);
        // The replacing text above has no closing separator of its own.
        if (!order.isEmpty() && !text.isEmpty() && !text.endsWith(QLatin1String("; ")))
            text += QStringLiteral("; ");
        text += order;
    }
    return text;
}

void frmMain::adoLedgerly_MoveComplete() {
    if (explanationHeld_) return;
    vb::Recordset& set = adoLedgerly->recordset();
    // No row to explain: the end of the table, an empty table, a row just
    // deleted, or a table of the older layout before its listing fields are added.
    if (set.Eof() || set.RecordCount() < 1 || (!set.Bof() && set.CurrentIndex() < 0) ||
        !HasListingFields(set)) {
        lblExplanation->setCaption(QString());
        return;
    }
    lblExplanation->setCaption(BuildInvalidExplanation(*adoLedgerly));
}

QString frmMain::EstimateCheckTime(vb::DataControl& control) {
    // The pass checks some 100,000 records a second, and about 20,000 when,
    // as the first pass over a large Ledgerly, it fills in every record's
    // current list values (bench_Validity). The estimate takes half the
    // slower speed, for slower machines and disks.
    constexpr qint64 RecordsPerSecond = 10'000;
    const qint64 records = control.recordset().RecordCount();
    // Rounded up: a table with records to check never takes "0 seconds".
    const qint64 seconds = (records + RecordsPerSecond - 1) / RecordsPerSecond;
    if (seconds >= 60)
        return QStringLiteral("%1 minute(s) %2 second(s)").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 seconds").arg(seconds);
}

void frmMain::cmdChkValidity_Click() {
    const int answer = vb::MsgBox(
        QStringLiteral("It will take approximately ") + EstimateCheckTime(*adoLedgerly) +
            QStringLiteral(" to check the database. Do you wish to "
                           "continue?"),
        vb::vbYesNoCancel | vb::vbExclamation, QStringLiteral("Warning - Large Database Detected"));
    if (answer != vb::vbYes) return;

    const Hourglass hourglass;
    tdgViewer->setTabEnabled(1, true);
    QString mode = QStringLiteral("M");
    bool wholeTable = true;
    CheckValidity(mode, wholeTable);
    ShowValidCount();
    cmdChkValidity->hide();
}
