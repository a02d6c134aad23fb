/*
 * Turns calendar days, clock times and date texts into a single double and back again. The helpers
 * DayNumber and SecondsOfDay split a serial into its day and its seconds, and SerialOf joins them;
 * the calendar work in between is done by QDate through Julian days. Texts are read in two stages,
 * first a hand-written reader for the commonest form and then a list of regular expressions.
 * Formatting cuts a pattern into tokens and writes them one after another. The current day and the
 * tokens of patterns already met are kept in function-level statics shared by all callers.
 */
#include "VbDate.h"

#include <QHash>

#include "VbError.h"

#include <chrono>
#include <cmath>
#include <QList>
#include <QRegularExpression>
#include <QTime>

namespace vb {

namespace {

// Serials are read to whole seconds, so this is both the divisor when a time is stored and the
// factor when it is read back.
constexpr int SecondsPerDay = 86400;

// The Julian day of day 0 (12/30/1899).
qint64 EpochJulianDay() {
    // Subtracting this from a Julian day gives the day number: 1/1/1900 is Julian day 2415021 and
    // the epoch 2415019, hence day 2.
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    return epoch;
}

// FirstDay and LastDay are the inclusive limits FromYMD checks its result against.
const QDate& FirstDay() {
    static const QDate first(100, 1, 1);
    return first;
}
const QDate& LastDay() {
    static const QDate last(9999, 12, 31);
    return last;
}

// Indexed by month - 1. Reading and formatting share this table, and both take the first three
// letters as the short name, so those must stay distinct.
const char* const MonthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
// Indexed by Date::Weekday() - 1, so Sunday has to come first.
const char* const WeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};

// The whole day of a serial (towards day 0) and the seconds of its time of day.
qint64 DayNumber(double serial) {
    // Truncation, not floor: -1.25 belongs to day -1, because the fraction of a negative serial is
    // a time within that day and not a step back from it.
    return static_cast<qint64>(std::trunc(serial));
}
// Rounds to the nearest second, since most times have no exact binary fraction. A fraction of
// 0.999999 gives 86399.91, which rounds to 86400; the limit holds it at 86399, so the hour never
// reads 24 and the day need not change.
int SecondsOfDay(double serial) {
    const double fraction = std::fabs(serial - std::trunc(serial));
    const auto seconds = static_cast<int>(std::llround(fraction * SecondsPerDay));
    return std::min(seconds, SecondsPerDay - 1);
}
// The inverse of DayNumber and SecondsOfDay. Before day 0 the fraction is subtracted so that
// truncation finds the same day again: day -1 with 21600 seconds gives -1.25, while adding would
// give -0.75, which truncates to day 0.
double SerialOf(qint64 day, int seconds) {
    const double fraction = static_cast<double>(seconds) / SecondsPerDay;
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

} // namespace

// ---- Date ----

Date Date::FromYMD(int year, int month, int day) {
    // Months beyond 1-12 move the year; days beyond the month move the month.
    const qint64 months = static_cast<qint64>(year) * 12 + (month - 1);
    // Division in C++ rounds towards zero, so negative month counts are shifted by 11 to round
    // down, which keeps m within 1-12. For year 2024, month 0 the count is 24287, giving y = 2023
    // and m = 12.
    const qint64 y = months >= 0 ? months / 12 : (months - 11) / 12;
    const int m = static_cast<int>(months - y * 12) + 1;
    // Checked before the QDate is built, so that the first of the month is a real day and y fits
    // an int.
    if (y < FirstDay().year() || y > LastDay().year()) Raise(ErrNo::InvalidArgument);
    // Counting from the first of the month lets the day run past either end: day 0 is one day
    // before the first, and day 31 of April is May 1.
    const qint64 julian = QDate(static_cast<int>(y), m, 1).toJulianDay() + (day - 1LL);
    const QDate result = QDate::fromJulianDay(julian);
    // The days may have carried the result out of the calendar after the year check passed, as
    // 9999, 12, 32 does.
    if (result < FirstDay() || result > LastDay()) Raise(ErrNo::InvalidArgument);
    return FromQDate(result);
}

// FromYMD does the rollover and the range check and returns midnight; the time is then added
// through SerialOf, so that it takes the right sign before day 0. 13:05:09 becomes 47109 seconds.
Date Date::FromYMDHMS(int year, int month, int day, int hour, int minute, int second) {
    const Date date = FromYMD(year, month, day);
    return Date(SerialOf(DayNumber(date.serial_), hour * 3600 + minute * 60 + second));
}

// Gives a whole number, that is midnight. The range is not checked here; FromYMD does that before
// it calls this.
Date Date::FromQDate(QDate date) {
    return Date(static_cast<double>(date.toJulianDay() - EpochJulianDay()));
}

// Integer division drops the milliseconds, so a time is cut down to its second and never rounded
// up into the next one.
Date Date::FromQDateTime(const QDateTime& dateTime) {
    const qint64 day = dateTime.date().toJulianDay() - EpochJulianDay();
    return Date(SerialOf(day, dateTime.time().msecsSinceStartOfDay() / 1000));
}

Date Date::Today() {
    // The local date reads the time zone each time it is asked for; the day
    // is asked for often (every blank-date test of a tally), so it is kept for a second.
    using Clock = std::chrono::steady_clock;
    // A steady clock is not moved when the system time is set, so the age of the kept day stays
    // correct.
    static Clock::time_point askedAt;
    static QDate today;
    const Clock::time_point now = Clock::now();
    // A default QDate is invalid, which makes the first call read the date. Just after midnight
    // the old day can still be returned for up to a second.
    if (!today.isValid() || now - askedAt >= std::chrono::seconds(1)) {
        today = QDate::currentDate();
        askedAt = now;
    }
    return FromQDate(today);
}

Date Date::Now() {
    return FromQDateTime(QDateTime::currentDateTime());
}

int Date::Year() const {
    return ToQDate().year();
}
int Date::Month() const {
    return ToQDate().month();
}
int Date::Day() const {
    return ToQDate().day();
}
// Sunday is 7 % 7 + 1 = 1, Monday 1 + 1 = 2 and Saturday 6 + 1 = 7.
int Date::Weekday() const {
    return ToQDate().dayOfWeek() % 7 + 1; // Qt counts from Monday = 1 to Sunday = 7
}
int Date::Hour() const {
    return SecondsOfDay(serial_) / 3600;
}
int Date::Minute() const {
    return SecondsOfDay(serial_) / 60 % 60;
}
int Date::Second() const {
    return SecondsOfDay(serial_) % 60;
}
// Judged on rounded seconds, like Hour, Minute and Second: a remainder under half a second counts
// as midnight.
bool Date::HasTime() const {
    return SecondsOfDay(serial_) != 0;
}
Date Date::DateOnly() const {
    return Date(static_cast<double>(DayNumber(serial_)));
}
// Day and time are moved separately because the sign of the fraction depends on the day. Two days
// after -1.25 (6:00 AM) is 1.25, still 6:00 AM; adding 2 to the serial itself would give 0.75,
// which is 6:00 PM.
Date Date::AddDays(int days) const {
    return Date(SerialOf(DayNumber(serial_) + days, SecondsOfDay(serial_)));
}

// Both sides are cut to midnight first, so 11:00 PM to 1:00 AM the next day counts as 1 although
// only two hours pass.
int DaysFrom(const Date& from, const Date& to) {
    return static_cast<int>(to.DateOnly().Serial() - from.DateOnly().Serial());
}

QDate Date::ToQDate() const {
    return QDate::fromJulianDay(EpochJulianDay() + DayNumber(serial_));
}

// SecondsOfDay stays below 86400, so the milliseconds fit an int and form a valid QTime.
QDateTime Date::ToQDateTime() const {
    return QDateTime(ToQDate(), QTime::fromMSecsSinceStartOfDay(SecondsOfDay(serial_) * 1000));
}

// ---- Reading date texts ----

namespace {

// 1-12 for a month name, full or of three letters, in any case; 0 otherwise.
int MonthOfName(const QString& name) {
    // Only the full name or exactly its first three letters match; "Sept" gives 0, which
    // TryParseDate treats as no date.
    for (int i = 0; i < 12; ++i) {
        const QString full = QString::fromLatin1(MonthNames[i]);
        if (name.compare(full, Qt::CaseInsensitive) == 0 ||
            name.compare(full.left(3), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

// A year of four digits as written (from 100 on); of two digits 00-29 in the
// 2000s and 30-99 in the 1900s. 0 when it is neither.
int FullYear(const QString& digits) {
    const int value = digits.toInt();
    if (digits.size() == 2) return value < 30 ? 2000 + value : 1900 + value;
    if (digits.size() == 4 && value >= 100) return value;
    return 0;
}

// A time of day: "13:05", "1:05:09 PM", "1 PM". Seconds of the day, or -1.
int SecondsOfTime(const QString& text) {
    // Groups: 1 hour, 2 minute, 3 second, 4 the half of the day. Groups that did not take part are
    // captured as empty text, and toInt makes them 0, so "1 PM" has 0 minutes and 0 seconds.
    static const QRegularExpression time(
        QStringLiteral(R"(^(\d{1,2})(?::(\d{2})(?::(\d{2}))?)?\s*(AM|PM|A|P)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = time.match(text);
    if (!match.hasMatch()) return -1;
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).toInt();
    const QString half = match.captured(4).toUpper();
    if (match.captured(2).isEmpty() && half.isEmpty()) return -1; // a bare number is no time
    if (minute > 59 || second > 59) return -1;
    if (half.isEmpty()) {
        if (hour > 23) return -1;
    } else {
        if (hour > 12) return -1;
        // On a 12-hour clock 12 stands for 0: 12:30 AM becomes 0:30, or 1800 seconds, and 12:30 PM
        // becomes 0 + 12 = 12:30.
        hour %= 12;
        if (half.startsWith(QLatin1Char('P'))) hour += 12;
    }
    return hour * 3600 + minute * 60 + second;
}

// The date forms, each with its time of day in the last group.
struct DateForm {
    QRegularExpression pattern;
    // Group numbers count from 1, as QRegularExpressionMatch::captured does.
    int year, month, day; // the groups; a month group may hold a name
};

// The forms begin differently or differ in their separators, so a text fits at most one. Group 2
// holds the separator, and \2 demands the same one again, so "1/5-2024" is refused. Where no
// separator is repeated, an empty group () takes its place, which keeps the time of day in group 5
// throughout.
const QList<DateForm>& DateForms() {
    static const QString timeOfDay = QStringLiteral(R"((?:\s+(\S.*))?$)");
    static const QList<DateForm> forms = {
        // 1/5/2024, 01-05-24
        {QRegularExpression(QStringLiteral(R"(^(\d{1,2})([/-])(\d{1,2})\2(\d{4}|\d{2}))") +
                            timeOfDay),
         4, 1, 3},
        // 2024-01-05, 2024/1/5, 2024-01-05T13:05:00
        {QRegularExpression(QStringLiteral(R"(^(\d{4})([/-])(\d{1,2})\2(\d{1,2}))") +
                            QStringLiteral(R"((?:(?:\s+|T)(\S.*))?$)")),
         1, 3, 4},
        // January 1, 1900; jan 1 1900
        {QRegularExpression(QStringLiteral(R"(^([A-Za-z]+)()\s+(\d{1,2}),?\s+(\d{4}|\d{2}))") +
                            timeOfDay),
         4, 1, 3},
        // 1 January 1900; 1-Jan-1900
        {QRegularExpression(
             QStringLiteral(R"(^(\d{1,2})()(?:\s+|-)([A-Za-z]+)(?:,?\s+|-)(\d{4}|\d{2}))") +
             timeOfDay),
         4, 3, 1},
    };
    return forms;
}

} // namespace

namespace {

// Reads one or more digits at `at` (at most `most`); -1 when there is none.
int DigitsAt(const QString& text, qsizetype& at, int most) {
    // Moves the caller's position past the digits taken and stops at the limit even if more
    // follow; callers notice a surplus digit because the separator or end they expect is not
    // there. With limits of 2 and 4 the value cannot overflow.
    int value = 0;
    int count = 0;
    while (at < text.size() && count < most && text[at] >= QLatin1Char('0') &&
           text[at] <= QLatin1Char('9')) {
        value = value * 10 + (text[at].unicode() - '0');
        ++at;
        ++count;
    }
    return count == 0 ? -1 : value;
}

// A time of day as the program writes it after a date, " H:MM:SS" or
// " HH:MM:SS" to the end of the text, at `at`: its seconds of the day, or -1
// for any other text (the general patterns read that).
int ProgramTimeAt(const QString& text, qsizetype at) {
    if (at >= text.size() || text[at] != QLatin1Char(' ')) return -1;
    ++at;
    const int hour = DigitsAt(text, at, 2);
    if (hour < 0 || hour > 23 || at >= text.size() || text[at] != QLatin1Char(':')) return -1;
    // The start is remembered because DigitsAt also accepts a single digit, while minutes and
    // seconds must have two.
    const qsizetype minuteStart = ++at;
    const int minute = DigitsAt(text, at, 2);
    if (minute < 0 || minute > 59 || at - minuteStart != 2 || at >= text.size() ||
        text[at] != QLatin1Char(':'))
        return -1;
    const qsizetype secondStart = ++at;
    const int second = DigitsAt(text, at, 2);
    if (second < 0 || second > 59 || at - secondStart != 2 || at != text.size()) return -1;
    return hour * 3600 + minute * 60 + second;
}

// The program's own forms M/D/YYYY (or MM/DD/YYYY), with or without its time
// of day, read without the general patterns because every field read meets
// them. False when the text has another form; `valid` then says nothing.
bool ReadProgramForm(const QString& text, bool& valid, Date& out) {
    // True means that the text has this form and the answer is final, even when `valid` is false:
    // "2/30/2024" is settled here. "1/5/24" and "1/5/2024 1 PM" return false and go on to the
    // general patterns.
    qsizetype at = 0;
    const int month = DigitsAt(text, at, 2);
    if (month < 0 || at >= text.size() || text[at] != QLatin1Char('/')) return false;
    ++at;
    const int day = DigitsAt(text, at, 2);
    if (day < 0 || at >= text.size() || text[at] != QLatin1Char('/')) return false;
    const qsizetype yearStart = ++at;
    const int year = DigitsAt(text, at, 4);
    if (year < 0 || at - yearStart != 4) return false;
    int seconds = 0;
    if (at != text.size() && (seconds = ProgramTimeAt(text, at)) < 0) return false;
    const QDate date(year, month, day);
    // QDate itself accepts years below 100, which lie before the first day of the calendar. `out`
    // is written only for a valid date.
    valid = year >= 100 && date.isValid();
    if (valid) out = Date::FromSerial(SerialOf(date.toJulianDay() - EpochJulianDay(), seconds));
    return true;
}

} // namespace

// `out` is left untouched whenever the result is false. Once a form matches, a bad month, day,
// year or time ends the reading; no further form is tried.
bool TryParseDate(const QString& text, Date& out) {
    const QString trimmed = text.trimmed();
    if (bool valid = false; ReadProgramForm(trimmed, valid, out)) return valid;
    for (const DateForm& form : DateForms()) {
        const QRegularExpressionMatch match = form.pattern.match(trimmed);
        if (!match.hasMatch()) continue;

        const QString monthText = match.captured(form.month);
        // A match always has at least one character in the month group, so front() is allowed. An
        // unknown name gives month 0 and is refused below.
        const int month = monthText.front().isDigit() ? monthText.toInt() : MonthOfName(monthText);
        const int year = FullYear(match.captured(form.year));
        const QDate date(year, month, match.captured(form.day).toInt());
        if (month == 0 || year == 0 || !date.isValid()) return false;

        int seconds = 0;
        const QString time = match.captured(5);
        // A bad time makes the whole text no date: "January 5, 2024 25:00" is refused, not read as
        // midnight.
        if (!time.isEmpty() && (seconds = SecondsOfTime(time)) < 0) return false;
        out = Date::FromSerial(SerialOf(date.toJulianDay() - EpochJulianDay(), seconds));
        return true;
    }
    return false;
}

// For callers that treat a bad text as an error; those that want to test a text call TryParseDate.
Date CDate(const QString& text) {
    Date date;
    if (!TryParseDate(text, date)) Raise(ErrNo::TypeMismatch);
    return date;
}

// ---- Formatting dates ----

namespace {

struct DateToken {
    enum Kind { Literal, Day, Month, Year, Hour, Minute, Second, Weekday, Quarter, HalfDay } kind;
    int width = 0; // the length of the letter run
    QString text;  // a literal; the AM/PM token as written
};

// The length of the AM/PM or A/P token at a position of a pattern, or 0.
qsizetype HalfDayTokenLength(const QString& pattern, qsizetype at) {
    // Near the end of the pattern the view is cut short and simply fails to compare equal.
    for (const QLatin1String token : {QLatin1String("am/pm"), QLatin1String("a/p")})
        if (QStringView(pattern).mid(at, token.size()).compare(token, Qt::CaseInsensitive) == 0)
            return token.size();
    return 0;
}

// Expects a lower-case letter; Literal is the answer for a character with no meaning of its own.
DateToken::Kind KindOfLetter(QChar letter) {
    switch (letter.unicode()) {
    case u'd':
        return DateToken::Day;
    case u'm':
        return DateToken::Month;
    case u'y':
        return DateToken::Year;
    case u'h':
        return DateToken::Hour;
    case u'n':
        return DateToken::Minute;
    case u's':
        return DateToken::Second;
    case u'w':
        return DateToken::Weekday;
    case u'q':
        return DateToken::Quarter;
    default:
        return DateToken::Literal;
    }
}

// Works in two passes: the first cuts the pattern into runs of one letter and literals, the second
// decides which "m" runs are minutes, which needs the tokens on both sides.
QList<DateToken> TokenizeDatePattern(const QString& pattern) {
    QList<DateToken> tokens;
    const auto literal = [&](const QString& s) {
        // Neighbouring literal pieces are joined, so ordinary text between two fields becomes one
        // token.
        if (!tokens.isEmpty() && tokens.last().kind == DateToken::Literal)
            tokens.last().text += s;
        else
            tokens.append(DateToken{DateToken::Literal, 0, s});
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            // Without a closing quote, the rest of the pattern is literal.
            literal(pattern.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            // A backslash at the very end has nothing to protect and is dropped; the step of 2
            // then ends the loop.
            if (i + 1 < pattern.size()) literal(pattern.mid(i + 1, 1));
            i += 2;
            continue;
        }
        // Has to come before the single letters: otherwise the "m" of "am/pm" would be taken for a
        // month.
        if (const qsizetype length = HalfDayTokenLength(pattern, i)) {
            tokens.append(DateToken{DateToken::HalfDay, 0, pattern.mid(i, length)});
            i += length;
            continue;
        }
        const QChar letter = c.toLower();
        const DateToken::Kind kind = KindOfLetter(letter);
        if (kind == DateToken::Literal) {
            literal(QString(c));
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < pattern.size() && pattern[end].toLower() == letter)
            ++end;
        tokens.append({kind, static_cast<int>(end - i), {}});
        i = end;
    }

    // "m" and "mm" stand for minutes right after an hour or right before seconds.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // Literals between the fields are skipped. In "m/d/yyyy h:mm" the first "m" is followed by
        // a day and stays a month, while "mm" has the hour before it and becomes minutes. Three or
        // more letters ask for a month name and are never minutes.
        if (tokens[i].kind != DateToken::Month || tokens[i].width > 2) continue;
        qsizetype before = i - 1;
        while (before >= 0 && tokens[before].kind == DateToken::Literal)
            --before;
        qsizetype after = i + 1;
        while (after < tokens.size() && tokens[after].kind == DateToken::Literal)
            ++after;
        if ((before >= 0 && tokens[before].kind == DateToken::Hour) ||
            (after < tokens.size() && tokens[after].kind == DateToken::Second))
            tokens[i].kind = DateToken::Minute;
    }
    return tokens;
}

QString TwoDigits(int value) {
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// The names are compared trimmed and in lower case; a pattern that is no name is returned
// unchanged, blanks included.
QString NamedDatePattern(const QString& pattern) {
    const QString name = pattern.trimmed().toLower();
    if (name == QLatin1String("short date")) return QStringLiteral("m/d/yyyy");
    if (name == QLatin1String("long date")) return QStringLiteral("dddd, mmmm d, yyyy");
    if (name == QLatin1String("short time")) return QStringLiteral("hh:nn");
    if (name == QLatin1String("long time")) return QStringLiteral("h:nn:ss AM/PM");
    return pattern;
}

} // namespace

QString FormatDate(const Date& date, const QString& pattern) {
    // The program's own forms, written without the general pattern reader.
    if (pattern.compare(QLatin1String("mm/dd/yyyy"), Qt::CaseInsensitive) == 0 ||
        pattern.compare(QLatin1String("m/d/yyyy"), Qt::CaseInsensitive) == 0) {
        const QDate day = date.ToQDate();
        // The two accepted patterns differ in length, 10 characters against 8, so the size tells
        // them apart whatever their case.
        const bool padded = pattern.size() == 10;
        const auto part = [padded](int value) {
            return padded ? TwoDigits(value) : QString::number(value);
        };
        return part(day.month()) + QLatin1Char('/') + part(day.day()) + QLatin1Char('/') +
               QString::number(day.year()).rightJustified(4, QLatin1Char('0'));
    }
    // ShortDate calls back into FormatDate, but with explicit patterns that do not reach this
    // branch, so the calls end.
    if (pattern.trimmed().compare(QLatin1String("general date"), Qt::CaseInsensitive) == 0 ||
        pattern.isEmpty())
        return ShortDate(date);

    // The program formats with a handful of patterns, each read once.
    static QHash<QString, QList<DateToken>> readPatterns;
    auto known = readPatterns.constFind(pattern);
    if (known == readPatterns.constEnd())
        known = readPatterns.insert(pattern, TokenizeDatePattern(NamedDatePattern(pattern)));
    const QList<DateToken>& tokens = known.value();
    // Found out before anything is written, because the hour usually stands before the AM/PM token
    // that changes it.
    bool twelveHour = false;
    for (const DateToken& token : tokens)
        if (token.kind == DateToken::HalfDay) twelveHour = true;

    const QDate day = date.ToQDate();
    QString out;
    for (const DateToken& token : tokens) {
        const int w = token.width;
        switch (token.kind) {
        case DateToken::Literal:
            out += token.text;
            break;
        // One or two letters give the day number, three or four the weekday name, and longer runs
        // a whole date.
        case DateToken::Day:
            if (w == 1)
                out += QString::number(day.day());
            else if (w == 2)
                out += TwoDigits(day.day());
            else if (w == 3)
                out += QString::fromLatin1(WeekdayNames[date.Weekday() - 1]).left(3);
            else if (w == 4)
                out += QString::fromLatin1(WeekdayNames[date.Weekday() - 1]);
            else if (w == 5)
                out += FormatDate(date, QStringLiteral("m/d/yyyy"));
            else
                out += FormatDate(date, QStringLiteral("dddd, mmmm d, yyyy"));
            break;
        case DateToken::Month:
            if (w == 1)
                out += QString::number(day.month());
            else if (w == 2)
                out += TwoDigits(day.month());
            else if (w == 3)
                out += QString::fromLatin1(MonthNames[day.month() - 1]).left(3);
            else
                out += QString::fromLatin1(MonthNames[day.month() - 1]);
            break;
        // A single "y" is the day of the year, so February 1 gives 32; two or three letters give
        // the last two digits, 1905 as "05".
        case DateToken::Year:
            if (w == 1)
                out += QString::number(day.dayOfYear());
            else if (w <= 3)
                out += TwoDigits(day.year() % 100);
            else
                out += QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
            break;
        case DateToken::Hour: {
            int hour = date.Hour();
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
            out += w == 1 ? QString::number(hour) : TwoDigits(hour);
            break;
        }
        case DateToken::Minute:
            out += w == 1 ? QString::number(date.Minute()) : TwoDigits(date.Minute());
            break;
        case DateToken::Second:
            out += w == 1 ? QString::number(date.Second()) : TwoDigits(date.Second());
            break;
        case DateToken::Weekday:
            out += QString::number(date.Weekday());
            break;
        case DateToken::Quarter:
            // Months 1-3 give 1 and 4-6 give 2: for May, (5 - 1) / 3 + 1 = 2.
            out += QString::number((day.month() - 1) / 3 + 1);
            break;
        case DateToken::HalfDay: {
            // Written in the case of the pattern: "AM/PM" gives PM, "a/p" gives p.
            const int half = date.Hour() >= 12 ? 1 : 0;
            // Section 0 is the part before the slash, section 1 the part after it.
            out += token.text.section(QLatin1Char('/'), half, half);
            break;
        }
        }
    }
    return out;
}

// The blank that opens the time pattern is a literal token and separates the two parts. Serial
// 45296.5 gives "1/5/2024 12:00:00 PM", and 45296 gives just "1/5/2024".
QString ShortDate(const Date& date) {
    QString text = FormatDate(date, QStringLiteral("m/d/yyyy"));
    if (date.HasTime()) text += FormatDate(date, QStringLiteral(" h:nn:ss AM/PM"));
    return text;
}

} // namespace vb
