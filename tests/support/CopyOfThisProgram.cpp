/*
 * Runs the test binary a second time and keeps the two processes in step through the child's
 * pipes. Start waits for a line on the child's standard output, and End closes the child's
 * standard input, which the child's event loop takes as its sign to leave.
 */
#include "CopyOfThisProgram.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>

namespace tarnwick::test {

namespace {
constexpr char ReadyLine[] = "running copy ready";
constexpr int WaitMs = 10000;
} // namespace

void CopyOfThisProgram::Start(const QString& disabledTest, const QProcessEnvironment& variables) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variables);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=") + disabledTest,
                    QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(process_.waitForStarted(WaitMs));
    QByteArray output;
    // The line may arrive in pieces and after the test framework's own output, so the search
    // covers all that has been read so far.
    while (!output.contains(ReadyLine)) {
        ASSERT_TRUE(process_.waitForReadyRead(WaitMs))
            << "the copy did not start: " << output.toStdString();
        output += process_.readAllStandardOutput();
    }
}

void CopyOfThisProgram::End() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    // The second wait collects a killed process; after a normal end it returns at once.
    if (!process_.waitForFinished(WaitMs)) process_.kill();
    process_.waitForFinished(WaitMs);
}

void SayReadyAsCopy() {
    std::printf("%s\n", ReadyLine);
    // Output to a pipe is held in a buffer, so without the flush Start could wait in vain.
    std::fflush(stdout);
}

void RunAsCopyUntilInputCloses() {
    SayReadyAsCopy();
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
        char buffer[64];
        // Bytes that arrive are dropped; 0 means end of input and a negative result an error.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tarnwick::test
