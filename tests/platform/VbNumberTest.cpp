// Numbers to and from text: what reads as a number, the conversions with
// their rounding and overflow, Val, Str and Format patterns.

#include "platform/VbNumber.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"

#include <functional>
#include <gtest/gtest.h>

using tarnwick::test::ErrorOf;
namespace {

// Commas are accepted only between digits of the whole part, and group sizes are not checked, so
// "1,2" passes while "1,,2" and "1.2,3" fail. The sign may stand on either side of "$" but not on
// both.
TEST(VbNumber, IsNumericAcceptsSignedDecimalsWithSeparatorsAndBlanks) {
    for (const char* text :
         {"0", "12", "-5", "+5", "  12.5  ", "1.", ".5", "-.5", "1,234", "1,234,567.25", "1,2",
          "1E5", "2.5e-3", "1D2", "$5", "$1,000", "-$5", "$-5"})
        EXPECT_TRUE(vb::IsNumeric(QString::fromLatin1(text))) << text;
    for (const char* text : {"",    " ",   ".",  "-",         "+",    "-.",    "1.2.3", "12-3",
                             "1-",  "--1", ",1", "1,",        "1,,2", "1.2,3", "12abc", "$",
                             "1 2", "E5",  "1E", "1,234.5,6", "5$",   "$$5",   "$-$5"})
        EXPECT_FALSE(vb::IsNumeric(QString::fromLatin1(text))) << text;
}

TEST(VbNumber, CDblReadsNumbersAndRaisesTypeMismatchOrOverflow) {
    EXPECT_EQ(vb::CDbl(QStringLiteral(" 1,234.50 ")), 1234.5);
    EXPECT_EQ(vb::CDbl(QStringLiteral("-0.25")), -0.25);
    EXPECT_EQ(vb::CDbl(QStringLiteral("1.5E3")), 1500);
    EXPECT_EQ(vb::CDbl(QStringLiteral("$1,000")), 1000);
    EXPECT_EQ(vb::CDbl(QStringLiteral("-$5")), -5);
    EXPECT_EQ(ErrorOf([] { vb::CDbl(QStringLiteral("12abc")); }), vb::ErrNo::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { vb::CDbl(QString()); }), vb::ErrNo::TypeMismatch);
    // The text is well formed, but 1E400 is beyond the largest double, about 1.8E308, so the error
    // is Overflow rather than TypeMismatch.
    EXPECT_EQ(ErrorOf([] { vb::CDbl(QStringLiteral("1E400")); }), vb::ErrNo::Overflow);
}

TEST(VbNumber, TryCDblReadsWhatCDblReadsAndRefusesTheRestWithoutRaising) {
    for (const char* text : {"0", "-5", "  12.5  ", "1,234,567.25", "2.5e-3", "1D2", "-$5", "", ".",
                             "1.2.3", "12abc", "1,", "$"}) {
        const QString value = QString::fromLatin1(text);
        // No accepted text in the list reads as -1, so a value still at -1 shows that a refused
        // text left the output alone.
        double number = -1;
        ASSERT_EQ(vb::TryCDbl(value, number), vb::IsNumeric(value)) << text;
        // CDbl raises on refused text, so it can serve as the reference only for numeric input.
        if (vb::IsNumeric(value))
            EXPECT_EQ(number, vb::CDbl(value)) << text;
        else
            EXPECT_EQ(number, -1) << text;
    }
    double number = 0;
    // Overflow is the one case here where TryCDbl raises instead of returning false, so its
    // callers still have to expect an error.
    EXPECT_EQ(ErrorOf([&number] { vb::TryCDbl(QStringLiteral("1E400"), number); }),
              vb::ErrNo::Overflow);
}

TEST(VbNumber, CSngHoldsSevenDigitsAndOverflowsBeyondItsRange) {
    // Singles near 123456 are 0.0078125 apart, so .78 lands on .78125; widening to double is exact
    // and keeps that rounding visible.
    EXPECT_EQ(static_cast<double>(vb::CSng(QStringLiteral("123456.78"))), 123456.78125);
    // 16777217 is 2^24 + 1, halfway between two singles, and the tie goes to the even neighbour.
    EXPECT_EQ(vb::CSng(QStringLiteral("16777217")), 16777216.0f);
    // 1E39 fits a double but exceeds the single maximum of about 3.4E38.
    EXPECT_EQ(ErrorOf([] { vb::CSng(QStringLiteral("1E39")); }), vb::ErrNo::Overflow);
    EXPECT_EQ(ErrorOf([] { vb::CSng(QStringLiteral("x")); }), vb::ErrNo::TypeMismatch);
}

TEST(VbNumber, CIntAndCLngRoundHalvesToEven) {
    struct Case {
        double value;
        int expected;
    };
    // The range applies to the rounded value: -32768.5 is a tie that goes to the even -32768 and
    // so still fits CInt.
    for (const Case& c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4},
                          Case{2.4999, 2}, Case{2.5001, 3}, Case{0.5, 0}, Case{1.5, 2},
                          Case{32767.4, 32767}, Case{-32768.5, -32768}}) {
        EXPECT_EQ(vb::CInt(c.value), c.expected) << c.value;
        EXPECT_EQ(vb::CLng(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(vb::CLng(2147483647.4), 2147483647);
    EXPECT_EQ(vb::CLng(-2147483648.5), -2147483648LL);
}

TEST(VbNumber, CIntAndCLngOverflowOutsideTheirRange) {
    // 32767.5 ties to the even 32768, one past the limit, and -32768.6 rounds to -32769. For 1e300
    // the range has to be tested before any cast, because converting an out-of-range double to an
    // integer is undefined in C++.
    for (double value : {32767.5, 32768.0, -32768.6, 40000.0, 1e300})
        EXPECT_EQ(ErrorOf([&] { vb::CInt(value); }), vb::ErrNo::Overflow) << value;
    for (double value : {2147483647.5, -2147483649.0, 1e20})
        EXPECT_EQ(ErrorOf([&] { vb::CLng(value); }), vb::ErrNo::Overflow) << value;
    // 40000 overflows CInt above but fits CLng; 0 stands for no error raised.
    EXPECT_EQ(ErrorOf([] { vb::CLng(40000); }), 0);
}

TEST(VbNumber, ValReadsTheLeadingNumberSkippingBlanks) {
    struct Case {
        const char* text;
        double expected;
    };
    // Blanks, tabs and line breaks are dropped even between digits, while a comma ends the number,
    // so "2 5 0 , 0 0 0" gives 250. An exponent without digits is ignored, and text with no
    // leading number gives 0 where CDbl would raise.
    for (const Case& c :
         {Case{"12abc", 12}, Case{"", 0}, Case{"abc", 0}, Case{" 1 2 3", 123}, Case{"-5", -5},
          Case{"- 5.5", -5.5}, Case{".5", 0.5}, Case{"1.2.3", 1.2}, Case{"1,234", 1},
          Case{"1e3", 1000}, Case{"1e", 1}, Case{"2 5 0 , 0 0 0", 250}, Case{"\t7\n8", 78}})
        EXPECT_EQ(vb::Val(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(VbNumber, StrAndCStrGiveTheShortestPlainForm) {
    struct Case {
        double value;
        const char* str;
        const char* cstr;
    };
    // Str keeps a leading blank where a minus would go and drops the zero before the point; CStr
    // does neither. Both hide binary noise, so 0.1 + 0.2 prints as .3 or 0.3. Exponent form starts
    // at 1E+15 for large values, and 0.0001 is still plain while 0.00001 is not.
    for (const Case& c :
         {Case{5, " 5", "5"}, Case{-2.5, "-2.5", "-2.5"}, Case{0, " 0", "0"},
          Case{0.5, " .5", "0.5"}, Case{-0.25, "-.25", "-0.25"},
          Case{1234567.125, " 1234567.125", "1234567.125"}, Case{0.1 + 0.2, " .3", "0.3"},
          Case{1e15, " 1E+15", "1E+15"},
          Case{123456789012345, " 123456789012345", "123456789012345"},
          Case{0.0001, " .0001", "0.0001"}, Case{0.00001, " 1E-05", "1E-05"},
          Case{-1.5e20, "-1.5E+20", "-1.5E+20"}, Case{-190000, "-190000", "-190000"},
          Case{999999999999999, " 999999999999999", "999999999999999"}}) {
        EXPECT_EQ(vb::Str(c.value), QString::fromLatin1(c.str)) << c.value;
        EXPECT_EQ(vb::CStr(c.value), QString::fromLatin1(c.cstr)) << c.value;
    }
}

// Halves round away from zero here, so 2.5 gives 3 and -2.5 gives -3, unlike CInt. The rounding
// has to follow the decimal form: 2.675 is stored slightly below its written value, yet must give
// 2.68.
TEST(VbNumber, FormatNumberWithDigitPlaceholders) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    // A trailing comma divides by 1000, so 1234567 becomes 1234.567 and prints as 1,235, while "%"
    // multiplies by 100. The point stays even when "#" yields no decimals, as in "12.", and a
    // negative that rounds to zero loses its sign.
    for (const Case& c : {
             Case{0.98, "##,###,###.#0", ".98"},
             Case{1, "##,###,###.#0", "1.00"},
             Case{250000, "##,###,###.#0", "250,000.00"},
             Case{1234567.891, "##,###,###.#0", "1,234,567.89"},
             Case{123456789012.0, "##,###,###.#0", "123,456,789,012.00"},
             Case{12.46, "#########.#", "12.5"},
             Case{0.4, "#########.#", ".4"},
             Case{12, "#########.#", "12."},
             Case{6.766, "0.00", "6.77"},
             Case{2.5, "0", "3"},
             Case{3.5, "0", "4"},
             Case{0, "0.00", "0.00"},
             Case{0.5, "#", "1"},
             Case{2.675, "0.00", "2.68"},
             Case{0.045, "0.0#", "0.05"},
             Case{1.2, "0.0#", "1.2"},
             Case{999.996, "#,##0.00", "1,000.00"},
             Case{5, "000", "005"},
             Case{1234, "0", "1234"},
             Case{-1234.5, "#,##0.0", "-1,234.5"},
             Case{-2.5, "0", "-3"},
             Case{-0.004, "0.00", "0.00"},
             Case{0.256, "0.0%", "25.6%"},
             Case{1234567, "#,##0,", "1,235"},
             Case{5551234567.0, "(###) ###-####", "(555) 123-4567"},
             Case{7, "\"#\"0", "#7"},
         })
        EXPECT_EQ(vb::FormatNumber(c.value, QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.expected))
            << c.value << " with " << c.pattern;
}

TEST(VbNumber, FormatNumberSectionsAndNamedFormats) {
    // The sections serve positive, negative and zero values in that order. The negative section
    // formats the magnitude, so its parentheses replace the minus sign.
    const QString sections = QStringLiteral("#,##0.00;(#,##0.00);\"nil\"");
    EXPECT_EQ(vb::FormatNumber(1234.5, sections), "1,234.50");
    EXPECT_EQ(vb::FormatNumber(-1234.5, sections), "(1,234.50)");
    EXPECT_EQ(vb::FormatNumber(0, sections), "nil");
    EXPECT_EQ(vb::FormatNumber(-3, QStringLiteral("0;;\"nil\"")), "-3")
        << "an empty negative section takes the first, with the sign";

    // Fixed and Standard both round to two decimals; only Standard groups the thousands.
    EXPECT_EQ(vb::FormatNumber(1234.567, QStringLiteral("Fixed")), "1234.57");
    EXPECT_EQ(vb::FormatNumber(1234.567, QStringLiteral("Standard")), "1,234.57");
    EXPECT_EQ(vb::FormatNumber(0.1234, QStringLiteral("Percent")), "12.34%");
    EXPECT_EQ(vb::FormatNumber(-1234.5, QStringLiteral("Currency")), "($1,234.50)");
    // Without a pattern the result keeps its leading zero, as CStr does and Str does not.
    EXPECT_EQ(vb::FormatNumber(0.5, QString()), "0.5");
}

} // namespace
