// The month calendar: its range, the refusals of its Year, Month, Day and
// Week, the week numbering, and the click events of its days.

#include "platform/MonthCalendar.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"

#include <functional>
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using tarnwick::test::ErrorOf;
using vb::Date;
using vb::MonthCalendar;

namespace {

Date Day(int year, int month, int day) {
    return Date::FromYMD(year, month, day);
}

} // namespace

// Both ends of the range, 1 January 1753 and 31 December 9999, are themselves allowed; the day
// before the first is refused with error 380.
TEST(MonthCalendarTest, ValueTakesWholeDaysWithinItsRangeAndRefusesOthers) {
    MonthCalendar calendar(nullptr, QStringLiteral("calCalendar"));
    calendar.setValue(Day(1753, 1, 1));
    EXPECT_EQ(calendar.Value(), Day(1753, 1, 1));
    calendar.setValue(Day(9999, 12, 31));
    EXPECT_EQ(calendar.Value(), Day(9999, 12, 31));

    EXPECT_EQ(ErrorOf([&] { calendar.setValue(Day(1752, 12, 31)); }), 380);
    EXPECT_EQ(calendar.Value(), Day(9999, 12, 31)) << "a refused value leaves the date";

    calendar.setValue(Date::FromYMDHMS(2024, 3, 5, 13, 30, 0));
    EXPECT_EQ(calendar.Value(), Day(2024, 3, 5)) << "the time of day is dropped";
    EXPECT_EQ(calendar.yearShown(), 2024);
    EXPECT_EQ(calendar.monthShown(), 3) << "the month of the new date is the one shown";
}

TEST(MonthCalendarTest, RefusesAPartThatMakesNoDayOfItsRange) {
    // Each case starts from a valid date and sets one part through a function, so that a single
    // loop can try setters for the month, year, day and week.
    struct Case {
        const char* what;
        Date from;
        std::function<void(MonthCalendar&)> set;
    };
    // A part that does not fit is refused, never adjusted: 31 January with month 2 does not become
    // 29 February. Week 0 is refused even where its day lies within the range, as from 1 January
    // 2024, which would lead to 25 December 2023.
    const Case cases[] = {
        {"February on the 31st", Day(2024, 1, 31), [](MonthCalendar& c) { c.setMonth(2); }},
        {"April on the 31st", Day(2024, 3, 31), [](MonthCalendar& c) { c.setMonth(4); }},
        {"month 13", Day(2024, 3, 15), [](MonthCalendar& c) { c.setMonth(13); }},
        {"month 0", Day(2024, 3, 15), [](MonthCalendar& c) { c.setMonth(0); }},
        {"a year without February 29", Day(2024, 2, 29), [](MonthCalendar& c) { c.setYear(2023); }},
        {"a year before the range", Day(1753, 6, 1), [](MonthCalendar& c) { c.setYear(1752); }},
        {"a year after the range", Day(9999, 6, 1), [](MonthCalendar& c) { c.setYear(10000); }},
        {"day 31 of April", Day(2024, 4, 10), [](MonthCalendar& c) { c.setDay(31); }},
        {"week 0, before the first week", Day(2024, 1, 1), [](MonthCalendar& c) { c.setWeek(0); }},
        {"a week after the year's last", Day(2024, 12, 31),
         [](MonthCalendar& c) { c.setWeek(54); }},
        {"a week before the range", Day(1753, 1, 3), [](MonthCalendar& c) { c.setWeek(0); }},
    };
    MonthCalendar calendar(nullptr, QStringLiteral("calCalendar"));
    for (const Case& refused : cases) {
        // The calendar is shared by all cases, so each one sets its own starting date first.
        calendar.setValue(refused.from);
        EXPECT_EQ(ErrorOf([&] { refused.set(calendar); }), 380) << refused.what;
        EXPECT_EQ(calendar.Value(), refused.from) << refused.what << ": the date stays";
    }
}

TEST(MonthCalendarTest, PartsThatMakeADayMoveToIt) {
    MonthCalendar calendar(nullptr, QStringLiteral("calCalendar"));
    calendar.setValue(Day(2024, 1, 15));
    // Each part is set on the date left by the step before, so the order matters: day 31 is
    // accepted because the month is December by then.
    calendar.setMonth(12);
    EXPECT_EQ(calendar.Value(), Day(2024, 12, 15));
    calendar.setYear(2023);
    EXPECT_EQ(calendar.Value(), Day(2023, 12, 15));
    calendar.setDay(31);
    EXPECT_EQ(calendar.Value(), Day(2023, 12, 31));
    EXPECT_EQ(calendar.Year(), 2023);
    EXPECT_EQ(calendar.Month(), 12);
    EXPECT_EQ(calendar.Day(), 31);
}

// The week is (day of the year - 1 + weekday of 1 January, Sunday being 0) / 7 + 1, in whole
// numbers. For 31 December 2022, in a year that begins on a Saturday, that is (364 + 6) / 7 + 1 =
// 53. For 31 December 2028, one leap day more, it is 371 / 7 + 1 = 54.
TEST(MonthCalendarTest, WeeksBeginOnSundayWithJanuaryFirstInWeekOne) {
    struct Case {
        Date day;
        int week;
    };
    const Case cases[] = {
        {Day(2024, 1, 1), 1},    // a Monday
        {Day(2024, 1, 6), 1},    // the Saturday after it
        {Day(2024, 1, 7), 2},    // the first Sunday
        {Day(2023, 1, 1), 1},    // a Sunday
        {Day(2023, 1, 7), 1},    //
        {Day(2023, 1, 8), 2},    //
        {Day(2022, 1, 1), 1},    // a Saturday: week 1 is one day long
        {Day(2022, 1, 2), 2},    //
        {Day(2022, 12, 31), 53}, //
        {Day(2028, 12, 31), 54}, // a leap year that begins on a Saturday
    };
    MonthCalendar calendar(nullptr, QStringLiteral("calCalendar"));
    for (const Case& c : cases) {
        calendar.setValue(c.day);
        EXPECT_EQ(calendar.Week(), c.week) << vb::ShortDate(c.day).toStdString();
    }
}

TEST(MonthCalendarTest, SettingTheWeekKeepsTheWeekday) {
    MonthCalendar calendar(nullptr, QStringLiteral("calCalendar"));
    calendar.setValue(Day(2024, 1, 10)); // Wednesday of week 2
    // The date moves by whole weeks: one back from the 10th to the 3rd, then two forward to the
    // 17th.
    calendar.setWeek(1);
    EXPECT_EQ(calendar.Value(), Day(2024, 1, 3));
    calendar.setWeek(3);
    EXPECT_EQ(calendar.Value(), Day(2024, 1, 17));

    // Week 1 of 2025 holds 1 January, a Wednesday, and so starts on Sunday 29 December 2024.
    // Setting the week may therefore change the year as well, unlike week 0, which is refused.
    calendar.setValue(Day(2025, 1, 5)); // Sunday of week 2; week 1 began in December
    calendar.setWeek(1);
    EXPECT_EQ(calendar.Value(), Day(2024, 12, 29));
}

namespace {

// The cell of a day of the month shown (the 15th appears once in any month's grid).
QPoint CellOfDay(MonthCalendar& calendar, int day, QTableView*& view) {
    // The view is handed back too, because the point is in the coordinates of its viewport and the
    // clicks must be sent there. It is null if the calendar has no table view.
    view = calendar.findChild<QTableView*>();
    if (!view) return {};
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // The first cell with the number wins, and the grid also shows days of the
            // neighbouring months. A low or high day could thus be found in the wrong month.
            if (model->data(index).toString() == QString::number(day))
                return view->visualRect(index).center();
        }
    // A day that is not found gives the point 0, 0, which a caller cannot tell from a real
    // position.
    return {};
}

} // namespace

TEST(MonthCalendarTest, AClickPicksTheDayAndADoubleClickOrReturnAccepts) {
    MonthCalendar calendar(nullptr, QStringLiteral("calCalendar"));
    calendar.resize(400, 300);
    // The starting date puts March 2024 on view and differs from the 15th, so the click has to
    // change the value.
    calendar.setValue(Day(2024, 3, 5));
    calendar.show();
    // The window must be on screen before CellOfDay asks for the cell's rectangle, which depends
    // on the layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    // The spies are made after the date is set, so they count only what the mouse and the keys
    // cause.
    QSignalSpy clicks(&calendar, &MonthCalendar::DateClick);
    QSignalSpy doubleClicks(&calendar, &MonthCalendar::DateDblClick);

    QTableView* view = nullptr;
    const QPoint cell = CellOfDay(calendar, 15, view);
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(calendar.Value(), Day(2024, 3, 15))
        << "the clicked day is the value when Click comes";
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(doubleClicks.count(), 0);

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(calendar.Value(), Day(2024, 3, 15));

    // The arrow key moves the date on from the 15th to the 16th, and Return accepts it through the
    // same signal as a double click, which brings the count to 2.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(calendar.Value(), Day(2024, 3, 16));
    EXPECT_EQ(doubleClicks.count(), 2);
}
