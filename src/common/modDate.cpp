/*
 * Checks, splits and normalises date texts, with 01/01/1900 standing for the empty date.
 * FixDateYear gets its parts from SepDate, and IsDayZero compares FixDateYear's result with the
 * empty date. IsValidDate asks IsDate first and then ConvDate, which asks IsDate again before it
 * converts. IsDate, SepDate and ConvDate record their name in ErrContext and run their conversions
 * inside a trap.
 */
#include "modDate.h"

#include "ErrReport.h"
#include "modCommon.h"
#include "platform/VbError.h"

namespace {

const QString& EmptyDateText() {
    static const QString text = QStringLiteral("01/01/1900");
    return text;
}

// A text through a date pattern: a date text is formatted, any other text
// comes back as it is.
QString FormatDateText(const QString& text, const QString& pattern) {
    vb::Date date;
    return vb::TryParseDate(text, date) ? vb::FormatDate(date, pattern) : text;
}

} // namespace

bool IsDate(const QString& text) {
    ErrContext = QStringLiteral("IsDate");
    bool result = false;
    vb::Trapped([](const vb::VbError&) { return vb::Leave; },
                [&](vb::Trap& trap) {
                    trap.run([&] {
                        // The shortest full date just passes: 1/1/24 has 6 characters, while 1/1/4
                        // has 5 and is refused before any conversion.
                        if (UTrim(text).size() < 6) return;
                        // A text that is no date stays as it is and fails the conversion (13).
                        const int weekday =
                            vb::CDate(FormatDateText(text, QStringLiteral("mm/dd/yyyy"))).Weekday();
                        result = weekday >= 1 && weekday <= 7;
                    });
                });
    return result;
}

QString FixDateYear(const QString& text) {
    if (UTrim(text).isEmpty()) return {};
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
    SepDate(text, year, month, day);

    const int currentYear = vb::Date::Today().Year();
    const int currentTwoDigits = currentYear % 100;
    const QString monthDay = IntToStr(month) + QLatin1Char('/') + IntToStr(day) + QLatin1Char('/');
    const auto twoDigits = [](int value) {
        return PadLeft(IntToStr(static_cast<int16_t>(value % 100)), 2, QStringLiteral("0"));
    };

    // The current year's last two digits divide the centuries. In 2024 a year of 7 becomes 2007
    // and 24 becomes 2024, but 25 fails this test and becomes 1925 in the next one.
    if (year >= 0 && year <= currentTwoDigits)
        return monthDay + QStringLiteral("20") + twoDigits(year);
    if (year > currentTwoDigits && year <= 99)
        return monthDay + QStringLiteral("19") + twoDigits(year);
    if (year >= 1900 && year <= 1999) return monthDay + QStringLiteral("19") + twoDigits(year);
    if (year >= 2000 && year <= currentYear)
        return monthDay + QStringLiteral("20") + twoDigits(year);
    // Before 1900, or after the current year.
    return EmptyDateText();
}

void SepDate(const QString& text, int16_t& year, int16_t& month, int16_t& day) {
    ErrContext = QStringLiteral("SepDate");
    vb::Trapped(Reporter({{vb::ErrNo::TypeMismatch, vb::Leave}}), [&](vb::Trap& trap) {
        trap.run([&] {
            // Converting before the first assignment means a failure leaves all three values
            // untouched, never a mix of old and new.
            const vb::Date date = vb::CDate(text);
            year = static_cast<int16_t>(date.Year());
            month = static_cast<int16_t>(date.Month());
            day = static_cast<int16_t>(date.Day());
        });
    });
}

vb::Date ConvDate(QString& text) {
    ErrContext = QStringLiteral("ConvDate");
    vb::Date result; // day 0, what any error leaves
    vb::Trapped([](const vb::VbError&) { return vb::Leave; },
                [&](vb::Trap& trap) {
                    trap.run([&] {
                        text = UTrim(text);
                        result = IsDate(text) ? vb::CDate(text).DateOnly()
                                              : vb::Date::FromYMD(1900, 1, 1);
                    });
                });
    return result;
}

// FixDateYear writes the first day of 1900 as 1/1/1900, without leading zeros, so its result is
// formatted before it is compared with 01/01/1900.
bool IsDayZero(const QString& text) {
    return FormatDateText(FixDateYear(text), QStringLiteral("mm/dd/yyyy")) == EmptyDateText();
}

bool IsValidDate(QString& text) {
    text = UTrim(text);
    if (!IsDate(text)) return false;
    if (text.size() < 4) return false;
    // 3/4/2024 passes, but 3/4/24 fails on the slash within its last four characters. The
    // comparison with '9' turns away digits of other scripts, which isDigit accepts.
    for (qsizetype i = text.size() - 4; i < text.size(); ++i)
        if (!text[i].isDigit() || text[i].unicode() > '9') return false;
    QString converted = text;
    return vb::FormatDate(ConvDate(converted), QStringLiteral("MM/DD/YYYY")) !=
           QLatin1String("01/01/1900");
}
