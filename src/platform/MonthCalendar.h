#pragma once
// The month calendar: a month of days to click, holding one date (Value)
// between 1/1/1753 and 12/31/9999. Weeks begin on Sunday; Week is the week of
// the year, January 1 always in week 1.
//
// The calendar refuses (error 380) a Value outside its range, and a Year,
// Month, Day or Week that would make a date that does not exist or lies
// outside the range: Month 2 on the 31st, Week 0 in the first week of January.
// Setting Week moves to the same weekday of that week.
//
// DateClick is raised when the user clicks a day (Value is already that day),
// DateDblClick when the user double-clicks one or presses Return on it.

#include "Control.h"
#include "VbDate.h"

#include <QCalendarWidget>

namespace vb {

class MonthCalendar : public QCalendarWidget, public Control {
    Q_OBJECT
public:
    MonthCalendar(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("MONTHVIEW"); }
    QWidget* Widget() override { return this; }

    static Date MinDate();
    static Date MaxDate();

    Date Value() const;
    void setValue(const Date& value);

    int Year() const { return selectedDate().year(); }
    void setYear(int year);
    int Month() const { return selectedDate().month(); }
    void setMonth(int month);
    int Day() const { return selectedDate().day(); }
    void setDay(int day);
    int Week() const;
    void setWeek(int week);

signals:
    void DateClick();
    void DateDblClick();

private:
    int WeekOf(QDate date) const;
    void SetDay(int year, int month, int day);
};

} // namespace vb
