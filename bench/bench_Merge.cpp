// The merge of Ledgerly files over 100,000 records: the large Ledgerly
// (C:\KVT\DATA\BIG.MDB) merged into another Ledgerly by the merge window's
// own code, each time into a destination made afresh: an empty one with
// "Skip all", and one holding every key with "Skip all" and with
// "Overwrite all". Each reports `s` and `x SQLite`, its time against SQLite's
// own statement doing the same between the same two files (the source
// attached), timed just before each run (the median of the runs' ratios):
//   into an empty one       INSERT INTO COMPS SELECT * FROM src.COMPS
//   every key, Skip all      INSERT OR IGNORE INTO COMPS SELECT * FROM src.COMPS
//   every key, Overwrite all UPDATE COMPS SET f = coalesce(src.f, f), ... FROM src.COMPS
//                            WHERE src.CENTRALKEY = COMPS.CENTRALKEY
// The merge alone is MergeRecords over the slots as the window connects
// them; "Merge click" is the whole click through the File menu's window:
// the merge, then the three grids read again (100,000 records each in the
// source's and the destination's).

#include "import/frmMergeDBs.h"
#include "import/MergeRecords.h"
#include "platform/Buttons.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/Recordset.h"
#include "platform/WinPath.h"
#include "support/LargeLedgerly.h"
#include "support/Measure.h"
#include "workbench/frmMain.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <sqlite3.h>
#include <vector>

namespace {

using tarnwick::bench::RowCount;
using Clock = std::chrono::steady_clock;

const QString Source = QStringLiteral("C:\\KVT\\DATA\\BIG.MDB");
const QString Destination = QStringLiteral("C:\\KVT\\DATA\\MERGED.MDB");

QString Connection(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
           QStringLiteral(";Mode=ReadWrite|Share Deny None;Persist Security Info=False;");
}

// The destination made afresh: the empty template, or a copy of the source.
void MakeDestination(bool everyKey) {
    tarnwick::bench::LayOutLargeDrive();
    const QString host = vb::ToHost(Destination);
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(host + QString::fromLatin1(suffix));
    // Through SQLite: the source may be open in the program's connections.
    vb::Database::CopyInto(vb::ToHost(everyKey ? Source : QStringLiteral("C:\\KVT\\newdata.mdb")),
                           host);
}

void Exec(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), error);
}

enum class Case { EmptySkip, FullSkip, FullOverwrite };

// SQLite's own statement for the case, on a destination made afresh; only the statement is timed.
double SqliteSeconds(Case which) {
    MakeDestination(which != Case::EmptySkip);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(vb::ToHost(Destination)).constData(), &db);
    Exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    Exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
    Exec(db, QStringLiteral("ATTACH '%1' AS src").arg(vb::ToHost(Source)));
    QString statement;
    switch (which) {
    case Case::EmptySkip:
        statement = QStringLiteral("INSERT INTO COMPS SELECT * FROM src.COMPS");
        break;
    case Case::FullSkip:
        statement = QStringLiteral("INSERT OR IGNORE INTO COMPS SELECT * FROM src.COMPS");
        break;
    case Case::FullOverwrite: {
        QStringList sets;
        sqlite3_stmt* columns = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('COMPS')", -1, &columns,
                           nullptr);
        while (sqlite3_step(columns) == SQLITE_ROW) {
            const QString name =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)));
            sets << QStringLiteral("%1 = coalesce(s.%1, COMPS.%1)").arg(name);
        }
        sqlite3_finalize(columns);
        statement = QStringLiteral("UPDATE COMPS SET %1 FROM src.COMPS AS s "
                                   "WHERE s.CENTRALKEY = COMPS.CENTRALKEY")
                        .arg(sets.join(QStringLiteral(", ")));
        break;
    }
    }
    const Clock::time_point start = Clock::now();
    Exec(db, statement);
    const double seconds = tarnwick::bench::SecondsSince(start);
    sqlite3_close(db);
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Source 1 as the window connects it: every field of its listing table.
vb::DataControl& TheSource() {
    static vb::DataControl* source = [] {
        tarnwick::bench::LayOutLargeDrive();
        auto* control = new vb::DataControl(nullptr, QStringLiteral("adoSQL"));
        control->ConnectionString = Connection(Source);
        control->RecordSource = QStringLiteral("SELECT * FROM COMPS");
        control->Refresh();
        return control;
    }();
    return *source;
}

// Each run times SQLite's statement just before the merge, so that both meet
// the machine alike; the ratio is the median of the runs' ratios.
void RunMerge(benchmark::State& state, Case which) {
    vb::DataControl& source = TheSource();
    const merge::Policy policy =
        which == Case::FullOverwrite ? merge::Policy::OverwriteAll : merge::Policy::SkipAll;
    std::vector<double> times;
    std::vector<double> ratios;
    int copied = 0;
    for (auto _ : state) {
        const double sqlite = SqliteSeconds(which);
        MakeDestination(which != Case::EmptySkip);
        vb::DataControl destination(nullptr, QStringLiteral("adoSQL"));
        destination.ConnectionString = Connection(Destination);
        destination.RecordSource = QStringLiteral("SELECT * FROM COMPS");
        destination.Refresh();

        merge::Request request;
        request.sources = {{QStringLiteral("Source 1"), Source, &source.recordset()}};
        request.destination = destination.recordset().ActiveConnection().get();
        request.policy = policy;
        request.progress = [](int) {};
        const Clock::time_point start = Clock::now();
        const merge::Result result = merge::MergeRecords(request);
        const double seconds = tarnwick::bench::SecondsSince(start);
        if (result.stopped) qFatal("the merge stopped: %s", qPrintable(result.reason));
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        ratios.push_back(seconds / sqlite);
        copied = result.copied;
    }
    state.counters["s"] = Median(times);
    state.counters["x SQLite"] = Median(ratios);
    state.counters["copied"] = copied;
}

void BM_MergeIntoAnEmptyLedgerlySkipAll(benchmark::State& state) {
    RunMerge(state, Case::EmptySkip);
}
BENCHMARK(BM_MergeIntoAnEmptyLedgerlySkipAll)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_MergeIntoEveryKeySkipAll(benchmark::State& state) {
    RunMerge(state, Case::FullSkip);
}
BENCHMARK(BM_MergeIntoEveryKeySkipAll)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_MergeIntoEveryKeyOverwriteAll(benchmark::State& state) {
    RunMerge(state, Case::FullOverwrite);
}
BENCHMARK(BM_MergeIntoEveryKeyOverwriteAll)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The whole "&Merge" click in the window the File menu's handler opens.
void BM_MergeClickIntoAnEmptyLedgerly(benchmark::State& state) {
    frmMain& main = tarnwick::bench::StartOnLargeLedgerly();
    std::vector<double> times;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double sqlite = SqliteSeconds(Case::EmptySkip);
        MakeDestination(false);
        double seconds = 0;
        vb::DialogScript::DriveForm(QStringLiteral("frmMergeDBs"), [&](QWidget& shown) {
            auto& window = static_cast<frmMergeDBs&>(shown);
            vb::DialogScript::ChooseFile(Source);
            window.cmdFileDialog[0]->click();
            vb::DialogScript::ChooseFile(Destination);
            window.cmdFileDialog[2]->click();
            const Clock::time_point start = Clock::now();
            window.cmdCopy->click();
            seconds = tarnwick::bench::SecondsSince(start);
            if (window.adoLedgerly[2]->recordset().RecordCount() != RowCount)
                qFatal("the destination holds %d records",
                       window.adoLedgerly[2]->recordset().RecordCount());
        });
        main.mnuFileItem_Click(3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (vb::DialogScript::Pending() != 0) qFatal("the merge window did not run");
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        ratios.push_back(seconds / sqlite);
    }
    state.counters["s"] = Median(times);
    state.counters["x SQLite"] = Median(ratios);
}
BENCHMARK(BM_MergeClickIntoAnEmptyLedgerly)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
