// The validity pass over a Ledgerly of 100,000 rows in the started main
// window, as the "C&heck for Validity" button runs it: every record judged and
// marked, and the explanation label of the record the walk returns to. The
// effective date alternates between two dates so that each pass rewrites
// marks, as a changed effective date does. And the first pass over a large
// Ledgerly opened without one, which also fills in every record's blank
// current list price and date: the pass the button's time estimate is for.

#include "platform/Application.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/WinPath.h"
#include "support/LargeLedgerly.h"
#include "support/SqliteBaseline.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"
#include "workbench/Validity.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

using tarnwick::bench::RowCount;
using tarnwick::bench::SqliteOwnPassSeconds;
using tarnwick::bench::StartOnLargeLedgerly;

// One pass over the main window's Ledgerly, as the button runs it; its time in seconds.
double TimedPass() {
    const auto start = std::chrono::steady_clock::now();
    QString mode = QStringLiteral("M");
    bool wholeTable = true;
    CheckValidity(mode, wholeTable);
    ShowValidCount();
    benchmark::DoNotOptimize(ValidCount);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Records a second, and the pass's time as a multiple of SQLite's own statement.
void ReportSpeed(benchmark::State& state, double passSeconds, const QString& path) {
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(RowCount) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["x SQLite statement"] =
        passSeconds / static_cast<double>(state.iterations()) / SqliteOwnPassSeconds(path);
}

void BM_ValidityPassOver100000Records(benchmark::State& state) {
    frmMain& main = StartOnLargeLedgerly();
    main.adoLedgerly->recordset().setAbsolutePosition(RowCount / 2);
    const vb::Date dates[] = {vb::Date::FromYMD(2024, 6, 15), vb::Date::FromYMD(2018, 3, 1)};
    int turn = 0;
    double seconds = 0;
    for (auto _ : state) {
        EffectiveDate = dates[turn++ % 2];
        seconds += TimedPass();
    }
    ReportSpeed(state, seconds, vb::DataSourceOf(main.adoLedgerly->ConnectionString));
}
BENCHMARK(BM_ValidityPassOver100000Records)->Unit(benchmark::kMillisecond)->Iterations(4);

// A Ledgerly as the button first finds it: opened without a pass, every
// record's current list price and date blank, to be filled from the original ones.
QString MakeUncheckedLedgerly(int number) {
    const QString path = QStringLiteral("C:\\KVT\\DATA\\UNCHECKED%1.MDB").arg(number);
    const QString host = vb::ToHost(path);
    tarnwick::bench::MakeDatabase(host, tarnwick::bench::LedgerlySchema(), RowCount);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(host).constData(), &db);
    if (sqlite3_exec(db, "UPDATE COMPS SET LASTLISTPRICE = NULL, LASTLISTDATE = NULL", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        qFatal("cannot blank the current list values: %s", sqlite3_errmsg(db));
    sqlite3_close(db);
    return path;
}

void BM_FirstValidityPassFillingBlankListValues(benchmark::State& state) {
    frmMain& main = StartOnLargeLedgerly();
    EffectiveDate = vb::Date::FromYMD(2024, 6, 15);
    int number = 0;
    double seconds = 0;
    QString path;
    for (auto _ : state) {
        state.PauseTiming();
        // Over 500 records: connecting runs no pass.
        path = MakeUncheckedLedgerly(++number);
        main.ConnectDestination(path);
        if (main.adoLedgerly->recordset().RecordCount() != RowCount)
            qFatal("UNCHECKED%d.MDB is not open", number);
        state.ResumeTiming();
        seconds += TimedPass();
    }
    ReportSpeed(state, seconds, path);
}
BENCHMARK(BM_FirstValidityPassFillingBlankListValues)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
