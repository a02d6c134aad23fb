// Picking a date for a date box: where the picker starts, what a pick and a
// Cancel leave in the box, and a fresh picker for every pick.

#include "common/GetCalandarDate.h"
#include "common/frmPickDate.h"
#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/MonthCalendar.h"
#include "platform/TextBox.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/TestDrive.h"

#include <functional>
#include <QCoreApplication>
#include <QDir>

using tarnwick::test::DriveTest;
using tarnwick::test::ErrorOf;
using vb::Date;

namespace {

// Gives each test a settings file in C:\Appraise and a way to act as the user while the picker is
// open.
class GetCalandarDateTest : public DriveTest {
protected:
    void SetUp() override {
        // The base comes first, since the folder is made on the drive that it provides.
        DriveTest::SetUp();
        QDir(drive_.path()).mkpath(QStringLiteral("Appraise"));
        IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
    }

    // Picks through the picker with what the user does while it is up; the
    // date it opened on and its title are noted.
    void Pick(vb::TextBox& box, const std::function<void(frmPickDate&)>& user) {
        // The script must be in place before GetCalandarDate is called, because that call shows
        // the picker and returns only after the pick. The date and the title are noted before the
        // user's part runs, as that part may change the date.
        vb::DialogScript::DriveForm(QStringLiteral("frmPickDate"), [&](QWidget& window) {
            auto& picker = static_cast<frmPickDate&>(window);
            openedOn_ = picker.calCalendar->Value();
            title_ = picker.Caption();
            user(picker);
        });
        GetCalandarDate(box, QStringLiteral("Effective Date"));
    }

    // Both are copies, so they can still be checked once the picker is gone; each Pick overwrites
    // them.
    Date openedOn_;
    QString title_;
};

QString Short(const Date& date) {
    return vb::ShortDate(date);
}

// A plain function can be handed to Pick as everything the user does.
void PressOK(frmPickDate& picker) {
    picker.cmdOK->click();
}
void PressCancel(frmPickDate& picker) {
    picker.cmdCancel->click();
}

} // namespace

TEST_F(GetCalandarDateTest, PickingTodayPutsItInTheBoxAsMonthDayYear) {
    vb::TextBox box(nullptr, QStringLiteral("txtEffDate"));
    // The month comes first, so this is January 5 and not May 1.
    box.setText(QStringLiteral("01/05/2024"));
    Pick(box, [](frmPickDate& picker) {
        picker.cmdToday->click();
        picker.cmdOK->click();
    });
    EXPECT_EQ(title_, "Effective Date");
    EXPECT_EQ(openedOn_, Date::FromYMD(2024, 1, 5)) << "the picker opens on the box's date";
    EXPECT_EQ(box.Text(), Short(Date::Today()));
    EXPECT_EQ(vb::Forms::Find<frmPickDate>(), nullptr) << "the picker is unloaded after the pick";
}

TEST_F(GetCalandarDateTest, CancelKeepsTheBoxsDateInMonthDayYearForm) {
    struct Case {
        const char* text;
        const char* after;
    };
    // Cancel still rewrites the text: leading zeros go and the year 24 becomes 2024. An empty box
    // stays empty, although the picker itself had opened on today.
    const Case cases[] = {{"01/05/2024", "1/5/2024"}, {"1/5/24", "1/5/2024"}, {"", ""}};
    for (const Case& c : cases) {
        vb::TextBox box(nullptr, QStringLiteral("txtEffDate"));
        box.setText(QString::fromLatin1(c.text));
        Pick(box, PressCancel);
        EXPECT_EQ(box.Text(), c.after) << '"' << c.text << '"';
    }
}

TEST_F(GetCalandarDateTest, ABoxWithoutAUsableDateOpensThePickerOnToday) {
    // Besides blanks and words, the list holds the empty date 01/01/1900, years far before and
    // after the present, and a year of one digit.
    for (const char* text : {"", "   ", "01/01/1900", "6/1/1850", "1/1/2199", "soon", "1/5/2"}) {
        vb::TextBox box(nullptr, QStringLiteral("txtEffDate"));
        box.setText(QString::fromLatin1(text));
        Pick(box, PressOK);
        EXPECT_EQ(openedOn_, Date::Today()) << '"' << text << '"';
    }
}

TEST_F(GetCalandarDateTest, ThePickThatIsNoValidDateLeavesTheBoxsDate) {
    vb::TextBox box(nullptr, QStringLiteral("txtEffDate"));
    box.setText(QStringLiteral("3/4/2020"));
    // The first pick is the empty date and changes nothing. The second lies in the next year and
    // does change the box, to the empty date.
    Pick(box, [](frmPickDate& picker) {
        picker.calCalendar->setValue(Date::FromYMD(1900, 1, 1));
        picker.cmdOK->click();
    });
    EXPECT_EQ(box.Text(), "3/4/2020") << "the empty date itself is no pick";

    Pick(box, [](frmPickDate& picker) {
        // The year is counted from today, so the case stays in the future whenever the test runs.
        picker.calCalendar->setValue(Date::FromYMD(Date::Today().Year() + 1, 1, 5));
        picker.cmdOK->click();
    });
    EXPECT_EQ(box.Text(), "01/01/1900") << "a year after the current one becomes the empty date";
}

TEST_F(GetCalandarDateTest, QuickExitAcceptsTheFirstMove) {
    // The setting has to be on the drive before the pick, because the picker reads it while
    // loading.
    WriteFile(QStringLiteral("WINDOWS/QUORVEN.INI"), "[PREFERENCES]\r\nQUICKEXIT=1\r\n");
    vb::TextBox box(nullptr, QStringLiteral("txtEffDate"));
    box.setText(QStringLiteral("2/28/2023"));
    Pick(box, [](frmPickDate& picker) {
        // No OK is pressed: the move alone is the pick. From 2/28/2023 it leads to 3/1/2023, as
        // 2023 is no leap year.
        picker.cmdTomorrow->click();
        EXPECT_FALSE(picker.isVisible()) << "hidden at once";
    });
    EXPECT_EQ(box.Text(), "3/1/2023");
}

TEST_F(GetCalandarDateTest, AQuickExitSettingOutOfRangeStopsThePickerAndIsKeptAsItIs) {
    // A check box does not accept 5, so loading the picker fails with an invalid property value.
    // No user is scripted, since no window comes up.
    const QByteArray setting = "[PREFERENCES]\r\nQUICKEXIT=5\r\n";
    WriteFile(QStringLiteral("WINDOWS/QUORVEN.INI"), setting);
    vb::TextBox box(nullptr, QStringLiteral("txtEffDate"));
    box.setText(QStringLiteral("3/4/2020"));
    // Each click loads the picker afresh, which fails again: no half-built window is shown.
    for (int click = 1; click <= 2; ++click) {
        EXPECT_EQ(ErrorOf([&] { GetCalandarDate(box, QStringLiteral("Effective Date")); }),
                  vb::ErrNo::InvalidPropertyValue)
            << "click " << click;
        EXPECT_EQ(vb::Forms::Find<frmPickDate>(), nullptr);
    }
    // The picker saves its check box on unload. Unloading whatever is left before the file is
    // compared would bring a wrongly saved value to light.
    vb::Forms::UnloadAll();
    EXPECT_EQ(ReadFile(QStringLiteral("WINDOWS/QUORVEN.INI")), setting);
    EXPECT_EQ(box.Text(), "3/4/2020");
}

TEST_F(GetCalandarDateTest, EveryPickStartsWithAFreshPicker) {
    vb::TextBox box(nullptr, QStringLiteral("txtEffDate"));
    box.setText(QStringLiteral("3/4/2020"));
    // The tick travels through the INI file: the first picker saves it while unloading and the
    // second, a new window, reads it back.
    Pick(box, [](frmPickDate& picker) {
        picker.ckbQuickExit->setValue(1);
        picker.cmdOK->click();
    });
    Pick(box, [](frmPickDate& picker) {
        EXPECT_EQ(picker.ckbQuickExit->Value(), 1)
            << "loaded again from the INI value saved on unload";
        PressCancel(picker);
    });
}

TEST_F(GetCalandarDateTest, ADisabledBoxIsLeftAlone) {
    vb::TextBox box(nullptr, QStringLiteral("txtEffDate"));
    box.setText(QStringLiteral("01/05/2024"));
    box.setEnabled(false);
    GetCalandarDate(box, QStringLiteral("Effective Date")); // no picker expected
    // The zeros are the proof that nothing was touched, since even a Cancel would have rewritten
    // the text as 1/5/2024.
    EXPECT_EQ(box.Text(), "01/05/2024");
    EXPECT_EQ(vb::Forms::Find<frmPickDate>(), nullptr);
}
