// The DDE link against the stand-in appraisal program running as its own
// process: request round trips as the program makes them (each request its
// own conversation), and the 1004MC transfer of 27 pokes into one report.

#include "platform/Application.h"
#include "platform/TextBox.h"
#include "support/StandIn.h"

#include <benchmark/benchmark.h>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString Report = QStringLiteral("C:\\QEL\\REPORTS\\SAMPLE.ZAP");

// The stand-in, started once for every benchmark.
tarnwick::bench::StandIn& TheStandIn() {
    static tarnwick::bench::StandIn standIn(
        QStringLiteral(TARNWICK_QEL_EXE),
        {{"reports",
          QJsonArray{QJsonObject{{"name", Report},
                                 {"listForms", "1004MC,OFFSCRN,Text,TextB,"},
                                 {"fields", QJsonObject{{"OFFSCRN|11|2", "12/31/2008"}}}}}}});
    return standIn;
}

void BM_RequestRoundTrips(benchmark::State& state) {
    TheStandIn();
    vb::TextBox link(nullptr, QStringLiteral("TxtDde"));
    const QString topic = QStringLiteral("QEL|") + Report;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            link.setLinkMode(0);
            link.setLinkTopic(topic);
            link.setLinkItem(QStringLiteral("OFFSCRN|11|2"));
            link.setLinkMode(2);
            link.LinkRequest();
            link.setLinkMode(0);
        }
        benchmark::DoNotOptimize(link.Text());
    }
    state.counters["requests"] = benchmark::Counter(
        1000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RequestRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

// Nine rows of three columns, each poke in the order the transfer makes it.
void BM_TransferOf27Pokes(benchmark::State& state) {
    TheStandIn();
    vb::TextBox link(nullptr, QStringLiteral("TxtDde"));
    const QString topic = QStringLiteral("QEL|") + Report.toUpper();
    for (auto _ : state) {
        for (int field : {16, 17, 18, 19, 21, 22, 23, 24, 25})
            for (int column = 1; column <= 3; ++column) {
                link.setLinkMode(0);
                link.setLinkTopic(topic);
                link.setLinkMode(2);
                link.setLinkItem(QStringLiteral("1004MC|%1|%2").arg(field).arg(column));
                link.setText(QString::number(field * 10 + column));
                link.LinkPoke();
            }
        link.setLinkMode(0);
    }
}
BENCHMARK(BM_TransferOf27Pokes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
