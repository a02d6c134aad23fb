// The Market Conditions Audit Report of a Ledgerly of 10,000 records printed
// to a PDF file (TARNWICK_PRINT_TO) from the started main window: "Print"
// clicked until the click returns, which is when the file is written. That is
// the page set up and measured, the report's name asked of the stand-in
// appraisal program (its own process, as for bench_AuditTrail) and printed
// under the title, the walk that measures the texts for the columns' widths
// and the two that print the listings, then the sales of the year, the rows
// printed a page at a time with the headings again on each page, and the job
// sent.
//
// Every record takes part and is valid at the effective date: three in four
// are listings (active, under contract, cancelled), one in four a sale within
// the year, spread evenly over the Ledgerly, so both sections run to many pages.

#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Printer.h"
#include "platform/Recordset.h"
#include "platform/WinPath.h"
#include "support/LargeLedgerly.h"
#include "support/Measure.h"
#include "support/SqliteBaseline.h"
#include "support/StandIn.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <sqlite3.h>
#include <vector>

namespace {

using tarnwick::bench::SecondsSince;
using Clock = std::chrono::steady_clock;

constexpr int Records = 10'000;
const QString Ledgerly = QStringLiteral("C:\\KVT\\DATA\\PRINT.MDB");
const QString Printout = QStringLiteral("C:\\KVT\\AUDIT.PDF");
const QString DirectPrintout = QStringLiteral("C:\\KVT\\DIRECT.PDF");

// The twelve columns a row prints, and which rows each section prints at
// the effective date of 6/15/2024, in key order.
const QString Columns = QStringLiteral(
    "ADDRESS, CITY, ST, ZIP, ORIGLISTDATE, ORIGLISTPRICE, LASTLISTDATE, LASTLISTPRICE, "
    "CONTRACTDATE, LISTCANCELDATE, SALEDATE, SELLINGPR");
const QString ListingRows =
    QStringLiteral("WHERE trim(SELECTED) IN ('1', '3') AND (coalesce(SALEDATE, '1900-01-01') = "
                   "'1900-01-01' OR SALEDATE > '2024-06-15') ORDER BY CENTRALKEY");
const QString CompRows =
    QStringLiteral("WHERE trim(SELECTED) IN ('1', '3') AND SALEDATE > '2023-06-15' AND SALEDATE <= "
                   "'2024-06-15' ORDER BY CENTRALKEY");

QString Select(const QString& rows) {
    return QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM COMPS ") + rows;
}

// The started main window on the printing Ledgerly, the printer a PDF file.
frmMain& Start() {
    static frmMain* started = [] {
        tarnwick::bench::LayOutLargeDrive();
        qputenv("TARNWICK_PRINT_TO", vb::ToHost(Printout).toUtf8());
        frmMain& main = tarnwick::bench::StartOnLargeLedgerly();
        if (!main.cmdPrintAudit->isEnabled()) qFatal("printing to a PDF file is not enabled");
        tarnwick::bench::MakeValidLedgerly(Ledgerly, Records);
        main.ConnectDestination(Ledgerly);
        if (main.adoLedgerly->recordset().RecordCount() != Records)
            qFatal("the printing Ledgerly holds %d records",
                   main.adoLedgerly->recordset().RecordCount());
        return &main;
    }();
    return *started;
}

// The appraisal program with a report open, so the click asks whether to
// print the report's name.
tarnwick::bench::StandIn& TheStandIn() {
    static tarnwick::bench::StandIn standIn(
        QStringLiteral(TARNWICK_QEL_EXE),
        {{"reports",
          QJsonArray{QJsonObject{{"name", QStringLiteral("C:\\QEL\\REPORTS\\SAMPLE.ZAP")},
                                 {"listForms", "1004MC,OFFSCRN,Text,TextB,"}}}}});
    return standIn;
}

// The number of pages of a PDF file, as pdfinfo reads it.
int PagesOf(const QString& path) {
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty()) qFatal("pdfinfo is not installed (poppler-utils)");
    QProcess tool;
    tool.start(pdfinfo, {vb::ToHost(path)});
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0) qFatal("pdfinfo cannot read the PDF");
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption);
    return pages.match(QString::fromUtf8(tool.readAllStandardOutput())).captured(1).toInt();
}

// The rows of a SELECT, every column as text.
std::vector<QStringList> ReadRows(sqlite3* db, const QString& select) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, select.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("the baseline select failed: %s", sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(statement);
    std::vector<QStringList> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int column = 0; column < columns; ++column)
            row << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

// The least a printout of the same rows does: SQLite's own SELECTs read
// both sections' rows in key order, and Qt draws every value of every row
// as one text item, in the printout's face and size, a page at a time from
// margin to margin, on landscape Letter into a PDF file at the resolution
// the printer draws at; its time in seconds, until the file is written.
double DirectPrintoutSeconds() {
    const QString host = vb::ToHost(DirectPrintout);
    QFile::remove(host);
    sqlite3* db = nullptr;
    const auto start = Clock::now();
    if (sqlite3_open_v2(QFile::encodeName(vb::ToHost(Ledgerly)).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("the baseline cannot open %s", qPrintable(Ledgerly));
    const std::vector<QStringList> sections[] = {ReadRows(db, Select(ListingRows)),
                                                 ReadRows(db, Select(CompRows))};
    sqlite3_close(db);

    QPdfWriter writer(host);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    QFont font(vb::Printer::FaceFor(QStringLiteral("Arial Narrow")));
    font.setPointSizeF(10);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &writer);
    const double scale = writer.resolution() / 1440.0;
    const double margin = 1008 * scale;
    const double line = metrics.lineSpacing();
    const double column = (writer.width() - 2 * margin) / 12;
    const int rowsPerPage = static_cast<int>((writer.height() - 2 * margin) / line);
    int row = 0;
    for (const std::vector<QStringList>& rows : sections)
        for (const QStringList& values : rows) {
            if (row == rowsPerPage) {
                writer.newPage();
                row = 0;
            }
            const double y = margin + row++ * line + metrics.ascent();
            for (int k = 0; k < values.size(); ++k)
                painter.drawText(QPointF(margin + k * column, y), values[k]);
        }
    painter.end();
    const double seconds = SecondsSince(start);
    if (!QFile::exists(host)) qFatal("the baseline wrote no PDF");
    return seconds;
}

// SQLite's own SELECTs of both sections' rows in key order, every column read.
double SqliteSectionsSeconds() {
    using tarnwick::bench::SqliteReadSeconds;
    return SqliteReadSeconds(Ledgerly, Select(ListingRows)) +
           SqliteReadSeconds(Ledgerly, Select(CompRows));
}

double MedianOfThree(const std::function<double()>& timed) {
    double times[] = {timed(), timed(), timed()};
    std::sort(std::begin(times), std::end(times));
    return times[1];
}

void BM_AuditReportOf10000RecordsToPdf(benchmark::State& state) {
    frmMain& main = Start();
    TheStandIn();
    EffectiveDate = vb::Date::FromYMD(2024, 6, 15);
    vb::Recordset& set = main.adoLedgerly->recordset();
    const QString printout = vb::ToHost(Printout);
    double total = 0;
    for (auto _ : state) {
        QFile::remove(printout);
        set.setAbsolutePosition(Records / 2);
        vb::DialogScript::Answer(vb::vbYes, QStringLiteral("SAMPLE.ZAP in the print out?"));
        const Clock::time_point clicked = Clock::now();
        main.cmdPrintAudit->click();
        const double seconds = SecondsSince(clicked);
        if (vb::DialogScript::Pending() != 0) qFatal("the report name was not asked for");
        if (!QFile::exists(printout)) qFatal("the click wrote no PDF");
        if (set.AbsolutePosition() != Records / 2) qFatal("the grid is not back on its record");
        state.SetIterationTime(seconds);
        total += seconds;
        QCoreApplication::processEvents();
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["pages"] = PagesOf(Printout);
    state.counters["s"] = seconds;
    state.counters["x SQLite"] = seconds / MedianOfThree(SqliteSectionsSeconds);
    state.counters["x direct PDF"] = seconds / MedianOfThree(DirectPrintoutSeconds);
}
BENCHMARK(BM_AuditReportOf10000RecordsToPdf)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
