/*
 * Creates hidden temporary files beside a target, removes those of ended processes and flushes the
 * folder. CreateFileBeside writes machine, process id and attempt into the name and
 * RemoveLeftoversBeside reads them back, so both patterns must change together.
 */
#include "FileBeside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace vb {

namespace {

QByteArray Native(const QString& host) {
    return QFile::encodeName(host);
}

// Names go into file names: anything but letters, digits, "-" and "_" becomes "_".
QString ThisMachine() {
    static const QString machine = [] {
        QString name = QSysInfo::machineHostName();
        static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
        name.replace(unsafe, QStringLiteral("_"));
        return name.isEmpty() ? QStringLiteral("host") : name;
    }();
    return machine;
}

bool Running(qint64 pid) {
    // Signal 0 only tests for the process. Any error but ESRCH, such as EPERM, means it exists.
    // Zero and negative numbers would address process groups.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

} // namespace

int CreateFileBeside(const QString& host, QString& created) {
    const QFileInfo info(host);
    for (int attempt = 0;; ++attempt) {
        created = QStringLiteral("%1/.%2.%3-%4-%5.tmp")
                      .arg(info.path(), info.fileName(), ThisMachine())
                      .arg(::getpid())
                      .arg(attempt);
        const int fd =
            ::open(Native(created).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL refuses an existing file, so the next number is tried, up to 100; other errors
        // return at once.
        if (fd >= 0 || errno != EEXIST || attempt >= 100) return fd;
    }
}

void RemoveLeftoversBeside(const QString& host) {
    const QFileInfo info(host);
    // ".KVT.MDB.host-412-0.tmp-wal" yields process 412.
    const QRegularExpression leftover(
        QStringLiteral("^\\.%1\\.%2-(\\d+)-\\d+\\.tmp(-wal|-shm|-journal)?$")
            .arg(QRegularExpression::escape(info.fileName()),
                 QRegularExpression::escape(ThisMachine())));
    const QDir folder(info.path());
    // The wildcard only narrows the list; the full pattern decides what is removed.
    const QStringList names =
        folder.entryList({QLatin1Char('.') + info.fileName() + QStringLiteral(".*")},
                         QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = leftover.match(name);
        if (match.hasMatch() && !Running(match.captured(1).toLongLong()))
            ::unlink(Native(folder.filePath(name)).constData());
    }
}

void SyncFolderOf(const QString& host) {
    const int folder =
        ::open(Native(QFileInfo(host).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Flushing is best effort: a folder that cannot be opened is skipped silently.
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

} // namespace vb
