// The second-copy test between two processes: this test program is started
// again as the running copy, with its own lock name so that test runs in
// parallel never meet.

#include "platform/Instance.h"
#include "support/TestDrive.h"

#include <cstdio>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

using tarnwick::test::DriveTest;

namespace {

constexpr char ReadyLine[] = "running copy ready";

class InstanceTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // The fixture's own name for the lock, which the running copy inherits.
        name_ = qEnvironmentVariable("TARNWICK_INSTANCE_NAME");
    }
    void TearDown() override {
        vb::Instance::Stop();
        EndRunningCopy();
        qunsetenv("TARNWICK_INSTANCE_NAME");
        DriveTest::TearDown();
    }

    // Starts this program again as the running copy, holding a hidden window with the caption.
    void StartRunningCopy(const QString& caption) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARNWICK_INSTANCE_NAME"), name_);
        environment.insert(QStringLiteral("TARNWICK_TEST_WINDOW_CAPTION"), caption);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        copy_.setProcessEnvironment(environment);
        copy_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy_.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=RunningCopy.DISABLED_HoldsTheLockUntilItsInputCloses"),
             QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(copy_.waitForStarted(10000));
        QByteArray output;
        while (!output.contains(ReadyLine)) {
            ASSERT_TRUE(copy_.waitForReadyRead(10000))
                << "the running copy did not start: " << output.toStdString();
            output += copy_.readAllStandardOutput();
        }
    }

    // Lets the running copy end as the program does (closing its input ends it).
    void EndRunningCopy() {
        if (copy_.state() == QProcess::NotRunning) return;
        copy_.closeWriteChannel();
        if (!copy_.waitForFinished(10000)) copy_.kill();
        copy_.waitForFinished(10000);
    }

    QString name_;
    QProcess copy_;
};

} // namespace

// Not a test by itself: the running copy that InstanceTest starts.
TEST(RunningCopy, DISABLED_HoldsTheLockUntilItsInputCloses) {
    QWidget window;
    window.setWindowTitle(qEnvironmentVariable("TARNWICK_TEST_WINDOW_CAPTION"));
    vb::Instance::Start();
    ASSERT_FALSE(vb::Instance::PrevInstance());
    std::printf("%s\n", ReadyLine);
    std::fflush(stdout);

    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // never outlive a test run
    loop.exec();
    vb::Instance::Stop();
}

TEST_F(InstanceTest, TheFirstCopyHasNoPreviousInstance) {
    vb::Instance::Start();
    EXPECT_FALSE(vb::Instance::PrevInstance());
    EXPECT_FALSE(vb::Instance::RunningCopyHasWindow(QStringLiteral("Select File to Calculate")))
        << "the first copy asks nobody";
}

TEST_F(InstanceTest, ASecondCopyKnowsTheRunningOneAndAsksAboutItsWindows) {
    StartRunningCopy(QStringLiteral("Select File to Calculate"));
    // The starting copy's own opening screen, created hidden, is not what is asked about.
    QWidget ownSplash;
    ownSplash.setWindowTitle(QStringLiteral("Select File to Calculate"));

    vb::Instance::Start();
    EXPECT_TRUE(vb::Instance::PrevInstance());
    EXPECT_TRUE(vb::Instance::RunningCopyHasWindow(QStringLiteral("Select File to Calculate")))
        << "a window of the running copy counts, shown or hidden";
    EXPECT_TRUE(vb::Instance::RunningCopyHasWindow(QStringLiteral("SELECT FILE TO CALCULATE")))
        << "captions compare without regard to case";
    EXPECT_FALSE(vb::Instance::RunningCopyHasWindow(QStringLiteral("Select File")));
}

TEST_F(InstanceTest, TheAnswerIsAboutTheOtherCopyNotThisOne) {
    StartRunningCopy(QStringLiteral("Tarnwick"));
    QWidget ownSplash;
    ownSplash.setWindowTitle(QStringLiteral("Select File to Calculate"));
    vb::Instance::Start();
    EXPECT_TRUE(vb::Instance::PrevInstance());
    EXPECT_FALSE(vb::Instance::RunningCopyHasWindow(QStringLiteral("Select File to Calculate")));
}

TEST_F(InstanceTest, ACopyThatEndedNoLongerCountsEvenIfItDiedWithoutCleaningUp) {
    StartRunningCopy(QStringLiteral("Select File to Calculate"));
    EndRunningCopy();
    vb::Instance::Start();
    EXPECT_FALSE(vb::Instance::PrevInstance()) << "a copy that ended gave up the lock";
    vb::Instance::Stop();

    StartRunningCopy(QStringLiteral("Select File to Calculate"));
    copy_.kill();
    ASSERT_TRUE(copy_.waitForFinished(10000));
    vb::Instance::Start();
    EXPECT_FALSE(vb::Instance::PrevInstance()) << "the lock of a copy that died is taken over";
    EXPECT_FALSE(vb::Instance::RunningCopyHasWindow(QStringLiteral("Select File to Calculate")));
}

TEST_F(InstanceTest, CopiesUnderOtherNamesDoNotMeet) {
    StartRunningCopy(QStringLiteral("Select File to Calculate"));
    qputenv("TARNWICK_INSTANCE_NAME", (name_ + QStringLiteral("-other")).toUtf8());
    vb::Instance::Start();
    EXPECT_FALSE(vb::Instance::PrevInstance());
}
