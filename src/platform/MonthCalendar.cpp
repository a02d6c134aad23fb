/*
 * Gives Qt's calendar widget a bounded date, read and set whole or by part. The widget's selected
 * date holds the value. The part setters derive a new date from it and pass that to setValue, and
 * a refused date raises before the selection changes.
 */
#include "MonthCalendar.h"

#include "VbError.h"

namespace vb {

namespace {
QDate Earliest() {
    return {1753, 1, 1};
}
QDate Latest() {
    return {9999, 12, 31};
}
} // namespace

MonthCalendar::MonthCalendar(QWidget* parent, const QString& name) : QCalendarWidget(parent) {
    setObjectName(name);
    setFirstDayOfWeek(Qt::Sunday);
    // The week numbers Qt would show are ISO ones, which Week is not.
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setMinimumDate(Earliest());
    setMaximumDate(Latest());
    setSelectedDate(QDate::currentDate());
    // Qt emits these two for user actions only, so setValue raises neither event.
    connect(this, &QCalendarWidget::clicked, this, &MonthCalendar::DateClick);
    connect(this, &QCalendarWidget::activated, this, &MonthCalendar::DateDblClick);
}

Date MonthCalendar::MinDate() {
    return Date::FromQDate(Earliest());
}
Date MonthCalendar::MaxDate() {
    return Date::FromQDate(Latest());
}

Date MonthCalendar::Value() const {
    return Date::FromQDate(selectedDate());
}

void MonthCalendar::setValue(const Date& value) {
    const Date day = value.DateOnly();
    if (day < MinDate() || day > MaxDate()) Raise(ErrNo::InvalidPropertyValue);
    setSelectedDate(day.ToQDate());
    setCurrentPage(Year(), Month());
}

void MonthCalendar::SetDay(int year, int month, int day) {
    const QDate date(year, month, day);
    // A day the month lacks is refused, not clamped: setYear(2023) from 29 February 2024 raises.
    if (!date.isValid() || date < Earliest() || date > Latest()) Raise(ErrNo::InvalidPropertyValue);
    setValue(Date::FromQDate(date));
}

void MonthCalendar::setYear(int year) {
    SetDay(year, Month(), Day());
}
void MonthCalendar::setMonth(int month) {
    if (month < 1 || month > 12) Raise(ErrNo::InvalidPropertyValue);
    SetDay(Year(), month, Day());
}
void MonthCalendar::setDay(int day) {
    SetDay(Year(), Month(), day);
}

int MonthCalendar::WeekOf(QDate date) const {
    // Week 1 runs from the week's first day on or before January 1.
    const QDate january1(date.year(), 1, 1);
    // Days of week 1 before January 1: 2025 begins on a Wednesday, so (3 - 7 + 7) % 7 = 3, which
    // puts January 4 in week 1 (6 / 7 + 1) and January 5 in week 2 (7 / 7 + 1).
    const int lead = (january1.dayOfWeek() - firstDayOfWeek() + 7) % 7;
    return (date.dayOfYear() - 1 + lead) / 7 + 1;
}

int MonthCalendar::Week() const {
    return WeekOf(selectedDate());
}

void MonthCalendar::setWeek(int week) {
    const QDate current = selectedDate();
    const int weeksInYear = WeekOf(QDate(current.year(), 12, 31));
    if (week < 1 || week > weeksInYear) Raise(ErrNo::InvalidPropertyValue);
    // May cross into the neighbouring year: week 1 from Monday 6 January 2025 lands on 30 December
    // 2024, hence the range check.
    const QDate moved = current.addDays(7LL * (week - Week()));
    if (moved < Earliest() || moved > Latest()) Raise(ErrNo::InvalidPropertyValue);
    setValue(Date::FromQDate(moved));
}

} // namespace vb
