// The two print buttons: the Market Conditions Audit Report of the first tab
// (the records that take part in the analysis, listings then comparable
// sales, on landscape pages) and the calculation tab's print of the window.
//
// A printout that fails says so; an audit job that fails is dropped whole, so
// nothing half-printed reaches the printer or the PDF file.
#include "frmMain.h"

#include "common/modADO.h"
#include "common/modCommon.h"
#include "common/modPrinter.h"
#include "Globals.h"
#include "link/MainWindowLink.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/FailureReport.h"
#include "platform/FailureWords.h"
#include "platform/Hourglass.h"
#include "platform/MsgBox.h"
#include "platform/Printer.h"
#include "platform/ProgressWindow.h"
#include "platform/Recordset.h"
#include "platform/VbDate.h"
#include "platform/VbError.h"
#include "platform/VbNumber.h"
#include "RecordPlace.h"
#include "Validity.h"

#include <cmath>

namespace {

const QString HeadingFont = QStringLiteral("Arial Narrow");
constexpr double HeadingSize = 10;
const QString LineBreak = QStringLiteral("\r\n");
const QString NoPrinter = QStringLiteral("No printer is installed.");

// The heading line cut where the columns start; the last piece is "Sale $    ".
const QString ColumnHeadings[frmMain::AuditColumns] = {
    QStringLiteral("Address                              "),
    QStringLiteral("City                  "),
    QStringLiteral("State  "),
    QStringLiteral("Zip         "),
    QStringLiteral("Orig List Dt  "),
    QStringLiteral("Orig List $  "),
    QStringLiteral("Curr List Dt  "),
    QStringLiteral("Curr List $  "),
    QStringLiteral("Cont Dt     "),
    QStringLiteral("List Cancel Dt  "),
    QStringLiteral("Sale Dt     "),
    QStringLiteral("Sale $    "),
};

QString HeadingLine() {
    QString line;
    for (const QString& heading : ColumnHeadings)
        line += heading;
    return line;
}

// The twelve fields of a row as printed: texts trimmed, dates and prices
// empty where the Ledgerly holds none.
enum class Shown { Text, Date, Price };
struct RowField {
    const char* name;
    Shown shown;
};
const RowField RowFields[frmMain::AuditColumns] = {
    {"ADDRESS", Shown::Text},      {"CITY", Shown::Text},
    {"ST", Shown::Text},           {"ZIP", Shown::Text},
    {"ORIGLISTDATE", Shown::Date}, {"ORIGLISTPRICE", Shown::Price},
    {"LASTLISTDATE", Shown::Date}, {"LASTLISTPRICE", Shown::Price},
    {"CONTRACTDATE", Shown::Date}, {"LISTCANCELDATE", Shown::Date},
    {"SALEDATE", Shown::Date},     {"SELLINGPR", Shown::Price},
};

void PrintField(vb::Printer& printer, vb::DataControl& records, const RowField& field) {
    const QString name = QString::fromLatin1(field.name);
    switch (field.shown) {
    case Shown::Text:
        printer.Print(Trim(adogetfield(records, name)));
        return;
    case Shown::Date: {
        const vb::Date date = adogetfieldDate(records, name);
        printer.Print(date == vb::Date::FromYMD(1900, 1, 1) ? QString() : vb::ShortDate(date));
        return;
    }
    case Shown::Price: {
        const double price = adogetfieldDouble(records, name);
        if (price == 0) {
            printer.Print(QString());
        } else {
            // A whole number, halves to even, without the overflow of a 32-bit one.
            printer.Print(std::nearbyint(price));
        }
        return;
    }
    }
}

// The mark as a number: text that is no number counts as 0.
bool TakesPart(vb::DataControl& records) {
    QString mark = adogetfield(records, QStringLiteral("SELECTED"));
    const int16_t code = CInteger(mark);
    return code == 1 || code == 3;
}

bool IsAuditListing(vb::DataControl& records) {
    if (!TakesPart(records)) return false;
    const vb::Date sold = adogetfieldDate(records, QStringLiteral("SALEDATE"));
    return sold == vb::Date::FromYMD(1900, 1, 1) || sold > EffectiveDate;
}

bool IsAuditComp(vb::DataControl& records) {
    return TakesPart(records) && IsSaleWithinYear(records);
}

// Rows a page from y down to the bottom margin, in lines of the current font.
int32_t LinesPerPage(vb::Printer& printer, double y) {
    const int32_t line = vb::CLng(printer.TextHeight(QStringLiteral("W")));
    if (line == 0) vb::Raise(vb::ErrNo::DivisionByZero);
    return vb::CLng(printer.Height() - y - PrintStyle.bottomMargin) / line;
}

// The height "Comps:", its line break, its headings and five rows take.
double CompsHeadRoom(vb::Printer& printer) {
    const QString name = printer.FontName();
    const double size = printer.FontSize();
    const bool bold = printer.FontBold();
    const auto lineOf = [&](const QString& face, double points, bool inBold) {
        printer.setFontName(face);
        printer.setFontSize(points);
        printer.setFontBold(inBold);
        return printer.TextHeight(QStringLiteral("W"));
    };
    const double room =
        3 * lineOf(name, 12, true) + lineOf(HeadingFont, HeadingSize, true) +
        lineOf(PrintStyle.currentFormat.fontName, PrintStyle.currentFormat.fontSize, false) +
        5 * lineOf(HeadingFont, HeadingSize, false);
    printer.setFontName(name);
    printer.setFontSize(size);
    printer.setFontBold(bold);
    return room;
}

// The title's and the report name's x: centred on the page.
double Centred(vb::Printer& printer, const QString& text) {
    return vb::CLng(printer.Width() - printer.TextWidth(text)) / 2;
}

// Pages printed, for the progress window.
QString PagesDone(const vb::Printer& printer) {
    const int done = printer.Page() - 1;
    return done == 1 ? QStringLiteral("1 page printed")
                     : QStringLiteral("%1 pages printed").arg(done);
}

// Tells the user why a printout did not print. The printer's own account
// (the queue's or the file system's words) stays behind the details.
void ReportNotPrinted(const QString& report, const vb::VbError& error) {
    if (error.number() == vb::ErrNo::PrinterError) {
        vb::MsgBoxDetails(NoPrinter, vb::FailureDetails(error), vb::vbOKOnly | vb::vbCritical,
                          QStringLiteral("No Printer Found"));
        return;
    }
    vb::ReportFailure(QStringLiteral("The %1 was not printed").arg(report), error);
}

} // namespace

void frmMain::PrintAuditHeadings(vb::Printer& printer, const QString& underline) {
    printer.setCurrentX(PrintStyle.leftMargin);
    printer.setFontName(HeadingFont);
    printer.setFontSize(HeadingSize);
    printer.setFontBold(true);
    printer.Print(HeadingLine());
    ApplyPrintStyle(printer, false);
    printer.Print(underline);
}

void frmMain::SetAuditColumns(vb::Printer& printer, AuditColumnPositions& columns, double x) {
    printer.setFontName(HeadingFont);
    printer.setFontSize(HeadingSize);
    printer.setFontBold(true);
    columns[0] = x;
    for (int k = 1; k < AuditColumns; ++k)
        columns[k] = columns[k - 1] + printer.TextWidth(ColumnHeadings[k - 1]);
}

void frmMain::PrintAuditRow(vb::Printer& printer, double y, const AuditColumnPositions& columns) {
    vb::DataControl& records = *adoLedgerly;
    printer.setFontName(HeadingFont);
    printer.setFontSize(HeadingSize);
    printer.setCurrentX(PrintStyle.leftMargin);
    PrintField(printer, records, RowFields[0]);
    for (int k = 1; k < AuditColumns; ++k) {
        printer.setCurrentX(columns[k]);
        printer.setCurrentY(y);
        PrintField(printer, records, RowFields[k]);
    }
}

frmMain::AuditPage frmMain::PrintAuditSection(vb::Printer& printer, const QString& underline,
                                              const AuditColumnPositions& columns, bool comps,
                                              vb::ProgressWindow& progress, int& walked) {
    vb::DataControl& records = *adoLedgerly;
    vb::Recordset& set = records.recordset();
    double y = printer.CurrentY();
    const int32_t lines = LinesPerPage(printer, y);
    int32_t count = 0;
    if (set.RecordCount() > 0) set.MoveFirst();
    while (!set.Eof()) {
        printer.setCurrentX(PrintStyle.leftMargin);
        if (comps ? IsAuditComp(records) : IsAuditListing(records)) {
            PrintAuditRow(printer, y, columns);
            ++count;
            if (count == lines) {
                count = 0;
                printer.NewPage();
                printer.setCurrentY(PrintStyle.topMargin);
                PrintAuditHeadings(printer, underline);
                printer.setFontBold(false);
            }
        }
        y = printer.CurrentY();
        set.MoveNext();
        progress.Step(++walked, PagesDone(printer));
    }
    return {count, lines};
}

void frmMain::cmdPrintAudit_Click() {
    vb::Printer& printer = vb::Printer::Default();
    vb::Recordset& set = adoLedgerly->recordset();
    const RecordPlace place = RecordPlace::Remember(set);
    bool walked = false;
    try {
        // A printer found since start-up (none was then) gets the style now.
        if (PrintStyle.deviceName.isEmpty()) InitPrintStyle();
        ApplyPrintStyle(printer, true);
        printer.setOrientation(PrintStyle.currentFormat.orientation);
        ApplyPrintStyle(printer, true);
        const QString underline = QStringLiteral("_").repeated(CharsPerLine(printer));

        const QString title = QStringLiteral("Market Conditions Audit Report");
        printer.setFontSize(16);
        printer.setFontBold(true);
        printer.setCurrentY(PrintStyle.topMargin);
        printer.setCurrentX(Centred(printer, title));
        printer.Print(title);

        if (IsQelProcessRunning()) {
            QString report = GetActiveReportPath();
            // No report open names no report (a bare path part would be a lone full stop).
            const QString name =
                Trim(report).isEmpty() ? QString() : FilePart(report, QStringLiteral("F"));
            if (vb::MsgBox(QStringLiteral("Do you wish to include the report name ") + name +
                               QStringLiteral(" in the print out?"),
                           vb::vbYesNo | vb::vbQuestion,
                           QStringLiteral("Report Name")) == vb::vbYes) {
                printer.setFontSize(14);
                printer.setCurrentX(Centred(printer, name));
                printer.Print(name);
            }
        }
        printer.Print(LineBreak + LineBreak);

        const QString databaseLabel = QStringLiteral("Database Name:  ");
        printer.setCurrentX(PrintStyle.leftMargin);
        const double databaseY = printer.CurrentY();
        printer.setFontSize(12);
        printer.Print(databaseLabel);
        printer.setCurrentX(PrintStyle.leftMargin + printer.TextWidth(databaseLabel));
        printer.setCurrentY(databaseY);
        printer.setFontBold(false);
        printer.Print(CurrLedgerly);
        printer.Print(LineBreak);

        printer.setCurrentX(PrintStyle.leftMargin);
        printer.setFontBold(true);
        printer.Print(QStringLiteral("Listings:"));
        printer.Print(LineBreak);

        AuditColumnPositions columns{};
        PrintAuditHeadings(printer, underline);
        SetAuditColumns(printer, columns, PrintStyle.leftMargin);
        printer.setFontSize(HeadingSize);
        printer.setFontBold(false);

        // Two walks over every record, with the record-move work held still.
        const Hourglass hourglass;
        walked = true;
        const ExplanationHold hold(*this);
        vb::ProgressWindow progress(QStringLiteral("Printing the Market Conditions Audit Report"),
                                    2 * set.RecordCount());
        int rowsWalked = 0;
        const AuditPage listings =
            PrintAuditSection(printer, underline, columns, false, progress, rowsWalked);

        printer.Print(LineBreak);
        printer.setCurrentX(PrintStyle.leftMargin);
        printer.setFontSize(12);
        printer.setFontBold(true);
        printer.Print(LineBreak + LineBreak + LineBreak + LineBreak);
        // "Comps:" starts a page of its own when fewer than five rows would
        // follow it here, or when it, its headings and five rows would run
        // past the bottom margin.
        const double bottom = printer.Height() - PrintStyle.bottomMargin;
        if (listings.rows + 5 >= listings.rowsPerPage ||
            printer.CurrentY() + CompsHeadRoom(printer) > bottom) {
            printer.NewPage();
            printer.setCurrentY(PrintStyle.topMargin);
        }
        printer.setCurrentX(PrintStyle.leftMargin);
        printer.Print(QStringLiteral("Comps:"));
        printer.Print(LineBreak);
        PrintAuditHeadings(printer, underline);
        printer.setFontSize(HeadingSize);
        printer.setFontBold(false);
        PrintAuditSection(printer, underline, columns, true, progress, rowsWalked);

        printer.EndDoc();
        place.Restore(set);
    } catch (const vb::VbError& error) {
        printer.KillDoc();
        try {
            place.Restore(set);
        } catch (const vb::VbError&) {
            // The printout's own failure is the one to tell.
        }
        ReportNotPrinted(QStringLiteral("Market Conditions Audit Report"), error);
    } catch (...) {
        printer.KillDoc();
        throw;
    }
    // The record the grid came back to, explained once.
    if (walked) adoLedgerly_MoveComplete();
}

void frmMain::cmdPrintCalc_Click() {
    try {
        vb::Printer::Default().PrintWindow(*this);
    } catch (const vb::VbError& error) {
        ReportNotPrinted(QStringLiteral("calculation window"), error);
    }
}
