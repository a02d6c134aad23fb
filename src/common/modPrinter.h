#pragma once
// The print style of the program's printed reports (margins, font and page
// orientation) and the small operations on the default printer that the
// audit report is built from. Only PrinterAvailable traps errors: a printer
// error of the others reaches the caller.

#include <cstdint>
#include <QString>

namespace vb {
class Printer;
}

struct PrintFormat {
    int16_t orientation = 0; // 2 landscape
    QString fontName;
    double fontSize = 0;
    bool bold = false;
};

struct PrintStyleRecord {
    float rulerWidth = 0;      // twips of the 110-digit ruler in Times New Roman 11
    float printableBottom = 0; // the page height less the bottom margin
    float leftMargin = 0;
    float rightMargin = 0;
    float topMargin = 0;
    float bottomMargin = 0;
    PrintFormat baseFormat;
    PrintFormat currentFormat;
    QString deviceName;
};

// Filled by InitPrintStyle; zeros and empty texts while no printer was found.
extern PrintStyleRecord PrintStyle;

// Prepares PrintStyle from the default printer; leaves its font Times New Roman 11.
void InitPrintStyle();
// Sets the default printer's font (it stays set), makes the text its UTrim and
// answers its width in twips; an empty text measures the ruler.
float MeasureText(QString& text, const QString& fontName, double fontSize, bool bold);
// How many "_" of the output's current font fill the ruler's width (both
// widths rounded, halves to even); 11 (division by zero) when the underscore has no width.
int32_t CharsPerLine(vb::Printer& output);
// The output takes the current format's font and goes to the left margin, and
// to the top margin when setTop is true.
void ApplyPrintStyle(vb::Printer& output, bool setTop);
// Whether the default printer can be named; no error, no message.
bool PrinterAvailable();
