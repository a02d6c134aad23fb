/*
 * Keeps the shared PrintStyle record and uses it to measure and set up printed output.
 * InitPrintStyle has to run first, because CharsPerLine divides the ruler width it stores and
 * ApplyPrintStyle copies its current format and margins to the output.
 */
#include "modPrinter.h"

#include "modCommon.h"

#include "platform/Printer.h"
#include "platform/VbError.h"
#include "platform/VbNumber.h"

PrintStyleRecord PrintStyle;

namespace {

const QString RulerDigits = QStringLiteral("1234567890").repeated(11);
const QString StyleFont = QStringLiteral("Times New Roman");
constexpr double StyleFontSize = 11;
constexpr float Margin = 1008; // 0.7 inch

} // namespace

void InitPrintStyle() {
    vb::Printer& printer = vb::Printer::Default();
    // MeasureText rewrites the text it is given, so it gets a copy of the constant ruler.
    QString ruler = RulerDigits;
    PrintStyle.rulerWidth = MeasureText(ruler, StyleFont, StyleFontSize, false);
    PrintStyle.baseFormat = {2, StyleFont, StyleFontSize, false};
    PrintStyle.currentFormat = PrintStyle.baseFormat;
    PrintStyle.deviceName = printer.DeviceName();
    PrintStyle.leftMargin = Margin;
    PrintStyle.rightMargin = Margin;
    PrintStyle.topMargin = Margin;
    PrintStyle.bottomMargin = Margin;
    // A page 15840 twips high gives 15840 - 1008 = 14832.
    PrintStyle.printableBottom =
        static_cast<float>(vb::CLng(printer.Height())) - PrintStyle.bottomMargin;
}

float MeasureText(QString& text, const QString& fontName, double fontSize, bool bold) {
    vb::Printer& printer = vb::Printer::Default();
    // The font goes in before TextWidth is asked, since the width depends on the font the printer
    // holds at that moment.
    printer.setFontName(fontName);
    printer.setFontSize(fontSize);
    printer.setFontBold(bold);
    text = UTrim(text);
    return static_cast<float>(printer.TextWidth(text.isEmpty() ? RulerDigits : text));
}

int32_t CharsPerLine(vb::Printer& output) {
    const int32_t underscore = vb::CLng(output.TextWidth(QStringLiteral("_")));
    if (underscore == 0) vb::Raise(vb::ErrNo::DivisionByZero);
    // Whole-number division drops a partial character: a ruler of 1000 twips and an underscore of
    // 110 give 9.
    return vb::CLng(PrintStyle.rulerWidth) / underscore;
}

void ApplyPrintStyle(vb::Printer& output, bool setTop) {
    output.setFontName(PrintStyle.currentFormat.fontName);
    output.setFontSize(PrintStyle.currentFormat.fontSize);
    output.setFontBold(PrintStyle.currentFormat.bold);
    output.setCurrentX(PrintStyle.leftMargin);
    if (setTop) output.setCurrentY(PrintStyle.topMargin);
}

bool PrinterAvailable() {
    try {
        (void)vb::Printer::Default().DeviceName();
        // The name itself is not needed. Reaching this line without an exception is the answer.
        return true;
    } catch (...) {
        return false;
    }
}
