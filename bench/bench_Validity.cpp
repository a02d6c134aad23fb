// The validity pass over a Ledgerly of 100,000 rows in the started main
// window, as the "C&heck for Validity" button runs it: every record judged and
// marked, and the explanation label of the record the walk returns to. The
// effective date alternates between two dates so that each pass rewrites
// marks, as a changed effective date does.

#include "platform/Application.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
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

frmMain& StartAndShow() {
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

} // namespace
