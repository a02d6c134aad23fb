/*
 * Shows a calendar and turns button presses into date moves, each of which ends in CheckExit, so
 * that Quick Exit can accept the new date at once. Day moves use plain date arithmetic, while week
 * and month moves first set the calendar's own week, month or year and fall back to arithmetic or
 * a month's end when it refuses the value. OK and Cancel put their result in the calendar and in
 * PickedDate, then hide the window. The Quick Exit box is loaded with the window and saved when it
 * unloads.
 */
#include "frmPickDate.h"

#include "ErrReport.h"
#include "modCommon.h"
#include "modDate.h"
#include "modSettings.h"
#include "platform/Buttons.h"
#include "platform/MonthCalendar.h"
#include "platform/Runtime.h"
#include "platform/Skin.h"
#include "platform/Twips.h"
#include "TagIni.h"

#include <QShortcut>

// Global, so it outlives the window and keeps its value until the next OK or Cancel.
QString PickedDate;

namespace {
constexpr double ClientWidth = 11175;
constexpr double ClientHeight = 8295;
} // namespace

frmPickDate::frmPickDate()
    : vb::Form(QStringLiteral("frmPickDate")),
      calCalendar(new vb::MonthCalendar(Client(), QStringLiteral("calCalendar"))),
      cmdLastMonth(new vb::CommandButton(Client(), QStringLiteral("cmdLastMonth"),
                                         QStringLiteral("Prev &Month"))),
      cmdLastWeek(new vb::CommandButton(Client(), QStringLiteral("cmdLastWeek"),
                                        QStringLiteral("Prev &Week"))),
      cmdYesterDay(new vb::CommandButton(Client(), QStringLiteral("cmdYesterDay"),
                                         QStringLiteral("Prev &Day"))),
      cmdToday(
          new vb::CommandButton(Client(), QStringLiteral("cmdToday"), QStringLiteral("Tod&ay"))),
      cmdTomorrow(new vb::CommandButton(Client(), QStringLiteral("cmdTomorrow"),
                                        QStringLiteral("Next Da&y"))),
      cmdNextWeek(new vb::CommandButton(Client(), QStringLiteral("cmdNextWeek"),
                                        QStringLiteral("Next Wee&k"))),
      cmdNextMonth(new vb::CommandButton(Client(), QStringLiteral("cmdNextMonth"),
                                         QStringLiteral("Next Mont&h"))),
      ckbQuickExit(
          new vb::CheckBox(Client(), QStringLiteral("ckbQuickExit"), QStringLiteral("Quick Exit"))),
      cmdCancel(
          new vb::CommandButton(Client(), QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"))),
      cmdOK(new vb::CommandButton(Client(), QStringLiteral("cmdOK"), QStringLiteral("&OK"))) {
    SetClientSize(ClientWidth, ClientHeight);
    vb::PlaceTwips(calCalendar, 120, 120, 10890, 6660);
    vb::PlaceTwips(cmdLastMonth, 120, 6840, 1455, 495);
    vb::PlaceTwips(cmdLastWeek, 1800, 6840, 1335, 495);
    vb::PlaceTwips(cmdYesterDay, 3360, 6840, 1335, 495);
    vb::PlaceTwips(cmdToday, 4920, 6840, 1335, 495);
    vb::PlaceTwips(cmdTomorrow, 6480, 6840, 1335, 495);
    vb::PlaceTwips(cmdNextWeek, 8040, 6840, 1335, 495);
    vb::PlaceTwips(cmdNextMonth, 9550, 6840, 1455, 495);
    vb::PlaceTwips(ckbQuickExit, 120, 7680, 1275, 255);
    vb::PlaceTwips(cmdCancel, 8280, 7680, 1335, 495);
    vb::PlaceTwips(cmdOK, 9720, 7680, 1335, 495);
    // The default "0" leaves the box clear until a value has been saved. The tag must be set
    // before Form_Load reads it.
    ckbQuickExit->Tag = QStringLiteral("<WINDIR>QUORVEN.INI[PREFERENCES]QUICKEXIT|0");

    vb::OnEvent(cmdOK, &vb::CommandButton::Click, this, [this] { cmdOK_Click(); });
    vb::OnEvent(cmdCancel, &vb::CommandButton::Click, this, [this] { cmdCancel_Click(); });
    vb::OnEvent(cmdToday, &vb::CommandButton::Click, this, [this] { cmdToday_Click(); });
    vb::OnEvent(cmdYesterDay, &vb::CommandButton::Click, this, [this] { cmdYesterDay_Click(); });
    vb::OnEvent(cmdTomorrow, &vb::CommandButton::Click, this, [this] { cmdTomorrow_Click(); });
    vb::OnEvent(cmdNextWeek, &vb::CommandButton::Click, this, [this] { cmdNextWeek_Click(); });
    vb::OnEvent(cmdLastWeek, &vb::CommandButton::Click, this, [this] { cmdLastWeek_Click(); });
    vb::OnEvent(cmdLastMonth, &vb::CommandButton::Click, this, [this] { cmdLastMonth_Click(); });
    vb::OnEvent(cmdNextMonth, &vb::CommandButton::Click, this, [this] { cmdNextMonth_Click(); });
    // A single click only moves the focus to OK and does not call CheckExit, so even with Quick
    // Exit ticked the user can still click another day.
    vb::OnEvent(calCalendar, &vb::MonthCalendar::DateClick, this, [this] { cmdOK->SetFocus(); });
    vb::OnEvent(calCalendar, &vb::MonthCalendar::DateDblClick, this, [this] { cmdOK_Click(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdCancel, &QAbstractButton::click);
}

void frmPickDate::Form_Load() {
    vb::Skin skin;
    skin.LoadSkin(vb::Skin::ProgramSkinFile());
    skin.ApplyWindow(this);
    FormTopLeft(*this);
    ErrTagReadBkBoxTag(*ckbQuickExit);
}

void frmPickDate::Form_QueryUnload(int& cancel, int unloadMode) {
    // The close box is Cancel: the window hides and the caller unloads it.
    if (unloadMode == vb::vbFormControlMenu) {
        // Refusing the unload keeps the calendar alive, so that the caller can still read the date
        // that Cancel puts there.
        cancel = 1;
        cmdCancel_Click();
    }
}

void frmPickDate::Form_Unload(int&) {
    // Saved at unload and not in cmdOK_Click, so a changed tick is kept after Cancel too.
    TagWriteBkBoxTag(*ckbQuickExit);
    SaveFormPosition(*this);
}

void frmPickDate::CheckExit() {
    // Only 1, ticked, counts; a grey box, 2, does not accept the date.
    if (ckbQuickExit->Value() == 1) cmdOK_Click();
}

void frmPickDate::cmdOK_Click() {
    PickedDate = vb::ShortDate(calCalendar->Value());
    Hide();
}

void frmPickDate::cmdCancel_Click() {
    // Both results are set before Hide, because hiding lets the waiting caller go on and read
    // them.
    calCalendar->setValue(vb::Date::FromYMD(1900, 1, 1));
    PickedDate.clear();
    Hide();
}

void frmPickDate::cmdToday_Click() {
    const QString today =
        FixDateYear(vb::FormatDate(vb::Date::Today(), QStringLiteral("mm/dd/yyyy")));
    // The date is set from text, so that the year is the one FixDateYear settles on.
    calCalendar->setValue(vb::CDate(today));
    CheckExit();
}

void frmPickDate::MoveDays(int days) {
    // addDays crosses the ends of months and years: 1/3/2023 less 7 days is 12/27/2022. The range
    // is tested before the calendar is touched, so a move too far changes nothing and raises no
    // error.
    const QDate moved =
        QDate(calCalendar->Year(), calCalendar->Month(), calCalendar->Day()).addDays(days);
    const vb::Date day = vb::Date::FromQDate(moved);
    if (day < vb::MonthCalendar::MinDate() || day > vb::MonthCalendar::MaxDate()) return;
    calCalendar->setValue(day);
}

void frmPickDate::cmdYesterDay_Click() {
    MoveDays(-1);
    CheckExit();
}

void frmPickDate::cmdTomorrow_Click() {
    MoveDays(1);
    CheckExit();
}

void frmPickDate::cmdNextWeek_Click() {
    MoveDays(7);
    CheckExit();
}

void frmPickDate::cmdLastWeek_Click() {
    ErrContext = QStringLiteral("CmdLastSeek_Click");
    vb::Trapped(
        [this](const vb::VbError& error) {
            // The first week of January has no week before it in its year:
            // the same weekday a week back, in the year before.
            if (error.number() == vb::ErrNo::InvalidPropertyValue) {
                // The handler makes the whole move itself, CheckExit included, since Leave gives
                // up the remaining steps of the body. Any other error leaves the date alone
                // without a message.
                MoveDays(-7);
                CheckExit();
            }
            return static_cast<int>(vb::Leave);
        },
        [&](vb::Trap& trap) {
            // In week 1 this asks for week 0, which the calendar refuses; the handler then steps
            // back over the year's end.
            trap.run([&] { calCalendar->setWeek(calCalendar->Week() - 1); });
            trap.run([&] { CheckExit(); });
        });
}

void frmPickDate::cmdLastMonth_Click() {
    ErrContext = QStringLiteral("cmdlastmonth_Click");
    auto report = Reporter();
    vb::Trapped(
        [this, report](const vb::VbError& error) {
            // The day does not exist in the month before (the 31st, February's
            // 29th): the last day of that month.
            if (error.number() == vb::ErrNo::InvalidPropertyValue) {
                const vb::Date value = calCalendar->Value();
                // Day 0 of a month is the last day of the one before: from 3/31/2023, day 0 of
                // month 3 is 2/28/2023. This counts on the refused setMonth having left the
                // calendar's date unchanged. In January month 1 with day 0 gives December 31 of
                // the year before, hence the test against the first date allowed.
                const vb::Date lastOfPrevious = vb::Date::FromYMD(value.Year(), value.Month(), 0);
                if (lastOfPrevious >= vb::MonthCalendar::MinDate())
                    calCalendar->setValue(lastOfPrevious);
                CheckExit();
                return static_cast<int>(vb::Leave);
            }
            return report(error);
        },
        [&](vb::Trap& trap) {
            if (calCalendar->Month() == 1) {
                // January steps back through the year: 1/31/2023 goes by 1/31/2022 to 12/31/2022.
                // January and December both have 31 days, so the day itself exists at each step.
                trap.run([&] { calCalendar->setYear(calCalendar->Year() - 1); });
                trap.run([&] { calCalendar->setMonth(12); });
            } else {
                trap.run([&] { calCalendar->setMonth(calCalendar->Month() - 1); });
            }
            trap.run([&] { CheckExit(); });
        });
}

void frmPickDate::cmdNextMonth_Click() {
    ErrContext = QStringLiteral("cmdnextmonth_Click");
    auto report = Reporter();
    vb::Trapped(
        [this, report](const vb::VbError& error) {
            // The day does not exist in the next month: 28 days on.
            if (error.number() == vb::ErrNo::InvalidPropertyValue) {
                // The refused day is 29, 30 or 31, so 28 days on lands in the next month and never
                // beyond it: 1/31/2023 becomes 2/28/2023. It need not be that month's last day:
                // 3/31 becomes 4/28.
                MoveDays(28);
                CheckExit();
                return static_cast<int>(vb::Leave);
            }
            return report(error);
        },
        [&](vb::Trap& trap) {
            if (calCalendar->Month() == 12) {
                // December mirrors January above: the year goes first, then the month, and the day
                // fits both months.
                trap.run([&] { calCalendar->setYear(calCalendar->Year() + 1); });
                trap.run([&] { calCalendar->setMonth(1); });
            } else {
                trap.run([&] { calCalendar->setMonth(calCalendar->Month() + 1); });
            }
            trap.run([&] { CheckExit(); });
        });
}
