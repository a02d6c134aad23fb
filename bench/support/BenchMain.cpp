// The main() of every benchmark: the program's application object, headless,
// with every box scripted (one nobody expected stops the run).

#include "platform/Application.h"
#include "platform/DialogScript.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vb::Application app(argc, argv);
    vb::DialogScript::Start(
        [](const QString& what) { qFatal("unexpected: %s", qPrintable(what)); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
