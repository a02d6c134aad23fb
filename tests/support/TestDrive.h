#pragma once
// A fixture that gives each test its own empty drive C: folder (with the
// Windows folder in it), a fresh dialog script, an observable End(), and a
// second-copy lock of its own (so that tests running side by side, or the
// program a developer runs, never count as a copy already running); windows
// the test left loaded are unloaded after it.

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>

namespace tarnwick::test {

class DriveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The host path of a Windows-form path on the test's drive ("C:\KVT" -> ".../KVT").
    QString Host(const QString& relativeToDriveC) const;
    // Writes bytes to a file on the test's drive, making its folders.
    void WriteFile(const QString& relativeToDriveC, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& relativeToDriveC) const;

    QTemporaryDir drive_;
    int endCalls_ = 0;
};

} // namespace tarnwick::test
