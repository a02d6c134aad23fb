// The record validity rules: the two text tests, the eight field tests on the
// current row of a data control, the seven rules, and the two further record
// tests (the mark's code and a sale within the year).

#include "common/modADO.h"
#include "common/modCommon.h"
#include "common/modDate.h"
#include "common/PerDateMemo.h"
#include "Globals.h"
#include "ListingRecord.h"
#include "platform/DataControl.h"
#include "platform/VbNumber.h"
#include "Validity.h"

namespace {

// A stored date as the date helpers read it: through its text, as the rules are written.
ListingDate ReadDateThroughText(vb::DataControl& control, const QString& fieldName) {
    ListingDate date;
    date.isNull = false;
    date.value = adogetfieldDate(control, fieldName);
    if (date.value.Serial() == 0) {
        date.storedZero = true;
        date.value = vb::Date::FromYMD(1900, 1, 1);
    }
    // A time of day is written after the date, so such a text ends in no year and fails.
    QString text = vb::ShortDate(date.value);
    date.wellFormed = IsValidDate(text);
    return date;
}

ListingDate ReadDate(vb::DataControl& control, const QString& fieldName) {
    const vb::Variant stored = control.recordset().Fields(fieldName).Value();
    if (stored.IsNull()) return ListingDate{};
    if (stored.type() != vb::Variant::Type::Date) return ReadDateThroughText(control, fieldName);

    // The reading depends on the stored date alone.
    static PerDateMemo<ListingDate> readings;
    return readings.Get(stored.DateValue().Serial(),
                        [&] { return ReadDateThroughText(control, fieldName); });
}

ListingPrice ReadPrice(vb::DataControl& control, const QString& fieldName) {
    ListingPrice price;
    price.isNull = control.recordset().Fields(fieldName).Value().IsNull();
    if (!price.isNull) price.rounded = adogetfieldDouble(control, fieldName);
    return price;
}

// IsPositiveNumber of the rounded price's text; a number's own text always
// reads back as that number, so the test is on the number itself.
bool PricePasses(const ListingPrice& price) {
    return !price.isNull && price.rounded > 0;
}

// Present, well formed and not after the effective date.
bool DatePasses(const ListingDate& date, const vb::Date& effective) {
    return !date.isNull && date.wellFormed && date.value <= effective;
}

// Not before an earlier date of the record that passes its own test.
bool NotBefore(const ListingDate& date, const ListingDate& earlier, bool earlierPasses) {
    return !earlierPasses || date.value >= earlier.value;
}

} // namespace

bool IsPositiveNumber(QString& text) {
    text = UTrim(text).toUpper();
    return vb::IsNumeric(text) && vb::CDbl(text) > 0;
}

ListingRecord ReadListingRecord(vb::DataControl& control) {
    ListingRecord record;
    record.origListDate = ReadDate(control, QStringLiteral("ORIGLISTDATE"));
    record.lastListDate = ReadDate(control, QStringLiteral("LASTLISTDATE"));
    record.contractDate = ReadDate(control, QStringLiteral("CONTRACTDATE"));
    record.listCancelDate = ReadDate(control, QStringLiteral("LISTCANCELDATE"));
    record.saleDate = ReadDate(control, QStringLiteral("SALEDATE"));
    record.origListPrice = ReadPrice(control, QStringLiteral("ORIGLISTPRICE"));
    record.lastListPrice = ReadPrice(control, QStringLiteral("LASTLISTPRICE"));
    record.salePrice = ReadPrice(control, QStringLiteral("SELLINGPR"));
    return record;
}

FieldVerdicts JudgeFields(const ListingRecord& r, const vb::Date& effective) {
    FieldVerdicts v;
    v.OLP = PricePasses(r.origListPrice);
    v.CLP = PricePasses(r.lastListPrice);
    v.SP = PricePasses(r.salePrice);
    v.OLD = DatePasses(r.origListDate, effective);
    v.CLD =
        DatePasses(r.lastListDate, effective) && NotBefore(r.lastListDate, r.origListDate, v.OLD);
    v.CD = DatePasses(r.contractDate, effective) &&
           NotBefore(r.contractDate, r.origListDate, v.OLD) &&
           NotBefore(r.contractDate, r.lastListDate, v.CLD);
    // The cancel date is not compared with the contract date.
    v.LCD = DatePasses(r.listCancelDate, effective) &&
            NotBefore(r.listCancelDate, r.origListDate, v.OLD) &&
            NotBefore(r.listCancelDate, r.lastListDate, v.CLD);
    // Nor is the sale date compared with the cancel date.
    v.SD = DatePasses(r.saleDate, effective) && NotBefore(r.saleDate, r.origListDate, v.OLD) &&
           NotBefore(r.saleDate, r.lastListDate, v.CLD) &&
           NotBefore(r.saleDate, r.contractDate, v.CD);
    return v;
}

bool OverAYearBefore(const vb::Date& date, const vb::Date& effective) {
    // 365 days whatever the leap years.
    return effective.Serial() - date.Serial() > 365;
}

bool RuleHolds(int rule, const ListingRecord& r, const FieldVerdicts& v,
               const vb::Date& effective) {
    switch (rule) {
    case 1:
        return v.OLP && v.OLD;
    case 2:
        return v.CLP && v.CLD;
    case 3:
        return !v.LCD || !(v.SP || v.SD || v.CD);
    case 4:
        return !v.SD || v.SP;
    case 5:
        return !v.SP || v.SD || v.CD;
    case 6:
        return !v.SD || !OverAYearBefore(r.saleDate.value, effective);
    case 7:
        // A sale date that is there and well formed must also be in order.
        return !r.saleDate.wellFormed || v.SD;
    default:
        return true;
    }
}

bool RecValidOLD(vb::DataControl& control) {
    return JudgeFields(ReadListingRecord(control), EffectiveDate).OLD;
}
bool RecValidOLP(vb::DataControl& control) {
    return PricePasses(ReadPrice(control, QStringLiteral("ORIGLISTPRICE")));
}
bool RecValidCLD(vb::DataControl& control) {
    return JudgeFields(ReadListingRecord(control), EffectiveDate).CLD;
}
bool RecValidCLP(vb::DataControl& control) {
    return PricePasses(ReadPrice(control, QStringLiteral("LASTLISTPRICE")));
}
bool RecValidCD(vb::DataControl& control) {
    return JudgeFields(ReadListingRecord(control), EffectiveDate).CD;
}
bool RecValidLCD(vb::DataControl& control) {
    return JudgeFields(ReadListingRecord(control), EffectiveDate).LCD;
}
bool RecValidSD(vb::DataControl& control) {
    return JudgeFields(ReadListingRecord(control), EffectiveDate).SD;
}
bool RecValidSP(vb::DataControl& control) {
    return PricePasses(ReadPrice(control, QStringLiteral("SELLINGPR")));
}

bool ValidSelectedCode(vb::DataControl& control) {
    const vb::Variant mark = control.recordset().Fields(QStringLiteral("SELECTED")).Value();
    if (mark.IsNull()) return false;
    QString text = mark.Text();
    if (text.isEmpty() || !vb::IsNumeric(text)) return false;
    // Far outside the codes; also keeps the whole-number conversion from overflowing.
    const double value = vb::CDbl(text);
    if (value < -1 || value > 4) return false;
    const int16_t code = CInteger(text);
    return code >= 0 && code <= 3;
}

bool IsSaleWithinYear(vb::DataControl& control) {
    const ListingRecord record = ReadListingRecord(control);
    const FieldVerdicts verdicts = JudgeFields(record, EffectiveDate);
    return verdicts.SD && record.saleDate.value <= EffectiveDate &&
           !OverAYearBefore(record.saleDate.value, EffectiveDate);
}

bool IsValidRecord(const ListingRecord& record, const vb::Date& effective) {
    const FieldVerdicts verdicts = JudgeFields(record, effective);
    for (int rule = 1; rule <= 7; ++rule)
        if (!RuleHolds(rule, record, verdicts, effective)) return false;
    return true;
}

bool IsValidRecord(vb::DataControl& control) {
    return IsValidRecord(ReadListingRecord(control), EffectiveDate);
}
