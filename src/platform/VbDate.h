#pragma once
// A date as the platform holds it: a day number, day 0 = 12/30/1899, day 2 =
// 1/1/1900, with the time of day as the fraction. Days before day 0 are
// negative; their fraction still counts forward from midnight (-1.25 is
// 12/29/1899 6:00 AM). The calendar is the Gregorian one, from 1/1/100 to 12/31/9999.
//
// The program's date texts are month, day, year (M/D/YYYY), with "/" as
// separator and "." as decimal point, whatever the host's locale.

#include <compare>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vb {

class Date {
public:
    // Day 0: 12/30/1899, midnight.
    Date() = default;

    static Date FromSerial(double serial) { return Date(serial); }
    // The day of a year, month and day, which roll over as DateSerial's do:
    // month 13 is January of the next year, day 0 the last day of the month
    // before. The year is taken as written. 5 when the result lies outside the calendar.
    static Date FromYMD(int year, int month, int day);
    // The date with a time of day (hours 0-23).
    static Date FromYMDHMS(int year, int month, int day, int hour, int minute, int second);
    static Date FromQDate(QDate date);
    static Date FromQDateTime(const QDateTime& dateTime);
    static Date Today();
    static Date Now();

    double Serial() const { return serial_; }
    int Year() const;
    int Month() const;
    int Day() const;
    // 1 = Sunday ... 7 = Saturday.
    int Weekday() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    bool HasTime() const;
    // The same day at midnight.
    Date DateOnly() const;
    Date AddDays(int days) const;

    QDate ToQDate() const;
    QDateTime ToQDateTime() const;

    auto operator<=>(const Date&) const = default;

private:
    explicit Date(double serial) : serial_(serial) {}
    double serial_ = 0;
};

// Reads one of the program's date texts: month, day and year separated by
// "/" or "-" (month and day of one or two digits, the year of four digits or
// of two: 00-29 is 2000-2029, 30-99 is 1930-1999); a month name, full or of
// three letters in any case, before the day ("January 1, 1900") or after it
// ("1 January 1900", "1-Jan-1900"); the ISO order "2024-01-05". A time of day
// may follow ("1/1/1900 00:00:00", "3/4/2020 1:05 PM"). Blanks around the
// text are ignored. False when the text names no day of the calendar.
bool TryParseDate(const QString& text, Date& out);

// The date of a text as TryParseDate reads it; 13 (type mismatch) when it is not a date.
Date CDate(const QString& text);

// DateDiff in days: the calendar days from one date to another (midnights
// crossed), negative when `to` lies before `from`; times of day do not count.
int DaysFrom(const Date& from, const Date& to);

// A date through a Format pattern. Tokens, without regard to case: d, dd
// (day), ddd, dddd (weekday name), ddddd (short date), m, mm (month, or
// minutes right after an hour or before seconds), mmm, mmmm (month name), y
// (day of the year), yy, yyyy, h, hh, n, nn (minutes), s, ss, w (weekday),
// q (quarter), AM/PM, am/pm, A/P, a/p (a 12-hour clock). Quoted text and "\x"
// are literal, as is everything else. "Short Date" and "General Date" name
// the program's short forms.
QString FormatDate(const Date& date, const QString& pattern);

// The program's short date M/D/YYYY, followed by " h:mm:ss AM" or " PM" only
// when the date holds a time of day.
QString ShortDate(const Date& date);

} // namespace vb
