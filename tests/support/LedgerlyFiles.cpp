/*
 * Reads a script as UTF-8 text and passes it to RunSql for the given database file.
 */
#include "LedgerlyFiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarnwick::test {

void RunSqlFile(const QString& hostPath, const QString& scriptPath) {
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << scriptPath.toStdString();
    // SQLite can create a missing database file but not the folders above it.
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    RunSql(hostPath, QString::fromUtf8(script.readAll()));
}

} // namespace tarnwick::test
