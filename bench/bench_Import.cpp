// Reading a listing export of 200,000 rows and 24 columns into the import's
// source grid, with the delimited reader and, on the same listings written as
// XML, with the XML reader. Both are timed against the sqlite3 shell's
// .import of the same delimited file into a new database, timed in the same
// run (the aim for the delimited read: at most half of .import's time, which
// also writes), and their memory is stated against the file's size: the
// grid's own bytes, and how far the process's peak resident size rose while
// reading. The XML read is also stated against one pass of Qt's own stream
// reader over the file, the least any reading built on it can take; and so
// is the read of the same listings nested as feeds write them (the address
// in a block of its own, the prices told apart by an attribute), which takes
// the XML reader's naming reading as well.

#include "import/ListingReaders.h"
#include "platform/TextGrid.h"
#include "platform/WinPath.h"
#include "support/ListingExport.h"
#include "support/Measure.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using tarnwick::bench::SecondsSince;
using tarnwick::bench::SqliteImportSeconds;
using tarnwick::bench::StartPeakFromHere;
using tarnwick::bench::StatusBytes;

namespace {

constexpr int ListingCount = 200'000;

// The flat XML export with each listing's address lines in a <Location>
// block and its three prices as <Price type="...">.
void WriteNestedXmlExport(const QString& flat, const QString& nested) {
    QFile in(flat);
    QFile out(nested);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(nested));
    const std::pair<QByteArray, QByteArray> changes[] = {
        {"<Address", "<Location><Address"},   {"</Zip>", "</Zip></Location>"},
        {"<Zip/>", "<Zip/></Location>"},      {"<ListPrice", "<Price type=\"List\""},
        {"</ListPrice>", "</Price>"},         {"<OriginalListPrice", "<Price type=\"Original\""},
        {"</OriginalListPrice>", "</Price>"}, {"<SalePrice", "<Price type=\"Sold\""},
        {"</SalePrice>", "</Price>"}};
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        for (const auto& [from, to] : changes)
            line.replace(from, to);
        out.write(line);
    }
}

// The files, written once per run.
struct Exports {
    QTemporaryDir folder;
    QString delimited = folder.filePath(QStringLiteral("LISTINGS.CSV"));
    QString xml = folder.filePath(QStringLiteral("LISTINGS.XML"));
    QString nestedXml = folder.filePath(QStringLiteral("NESTED.XML"));

    Exports() {
        tarnwick::bench::WriteDelimitedExport(delimited, ListingCount);
        tarnwick::bench::WriteXmlExport(xml, ListingCount);
        WriteNestedXmlExport(xml, nestedXml);
    }
};

const Exports& Files() {
    static const Exports exports;
    return exports;
}

using Read = std::function<void(vb::TextGrid&)>;

// Times `read` into a new grid per iteration, the sqlite3 baseline beside it,
// and states both memory measures against the size of the file read. Answers
// the mean time of a read in seconds.
double TimeAgainstImport(benchmark::State& state, const QString& file, const Read& read) {
    const qint64 fileBytes = QFileInfo(file).size();
    double readSeconds = 0;
    double importSeconds = 0;
    qint64 gridBytes = 0;
    qint64 peakGrowth = 0;
    for (auto _ : state) {
        importSeconds += SqliteImportSeconds(Files().delimited, ListingCount);
        auto grid = std::make_unique<vb::TextGrid>();
        grid->SetRows(1);
        grid->SetCols(1);
        const qint64 before = StartPeakFromHere();
        const auto start = std::chrono::steady_clock::now();
        read(*grid);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        readSeconds += seconds;
        peakGrowth = std::max(peakGrowth, StatusBytes("VmHWM") - before);
        if (grid->Rows() != ListingCount + 1)
            qFatal("%d rows read, %d listings written", grid->Rows() - 1, ListingCount);
        gridBytes = grid->MemoryBytes();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(fileBytes * iterations));
    state.counters["rows/s"] =
        benchmark::Counter(ListingCount * iterations, benchmark::Counter::kIsRate);
    state.counters["x sqlite3 .import"] = readSeconds / importSeconds;
    state.counters["file MB"] = static_cast<double>(fileBytes) / 1e6;
    state.counters["grid / file"] = static_cast<double>(gridBytes) / static_cast<double>(fileBytes);
    state.counters["peak RSS rise / file"] =
        static_cast<double>(peakGrowth) / static_cast<double>(fileBytes);
    return readSeconds / iterations;
}

// A second baseline for the XML reader: Qt's stream reader going once through
// the same file, taking every text and nothing else; its time in seconds.
double QtParseSeconds(const QString& xml) {
    QFile file(xml);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(xml));
    const QByteArray bytes = file.readAll();
    const auto start = std::chrono::steady_clock::now();
    QXmlStreamReader reader(bytes);
    qsizetype characters = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::Characters) characters += reader.text().size();
    benchmark::DoNotOptimize(characters);
    if (reader.hasError()) qFatal("the XML export is not well-formed");
    return SecondsSince(start);
}

void BM_ReadDelimitedExportOf200000Rows(benchmark::State& state) {
    const QString path = vb::ToWindows(Files().delimited);
    TimeAgainstImport(state, Files().delimited, [&](vb::TextGrid& grid) {
        benchmark::DoNotOptimize(listing::ReadDelimitedFile(path, grid, true));
        if (grid.Cols() != tarnwick::bench::ExportColumns + 1)
            qFatal("%d columns read from the delimited export", grid.Cols());
    });
}
BENCHMARK(BM_ReadDelimitedExportOf200000Rows)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_ReadXmlExportOf200000Records(benchmark::State& state) {
    const QString path = vb::ToWindows(Files().xml);
    const double readSeconds = TimeAgainstImport(state, Files().xml, [&](vb::TextGrid& grid) {
        QStringList names;
        listing::ReadXmlFile(path, grid, names);
        if (grid.Cols() != tarnwick::bench::ExportColumns)
            qFatal("%d columns read from the XML export", grid.Cols());
    });
    state.counters["x one Qt parse"] = readSeconds / QtParseSeconds(Files().xml);
}
BENCHMARK(BM_ReadXmlExportOf200000Records)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_ReadNestedXmlExportOf200000Records(benchmark::State& state) {
    const QString path = vb::ToWindows(Files().nestedXml);
    const double readSeconds = TimeAgainstImport(state, Files().nestedXml, [&](vb::TextGrid& grid) {
        QStringList names;
        listing::ReadXmlFile(path, grid, names);
        if (grid.Cols() != tarnwick::bench::ExportColumns || !names.contains("Price type=Sold"))
            qFatal("%d columns read from the nested XML export", grid.Cols());
    });
    state.counters["x one Qt parse"] = readSeconds / QtParseSeconds(Files().nestedXml);
}
BENCHMARK(BM_ReadNestedXmlExportOf200000Records)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
