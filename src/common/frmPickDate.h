#pragma once
// The date picker: a modal calendar window through which the user picks a
// date for a date box (GetCalandarDate shows it, reads the calendar's date
// once it is hidden, and unloads it).
//
// The buttons move the date by a day, a week or a month, or to today; with
// Quick Exit ticked every such move also accepts the date. OK and a double
// click accept; Cancel (also Escape and the close box) leaves 1/1/1900 in the
// calendar, which the caller refuses. Quick Exit is kept in QUORVEN.INI in
// the Windows folder through its tag.

#include "platform/Form.h"

namespace vb {
class CheckBox;
class CommandButton;
class MonthCalendar;
} // namespace vb

// The date of the last OK as M/D/YYYY; "" after Cancel.
extern QString PickedDate;

class frmPickDate : public vb::Form {
    Q_OBJECT
public:
    frmPickDate();

    vb::MonthCalendar* calCalendar;
    vb::CommandButton* cmdLastMonth;
    vb::CommandButton* cmdLastWeek;
    vb::CommandButton* cmdYesterDay;
    vb::CommandButton* cmdToday;
    vb::CommandButton* cmdTomorrow;
    vb::CommandButton* cmdNextWeek;
    vb::CommandButton* cmdNextMonth;
    vb::CheckBox* ckbQuickExit;
    vb::CommandButton* cmdCancel;
    vb::CommandButton* cmdOK;

    // Presses OK when Quick Exit is ticked.
    void CheckExit();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdToday_Click();
    void cmdYesterDay_Click();
    void cmdTomorrow_Click();
    void cmdNextWeek_Click();
    void cmdLastWeek_Click();
    void cmdLastMonth_Click();
    void cmdNextMonth_Click();
    // Moves the date by whole days; a move past the calendar's range leaves it.
    void MoveDays(int days);
};
