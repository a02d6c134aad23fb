// The main() of every test runner: the program's application object,
// headless, with every box and dialog scripted.

#include "platform/Application.h"
#include "platform/DialogScript.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reaches a real printer: no PDF printer unless a test names one,
    // and the printing system is asked at a socket where nothing listens.
    qunsetenv("TARNWICK_PRINT_TO");
    qputenv("CUPS_SERVER", "/nonexistent/tarnwick-tests/cups.sock");
    vb::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vb::DialogScript::Start(
        [](const QString& what) { ADD_FAILURE() << "Dialog script: " << what.toStdString(); });
    return RUN_ALL_TESTS();
}
