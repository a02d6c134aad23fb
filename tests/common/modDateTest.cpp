// The date text helpers: what is a date, the year rules of FixDateYear
// (reckoned from today, so that the cases hold in any year), the empty date,
// and the conversions that fall back to 1/1/1900 or leave their outputs alone.

#include "common/modDate.h"
#include "common/ErrReport.h"
#include "platform/DialogScript.h"
#include "support/TestDrive.h"

using tarnwick::test::DriveTest;

namespace {

// Feeds texts to the date helpers and compares the value, the rewritten text or the output
// arguments that come back. Each test covers one helper, mostly by a table of cases that is looped
// over with the text as the failure label. Texts that depend on today are built from the year the
// fixture reads, so they move with the calendar. Some tests also check that the helper leaves its
// own name in ErrContext and shows no dialog.
class modDateTest : public DriveTest {
protected:
    const int currentYear = vb::Date::Today().Year();

    // "M/D/" followed by a year.
    static QString DateIn(int year) { return QStringLiteral("1/5/%1").arg(year); }
};

TEST_F(modDateTest, IsDateNeedsSixCharactersThatConvert) {
    struct Case {
        const char* text;
        bool expected;
    };
    // A refused text breaks at least one half of the rule: "45296" has five characters, "a word"
    // has six but names no date, and 2/30/2021 is long enough but no such day exists.
    for (const Case& c : {
             Case{"1/5/24", true},
             Case{" 1/5/24 ", true},
             Case{"1/5/2", false},
             Case{"1/5/2024", true},
             Case{"January 1, 1900", true},
             Case{"1/1/1900 00:00:00", true},
             Case{"13/45/2001", false},
             Case{"2/30/2021", false},
             Case{"", false},
             Case{"      ", false},
             Case{"a word", false},
             Case{"45296", false},
         })
        EXPECT_EQ(IsDate(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(ErrContext, "IsDate");
    EXPECT_TRUE(vb::DialogScript::Shown().isEmpty());
}

TEST_F(modDateTest, FixDateYearNormalisesOrGivesTheEmptyDate) {
    const QString today = vb::ShortDate(vb::Date::Today());
    // The short year 29 is read as 2029, and a year after the current one gives the empty date, so
    // the expected text changes once 2029 is reached.
    const QString year2029 = 2029 <= currentYear ? QStringLiteral("1/5/2029") : "01/01/1900";
    struct Case {
        QString text;
        QString expected;
    };
    // The leading zeros tell two results apart: "01/01/1900" is the empty date put in place of a
    // year out of range, while a real 1/1/1900 comes back as "1/1/1900".
    for (const Case& c : {
             Case{"01/05/2024", "1/5/2024"},
             Case{"1-5-2024", "1/5/2024"},
             Case{"January 5, 2024", "1/5/2024"},
             Case{"12/31/1899", "01/01/1900"},
             Case{"1/1/1900", "1/1/1900"},
             Case{"6/1/1850", "01/01/1900"},
             Case{"1/1/0100", "01/01/1900"},
             Case{"12/31/1999", "12/31/1999"},
             Case{"01/01/2000", "1/1/2000"},
             Case{"1/5/85", "1/5/1985"},
             Case{"1/5/29", year2029},
             Case{today, today},
             Case{DateIn(currentYear + 1), "01/01/1900"},
             Case{"", ""},
             Case{"   ", ""},
             Case{"not a date", "0/0/2000"},
         })
        EXPECT_EQ(FixDateYear(c.text), c.expected) << c.text.toStdString();
}

TEST_F(modDateTest, IsDayZeroMeansTheEmptyDateOrAYearOutOfRange) {
    EXPECT_TRUE(IsDayZero(QStringLiteral("01/01/1900")));
    EXPECT_TRUE(IsDayZero(QStringLiteral("1/1/1900")));
    EXPECT_TRUE(IsDayZero(QStringLiteral("6/1/1850")));
    EXPECT_TRUE(IsDayZero(DateIn(currentYear + 1)));
    EXPECT_FALSE(IsDayZero(vb::ShortDate(vb::Date::Today())));
    EXPECT_FALSE(IsDayZero(QStringLiteral("1/2/1900")));
    EXPECT_FALSE(IsDayZero(QString()));
    EXPECT_FALSE(IsDayZero(QStringLiteral("not a date")));
}

TEST_F(modDateTest, SepDateSplitsADateAndLeavesItsOutputsForAnythingElse) {
    // Start values that no case could produce, so that an output left alone can be told from one
    // written.
    int16_t year = 7;
    int16_t month = 8;
    int16_t day = 9;
    SepDate(QStringLiteral("12/31/1999"), year, month, day);
    EXPECT_EQ(year, 1999);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 31);

    for (const char* text : {"a word", "2/30/2021", ""}) {
        year = 7;
        month = 8;
        day = 9;
        SepDate(QString::fromUtf8(text), year, month, day);
        EXPECT_EQ(year, 7) << text;
        EXPECT_EQ(month, 8) << text;
        EXPECT_EQ(day, 9) << text;
    }
    // The last call got the empty text, so the name is recorded even when nothing is split.
    EXPECT_EQ(ErrContext, "SepDate");
    EXPECT_TRUE(vb::DialogScript::Shown().isEmpty());
}

TEST_F(modDateTest, ConvDateFallsBackTo1900AndLeavesTheTextAsItsUTrim) {
    struct Case {
        const char* text;
        QDate expected;
        const char* textAfter;
    };
    // The year rules of FixDateYear do not apply here: 6/1/1850 converts as it stands. "1/5/2"
    // falls back because it has five characters.
    for (const Case& c : {
             Case{" 1/5/24 ", QDate(2024, 1, 5), "1/5/24"},
             Case{" jan 5, 2024 ", QDate(2024, 1, 5), "JAN 5, 2024"},
             Case{"6/1/1850", QDate(1850, 6, 1), "6/1/1850"},
             Case{"", QDate(1900, 1, 1), ""},
             Case{"   ", QDate(1900, 1, 1), ""},
             Case{" a word ", QDate(1900, 1, 1), "A WORD"},
             Case{"1/5/2", QDate(1900, 1, 1), "1/5/2"},
         }) {
        // A fresh variable for each case, since ConvDate writes the trimmed capitals back into its
        // argument.
        QString text = QString::fromUtf8(c.text);
        const vb::Date date = ConvDate(text);
        EXPECT_EQ(date.ToQDate(), c.expected) << c.text;
        EXPECT_FALSE(date.HasTime()) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.textAfter)) << c.text;
    }
    QString withTime = QStringLiteral("3/4/2020 1:05 PM");
    // Equal to the plain day only if 1:05 PM has been dropped from the value.
    EXPECT_EQ(ConvDate(withTime), vb::Date::FromYMD(2020, 3, 4)) << "whole days only";
}

} // namespace
