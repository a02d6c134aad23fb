// The ISO text a Ledgerly stores for a date: written by hand for speed, it
// must give exactly the text the QString::arg formatting gave.

#include "platform/StoredValue.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The formatting the stored dates were first written with.
QString ArgIsoText(const vb::Date& date) {
    const double serial = date.Serial();
    const double whole = std::trunc(serial);
    const vb::Date day = vb::Date::FromSerial(whole);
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

TEST(StoredValue, IsoTextOfEdgeDates) {
    const struct {
        double serial;
        const char* text;
    } cases[] = {
        {2, "1900-01-01"},                                  // the empty date, 1/1/1900
        {0, "1899-12-30"},                                  // day 0
        {-657434, "0100-01-01"},                            // the first day
        {2958465, "9999-12-31"},                            // the last day
        {2958465 + 86399.0 / 86400, "9999-12-31 23:59:59"}, // its last second
        {43894 + 0.5, "2020-03-04 12:00:00"},
        {43894 + 1.0 / 86400, "2020-03-04 00:00:01"},
        {43894 + 0.4 / 86400, "2020-03-04"},     // under half a second: no time
        {43894 + 1 - 0.2 / 86400, "2020-03-04"}, // rounds to midnight: the same day, no time
        {-1.5, "1899-12-29 12:00:00"},           // before day 0 the time counts forward
        {-0.25, "1899-12-30 06:00:00"},
        {-36522 - 0.75, "1800-01-01 18:00:00"},
        {59, "1900-02-27"},
        {60, "1900-02-28"},
        {61, "1900-03-01"}, // no 2/29/1900
        {11017, "1930-02-28"},
    };
    for (const auto& c : cases) {
        const vb::Date date = vb::Date::FromSerial(c.serial);
        EXPECT_EQ(vb::IsoText(date), QLatin1String(c.text)) << c.serial;
        EXPECT_EQ(vb::IsoText(date), ArgIsoText(date)) << c.serial;
    }
}

TEST(StoredValue, IsoTextMatchesTheArgFormattingAcrossTheCalendarAndBeyond) {
    // Every few days of the calendar, each with a different time of day, and
    // day numbers beyond it, which no Ledgerly date has but which still format.
    for (double day = -657434; day <= 2958465; day += 97) {
        const double fraction = std::fmod(day * 0.618033, 1.0);
        for (const double serial : {day, day + fraction, day - fraction}) {
            const vb::Date date = vb::Date::FromSerial(serial);
            ASSERT_EQ(vb::IsoText(date), ArgIsoText(date)) << serial;
        }
    }
    for (const double serial : {-700000.0, -693594.0, -693596.5, 2958466.0, 3500000.25, 1e7})
        EXPECT_EQ(vb::IsoText(vb::Date::FromSerial(serial)),
                  ArgIsoText(vb::Date::FromSerial(serial)))
            << serial;
}

TEST(StoredValue, IsoTextReadsBackAsTheSameDate) {
    for (const double serial : {2.0, 0.0, -657434.0, 2958465.0, 43894.5, -1.5}) {
        vb::Date read;
        ASSERT_TRUE(vb::ParseIso(vb::IsoText(vb::Date::FromSerial(serial)), read)) << serial;
        EXPECT_EQ(read.Serial(), serial);
    }
}

} // namespace
