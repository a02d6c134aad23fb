// The whole import of a listing export of 200,000 rows and 24 columns into a
// new Ledgerly, as the program runs it: the delimited reader fills the source
// grid, twelve destination fields are mapped, and the writer stores the rows
// in one transaction and keeps its log. Timed against the sqlite3 shell's
// .import of the same file into a new database in the same run; the aim is
// at least half of .import's rows per second.
//
// Twelve of the thirteen destinations are mapped: "Original Listing Date"
// and "Days On Market" together would name ORIGLISTDATE twice and every row
// would be refused, so the listing date is left to the days on market.

#include "import/ListingReaders.h"
#include "import/ListingWriter.h"
#include "platform/TextGrid.h"
#include "platform/WinPath.h"
#include "support/ImportDrive.h"
#include "support/ListingExport.h"
#include "support/Measure.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

using tarnwick::bench::SecondsSince;
using tarnwick::bench::SqliteImportSeconds;
using tarnwick::bench::StartPeakFromHere;
using tarnwick::bench::StatusBytes;

namespace {

constexpr int ListingCount = 200'000;

const QStringList Mappings = {
    "Address <-> Address",
    "Cancel Date <-> Listing Cancel Date",
    "City <-> City",
    "Contract Date <-> Contract Date",
    "Days On Market <-> Days On Market",
    "List Date <-> Current Listing Date",
    "List Price <-> Current Listing Price",
    "Original List Price <-> Original Listing Price",
    "Sale Date <-> Sale Date",
    "Sale Price <-> Selling Price",
    "State <-> State",
    "Zip <-> Zip",
};

// The export, on a drive whose data folder takes the new Ledgerlys.
struct Setting : tarnwick::bench::ImportDrive {
    QString delimited = Host(QStringLiteral("MLS/LISTINGS.CSV"));

    Setting() { tarnwick::bench::WriteDelimitedExport(delimited, ListingCount); }
};

const Setting& Files() {
    static const Setting setting;
    return setting;
}

void BM_ImportExportOf200000RowsIntoANewLedgerly(benchmark::State& state) {
    const QString source = vb::ToWindows(Files().delimited);
    double importSeconds = 0;
    double ourSeconds = 0;
    double writeSeconds = 0;
    qint64 peakRise = 0;
    qint64 peak = 0;
    qint64 logBytes = 0;
    qint64 logLines = 0;
    int imported = 0;
    int iteration = 0;
    for (auto _ : state) {
        importSeconds += SqliteImportSeconds(Files().delimited, ListingCount);
        const QString destination = Files().NewLedgerly(++iteration);
        listing::MasterFields fields;
        listing::InitMasterFields(fields);
        auto log = std::make_unique<listing::LoadLog>();

        const qint64 before = StartPeakFromHere();
        const auto start = std::chrono::steady_clock::now();
        auto grid = std::make_unique<vb::TextGrid>();
        grid->SetRows(1);
        grid->SetCols(1);
        listing::ReadDelimitedFile(source, *grid, true);
        listing::ApplyMappings(Mappings, fields);
        listing::LoadRequest request;
        request.grid = grid.get();
        request.fields = &fields;
        request.mappingLines = Mappings;
        request.destination = destination;
        request.sourceFileDate = QDate(2025, 1, 15);
        int lastRow = 0;
        const auto writeStart = std::chrono::steady_clock::now();
        const listing::LoadSummary summary =
            listing::WriteListings(request, *log, [&lastRow](int row) { lastRow = row; });
        writeSeconds += SecondsSince(writeStart);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        ourSeconds += seconds;
        peakRise = std::max(peakRise, StatusBytes("VmHWM") - before);
        peak = std::max(peak, StatusBytes("VmHWM"));

        if (summary.stopped) qFatal("the load stopped: %s", qPrintable(summary.stopReason));
        if (summary.rowsRead != ListingCount || lastRow != ListingCount ||
            summary.imported + summary.refused.size() != ListingCount)
            qFatal("%d rows read, %d imported", summary.rowsRead, summary.imported);
        imported = summary.imported;
        logBytes = log->MemoryBytes();
        logLines = log->LineCount();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["rows/s"] =
        benchmark::Counter(ListingCount * iterations, benchmark::Counter::kIsRate);
    state.counters["of .import rows/s"] = importSeconds / ourSeconds; // aim: 0.5 or more
    state.counters["write s"] = writeSeconds / iterations;
    state.counters[".import s"] = importSeconds / iterations;
    state.counters["imported"] = imported;
    state.counters["log lines"] = static_cast<double>(logLines);
    state.counters["log MB"] = static_cast<double>(logBytes) / 1e6;
    state.counters["peak RSS MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak RSS rise MB"] = static_cast<double>(peakRise) / 1e6;
    state.counters["file MB"] = static_cast<double>(QFileInfo(Files().delimited).size()) / 1e6;
}
BENCHMARK(BM_ImportExportOf200000RowsIntoANewLedgerly)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
