// The process list: each running process by the executable file name it was started as.

#include "platform/Processes.h"
#include "support/TestDrive.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
class ProcessesTest : public tarnwick::test::DriveTest {};
} // namespace

TEST_F(ProcessesTest, TheProcessListNamesThisProgramByItsFileName) {
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(vb::RunningProcessNames().contains(self)) << self.toStdString();
}

TEST_F(ProcessesTest, AProgramStartedThroughALinkIsNamedAsItWasStarted) {
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    // A short name, and one longer than the kernel keeps as the process's name.
    for (const QString& name :
         {QStringLiteral("qel.exe"), QStringLiteral("stand-in-appraisal.exe")}) {
        const QString link = Host(name);
        ASSERT_TRUE(QFile::link(sleep, link));
        QProcess running;
        running.start(link, {QStringLiteral("60")});
        ASSERT_TRUE(running.waitForStarted());

        const QStringList names = vb::RunningProcessNames();
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
        if (name.size() > 15) {
            EXPECT_FALSE(names.contains(name.left(15))) << "the name cut as the kernel keeps it";
        }

        running.kill();
        running.waitForFinished();
    }
}
