// Date values on the platform's day scale, the program's date texts read and
// written, and Format date patterns.

#include "platform/VbDate.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>

namespace {

using vb::Date;

// Serial counts days from 30 December 1899 as 0 and runs negative before it. Both ends of the
// range are checked, -657434 for 1 January 100 and 2958465 for 31 December 9999.
TEST(VbDate, TheDayScaleStartsAt30December1899) {
    EXPECT_EQ(Date().ToQDate(), QDate(1899, 12, 30));
    EXPECT_EQ(Date::FromYMD(1900, 1, 1).Serial(), 2);
    EXPECT_EQ(Date::FromYMD(2024, 1, 5).Serial(), 45296);
    EXPECT_EQ(Date::FromYMD(1899, 12, 29).Serial(), -1);
    EXPECT_EQ(Date::FromYMD(1753, 1, 1).Serial(), -53688);
    EXPECT_EQ(Date::FromYMD(1601, 1, 1).Serial(), -109205);
    EXPECT_EQ(Date::FromYMD(100, 1, 1).Serial(), -657434);
    EXPECT_EQ(Date::FromYMD(9999, 12, 31).Serial(), 2958465);
    EXPECT_EQ(Date::FromSerial(-657434).ToQDate(), QDate(100, 1, 1));
    EXPECT_EQ(Date::FromQDate(QDate(2024, 1, 5)), Date::FromYMD(2024, 1, 5));
    EXPECT_EQ(Date::Today().ToQDate(), QDate::currentDate());
}

// Months outside 1 to 12 carry into the year, and days are then counted on from the first of the
// month reached. Month 0 of 2024 is December 2023, and day 0 of March is the last day of February.
TEST(VbDate, MonthsAndDaysRollOverAsDateSerialDoes) {
    EXPECT_EQ(Date::FromYMD(2024, 13, 1).ToQDate(), QDate(2025, 1, 1));
    EXPECT_EQ(Date::FromYMD(2024, 0, 1).ToQDate(), QDate(2023, 12, 1));
    EXPECT_EQ(Date::FromYMD(2024, 3, 0).ToQDate(), QDate(2024, 2, 29));
    EXPECT_EQ(Date::FromYMD(2023, 2, 29).ToQDate(), QDate(2023, 3, 1));
    // Month 0 would be December 2023, so month -1 is November; day 31 is one past its end and
    // lands on 1 December.
    EXPECT_EQ(Date::FromYMD(2024, -1, 31).ToQDate(), QDate(2023, 12, 1));
    EXPECT_EQ(Date::FromYMD(2024, 1, 366).ToQDate(), QDate(2024, 12, 31));
    try {
        // Rolling over stops at the end of the calendar: this must raise, and reaching the next
        // line is the failure.
        Date::FromYMD(10000, 1, 1);
        ADD_FAILURE() << "a date after 9999 was made";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::ErrNo::InvalidArgument);
    }
}

TEST(VbDate, PartsWeekdayAndTimeOfDay) {
    const Date date = Date::FromYMDHMS(2024, 1, 5, 13, 5, 9); // a Friday
    EXPECT_EQ(date.Year(), 2024);
    EXPECT_EQ(date.Month(), 1);
    EXPECT_EQ(date.Day(), 5);
    // Sunday counts as 1, so a Friday is 6.
    EXPECT_EQ(date.Weekday(), 6);
    EXPECT_EQ(date.Hour(), 13);
    EXPECT_EQ(date.Minute(), 5);
    EXPECT_EQ(date.Second(), 9);
    EXPECT_TRUE(date.HasTime());
    EXPECT_FALSE(date.DateOnly().HasTime());
    EXPECT_EQ(date.DateOnly(), Date::FromYMD(2024, 1, 5));
    EXPECT_EQ(Date::FromYMD(2024, 1, 7).Weekday(), 1) << "Sunday is 1";
    EXPECT_EQ(Date::FromYMD(2024, 1, 6).Weekday(), 7) << "Saturday is 7";
    EXPECT_EQ(date.AddDays(30).ToQDateTime(), QDateTime(QDate(2024, 2, 4), QTime(13, 5, 9)));
    EXPECT_LT(Date::FromYMD(2024, 1, 5), date);
}

// Before day 0 the whole part picks the day and the size of the fraction gives the time, so a
// later hour on day -1 has a lower serial.
TEST(VbDate, DaysBeforeDayZeroCountTheirTimeForward) {
    // -1.25 is 12/29/1899 at 6 AM: the fraction counts forward from midnight.
    const Date date = Date::FromSerial(-1.25);
    EXPECT_EQ(date.ToQDate(), QDate(1899, 12, 29));
    EXPECT_EQ(date.Hour(), 6);
    EXPECT_EQ(Date::FromYMDHMS(1899, 12, 29, 6, 0, 0).Serial(), -1.25);
    // Plain addition would give 0.75. The day moves without the time: day -1 plus 2 is day 1, and
    // the quarter day makes it 1.25, still 6 AM.
    EXPECT_EQ(date.AddDays(2).Serial(), 1.25);
}

// Empty braces in the table leave expected as a default QDateTime, which is invalid, and the loop
// takes that as a text to be refused.
struct ParseCase {
    const char* text;
    QDateTime expected; // invalid when the text is no date
};

TEST(VbDate, TryParseDateReadsTheProgramsDateTexts) {
    const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    const auto at = [](int y, int m, int d, int h, int n, int s) {
        return QDateTime(QDate(y, m, d), QTime(h, n, s));
    };
    // The month leads unless a four-digit year or a month name shows another order, so 13/5/2024
    // is refused and not read day first. The two-digit years 00 to 29 fall in the 2000s and 30 to
    // 99 in the 1900s. One-digit and three-digit years, mixed separators, a bare serial and a time
    // without a date are refused.
    const ParseCase cases[] = {
        {"1/5/2024", day(2024, 1, 5)},
        {"01/05/2024", day(2024, 1, 5)},
        {"1-5-2024", day(2024, 1, 5)},
        {"  12/31/1899  ", day(1899, 12, 31)},
        {"1/5/24", day(2024, 1, 5)},
        {"1/5/29", day(2029, 1, 5)},
        {"1/5/30", day(1930, 1, 5)},
        {"1/5/99", day(1999, 1, 5)},
        {"1/5/00", day(2000, 1, 5)},
        {"2/29/2024", day(2024, 2, 29)},
        {"6/1/1850", day(1850, 6, 1)},
        {"1/1/0100", day(100, 1, 1)},
        {"January 1, 1900", day(1900, 1, 1)},
        {"jan 1 1900", day(1900, 1, 1)},
        {"SEPTEMBER 30, 2021", day(2021, 9, 30)},
        {"Dec 25, 99", day(1999, 12, 25)},
        {"5 January 2024", day(2024, 1, 5)},
        {"5-Jan-2024", day(2024, 1, 5)},
        {"2024-01-05", day(2024, 1, 5)},
        {"2024/1/5", day(2024, 1, 5)},
        {"1/1/1900 00:00:00", day(1900, 1, 1)},
        {"3/4/2020 1:05 PM", at(2020, 3, 4, 13, 5, 0)},
        {"3/4/2020 12:30:15 am", at(2020, 3, 4, 0, 30, 15)},
        {"3/4/2020 12 PM", at(2020, 3, 4, 12, 0, 0)},
        {"3/4/2020 23:59:59", at(2020, 3, 4, 23, 59, 59)},
        {"12/31/9999 23:59:59", at(9999, 12, 31, 23, 59, 59)},
        {"6/1/1850 06:00:00", at(1850, 6, 1, 6, 0, 0)},
        {"1/1/1900  7:05:09", at(1900, 1, 1, 7, 5, 9)},
        {"2/30/2021 00:00:00", {}},
        {"1/5/0050 00:00:00", {}},
        {"1/1/1900 24:00:00", {}},
        {"1/1/1900 00:60:00", {}},
        {"1/1/1900 00:00:5", {}},
        {"2024-01-05T13:05:00", at(2024, 1, 5, 13, 5, 0)},
        {"13/45/2001", {}},
        {"13/5/2024", {}},
        {"2/30/2021", {}},
        {"2/29/2023", {}},
        {"0/5/2024", {}},
        {"1/0/2024", {}},
        {"1/5/2", {}},
        {"1/5/024", {}},
        {"1/5/0050", {}},
        {"1/5-2024", {}},
        {"1/5", {}},
        {"", {}},
        {"   ", {}},
        {"abc", {}},
        {"45296", {}},
        {"Janu 5, 2024", {}},
        {"1/5/2024 25:00", {}},
        {"1/5/2024 13:00 PM", {}},
        {"1/5/2024 7", {}},
        {"1/5/2024 junk", {}},
        {"12:30", {}},
    };
    for (const ParseCase& c : cases) {
        // The value starts at a day that no row expects, so a refused text that still wrote to it
        // would show.
        Date date = Date::FromSerial(-7);
        const bool read = vb::TryParseDate(QString::fromLatin1(c.text), date);
        EXPECT_EQ(read, c.expected.isValid()) << c.text;
        // A wrong verdict is already reported above, so values are compared only when there are
        // two real dates.
        if (read && c.expected.isValid()) {
            EXPECT_EQ(date.ToQDateTime(), c.expected) << c.text;
        }
        if (!read) {
            EXPECT_EQ(date.Serial(), -7) << c.text << ": a failed read leaves the value";
        }
    }
}

TEST(VbDate, CDateRaisesTypeMismatchForAText) {
    EXPECT_EQ(vb::CDate(QStringLiteral("1/5/2024")), Date::FromYMD(2024, 1, 5));
    try {
        vb::CDate(QStringLiteral("next Tuesday"));
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::ErrNo::TypeMismatch);
    }
}

TEST(VbDate, FormatDateTokensIgnoreCase) {
    // Month 1 and minute 5 differ, so the output shows which of them mm was taken for.
    const Date date = Date::FromYMDHMS(2024, 1, 5, 13, 5, 9);
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // Next to an hour or seconds token mm means minutes, as in h:mm giving 13:05 and mm:ss giving
    // 05:09; elsewhere it is the month. An AM/PM or a/p marker moves the hour to the 12-hour
    // clock, so 13 becomes 1. A lone y is the day of the year, and quoted or backslashed letters
    // are copied as text.
    for (const Case& c : {
             Case{"mm/dd/yyyy", "01/05/2024"},
             Case{"MM/DD/YYYY", "01/05/2024"},
             Case{"m/d/yyyy", "1/5/2024"},
             Case{"M/D/YY", "1/5/24"},
             Case{"yyyy-mm-dd", "2024-01-05"},
             Case{"mmm d, yyyy", "Jan 5, 2024"},
             Case{"dddd, mmmm dd", "Friday, January 05"},
             Case{"ddd", "Fri"},
             Case{"hh:nn:ss", "13:05:09"},
             Case{"h:mm", "13:05"},
             Case{"h:mm:ss AM/PM", "1:05:09 PM"},
             Case{"hh:nn am/pm", "01:05 pm"},
             Case{"h a/p", "1 p"},
             Case{"mm:ss", "05:09"},
             Case{"\"Day\" y \\of yyyy", "Day 5 of 2024"},
             Case{"q", "1"},
             Case{"w", "6"},
             Case{"Short Date", "1/5/2024"},
         })
        EXPECT_EQ(vb::FormatDate(date, QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.expected))
            << c.pattern;
    // Midnight is hour 0, which the 12-hour clock writes as 12.
    EXPECT_EQ(vb::FormatDate(Date::FromYMD(2024, 1, 5), QStringLiteral("h:nn AM/PM")), "12:00 AM");
    EXPECT_EQ(vb::FormatDate(Date::FromYMD(100, 1, 1), QStringLiteral("mm/dd/yyyy")), "01/01/0100");
}

TEST(VbDate, ShortDateIsMonthDayYearWithATimeOnlyWhenThereIsOne) {
    EXPECT_EQ(vb::ShortDate(Date::FromYMD(2024, 1, 5)), "1/5/2024");
    EXPECT_EQ(vb::ShortDate(Date::FromYMD(1900, 1, 1)), "1/1/1900");
    EXPECT_EQ(vb::ShortDate(Date()), "12/30/1899");
    EXPECT_EQ(vb::ShortDate(Date::FromYMDHMS(2020, 3, 4, 13, 5, 0)), "3/4/2020 1:05:00 PM");
    EXPECT_EQ(vb::ShortDate(Date::FromYMDHMS(2020, 3, 4, 0, 0, 1)), "3/4/2020 12:00:01 AM");
    // What is written reads back as the same value.
    const Date withTime = Date::FromYMDHMS(1753, 1, 1, 23, 59, 59);
    // This serial is negative with a fraction, so writing and reading must agree on how time
    // counts before day 0.
    EXPECT_EQ(vb::CDate(vb::ShortDate(withTime)), withTime);
    // The parsing table above refuses a three-digit year such as 1/5/024, so the year 100 has to
    // be written in a form that CDate still accepts.
    EXPECT_EQ(vb::CDate(vb::ShortDate(Date::FromYMD(100, 1, 1))), Date::FromYMD(100, 1, 1));
}

} // namespace
