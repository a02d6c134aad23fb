// The unattended import of a six-row listing export with a map of 2,000,000
// lines beside it, as the start-up open step runs it: the source read, the
// map read into the wizard's sorted mapping list, the mappings applied, the
// load plan, the rows written and the summary with its details made. Two
// maps: the export's eleven mapping lines and two that feed nothing, repeated
// in turn to 2,000,000 lines; and 2,000,000 distinct lines out of the list's
// order (the same eleven, then lines naming fields the export does not
// have). And "Load Map" pressed with the wizard on screen, until the list of
// 2,000,000 repeated lines is laid out. Each is timed against a plain read of
// the same map in the same run: the file's bytes read and cut into lines by Qt.

#include "import/frmCSVWizard.h"
#include "import/ListingImport.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/ListBox.h"
#include "platform/MsgBox.h"
#include "platform/WinPath.h"
#include "support/ImportDrive.h"
#include "support/Measure.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using tarnwick::bench::SecondsSince;
using tarnwick::bench::StartPeakFromHere;
using tarnwick::bench::StatusBytes;

namespace {

constexpr int MapLines = 2'000'000;
constexpr int ListingCount = 6;

const QStringList UsedLines = {
    "Address <-> Address",
    "City <-> City",
    "State <-> State",
    "Zip <-> Zip",
    "Original List Price <-> Original Listing Price",
    "List Price <-> Current Listing Price",
    "Sold Price <-> Selling Price",
    "List Date <-> Original Listing Date",
    "Pending Date <-> Contract Date",
    "Sold Date <-> Sale Date",
    "Withdrawn Date <-> Listing Cancel Date",
};

QString SourceDir() {
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().path();
}

void WriteMap(const QString& path, const std::function<QString(int)>& line) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk;
    for (int i = 0; i < MapLines; ++i) {
        chunk += line(i).toLatin1() + "\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
}

// The export and both maps, on a drive whose data folder takes the new Ledgerlys.
struct Setting : tarnwick::bench::ImportDrive {
    QString source = Host(QStringLiteral("MLS/EXPORT.CSV"));
    QString repeatedMap = Host(QStringLiteral("MLS/REPEATED.MAP"));
    QString distinctMap = Host(QStringLiteral("MLS/DISTINCT.MAP"));

    Setting() {
        if (!QFile::copy(SourceDir() + QStringLiteral("/../tests/import/fixtures/"
                                                      "mls-export-24-columns.csv"),
                         source))
            qFatal("no listing export to copy");
        QStringList repeated = UsedLines;
        repeated << QStringLiteral("Acres <-> Zip") << QStringLiteral("Agent <-> Agent");
        WriteMap(repeatedMap, [&](int i) { return repeated[i % repeated.size()]; });
        WriteMap(distinctMap, [](int i) {
            return i < UsedLines.size() ? UsedLines[i]
                                        : QStringLiteral("MLS Field %1 <-> Zip").arg(i);
        });
    }
};

const Setting& Files() {
    static const Setting setting;
    return setting;
}

// The baseline: the map's bytes read and cut into lines, as plainly as Qt does it.
double PlainReadSeconds(const QString& map) {
    const auto start = std::chrono::steady_clock::now();
    QFile file(map);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(map));
    const QStringList lines =
        QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const double seconds = SecondsSince(start);
    if (lines.size() != MapLines) qFatal("%lld lines read", static_cast<long long>(lines.size()));
    return seconds;
}

void ImportWithMap(benchmark::State& state, const QString& map) {
    double readSeconds = 0;
    double ourSeconds = 0;
    qint64 peakRise = 0;
    qsizetype detailsChars = 0;
    int iteration = 0;
    for (auto _ : state) {
        readSeconds += PlainReadSeconds(map);
        ListingImport import;
        import.source = vb::ToWindows(Files().source);
        import.sourceFileDate = QDate(2024, 12, 1);
        import.destination = Files().NewLedgerly(++iteration);
        import.mapFile = vb::ToWindows(map);
        import.dataFolder = Files().DataFolder();
        vb::DialogScript::Answer(vb::vbOK); // the summary
        // As at start-up, the wizard holds no mapping yet.
        vb::Forms::Get<frmCSVWizard>().lbMappings->Clear();

        const qint64 before = StartPeakFromHere();
        const auto start = std::chrono::steady_clock::now();
        const bool opened = RunListingImport(import);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        ourSeconds += seconds;
        peakRise = std::max(peakRise, StatusBytes("VmHWM") - before);

        const QList<vb::ShownDialog> shown = vb::DialogScript::Shown();
        if (!opened || shown.isEmpty() || !shown.last().text.startsWith("6 rows were read"))
            qFatal("the import did not store the six listings: %s",
                   shown.isEmpty() ? "no summary" : qPrintable(shown.last().text));
        detailsChars = shown.last().details.size();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["x plain read"] = ourSeconds / readSeconds;
    state.counters["plain read s"] = readSeconds / iterations;
    state.counters["map MB"] = static_cast<double>(QFileInfo(map).size()) / 1e6;
    state.counters["details chars"] = static_cast<double>(detailsChars);
    state.counters["peak RSS rise MB"] = static_cast<double>(peakRise) / 1e6;
}

void BM_ImportSixRowsWithAMapOf2000000RepeatedLines(benchmark::State& state) {
    ImportWithMap(state, Files().repeatedMap);
}
BENCHMARK(BM_ImportSixRowsWithAMapOf2000000RepeatedLines)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_ImportSixRowsWithAMapOf2000000DistinctLines(benchmark::State& state) {
    ImportWithMap(state, Files().distinctMap);
}
BENCHMARK(BM_ImportSixRowsWithAMapOf2000000DistinctLines)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_LoadMapOf2000000RepeatedLinesWithTheWizardOnScreen(benchmark::State& state) {
    const QString map = Files().repeatedMap;
    frmCSVWizard& wizard = vb::Forms::Get<frmCSVWizard>();
    wizard.SourceFile = vb::ToWindows(Files().source);
    wizard.SourceFileDate = QDate(2024, 12, 1);
    wizard.DataFolder = Files().DataFolder();
    wizard.MapFile = vb::ToWindows(map);
    wizard.Show(vb::vbModeless); // its activation reads the source
    double readSeconds = 0;
    double ourSeconds = 0;
    for (auto _ : state) {
        readSeconds += PlainReadSeconds(map);
        const auto start = std::chrono::steady_clock::now();
        wizard.btnLoadMappings->click();
        QCoreApplication::processEvents(); // the list lays its lines out
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        ourSeconds += seconds;
        if (wizard.lbMappings->ListCount() != MapLines)
            qFatal("%d lines listed", wizard.lbMappings->ListCount());
    }
    wizard.Hide();
    state.counters["x plain read"] = ourSeconds / readSeconds;
    state.counters["plain read s"] = readSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadMapOf2000000RepeatedLinesWithTheWizardOnScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
