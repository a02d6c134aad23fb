// The date picker: what each button does to the calendar's date (the month
// and week moves at the ends of months and years included), Quick Exit and
// its INI value, OK, Cancel, the close box, and the clicks on a day.

#include "common/frmPickDate.h"
#include "common/ErrReport.h"
#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/MonthCalendar.h"
#include "support/TestDrive.h"

#include <QCoreApplication>
#include <QTableView>
#include <QTest>

using tarnwick::test::DriveTest;
using vb::Date;

namespace {

// Clicks and types its way through the date picker and checks two results side by side: the
// calendar's value and PickedDate, the string the caller reads. A move changes the calendar alone;
// OK, a double click or a move under Quick Exit also stores the short date in PickedDate and hides
// the form. Cancel, the close box and Escape hide it and put the calendar on 1/1/1900. The form
// stays loaded until Unload, so a test can show it again. Quick Exit is read from its INI value on
// loading and written back on unloading, so a test sets it before the first Get.
Date Day(int year, int month, int day) {
    return Date::FromYMD(year, month, day);
}

// Dates are compared as text so that a failed check prints them in readable form.
std::string Text(const Date& date) {
    return vb::ShortDate(date).toStdString();
}

class frmPickDateTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        QDir(drive_.path()).mkpath(QStringLiteral("Appraise"));
        IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
        // A marker that is neither a date nor the empty string Cancel leaves, so a PickedDate
        // nobody wrote can be told from both.
        PickedDate = QStringLiteral("untouched");
    }
    // The picker, loaded and shown (modeless) on a date.
    frmPickDate& PickerOn(const Date& date) {
        frmPickDate& picker = vb::Forms::Get<frmPickDate>();
        picker.calCalendar->setValue(date);
        // A modeless Show returns at once, which lets the test click for itself without a dialog
        // script.
        picker.Show();
        return picker;
    }
    void SetQuickExit(const char* value) const {
        WriteFile(QStringLiteral("WINDOWS/QUORVEN.INI"),
                  QByteArray("[PREFERENCES]\r\nQUICKEXIT=") + value + "\r\n");
    }
    // Returns what stands between the key and the carriage return: "QUICKEXIT=1" gives "1", the 10
    // being the length of the key with its equals sign. Without the key the result is a null
    // string, which matches neither "0" nor "1".
    QString QuickExitInIni() const {
        const QString text = QString::fromLatin1(ReadFile(QStringLiteral("WINDOWS/QUORVEN.INI")));
        const qsizetype at = text.indexOf(QStringLiteral("QUICKEXIT="));
        return at < 0 ? QString() : text.mid(at + 10).section(QLatin1Char('\r'), 0, 0);
    }
};

enum class Button { LastMonth, NextMonth, LastWeek, NextWeek, Yesterday, Tomorrow };

// The case table names buttons by enum because it is built before the form is fetched; the
// pointers belong to a loaded picker and are looked up here.
vb::CommandButton* ButtonOf(frmPickDate& picker, Button button) {
    switch (button) {
    case Button::LastMonth:
        return picker.cmdLastMonth;
    case Button::NextMonth:
        return picker.cmdNextMonth;
    case Button::LastWeek:
        return picker.cmdLastWeek;
    case Button::NextWeek:
        return picker.cmdNextWeek;
    case Button::Yesterday:
        return picker.cmdYesterDay;
    case Button::Tomorrow:
        return picker.cmdTomorrow;
    }
    return nullptr;
}

} // namespace

TEST_F(frmPickDateTest, TheButtonsMoveTheDateAndTheWindowStaysWithoutQuickExit) {
    struct Case {
        const char* what;
        Button button;
        Date from;
        Date to;
    };
    // The month buttons differ when the target month lacks the day. Prev Month takes that month's
    // last day, so March 31, 2024 gives February 29. Next Month lands on the 28th in the cases
    // here: January 31, 2024 gives February 28 despite the leap year, and May 31 gives June 28,
    // not 30. The last five cases would leave the calendar's range: January 3, 1753 less 7 days
    // falls in 1752, and December 28, 9999 plus 7 days in the year 10000.
    const Case cases[] = {
        {"Prev Month, mid-month", Button::LastMonth, Day(2024, 5, 15), Day(2024, 4, 15)},
        {"Prev Month into the year before", Button::LastMonth, Day(2024, 1, 15), Day(2023, 12, 15)},
        {"Prev Month from January 31", Button::LastMonth, Day(2024, 1, 31), Day(2023, 12, 31)},
        {"Prev Month from March 31, leap year", Button::LastMonth, Day(2024, 3, 31),
         Day(2024, 2, 29)},
        {"Prev Month from March 31", Button::LastMonth, Day(2023, 3, 31), Day(2023, 2, 28)},
        {"Prev Month from March 30", Button::LastMonth, Day(2023, 3, 30), Day(2023, 2, 28)},
        {"Prev Month from May 31", Button::LastMonth, Day(2023, 5, 31), Day(2023, 4, 30)},
        {"Next Month, mid-month", Button::NextMonth, Day(2024, 5, 15), Day(2024, 6, 15)},
        {"Next Month into the next year", Button::NextMonth, Day(2023, 12, 15), Day(2024, 1, 15)},
        {"Next Month from January 31", Button::NextMonth, Day(2023, 1, 31), Day(2023, 2, 28)},
        {"Next Month from January 31, leap year", Button::NextMonth, Day(2024, 1, 31),
         Day(2024, 2, 28)},
        {"Next Month from May 31: 28 days on", Button::NextMonth, Day(2024, 5, 31),
         Day(2024, 6, 28)},
        {"Prev Week from January 1", Button::LastWeek, Day(2024, 1, 1), Day(2023, 12, 25)},
        {"Prev Week from January 6, same week", Button::LastWeek, Day(2024, 1, 6),
         Day(2023, 12, 30)},
        {"Prev Week from January 10", Button::LastWeek, Day(2024, 1, 10), Day(2024, 1, 3)},
        {"Prev Week across a month", Button::LastWeek, Day(2024, 3, 3), Day(2024, 2, 25)},
        {"Next Week into the next year", Button::NextWeek, Day(2023, 12, 28), Day(2024, 1, 4)},
        {"Prev Day into the year before", Button::Yesterday, Day(2024, 1, 1), Day(2023, 12, 31)},
        {"Prev Day onto February 29", Button::Yesterday, Day(2024, 3, 1), Day(2024, 2, 29)},
        {"Next Day into March", Button::Tomorrow, Day(2023, 2, 28), Day(2023, 3, 1)},
        // At the ends of the calendar's range the date stays.
        {"Prev Day on the first day", Button::Yesterday, Day(1753, 1, 1), Day(1753, 1, 1)},
        {"Prev Week in the first week", Button::LastWeek, Day(1753, 1, 3), Day(1753, 1, 3)},
        {"Prev Month in the first month", Button::LastMonth, Day(1753, 1, 15), Day(1753, 1, 15)},
        {"Next Month in the last month", Button::NextMonth, Day(9999, 12, 15), Day(9999, 12, 15)},
        {"Next Week in the last week", Button::NextWeek, Day(9999, 12, 28), Day(9999, 12, 28)},
    };
    for (const Case& c : cases) {
        // The form is not unloaded between cases, so each pass sets its own start date.
        frmPickDate& picker = PickerOn(c.from);
        ButtonOf(picker, c.button)->click();
        EXPECT_EQ(Text(picker.calCalendar->Value()), Text(c.to)) << c.what;
        EXPECT_TRUE(picker.isVisible()) << c.what;
        EXPECT_EQ(PickedDate, "untouched") << c.what;
    }
    EXPECT_TRUE(vb::DialogScript::Shown().isEmpty()) << "no move ends in an error box";
}

TEST_F(frmPickDateTest, TodayGoesToTodayAndTheMoveButtonsNameThemselves) {
    frmPickDate& picker = PickerOn(Day(2001, 2, 3));
    picker.cmdToday->click();
    EXPECT_EQ(picker.calCalendar->Value(), Date::Today());

    // ErrContext is compared letter for letter, odd spelling and case included, so changing a
    // handler's context string means changing it here too.
    picker.cmdLastMonth->click();
    EXPECT_EQ(ErrContext, "cmdlastmonth_Click");
    picker.cmdNextMonth->click();
    EXPECT_EQ(ErrContext, "cmdnextmonth_Click");
    picker.cmdLastWeek->click();
    EXPECT_EQ(ErrContext, "CmdLastSeek_Click");
}

TEST_F(frmPickDateTest, OKKeepsTheDateAndCancelLeavesTheEmptyDate) {
    frmPickDate& picker = PickerOn(Day(2024, 1, 5));
    picker.cmdOK->click();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(PickedDate, "1/5/2024");
    EXPECT_EQ(picker.calCalendar->Value(), Day(2024, 1, 5));

    // Shows the same loaded picker again. Cancel has to overwrite the "1/5/2024" that OK stored,
    // or the caller would take the old date for a new choice.
    picker.Show();
    picker.cmdCancel->click();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(PickedDate, "");
    EXPECT_EQ(picker.calCalendar->Value(), Day(1900, 1, 1));
}

TEST_F(frmPickDateTest, TheCloseBoxIsCancelAndLeavesTheWindowLoaded) {
    frmPickDate& picker = PickerOn(Day(2024, 1, 5));
    EXPECT_FALSE(picker.close());
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.calCalendar->Value(), Day(1900, 1, 1));
    // Find is used to look for the form that is already loaded; the same address shows that
    // closing only hid it.
    EXPECT_EQ(vb::Forms::Find<frmPickDate>(), &picker) << "the caller unloads it";
}

TEST_F(frmPickDateTest, QuickExitComesFromItsIniValueAndGoesBackOnUnload) {
    EXPECT_EQ(vb::Forms::Get<frmPickDate>().ckbQuickExit->Value(), 0) << "no INI value: not ticked";
    vb::Forms::Get<frmPickDate>().Unload();
    EXPECT_EQ(QuickExitInIni(), "0");

    // Must be in the file before Get, because the tick box takes its value as the form loads.
    SetQuickExit("1");
    frmPickDate& picker = vb::Forms::Get<frmPickDate>();
    EXPECT_EQ(picker.ckbQuickExit->Value(), 1);
    picker.ckbQuickExit->click();
    picker.Unload();
    EXPECT_EQ(QuickExitInIni(), "0");

    // The third load reads the 0 that the last Unload wrote, so one click ticks the box and the
    // next Unload writes 1.
    frmPickDate& again = vb::Forms::Get<frmPickDate>();
    EXPECT_EQ(again.ckbQuickExit->Value(), 0);
    again.ckbQuickExit->click();
    again.Unload();
    EXPECT_EQ(QuickExitInIni(), "1");
}

TEST_F(frmPickDateTest, WithQuickExitEveryMoveAcceptsTheNewDateAtOnce) {
    SetQuickExit("1");
    frmPickDate& picker = vb::Forms::Get<frmPickDate>();
    picker.calCalendar->setValue(Day(2024, 1, 5));
    // Taken inside the callback, since after Show has returned the form is hidden whatever closed
    // it.
    bool hiddenAfterNextDay = false;
    vb::DialogScript::DriveForm(QStringLiteral("frmPickDate"), [&](QWidget&) {
        picker.cmdTomorrow->click();
        hiddenAfterNextDay = !picker.isVisible();
    });
    picker.Show(vb::vbModal);
    EXPECT_TRUE(hiddenAfterNextDay);
    EXPECT_EQ(picker.calCalendar->Value(), Day(2024, 1, 6));
    EXPECT_EQ(PickedDate, "1/6/2024");

    // The fallbacks of Prev Month (no March 31 in February) and Prev Week (no week before
    // week 1) accept as well.
    picker.calCalendar->setValue(Day(2024, 3, 31));
    // The last move hid the picker without unloading it, so Quick Exit is still ticked. March 31
    // has no counterpart in February, and the fallback day, the 29th, must be accepted as well.
    picker.Show();
    picker.cmdLastMonth->click();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(PickedDate, "2/29/2024");
    picker.calCalendar->setValue(Day(2024, 1, 2));
    picker.Show();
    // January 2 less 7 days crosses the year and gives December 26, 2023.
    picker.cmdLastWeek->click();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(PickedDate, "12/26/2023");
}

TEST_F(frmPickDateTest, UnloadRecordsWhereTheWindowWas) {
    frmPickDate& picker = vb::Forms::Get<frmPickDate>();
    EXPECT_EQ(picker.Top(), 0);
    EXPECT_EQ(picker.Left(), 0);
    picker.Unload();
    // The position goes to IniFile, whereas Quick Exit is kept in QUORVEN.INI under WINDOWS.
    const QByteArray ini = ReadFile(QStringLiteral("Appraise/KVT.INI"));
    EXPECT_TRUE(ini.contains("FRMPICKDATETOP=0\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("FRMPICKDATELEFT=0\r\n")) << ini.toStdString();
}

TEST_F(frmPickDateTest, AClickOnADayMovesTheFocusToOKAndADoubleClickAccepts) {
    frmPickDate& picker = PickerOn(Day(2024, 3, 5));
    picker.activateWindow();
    // The focus check below needs an active window, so the test stops here without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    auto* view = picker.calCalendar->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    QPoint cell;
    // Searches the day grid for the cell that reads 15. Spare cells at the edges may show days of
    // the neighbouring months, so a low or high number could occur twice; a mid-month one does
    // not.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        for (int column = 0; column < view->model()->columnCount(); ++column)
            if (view->model()->index(row, column).data().toString() == QLatin1String("15"))
                cell = view->visualRect(view->model()->index(row, column)).center();

    // Mouse events go to the viewport, the widget whose coordinates visualRect uses.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(picker.calCalendar->Value(), Day(2024, 3, 15));
    EXPECT_TRUE(picker.cmdOK->hasFocus());
    EXPECT_TRUE(picker.isVisible());

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(PickedDate, "3/15/2024");
}

TEST_F(frmPickDateTest, TheKeyboardReachesTheButtonsThroughTheirMnemonicsAndEscapeCancels) {
    frmPickDate& picker = PickerOn(Day(2024, 5, 15));
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    // A mnemonic presses its button the way a click does, after the button's short press animation.
    QTest::keyClick(&picker, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.calCalendar->Value() == Day(2024, 6, 15); }))
        << "Alt+H is Next Mont&h";
    // Sent after the wait above, so the week is taken from June 15 and gives June 8, not from a
    // date still about to change.
    QTest::keyClick(&picker, Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.calCalendar->Value() == Day(2024, 6, 8); }))
        << "Alt+W is Prev &Week";
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.calCalendar->Value(), Day(1900, 1, 1));
}
