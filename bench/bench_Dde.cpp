// The DDE link against the stand-in appraisal program running as its own
// process: request round trips as the program makes them (each request its
// own conversation), and the 1004MC transfer of 27 pokes into one report.

#include "platform/Application.h"
#include "platform/TextBox.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString Report = QStringLiteral("C:\\QEL\\REPORTS\\SAMPLE.ZAP");

// The stand-in, started once for every benchmark, in a socket folder of its own.
class StandIn {
public:
    StandIn() {
        qputenv("TARNWICK_DDE_DIR", folder_.filePath(QStringLiteral("dde")).toUtf8());
        const QJsonObject state{
            {"reports",
             QJsonArray{QJsonObject{{"name", Report},
                                    {"listForms", "1004MC,OFFSCRN,Text,TextB,"},
                                    {"fields", QJsonObject{{"OFFSCRN|11|2", "12/31/2008"}}}}}}};
        QFile file(folder_.filePath(QStringLiteral("state.json")));
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the state");
        file.write(QJsonDocument(state).toJson());
        file.close();

        process_.setReadChannel(QProcess::StandardOutput);
        process_.start(QStringLiteral(TARNWICK_QEL_EXE), {file.fileName()});
        QByteArray output;
        while (!output.contains("QEL serving")) {
            if (!process_.waitForReadyRead(10000)) qFatal("qel.exe does not serve");
            output += process_.readAllStandardOutput();
        }
    }
    ~StandIn() {
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
};

StandIn& TheStandIn() {
    static StandIn standIn;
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
