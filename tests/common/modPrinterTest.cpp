// The print style and the small operations on the default printer that the
// audit report is built from: measuring, the underline's length, applying
// the style, and whether there is a printer at all.

#include "common/modPrinter.h"
#include "platform/Printer.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/PrintToPdf.h"

#include <cmath>

using tarnwick::test::ErrorOf;
using tarnwick::test::PrintToPdfTest;

namespace {

const QString Ruler = QStringLiteral("1234567890").repeated(11);

class modPrinterTest : public PrintToPdfTest {
protected:
    void TearDown() override {
        PrintStyle = {};
        PrintToPdfTest::TearDown();
    }

    vb::Printer& printer_ = vb::Printer::Default();
};

TEST_F(modPrinterTest, MeasureTextMeasuresTheTrimmedCapitalsOrTheRulerAndLeavesTheFontSet) {
    struct Case {
        const char* text;
        const char* becomes;
        const char* measured;
    };
    const Case cases[] = {
        {"  sale price ", "SALE PRICE", "SALE PRICE"},
        {"Listings:", "LISTINGS:", "LISTINGS:"},
        {"     ", "", nullptr},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.text);
        const float width = MeasureText(text, QStringLiteral("Arial Narrow"), 10, true);
        EXPECT_EQ(text, c.becomes) << "the caller's text is its UTrim";
        EXPECT_EQ(printer_.FontName(), "Arial Narrow");
        EXPECT_EQ(printer_.FontSize(), 10);
        EXPECT_TRUE(printer_.FontBold());
        const QString measured = c.measured ? QString::fromUtf8(c.measured) : Ruler;
        EXPECT_FLOAT_EQ(width, static_cast<float>(printer_.TextWidth(measured))) << c.text;
    }
    // Capitals, not the text as given: they are wider.
    QString lower = QStringLiteral("sale price");
    EXPECT_GT(MeasureText(lower, QStringLiteral("Times New Roman"), 11, false),
              printer_.TextWidth(QStringLiteral("sale price")) * 1.1);
    EXPECT_EQ(printer_.Page(), 0) << "measuring begins no job";
}

TEST_F(modPrinterTest, InitPrintStyleFillsTheStyleAndLeavesTimesNewRoman11) {
    printer_.setFontName(QStringLiteral("Arial Narrow"));
    printer_.setFontSize(10);
    printer_.setFontBold(true);

    InitPrintStyle();

    EXPECT_EQ(printer_.FontName(), "Times New Roman");
    EXPECT_EQ(printer_.FontSize(), 11);
    EXPECT_FALSE(printer_.FontBold());
    // 110 digits of half an em of 11 points each (the face is drawn at whole
    // device pixels, a little under 11 points).
    EXPECT_NEAR(PrintStyle.rulerWidth, 110 * 110, 40);
    EXPECT_FLOAT_EQ(PrintStyle.rulerWidth, static_cast<float>(printer_.TextWidth(Ruler)));
    for (float margin : {PrintStyle.leftMargin, PrintStyle.rightMargin, PrintStyle.topMargin,
                         PrintStyle.bottomMargin})
        EXPECT_EQ(margin, 1008);
    // The printer's page height as it stands, portrait Letter here.
    EXPECT_EQ(PrintStyle.printableBottom, 15840 - 1008);
    for (const PrintFormat& format : {PrintStyle.baseFormat, PrintStyle.currentFormat}) {
        EXPECT_EQ(format.orientation, 2);
        EXPECT_EQ(format.fontName, "Times New Roman");
        EXPECT_EQ(format.fontSize, 11);
        EXPECT_FALSE(format.bold);
    }
    EXPECT_EQ(PrintStyle.deviceName, printer_.DeviceName());
    EXPECT_EQ(printer_.Page(), 0);
    EXPECT_EQ(FilesBesidePdf(), QStringList()) << "preparing the style prints nothing";
}

TEST_F(modPrinterTest, CharsPerLineFillsTheRulerRoundingHalvesToEven) {
    InitPrintStyle();
    // With the style font the underline is about as wide as the ruler.
    EXPECT_NEAR(CharsPerLine(printer_), 110, 1);

    // The ruler's width rounds halves to even. (An underscore's width is never
    // a half twip at the printer's resolution, so its rounding has no half case.)
    struct Case {
        double fontSize;
        long underscore; // twips, rounded
        float rulerWidth;
        int32_t expected;
        const char* why;
    };
    const Case cases[] = {
        {11, 110, 1099.5f, 10, "1099.5 rounds up to 1100, not down to 1099 (9)"},
        {11, 110, 1099.4f, 9, "1099.4 rounds down"},
        {11.1, 111, 1220.5f, 10, "1220.5 rounds to the even 1220, not up to 1221 (11)"},
        {11.1, 111, 1221.5f, 11, "1221.5 rounds to the even 1222"},
        {20, 200, 1000, 5, "a wider underscore, fewer of them"},
    };
    for (const Case& c : cases) {
        printer_.setFontSize(c.fontSize);
        ASSERT_EQ(std::lround(printer_.TextWidth(QStringLiteral("_"))), c.underscore);
        PrintStyle.rulerWidth = c.rulerWidth;
        EXPECT_EQ(CharsPerLine(printer_), c.expected) << c.why;
    }
}

TEST_F(modPrinterTest, CharsPerLineOfAnUnderscoreWithoutWidthIsError11) {
    InitPrintStyle();
    // A size so small that "_" has no width at the printer's resolution.
    printer_.setFontSize(0.02);
    ASSERT_LT(printer_.TextWidth(QStringLiteral("_")), 0.5);
    EXPECT_EQ(ErrorOf([&] { (void)CharsPerLine(printer_); }), vb::ErrNo::DivisionByZero);
}

TEST_F(modPrinterTest, ApplyPrintStyleSetsTheCurrentFontAndTheMargins) {
    InitPrintStyle();
    PrintStyle.currentFormat = {2, QStringLiteral("Arial Narrow"), 9, true};
    printer_.setFontName(QStringLiteral("Times New Roman"));
    printer_.setCurrentX(5000);
    printer_.setCurrentY(3000);

    ApplyPrintStyle(printer_, false);
    EXPECT_EQ(printer_.CurrentX(), 1008);
    EXPECT_EQ(printer_.CurrentY(), 3000) << "y stays without the top";
    EXPECT_EQ(printer_.FontName(), "Arial Narrow");
    EXPECT_EQ(printer_.FontSize(), 9);
    EXPECT_TRUE(printer_.FontBold());

    printer_.setCurrentX(5000);
    ApplyPrintStyle(printer_, true);
    EXPECT_EQ(printer_.CurrentX(), 1008);
    EXPECT_EQ(printer_.CurrentY(), 1008);
    EXPECT_EQ(printer_.Page(), 0);
}

TEST_F(modPrinterTest, PrinterAvailableOnlyWithAPrinterAndTheStyleNeedsOne) {
    EXPECT_TRUE(PrinterAvailable());

    qunsetenv("TARNWICK_PRINT_TO"); // and CUPS is asked where nothing listens
    EXPECT_FALSE(PrinterAvailable()) << "no error and no message, only False";
    EXPECT_EQ(ErrorOf([] { InitPrintStyle(); }), vb::ErrNo::PrinterError);
    EXPECT_EQ(PrintStyle.deviceName, "");
    EXPECT_EQ(PrintStyle.rulerWidth, 0);
    QString text = QStringLiteral(" x ");
    EXPECT_EQ(ErrorOf([&] { (void)MeasureText(text, QStringLiteral("Arial"), 10, false); }),
              vb::ErrNo::PrinterError);
    EXPECT_EQ(ErrorOf([&] { (void)CharsPerLine(printer_); }), vb::ErrNo::PrinterError);
}

} // namespace
