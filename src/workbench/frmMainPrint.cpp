// The two print buttons: the Market Conditions Audit Report of the first tab
// (the records that take part in the analysis, listings then comparable
// sales, on landscape pages) and the calculation tab's print of the window.
//
// A printout that fails says so; an audit job that fails is dropped whole, so
// nothing half-printed reaches the printer or the PDF file.
//
// No printed value of the audit report touches the next column: a column is
// as wide as the widest value it prints and two blanks, and starts under its
// heading's place in the heading line unless the column before needs more
// room. Where the page cannot hold that, the address and the city are cut at
// their column's end; numbers and dates never are.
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
#include "platform/WinPath.h"
#include "RecordPlace.h"
#include "Validity.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

const QString HeadingFont = QStringLiteral("Arial Narrow");
constexpr double HeadingSize = 10;
const QString LineBreak = QStringLiteral("\r\n");
// What parts a value from the next column: two blanks, as the heading line
// parts its headings, so that a reader sees two values and not one.
const QString ColumnGap = QStringLiteral("  ");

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

// The twelve fields of a row as printed: texts trimmed, dates and prices
// empty where the Ledgerly holds none. A free text is cut to its column; the
// widest value of a bounded one is known before any row is read (the date in
// M/D/YYYY, a price up to 9,999,999 with its sign's place, a ZIP+4; "9"
// stands for any digit).
enum class Shown { Text, Date, Price };
struct RowField {
    const char* name;
    Shown shown;
    bool cut;              // a free text, cut at its column's end
    const char* widest[2]; // the widest values of its kind
};
const RowField RowFields[frmMain::AuditColumns] = {
    {"ADDRESS", Shown::Text, true, {}},
    {"CITY", Shown::Text, true, {}},
    {"ST", Shown::Text, false, {}},
    {"ZIP", Shown::Text, false, {"99999-9999"}},
    {"ORIGLISTDATE", Shown::Date, false, {"99/99/9999"}},
    {"ORIGLISTPRICE", Shown::Price, false, {" 9999999", "-9999999"}},
    {"LASTLISTDATE", Shown::Date, false, {"99/99/9999"}},
    {"LASTLISTPRICE", Shown::Price, false, {" 9999999", "-9999999"}},
    {"CONTRACTDATE", Shown::Date, false, {"99/99/9999"}},
    {"LISTCANCELDATE", Shown::Date, false, {"99/99/9999"}},
    {"SALEDATE", Shown::Date, false, {"99/99/9999"}},
    {"SELLINGPR", Shown::Price, false, {" 9999999", "-9999999"}},
};

QString FieldText(vb::DataControl& records, const RowField& field) {
    const QString name = QString::fromLatin1(field.name);
    switch (field.shown) {
    case Shown::Text:
        return Trim(adogetfield(records, name));
    case Shown::Date: {
        const vb::Date date = adogetfieldDate(records, name);
        return date == vb::Date::FromYMD(1900, 1, 1) ? QString() : vb::ShortDate(date);
    }
    case Shown::Price: {
        const double price = adogetfieldDouble(records, name);
        // A whole number, halves to even, without the overflow of a 32-bit one;
        // printed as a number prints, a blank in place of its sign.
        return price == 0 ? QString() : vb::Str(std::nearbyint(price));
    }
    }
    return {};
}

// The widest of the values a pattern stands for, in the printer's font.
double WidestOf(vb::Printer& printer, const char* pattern) {
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, printer.TextWidth(QString::fromLatin1(pattern).replace(
                                      QLatin1Char('9'), QLatin1Char(digit))));
    return widest;
}

// The longest start of a text that is no wider than the room (give or take
// a twip's rounding, as the room was measured from the same texts).
QString CutTo(vb::Printer& printer, const QString& text, double room) {
    room += 0.5;
    if (printer.TextWidth(text) <= room) return text;
    qsizetype fits = 0, over = text.size();
    while (over - fits > 1) {
        const qsizetype middle = (fits + over) / 2;
        (printer.TextWidth(text.left(middle)) <= room ? fits : over) = middle;
    }
    return text.left(fits).trimmed();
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

void ReportNoPrinter(const vb::VbError& error) {
    // The printer's own account (the queue's or the file system's words)
    // stays behind the details.
    vb::MsgBoxDetails(vb::NoPrinterInstalledText(), vb::FailureDetails(error), vb::vbOKOnly | vb::vbCritical,
                      QStringLiteral("No Printer Found"));
}

// Tells the user why the audit report did not print: "No printer is
// installed." only when there is none; otherwise the printer or the PDF
// file it went to, and why, in plain words.
void ReportAuditNotPrinted(vb::Printer& printer, const vb::VbError& error) {
    const vb::PrinterFailure failure = vb::PrinterFailureOf(error);
    if (failure.cause == vb::PrinterFailure::NoPrinter) {
        ReportNoPrinter(error);
        return;
    }
    QString what = QStringLiteral("The Market Conditions Audit Report was not printed. ");
    if (failure.cause == vb::PrinterFailure::NotPrinter) {
        what += QStringLiteral("It could not be made");
    } else if (const QString pdf = printer.PdfFile(); !pdf.isEmpty()) {
        what += QStringLiteral("The PDF file '%1' could not be written").arg(vb::ToWindows(pdf));
    } else {
        QString name;
        try {
            name = printer.DeviceName();
        } catch (const vb::VbError&) {
            // The printer went since; the reason still says what happened.
        }
        what += name.isEmpty()
                    ? QStringLiteral("It could not be sent to the printer")
                    : QStringLiteral("It could not be sent to the printer '%1'").arg(name);
    }
    vb::ReportFailure(what, error);
}

} // namespace

void frmMain::PrintAuditHeadings(vb::Printer& printer, const QString& underline,
                                 const AuditColumnPositions& columns) {
    printer.setFontName(HeadingFont);
    printer.setFontSize(HeadingSize);
    printer.setFontBold(true);
    const double y = printer.CurrentY();
    for (int k = 0; k < AuditColumns; ++k) {
        printer.setCurrentX(columns[k]);
        printer.setCurrentY(y);
        printer.Print(ColumnHeadings[k].trimmed());
    }
    ApplyPrintStyle(printer, false);
    printer.Print(underline);
}

void frmMain::SetAuditColumns(vb::Printer& printer, AuditColumnPositions& columns, double x,
                              vb::ProgressWindow& progress, int& walked) {
    // Where the heading line puts each column, and the least room a heading takes.
    printer.setFontName(HeadingFont);
    printer.setFontSize(HeadingSize);
    printer.setFontBold(true);
    AuditColumnPositions headed{};
    std::array<double, AuditColumns> least{};
    headed[0] = x;
    for (int k = 0; k < AuditColumns; ++k) {
        if (k > 0) headed[k] = headed[k - 1] + printer.TextWidth(ColumnHeadings[k - 1]);
        least[k] = printer.TextWidth(ColumnHeadings[k].trimmed() + ColumnGap);
    }

    // The widest value of each column in the row font: bounded ones by their
    // kind, texts as the rows that print hold them.
    printer.setFontBold(false);
    std::array<double, AuditColumns> widest{};
    for (int k = 0; k < AuditColumns; ++k)
        for (const char* pattern : RowFields[k].widest)
            if (pattern) widest[k] = std::max(widest[k], WidestOf(printer, pattern));
    vb::DataControl& records = *adoLedgerly;
    vb::Recordset& set = records.recordset();
    // Cities, states and ZIP codes come again and again: each is measured once.
    QHash<QString, double> measured;
    if (set.RecordCount() > 0) set.MoveFirst();
    while (!set.Eof()) {
        if (IsAuditListing(records) || IsAuditComp(records))
            for (int k = 0; k < AuditColumns; ++k) {
                if (RowFields[k].shown != Shown::Text) continue;
                const QString text = FieldText(records, RowFields[k]);
                auto width = measured.constFind(text);
                if (width == measured.cend())
                    width = measured.insert(text, printer.TextWidth(text));
                widest[k] = std::max(widest[k], *width);
            }
        set.MoveNext();
        progress.Step(++walked, PagesDone(printer));
    }
    const double gap = printer.TextWidth(ColumnGap);

    // The columns from x, the free texts given at most `cap` of room each;
    // answers where the last column's widest value ends.
    const auto place = [&](double cap, bool underHeadings) {
        columns[0] = x;
        for (int k = 1; k < AuditColumns; ++k) {
            double room = widest[k - 1] + gap;
            if (RowFields[k - 1].cut) room = std::min(room, cap);
            columns[k] = columns[k - 1] + std::max(room, least[k - 1]);
            if (underHeadings) columns[k] = std::max(columns[k], headed[k]);
        }
        return columns[AuditColumns - 1] +
               std::max(widest[AuditColumns - 1], least[AuditColumns - 1] - gap);
    };
    const double edge = printer.Width() - PrintStyle.rightMargin;
    double most = 0;
    for (int k = 0; k < AuditColumns; ++k)
        if (RowFields[k].cut) most = std::max(most, widest[k] + gap);
    // The largest room for the free texts that the page holds; a free text
    // whose widest value gets less is cut.
    const auto cutTo = [&](double cap, bool underHeadings) {
        place(cap, underHeadings);
        for (int k = 0; k < AuditColumns; ++k)
            auditCut_[k] = RowFields[k].cut && widest[k] + gap > cap;
    };
    for (const bool underHeadings : {true, false}) {
        if (place(most, underHeadings) <= edge) return cutTo(most, underHeadings);
        double fits = 0, over = most;
        if (place(fits, underHeadings) > edge) continue;
        while (over - fits > 1) {
            const double middle = (fits + over) / 2;
            (place(middle, underHeadings) <= edge ? fits : over) = middle;
        }
        return cutTo(fits, underHeadings);
    }
    // Not even the numbers fit the paper: they run on past its margin, whole.
    cutTo(0, false);
}

void frmMain::PrintAuditRow(vb::Printer& printer, double y, const AuditColumnPositions& columns) {
    vb::DataControl& records = *adoLedgerly;
    printer.setFontName(HeadingFont);
    printer.setFontSize(HeadingSize);
    const double gap = printer.TextWidth(ColumnGap);
    for (int k = 0; k < AuditColumns; ++k) {
        printer.setCurrentX(k == 0 ? PrintStyle.leftMargin : columns[k]);
        if (k > 0) printer.setCurrentY(y);
        QString text = FieldText(records, RowFields[k]);
        if (auditCut_[k]) text = CutTo(printer, text, columns[k + 1] - columns[k] - gap);
        printer.Print(text);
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
            // A full page goes on to the next only when another row follows.
            if (count > 0 && count == lines) {
                count = 0;
                printer.NewPage();
                printer.setCurrentY(PrintStyle.topMargin);
                PrintAuditHeadings(printer, underline, columns);
                printer.setFontBold(false);
                y = printer.CurrentY();
            }
            PrintAuditRow(printer, y, columns);
            ++count;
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

        // Three walks over every record (the columns' widths, then each
        // section), with the record-move work held still.
        const Hourglass hourglass;
        walked = true;
        const ExplanationHold hold(*this);
        vb::ProgressWindow progress(QStringLiteral("Printing the Market Conditions Audit Report"),
                                    3 * set.RecordCount());
        int rowsWalked = 0;
        AuditColumnPositions columns{};
        SetAuditColumns(printer, columns, PrintStyle.leftMargin, progress, rowsWalked);
        PrintAuditHeadings(printer, underline, columns);
        // The row font, in which the listings' rows a page are counted.
        printer.setFontName(HeadingFont);
        printer.setFontSize(HeadingSize);
        printer.setFontBold(false);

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
        PrintAuditHeadings(printer, underline, columns);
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
        ReportAuditNotPrinted(printer, error);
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
        if (error.number() == vb::ErrNo::PrinterError)
            ReportNoPrinter(error);
        else
            vb::ReportFailure(QStringLiteral("The calculation window was not printed"), error);
    }
}
