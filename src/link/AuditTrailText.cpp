#include "AuditTrailText.h"

#include "AuditTrailRecords.h"

#include "common/modADO.h"
#include "common/modCommon.h"
#include "common/modDate.h"

#include "platform/DataControl.h"
#include "platform/Recordset.h"
#include "platform/VbDate.h"
#include "platform/VbNumber.h"

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString Header =
    QStringLiteral("Addr, City, State, Zip, Orig List Dt, Orig List $, Curr List Dt, Curr List $, "
                   "Cont Dt, List Cancel Dt, Sale Dt, Sale $");
constexpr int PageLines = 72;
constexpr int LastLine = 2 * PageLines;

// Only records marked "1" or "3" take part.
bool TakesPart(vb::DataControl& records) {
    const QString mark = adogetfield(records, QStringLiteral("SELECTED"));
    return mark == QLatin1String("1") || mark == QLatin1String("3");
}

// A listing has no sale date: absent, Null or not a date.
bool IsListing(vb::DataControl& records) {
    return TakesPart(records) &&
           adogetfieldDate(records, QStringLiteral("SALEDATE")) == vb::Date::FromYMD(1900, 1, 1);
}

bool IsComparable(AuditTrailRecords& records) {
    return TakesPart(*records.Records()) && records.IsComparableSale();
}

// A price as a whole number in plain digits.
QString PlainDigits(double wholeNumber) {
    return vb::FormatNumber(wholeNumber, QStringLiteral("0"));
}

// A date that is always shown: an absent one as 1/1/1900.
QString DateText(vb::DataControl& records, const QString& field) {
    return vb::ShortDate(adogetfieldDate(records, field));
}

// A date that is shown only when it is a real one.
QString ValidDateText(vb::DataControl& records, const QString& field) {
    QString text = DateText(records, field);
    return IsValidDate(text) ? text : QString();
}

} // namespace

QString FormatRecordLine(vb::DataControl& records, const QString& text) {
    const QString sellingPrice = [&] {
        const double price = adogetfieldDouble(records, QStringLiteral("SELLINGPR"));
        return price > 0 ? PlainDigits(price) : QString();
    }();
    const QString fields[] = {
        adogetfield(records, QStringLiteral("ADDRESS")),
        adogetfield(records, QStringLiteral("CITY")),
        adogetfield(records, QStringLiteral("ST")),
        adogetfield(records, QStringLiteral("ZIP")),
        DateText(records, QStringLiteral("ORIGLISTDATE")),
        PlainDigits(adogetfieldDouble(records, QStringLiteral("ORIGLISTPRICE"))),
        DateText(records, QStringLiteral("LASTLISTDATE")),
        PlainDigits(adogetfieldDouble(records, QStringLiteral("LASTLISTPRICE"))),
        ValidDateText(records, QStringLiteral("CONTRACTDATE")),
        ValidDateText(records, QStringLiteral("LISTCANCELDATE")),
        ValidDateText(records, QStringLiteral("SALEDATE")),
        sellingPrice,
    };
    // Only the text so far is trimmed: the line keeps its last ", ", and CR LF
    // is no blank, so the lines before keep theirs too.
    QString line = Trim(text);
    for (const QString& field : fields)
        line += field + QStringLiteral(", ");
    return line + LineBreak;
}

AuditTrailPages BuildAuditTrailPages(AuditTrailRecords& records) {
    AuditTrailPages pages;
    vb::DataControl* control = records.Records();
    if (!control) return pages;
    vb::Recordset& set = control->recordset();

    records.Walk([&] {
        // n counts the lines placed so far.
        QString text = QStringLiteral("Listings:") + LineBreak + Header + LineBreak;
        int n = 2;
        for (set.MoveFirst(); !set.Eof(); set.MoveNext()) {
            if (!IsListing(*control)) continue;
            if (n == PageLines) {
                pages.page1 = text;
                text.clear();
            }
            if (n == LastLine) {
                // Both pages are full: the rest, comparables included, is dropped.
                pages.page2 = text;
                return;
            }
            text = FormatRecordLine(*control, text);
            ++n;
        }
        if (n <= PageLines) {
            pages.page1 = text;
        } else {
            pages.page2 = text;
            if (n == LastLine) return;
        }

        text = QStringLiteral("Comparables:") + LineBreak;
        // The heading never stands as the last line of page 1: it opens page 2.
        if (++n == PageLines) n = PageLines + 1;
        for (set.MoveFirst(); !set.Eof(); set.MoveNext()) {
            if (!IsComparable(records)) continue;
            if (n == PageLines) {
                pages.page1 += text;
                text.clear();
            }
            if (n == LastLine) {
                pages.page2 += text;
                return;
            }
            text = FormatRecordLine(*control, text);
            ++n;
        }
        if (n > PageLines)
            pages.page2 += text;
        else
            pages.page1 += text;
    });
    return pages;
}
