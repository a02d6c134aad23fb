// The start-up with a Ledgerly of 100,000 rows, as a user makes it: "Go!" on
// the opening screen, the Ledgerly chosen in the "Open Database" dialog, the
// first connection (the large-Ledgerly branch: no validity pass) and the main
// window shown with its advice; and the listing grid's first paint afterwards.

#include "platform/Application.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "support/LargeLedgerly.h"
#include "workbench/frmMain.h"

#include <benchmark/benchmark.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

using tarnwick::bench::RowCount;
using tarnwick::bench::ScriptTheStart;

frmMain& StartAndShow() {
    ScriptTheStart();
    frmMain& main = vb::Forms::Get<frmMain>();
    main.Show();
    return main;
}

void CloseProgram() {
    vb::Forms::UnloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vb::DialogScript::Reset();
}

void BM_StartUpToTheShownMainWindow(benchmark::State& state) {
    tarnwick::bench::LayOutLargeDrive();
    for (auto _ : state) {
        frmMain& main = StartAndShow();
        benchmark::DoNotOptimize(main.isVisible());
        state.PauseTiming();
        CloseProgram();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_StartUpToTheShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridFirstPaint(benchmark::State& state) {
    tarnwick::bench::LayOutLargeDrive();
    for (auto _ : state) {
        state.PauseTiming();
        frmMain& main = StartAndShow();
        state.ResumeTiming();
        const QImage painted = main.tdbgData->grab().toImage();
        benchmark::DoNotOptimize(painted.bits());
        state.PauseTiming();
        CloseProgram();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
