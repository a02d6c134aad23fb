#include "TestDrive.h"

#include "common/modSettings.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/Instance.h"
#include "platform/Runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <QFileInfo>

namespace tarnwick::test {

void DriveTest::SetUp() {
    ASSERT_TRUE(drive_.isValid());
    qputenv("TARNWICK_DRIVE_C", drive_.path().toUtf8());
    QDir(drive_.path()).mkpath(QStringLiteral("WINDOWS/SYSTEM32"));
    vb::DialogScript::Reset();
    endCalls_ = 0;
    vb::SetEndHook([this] { ++endCalls_; });
    // No appraisal program a person runs meanwhile may answer a test: the
    // test's DDE services live in a folder of its own, empty unless it starts one.
    const QString sockets = drive_.path() + QStringLiteral("/.dde");
    QDir().mkpath(sockets);
    QFile::setPermissions(sockets,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TARNWICK_DDE_DIR", sockets.toUtf8());
    // A name of its own for the second-copy lock: process numbers come back,
    // and a lock left behind by an earlier process must not meet this test.
    qputenv("TARNWICK_INSTANCE_NAME",
            (QStringLiteral("tarnwick-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
                .toUtf8());
}

void DriveTest::TearDown() {
    // Windows a test left loaded go, and with them what they left to delete.
    vb::Forms::UnloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    IniFile.clear();
    EXPECT_EQ(vb::DialogScript::Pending(), 0) << "scripted answers left unused";
    vb::DialogScript::Reset();
    vb::SetEndHook(nullptr);
    vb::Instance::Stop();
    qunsetenv("TARNWICK_INSTANCE_NAME");
    qunsetenv("TARNWICK_DDE_DIR");
    qunsetenv("TARNWICK_DRIVE_C");
}

QString DriveTest::Host(const QString& relativeToDriveC) const {
    QString rest = relativeToDriveC;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return drive_.path() + QLatin1Char('/') + rest;
}

void DriveTest::WriteFile(const QString& relativeToDriveC, const QByteArray& bytes) const {
    const QString path = Host(relativeToDriveC);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray DriveTest::ReadFile(const QString& relativeToDriveC) const {
    QFile file(Host(relativeToDriveC));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

} // namespace tarnwick::test
