#include "ListingValues.h"

#include "ListingWriter.h"

#include <QDate>

namespace listing {

namespace {

bool AllDigits(QStringView text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Eight digits as MMDDYYYY or six as MMDDYY, with the separators put in;
// only when that names a day of the calendar. Any other value is left to the
// ordinary date reading, which refuses what it cannot read.
QString DateText(QStringView value) {
    if ((value.size() == 8 || value.size() == 6) && AllDigits(value)) {
        QString rewritten;
        rewritten.append(value.mid(0, 2)).append(QLatin1Char('/'));
        rewritten.append(value.mid(2, 2)).append(QLatin1Char('/')).append(value.mid(4));
        vb::Date day;
        if (vb::TryParseDate(rewritten, day)) return rewritten;
    }
    return value.toString();
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString KeepDigits(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) kept += c;
    return kept;
}

QStringView TrimBlanks(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString StoredText(QStringView cell, FieldType type) {
    const QStringView value = TrimBlanks(cell);
    switch (type) {
    case FieldType::Text:
        return value.toString();
    case FieldType::Date:
        return value.isEmpty() ? QString(EmptyDateText) : DateText(value);
    case FieldType::Number:
        return value.isEmpty() ? QStringLiteral("0") : KeepDigits(value.toString());
    }
    return value.toString();
}

bool IsDateSet(const QString& value) {
    return !value.isEmpty() && value != EmptyDateText;
}

double LeadingNumber(QStringView text) {
    double whole = 0;
    double fraction = 0;
    double scale = 1;
    bool point = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            const int digit = c.unicode() - '0';
            if (point) {
                scale /= 10;
                fraction += digit * scale;
            } else {
                whole = whole * 10 + digit;
            }
        } else {
            break;
        }
    }
    return whole + fraction;
}

QString ListedOnDate(const QString& days, const QString& saleDate, const vb::Date& sourceFileDate) {
    if (days.isEmpty()) return QStringLiteral("12/30/1899");
    vb::Date from = sourceFileDate;
    if (vb::Date sold; IsDateSet(saleDate) && vb::TryParseDate(saleDate, sold)) from = sold;
    // A count of days that leaves the calendar (1/1/100 to 12/31/9999) gives
    // no date, which the table refuses.
    const double serial = from.DateOnly().Serial() - LeadingNumber(days);
    if (!(serial >= -657434 && serial < 2958466)) return {};
    const QDate day = vb::Date::FromSerial(serial).ToQDate();
    return TwoDigits(day.month()) + QLatin1Char('/') + TwoDigits(day.day()) + QLatin1Char('/') +
           QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
}

} // namespace listing
