// The second-copy test between two processes: this test program is started
// again as the running copy, with its own lock name so that test runs in
// parallel never meet.

#include "platform/Instance.h"
#include "support/CopyOfThisProgram.h"
#include "support/TestDrive.h"

#include <QCoreApplication>
#include <QProcess>
#include <QWidget>

using tarnwick::test::CopyOfThisProgram;
using tarnwick::test::DriveTest;
using tarnwick::test::RunAsCopyUntilInputCloses;

namespace {

class InstanceTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // The fixture's own name for the lock, which the running copy inherits.
        name_ = qEnvironmentVariable("TARNWICK_INSTANCE_NAME");
    }
    void TearDown() override {
        vb::Instance::Stop();
        copy_.End();
        qunsetenv("TARNWICK_INSTANCE_NAME");
        DriveTest::TearDown();
    }

    // Starts this program again as the running copy, holding a hidden window with the caption.
    void StartRunningCopy(const QString& caption) {
        QProcessEnvironment variables;
        variables.insert(QStringLiteral("TARNWICK_INSTANCE_NAME"), name_);
        variables.insert(QStringLiteral("TARNWICK_TEST_WINDOW_CAPTION"), caption);
        copy_.Start(QStringLiteral("RunningCopy.DISABLED_HoldsTheLockUntilItsInputCloses"),
                    variables);
    }

    QString name_;
    CopyOfThisProgram copy_;
};

} // namespace

// Not a test by itself: the running copy that InstanceTest starts.
TEST(RunningCopy, DISABLED_HoldsTheLockUntilItsInputCloses) {
    QWidget window;
    window.setWindowTitle(qEnvironmentVariable("TARNWICK_TEST_WINDOW_CAPTION"));
    vb::Instance::Start();
    ASSERT_FALSE(vb::Instance::PrevInstance());
    RunAsCopyUntilInputCloses();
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
    copy_.End();
    vb::Instance::Start();
    EXPECT_FALSE(vb::Instance::PrevInstance()) << "a copy that ended gave up the lock";
    vb::Instance::Stop();

    StartRunningCopy(QStringLiteral("Select File to Calculate"));
    copy_.Process().kill();
    ASSERT_TRUE(copy_.Process().waitForFinished(10000));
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
