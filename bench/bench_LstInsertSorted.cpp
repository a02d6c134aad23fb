// Filling a sorted list with 20,000 numbers in random order, as the period
// tally does value by value with LstInsertSorted.

#include "common/modLST.h"
#include "platform/Application.h"
#include "platform/ListBox.h"

#include <benchmark/benchmark.h>
#include <QRandomGenerator>
#include <QStringList>
#include <QWidget>

namespace {

// Prices run from 50,000 to 899,999, since bounded() leaves out its upper end, and the same price
// may come up twice.
QStringList RandomPrices(int count) {
    // The fixed seed gives the same prices in the same order on each run, so timings can be
    // compared.
    QRandomGenerator random(2114);
    QStringList prices;
    prices.reserve(count);
    for (int i = 0; i < count; ++i)
        prices << QString::number(random.bounded(50'000, 900'000));
    return prices;
}

void BM_FillSortedList(benchmark::State& state) {
    const QStringList prices = RandomPrices(static_cast<int>(state.range(0)));
    QWidget window;
    vb::ListBox list(&window, QStringLiteral("lstValues"));
    for (auto _ : state) {
        // Without this, a second pass would insert into a list already holding the first pass's
        // values.
        list.Clear();
        for (const QString& price : prices)
            LstInsertSorted(list, price);
        benchmark::DoNotOptimize(list.ListCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillSortedList)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

} // namespace
