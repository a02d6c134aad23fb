#pragma once
// A printing system of the tests' own: a CUPS scheduler started in a
// temporary folder for the test suite, listening only on a socket there;
// each test gets a new queue, the default printer (TARNWICK_PRINT_TO unset),
// that prints into a PDF file of the test's own. A test is skipped where CUPS
// is not installed, and where this process asked another printing system
// before the suite (the CUPS library keeps the server it first asked; under
// ctest each test runs in a process of its own).

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarnwick::test {

class PrivateCupsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A CUPS command run against the tests' scheduler; its output, or a
    // failure when it fails.
    static QString Cups(const QString& command, const QStringList& arguments);
    // The queue's jobs, waiting, printing and done: one line each.
    QStringList Jobs() const;
    // Waits until none of the queue's jobs is waiting or printing; false
    // after half a minute.
    bool AllJobsDone() const;
    // The files the program left in its folder for temporary files.
    QStringList TemporaryFiles() const;

    // The paper each queue takes by default: neither Letter nor A4, so that a
    // job on someone else's default paper shows.
    static constexpr const char* Paper = "Legal";

    QString queue_;  // the test's queue
    QString output_; // the PDF it prints into

private:
    QTemporaryDir folder_;
    QByteArray tmpBefore_;
};

} // namespace tarnwick::test
