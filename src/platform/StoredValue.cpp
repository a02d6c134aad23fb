/*
 * Converts values between Variant and what a SQLite column holds: null, a double, or UTF-8 text,
 * with dates as ISO text. On the way in, TryConvertForColumn checks a value against its column's
 * type; the result is then bound at once by BindStored, or gathered in a StoredRow that binds all
 * its values together. Both build their text with AppendStoredText, so a value is stored alike
 * either way. On the way back, ReadStored goes by the storage class SQLite reports and hands over
 * text it cannot parse as it stands.
 */
#include "StoredValue.h"

#include "VbError.h"
#include "VbNumber.h"

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace vb {

namespace {

QString TextOf(sqlite3_stmt* statement, int column) {
    // The byte count goes along so that a text with a zero character inside is read whole.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// A value as a reason quotes it: long texts are cut.
QString Quoted(const QString& text) {
    constexpr qsizetype Shown = 40;
    if (text.isEmpty()) return QStringLiteral("the empty text");
    const QString shown = text.size() > Shown ? text.left(Shown) + QStringLiteral("...") : text;
    return QLatin1Char('\'') + shown + QLatin1Char('\'');
}

// Reads a run of digits of `min` to `max` characters at `at` into `value`.
bool ReadDigits(const QString& text, qsizetype& at, int min, int max, int& value) {
    // At most max digits are taken and the rest stay for the next step. The position moves even
    // when too few are found, so a caller that wants to go on after a failure passes a copy.
    value = 0;
    int count = 0;
    while (at < text.size() && count < max && text[at] >= QLatin1Char('0') &&
           text[at] <= QLatin1Char('9')) {
        value = value * 10 + (text[at].unicode() - '0');
        ++at;
        ++count;
    }
    return count >= min;
}

// Moves past the character only when it is there; a failure leaves the position alone.
bool Expect(const QString& text, qsizetype& at, QChar c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

} // namespace

namespace {

// Writes a number of `digits` digits, with leading zeros, and moves past it.
void WriteDigits(char*& at, int value, int digits) {
    // Filled from the last digit back: 7 in two digits writes '7', then '0' before it. A value
    // with more digits than asked for would lose its leading ones.
    for (int i = digits - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    at += digits;
}

// There is no room for a closing zero, so the text is always passed on with its length.
constexpr int IsoLength = 19; // "YYYY-MM-DD HH:MM:SS"

// The day numbers of 1/1/0001 and 12/31/9999.
constexpr double MinIsoDay = -693593;
constexpr double MaxIsoDay = 2958465;

// The calendar date of a day number (day 0 is 12/30/1899) in the Gregorian
// calendar, reckoned in whole numbers: the calendar's 400-year cycles, then
// its centuries, leap-year cycles and years, counted from a year that begins
// on March 1st so that a leap day falls at its end.
void CivilDay(qint64 dayNumber, int& year, int& month, int& day) {
    // Day 0 gives 693899 days: era 4, day 109511 of the era, year 299 of the era, day 304 of the
    // year, shifted month 9. That comes out as 12/30/1899.
    const qint64 days = dayNumber + 693899; // from 3/1/0000
    // Division cuts toward zero, so negative days are shifted first to round down: day -1 belongs
    // to era -1, not era 0.
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    // Takes out the leap days passed so far, with the century exceptions, so that what remains
    // divides evenly into years of 365 days.
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // From March on, each run of five months has 153 days, which lets one division find the month
    // without a table.
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153; // March is 0
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February close a year that began the March before, so their calendar year is one
    // higher.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// The ISO text of a date written into `out`; its length, or 0 for a day
// outside the years 1 to 9999, which IsoTextOutsideYears writes.
int WriteIso(const Date& date, char* out) {
    const double serial = date.Serial();
    const double whole = std::trunc(serial);
    // The whole day is compared, so any time on the last day still passes. The buffer is untouched
    // when 0 is answered.
    if (whole < MinIsoDay || whole > MaxIsoDay) return 0;
    int year = 0, month = 0, day = 0;
    CivilDay(static_cast<qint64>(whole), year, month, day);
    // The time is the fraction's size, whatever its sign: -1.25 is day -1 and 21600 seconds,
    // written as 1899-12-29 06:00:00.
    const long seconds = std::lround(std::fabs(serial - whole) * 86400.0);
    char* at = out;
    WriteDigits(at, year, 4);
    *at++ = '-';
    WriteDigits(at, month, 2);
    *at++ = '-';
    WriteDigits(at, day, 2);
    // Midnight is written as the date alone, so the length is 10 or 19. Rounding can reach 86400,
    // and an hour 24 is never written.
    if (seconds > 0 && seconds < 86400) {
        *at++ = ' ';
        WriteDigits(at, static_cast<int>(seconds / 3600), 2);
        *at++ = ':';
        WriteDigits(at, static_cast<int>(seconds / 60 % 60), 2);
        *at++ = ':';
        WriteDigits(at, static_cast<int>(seconds % 60), 2);
    }
    return static_cast<int>(at - out);
}

// The years no Ledgerly date has (before 1 or after 9999), written as ever.
QString IsoTextOutsideYears(const Date& date) {
    const double serial = date.Serial();
    const double whole = std::trunc(serial);
    // The parts come from Date itself, and the width of four only pads: a longer year is written
    // in full, which the fixed buffer could not hold.
    const Date day = Date::FromSerial(whole);
    const long seconds = std::lround(std::fabs(serial - whole) * 86400.0);
    QString text = QStringLiteral("%1-%2-%3")
                       .arg(day.Year(), 4, 10, QLatin1Char('0'))
                       .arg(day.Month(), 2, 10, QLatin1Char('0'))
                       .arg(day.Day(), 2, 10, QLatin1Char('0'));
    if (seconds > 0 && seconds < 86400)
        text += QStringLiteral(" %1:%2:%3")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return text;
}

// The text a stored text or date value binds as, appended as UTF-8.
void AppendStoredText(QByteArray& out, const Variant& stored, const ColumnType& type) {
    // The column's type decides, not the variant's own, so the value should already have been
    // converted for this column.
    if (type.kind == FieldKind::Date) {
        char iso[IsoLength];
        if (const int length = WriteIso(stored.DateValue(), iso))
            out.append(iso, length);
        else
            out.append(IsoTextOutsideYears(stored.DateValue()).toUtf8());
        return;
    }
    const QString text = stored.Text();
    // Most texts are ASCII: their UTF-8 is their characters.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        // One byte per character is known in advance, so the bytes go straight into the buffer.
        // The pointer is taken after the resize, which may move the data.
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char* bytes = out.data() + at;
        for (const QChar c : text)
            *bytes++ = static_cast<char>(c.unicode());
    } else {
        out.append(text.toUtf8());
    }
}

} // namespace

QString IsoText(const Date& date) {
    char iso[IsoLength];
    if (const int length = WriteIso(date, iso)) return QString::fromLatin1(iso, length);
    return IsoTextOutsideYears(date);
}

// Read by hand rather than by a pattern: every date cell of a large table passes through here.
bool ParseIso(const QString& text, Date& date) {
    // The date is assigned only when the whole text fits; a false answer leaves the caller's value
    // as it was.
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, at, 4, 4, year) || !Expect(text, at, QLatin1Char('-')) ||
        !ReadDigits(text, at, 1, 2, month) || !Expect(text, at, QLatin1Char('-')) ||
        !ReadDigits(text, at, 1, 2, day))
        return false;
    if (at < text.size() && (text[at] == QLatin1Char(' ') || text[at] == QLatin1Char('T'))) {
        // The time is tried on a copy of the position. In "2024-03-05 7" the minutes are missing,
        // so the position stays at the blank and the leftover 7 makes the final check refuse the
        // text.
        qsizetype time = at + 1;
        if (ReadDigits(text, time, 1, 2, hour) && Expect(text, time, QLatin1Char(':')) &&
            ReadDigits(text, time, 2, 2, minute)) {
            at = time;
            if (Expect(text, time, QLatin1Char(':')) && ReadDigits(text, time, 2, 2, second)) {
                at = time;
                if (Expect(text, time, QLatin1Char('.'))) {
                    // Fractions of a second are passed over and do not count in the result.
                    while (time < text.size() && text[time].isDigit())
                        ++time;
                    at = time;
                }
            }
        }
    }
    while (at < text.size() && text[at].isSpace())
        ++at;
    if (at != text.size()) return false;
    // 2023-02-29 fails because that month has 28 days. QDate knows no year 0 and answers 0 days
    // for it, so 0000 is refused too.
    if (month < 1 || month > 12 || day < 1 || day > QDate(year, month, 1).daysInMonth())
        return false;
    const double whole = Date::FromYMD(year, month, day).Serial();
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before day 0 the time is subtracted, to mirror WriteIso: 1899-12-29 06:00:00 becomes -1.25,
    // not -0.75.
    date = Date::FromSerial(whole < 0 ? whole - fraction : whole + fraction);
    return true;
}

// A false answer puts the reason into why and leaves stored alone. Null and empty values fit every
// column type and become Null.
bool TryConvertForColumn(const Variant& value, const QString& columnName, const ColumnType& type,
                         Variant& stored, QString& why) {
    if (value.IsNull() || value.IsEmpty()) {
        stored = Variant::Null();
        return true;
    }
    switch (type.kind) {
    case FieldKind::Text: {
        const QString text = value.Text();
        // The size counts UTF-16 units, so a character outside the basic plane counts as two. With
        // a defined size of 50, 50 units fit and 51 do not; a memo has no limit.
        if (!type.memo && text.size() > type.definedSize) {
            why = QStringLiteral("%1 in %2 is longer than the field's %3 characters")
                      .arg(Quoted(text), columnName)
                      .arg(type.definedSize);
            return false;
        }
        stored = Variant(text);
        return true;
    }
    case FieldKind::Number:
        if (value.type() != Variant::Type::Text) {
            stored = Variant(value.Number());
            return true;
        }
        try {
            if (double number = 0; TryCDbl(value.Text(), number)) {
                stored = Variant(number);
                return true;
            }
        } catch (const VbError& error) {
            // A number beyond a Double's range is this value's fault, like any other.
            if (error.number() != ErrNo::Overflow) throw;
            why = QStringLiteral("%1 in %2 is too large a number")
                      .arg(Quoted(value.Text()), columnName);
            return false;
        }
        why = QStringLiteral("%1 in %2 is not a number").arg(Quoted(value.Text()), columnName);
        return false;
    case FieldKind::Date: {
        if (value.type() != Variant::Type::Text) {
            // Anything but text is taken as a serial day number: 1.5 becomes noon on 12/31/1899.
            stored = Variant(Date::FromSerial(value.Number()));
            return true;
        }
        Date date;
        // The general date reader goes first here and ISO second; ReadStored asks them the other
        // way round, because the texts written here are ISO.
        if (!TryParseDate(value.Text(), date) && !ParseIso(value.Text(), date)) {
            why = QStringLiteral("%1 in %2 is not a date").arg(Quoted(value.Text()), columnName);
            return false;
        }
        stored = Variant(date);
        return true;
    }
    }
    // Reached only for a kind the switch does not name; the value then passes unchanged.
    stored = value;
    return true;
}

// The raising form of TryConvertForColumn, with the reason placed in the error's description.
Variant ConvertedForColumn(const Variant& value, const QString& columnName,
                           const ColumnType& type) {
    Variant stored;
    QString why;
    if (!TryConvertForColumn(value, columnName, type, stored, why))
        Raise(ErrNo::MultipleStepFailed,
              QStringLiteral("The value cannot be stored: %1.").arg(why));
    return stored;
}

void BindStored(sqlite3_stmt* statement, int parameter, const Variant& value,
                const ColumnType& type) {
    if (value.IsNull() || value.IsEmpty()) {
        sqlite3_bind_null(statement, parameter);
    } else if (type.kind == FieldKind::Number) {
        sqlite3_bind_double(statement, parameter, value.Number());
    } else {
        QByteArray text;
        AppendStoredText(text, value, type);
        // The buffer dies with this block, so SQLite is told to make its own copy.
        sqlite3_bind_text(statement, parameter, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
}

void StoredRow::Clear() {
    // Both keep their room for the next row.
    slots_.clear();
    text_.resize(0);
}

void StoredRow::Add(const Variant& stored, const ColumnType& type) {
    Slot slot;
    if (stored.IsNull() || stored.IsEmpty()) {
        slot.kind = Slot::Null;
    } else if (type.kind == FieldKind::Number) {
        slot.kind = Slot::Number;
        slot.number = stored.Number();
    } else {
        slot.kind = Slot::Text;
        // An offset is kept rather than a pointer, since later texts may make the buffer grow and
        // move.
        slot.at = text_.size();
        AppendStoredText(text_, stored, type);
        slot.length = text_.size() - slot.at;
    }
    slots_.push_back(slot);
}

void StoredRow::Append(const StoredRow& other) {
    // Taken before the texts are joined: with 10 bytes already here, the other row's text at 3 is
    // found at 13. The other row must not be this one, because its slots are walked while this
    // list grows.
    const qsizetype base = text_.size();
    text_.append(other.text_);
    for (Slot slot : other.slots_) {
        if (slot.kind == Slot::Text) slot.at += base;
        slots_.push_back(slot);
    }
}

void StoredRow::BindTo(sqlite3_stmt* statement) const {
    // The texts stand one after another in one buffer, which does not move
    // until the next row: SQLite reads them where they are.
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        // SQLite counts parameters from 1, so values have to be added in the order of the
        // statement's placeholders.
        const int parameter = static_cast<int>(i) + 1;
        switch (slot.kind) {
        case Slot::Null:
            sqlite3_bind_null(statement, parameter);
            break;
        case Slot::Number:
            sqlite3_bind_double(statement, parameter, slot.number);
            break;
        case Slot::Text:
            // SQLite keeps only the pointer. The row must outlive the binding and not be changed
            // until the statement has run and is reset or bound anew.
            sqlite3_bind_text(statement, parameter, text_.constData() + slot.at,
                              static_cast<int>(slot.length), SQLITE_STATIC);
            break;
        }
    }
}

Variant ReadStored(sqlite3_stmt* statement, int column, const ColumnType& type) {
    // Asked before any text is fetched, because fetching may convert the value and leave its
    // reported type undefined.
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL) return Variant::Null();
    const bool stringy = storage == SQLITE_TEXT || storage == SQLITE_BLOB;
    switch (type.kind) {
    case FieldKind::Text:
        return stringy ? Variant(TextOf(statement, column))
                       : Variant(CStr(sqlite3_column_double(statement, column)));
    case FieldKind::Number:
        if (!stringy) return Variant(sqlite3_column_double(statement, column));
        // Text in a number column that is no number is answered as text, so the caller still sees
        // what is stored.
        if (const QString text = TextOf(statement, column); IsNumeric(text))
            return Variant(CDbl(text));
        else
            return Variant(text);
    case FieldKind::Date: {
        if (!stringy) return Variant(Date::FromSerial(sqlite3_column_double(statement, column)));
        const QString text = TextOf(statement, column);
        Date date;
        // The form written by this code is tried first; a text neither reader understands comes
        // back unchanged instead of failing.
        if (ParseIso(text, date) || TryParseDate(text, date)) return Variant(date);
        return Variant(text);
    }
    }
    return Variant::Null();
}

} // namespace vb
