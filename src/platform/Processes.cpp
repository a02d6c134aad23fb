#include "Processes.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace vb {

namespace {

QByteArray ReadProcFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The file the process runs; "" when /proc does not tell (another user's
// process, a kernel thread).
QString ExecutableName(const QString& processFolder) {
    const QByteArray link = QFile::encodeName(processFolder + QStringLiteral("/exe"));
    char buffer[4096];
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    if (length <= 0) return {};
    QString target = QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(length)));
    target.remove(QStringLiteral(" (deleted)")); // the file was replaced while it runs
    return QFileInfo(target).fileName();
}

// The kernel's name of the process: the first 15 characters of the file name
// it was started as.
QString CommandName(const QString& processFolder) {
    return QString::fromLocal8Bit(ReadProcFile(processFolder + QStringLiteral("/comm"))).trimmed();
}

// The file name the process was started as, from its first argument.
QString StartedAs(const QString& processFolder) {
    const QByteArray commandLine = ReadProcFile(processFolder + QStringLiteral("/cmdline"));
    const QString first = QString::fromLocal8Bit(commandLine.left(commandLine.indexOf('\0')));
    return QFileInfo(first).fileName();
}

QString ProcessName(const QString& processFolder) {
    const QString executable = ExecutableName(processFolder);
    const QString command = CommandName(processFolder);
    if (command.isEmpty()) return executable;
    if (executable.startsWith(command)) return executable;
    // A link or a script: the name it was started as, whole when its first
    // argument still holds it, else as the kernel keeps it.
    const QString startedAs = StartedAs(processFolder);
    return startedAs.startsWith(command) ? startedAs : command;
}

} // namespace

QStringList RunningProcessNames() {
    QList<qint64> ids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 id = entry.toLongLong(&isNumber);
        if (isNumber) ids << id;
    }
    std::sort(ids.begin(), ids.end());

    QStringList names;
    for (qint64 id : ids) {
        // A process may end while the list is read; it is simply left out.
        const QString name = ProcessName(QStringLiteral("/proc/%1").arg(id));
        if (!name.isEmpty()) names << name;
    }
    return names;
}

} // namespace vb
