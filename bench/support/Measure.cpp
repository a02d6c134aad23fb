/*
 * Times the sqlite3 shell as a baseline and reads this process's memory figures from /proc. A
 * shell run that fails or an import with the wrong row count ends the process instead of returning
 * a time. StartPeakFromHere has to run before the work whose peak is then read as VmHWM.
 */
#include "Measure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <malloc.h>

namespace tarnwick::bench {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString RunSqlite3(const QStringList& arguments) {
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) qFatal("the sqlite3 shell is not installed (scripts/install-deps.sh)");
    QProcess shell;
    shell.start(sqlite3, arguments);
    if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit ||
        shell.exitCode() != 0)
        qFatal("sqlite3 %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
               shell.readAllStandardError().constData());
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

double SqliteImportSeconds(const QString& delimited, int rows) {
    const QString database = QFileInfo(delimited).dir().filePath(QStringLiteral("IMPORTED.db"));
    // The import must create table t itself: only then does .import take the first line as column
    // names, so a file of 100 listings counts 100 rows, not 101.
    QFile::remove(database);
    const auto start = std::chrono::steady_clock::now();
    RunSqlite3(
        {database, QStringLiteral(".mode csv"), QStringLiteral(".import \"%1\" t").arg(delimited)});
    const double seconds = SecondsSince(start);
    if (RunSqlite3({database, QStringLiteral("SELECT count(*) FROM t")}).toInt() != rows)
        qFatal(".import did not store %d rows", rows);
    return seconds;
}

qint64 StatusBytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    // A line such as "VmRSS: 1234 kB" yields 1234 * 1024 = 1263616; the colon in the match keeps
    // out longer names that begin alike.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    qFatal("no %s in /proc/self/status", field.constData());
}

qint64 StartPeakFromHere() {
    // Comes before the reset, or freed heap pages still resident would count towards the new peak.
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        qFatal("cannot reset the peak resident size");
    // QFile buffers the byte, so closing hands it to the kernel before the size is read.
    clearRefs.close();
    return StatusBytes("VmRSS");
}

} // namespace tarnwick::bench
