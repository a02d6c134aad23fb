// The 1004MC figures over a Ledgerly of 100,000 rows in the started main
// window, as the calculation tab works them out: every record marked "1" or
// "3" sorted into the data results viewer's eighteen lists, each list's
// statistics, and the results panel filled from them. Every record is valid
// at the effective date and a quarter of them each sold, active, under
// contract and cancelled, so every kind of list fills.

#include "platform/DataControl.h"
#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/Recordset.h"
#include "platform/TextBox.h"
#include "platform/VbDate.h"
#include "platform/WinPath.h"
#include "support/LargeLedgerly.h"
#include "workbench/frmDataViewer.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <sqlite3.h>

namespace {

using tarnwick::bench::RowCount;
using tarnwick::bench::ValidLedgerly;

// Records of the file not marked "1" or "3", counted outside the program.
int UnmarkedRecords() {
    sqlite3* db = nullptr;
    const QByteArray host = QFile::encodeName(vb::ToHost(QString::fromLatin1(ValidLedgerly)));
    if (sqlite3_open_v2(host.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", host.constData());
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM COMPS WHERE SELECTED NOT IN ('1', '3')", -1,
                       &count, nullptr);
    sqlite3_step(count);
    const int unmarked = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return unmarked;
}

// The started program with the all-valid Ledgerly open at 6/15/2024.
frmMain& StartWithValidLedgerly() {
    tarnwick::bench::LayOutLargeDrive();
    tarnwick::bench::LayOutValidLedgerly();
    tarnwick::bench::ScriptTheStart();
    frmMain& main = vb::Forms::Get<frmMain>();
    main.Show();
    // Over 500 records: no validity pass on connecting, and no advice until the next activation.
    main.ConnectDestination(QString::fromLatin1(ValidLedgerly));
    if (main.adoLedgerly->recordset().RecordCount() != RowCount)
        qFatal("VALID.MDB is not open: %d records", main.adoLedgerly->recordset().RecordCount());
    EffectiveDate = vb::Date::FromYMD(2024, 6, 15);
    // Set by the program, the date applies at once: one validity pass, which must keep every mark.
    main.txtBaseDate->setText(QStringLiteral("6/15/2024"));
    if (const int unmarked = UnmarkedRecords(); unmarked != 0)
        qFatal("%d records lost their mark in the validity pass", unmarked);
    main.adoLedgerly->recordset().setAbsolutePosition(RowCount / 2);
    return main;
}

void BM_CalculationsOver100000ValidRecords(benchmark::State& state) {
    frmMain& main = StartWithValidLedgerly();
    frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();

    // Once untimed: the current period's sale prices and listing days, and its sales count.
    main.DoCalculations();
    if (viewer.lstData[2]->ListCount() == 0 || viewer.lstData[11]->ListCount() == 0 ||
        main.txtTotalC[2]->Text() == QLatin1String("0"))
        qFatal("the tally left the current period empty: %d sale prices, %d listing days, %s sales",
               viewer.lstData[2]->ListCount(), viewer.lstData[11]->ListCount(),
               qPrintable(main.txtTotalC[2]->Text()));

    for (auto _ : state) {
        main.DoCalculations();
        benchmark::DoNotOptimize(main.txtMedianCPrice[2]->Text());
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(RowCount) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CalculationsOver100000ValidRecords)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
