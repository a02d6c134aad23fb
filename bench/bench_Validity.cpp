// The validity pass over a Ledgerly of 100,000 rows in the started main
// window, as the "C&heck for Validity" button runs it: every record judged and
// marked, and the explanation label of the record the walk returns to. The
// effective date alternates between two dates so that each pass rewrites
// marks, as a changed effective date does. And the first pass over a large
// Ledgerly opened without one, which also fills in every record's blank
// current list price and date: the pass the button's time estimate is for.

#include "platform/Application.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/WinPath.h"
#include "support/LargeLedgerly.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"
#include "workbench/Validity.h"

#include <benchmark/benchmark.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

using tarnwick::bench::RowCount;
using tarnwick::bench::ScriptTheStart;

// The started main window with the large Ledgerly open; started once for all benchmarks.
frmMain& StartAndShow() {
    if (frmMain* started = vb::Forms::Find<frmMain>()) return *started;
    tarnwick::bench::LayOutLargeDrive();
    ScriptTheStart();
    frmMain& main = vb::Forms::Get<frmMain>();
    main.Show();
    return main;
}

void BM_ValidityPassOver100000Records(benchmark::State& state) {
    frmMain& main = StartAndShow();
    main.adoLedgerly->recordset().setAbsolutePosition(RowCount / 2);
    const vb::Date dates[] = {vb::Date::FromYMD(2024, 6, 15), vb::Date::FromYMD(2018, 3, 1)};
    int turn = 0;
    for (auto _ : state) {
        EffectiveDate = dates[turn++ % 2];
        QString mode = QStringLiteral("M");
        bool wholeTable = true;
        CheckValidity(mode, wholeTable);
        ShowValidCount();
        benchmark::DoNotOptimize(ValidCount);
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(RowCount) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ValidityPassOver100000Records)->Unit(benchmark::kMillisecond)->Iterations(4);

// A Ledgerly as the button first finds it: opened without a pass, every
// record's current list price and date blank, to be filled from the original ones.
QString MakeUncheckedLedgerly(int number) {
    const QString path = QStringLiteral("C:\\KVT\\DATA\\UNCHECKED%1.MDB").arg(number);
    const QString host = vb::ToHost(path);
    QFile schemaFile(QFileInfo(QString::fromUtf8(__FILE__))
                         .dir()
                         .filePath(QStringLiteral("../data/newdata.sql")));
    if (!schemaFile.open(QIODevice::ReadOnly))
        qFatal("no schema at %s", qPrintable(schemaFile.fileName()));
    tarnwick::bench::MakeDatabase(host, QString::fromUtf8(schemaFile.readAll()), RowCount);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(host).constData(), &db);
    if (sqlite3_exec(db, "UPDATE COMPS SET LASTLISTPRICE = NULL, LASTLISTDATE = NULL", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        qFatal("cannot blank the current list values: %s", sqlite3_errmsg(db));
    sqlite3_close(db);
    return path;
}

void BM_FirstValidityPassFillingBlankListValues(benchmark::State& state) {
    frmMain& main = StartAndShow();
    EffectiveDate = vb::Date::FromYMD(2024, 6, 15);
    int number = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Over 500 records: connecting runs no pass.
        main.ConnectDestination(MakeUncheckedLedgerly(++number));
        if (main.adoLedgerly->recordset().RecordCount() != RowCount)
            qFatal("UNCHECKED%d.MDB is not open", number);
        state.ResumeTiming();
        QString mode = QStringLiteral("M");
        bool wholeTable = true;
        CheckValidity(mode, wholeTable);
        ShowValidCount();
        benchmark::DoNotOptimize(ValidCount);
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(RowCount) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstValidityPassFillingBlankListValues)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
