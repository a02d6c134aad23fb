#include "ListingValues.h"

#include "ListingWriter.h"

#include <QDate>

#include <algorithm>

namespace listing {

namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool AllDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}

// Eight digits as MMDDYYYY or six as MMDDYY, with the separators put in;
// only when that names a day of the calendar. Any other value is left to the
// ordinary date reading, which refuses what it cannot read.
QString DateText(const QString& value) {
    if ((value.size() == 8 || value.size() == 6) && AllDigits(value)) {
        QString rewritten;
        rewritten.reserve(value.size() + 2);
        rewritten.append(QStringView(value).mid(0, 2)).append(QLatin1Char('/'));
        rewritten.append(QStringView(value).mid(2, 2)).append(QLatin1Char('/'));
        rewritten.append(QStringView(value).mid(4));
        vb::Date day;
        if (vb::TryParseDate(rewritten, day)) return rewritten;
    }
    return value;
}

// A number written with `digits` digits (leading zeros) into a text being built.
void AppendDigits(QChar*& at, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        at[i] = QLatin1Char(static_cast<char>('0' + value % 10));
        value /= 10;
    }
    at += digits;
}

} // namespace

QString KeepDigits(const QString& text) {
    const auto keeps = [](QChar c) { return IsDigit(c) || c == QLatin1Char('.'); };
    if (std::all_of(text.begin(), text.end(), keeps)) return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (keeps(c)) kept += c;
    return kept;
}

QString TrimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    // Most cells have no blanks around them and are shared, not copied.
    return start == 0 && end == text.size() ? text : text.mid(start, end - start);
}

QString StoredText(const QString& cell, FieldType type) {
    const QString value = TrimBlanks(cell);
    switch (type) {
    case FieldType::Text:
        return value;
    case FieldType::Date:
        return value.isEmpty() ? QString(EmptyDateText) : DateText(value);
    case FieldType::Number:
        return value.isEmpty() ? QStringLiteral("0") : KeepDigits(value);
    }
    return value;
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
    int year = 0, month = 0, day = 0;
    vb::Date::FromSerial(serial).ToQDate().getDate(&year, &month, &day);
    QString text(10, Qt::Uninitialized);
    QChar* at = text.data();
    AppendDigits(at, month, 2);
    *at++ = QLatin1Char('/');
    AppendDigits(at, day, 2);
    *at++ = QLatin1Char('/');
    AppendDigits(at, year, 4);
    return text;
}

} // namespace listing
