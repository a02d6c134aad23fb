#include "TextLines.h"

#include "Cp1252.h"
#include "FileBeside.h"
#include "HostWrite.h"
#include "VbError.h"
#include "VbFile.h"
#include "WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {

namespace {

constexpr char Bom[] = "\xEF\xBB\xBF";

QByteArray Native(const QString& host) {
    return QFile::encodeName(host);
}

// Why a file could not be used, in plain words; errno says it more exactly
// where there is one.
QString Reason(long number, int errnoValue = 0) {
    switch (errnoValue) {
    case EISDIR:
        return QStringLiteral("it is a folder, not a file");
    case ENOTDIR:
        return QStringLiteral("a part of its path is a file, not a folder");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EFBIG:
        return QStringLiteral("the file would grow beyond the size allowed");
    default:
        break;
    }
    switch (number) {
    case ErrNo::FileNotFound:
        return QStringLiteral("the file does not exist");
    case ErrNo::PathNotFound:
        return QStringLiteral("its folder does not exist");
    case ErrNo::PathFileAccess:
        return QStringLiteral("it is a folder, or its path runs through a file");
    case ErrNo::PermissionDenied:
        return QStringLiteral("permission is denied");
    case ErrNo::DiskFull:
        return QStringLiteral("the disk is full");
    case ErrNo::DeviceIO:
        return QStringLiteral("the disk reported an error while it was read or written");
    case ErrNo::DeviceUnavailable:
        return QStringLiteral("the drive is not available");
    default:
        return ErrorDescription(number).toLower();
    }
}

[[noreturn]] void RaiseNaming(long number, const QString& action, const QString& path,
                              int errnoValue = 0) {
    Raise(number,
          QStringLiteral("Cannot %1 '%2': %3.").arg(action, path, Reason(number, errnoValue)));
}

[[noreturn]] void RaiseWriteError(int errnoValue, const QString& path) {
    RaiseNaming(FileErrorNumber(errnoValue, path), QStringLiteral("write"), path, errnoValue);
}

QByteArray Encoded(const QStringList& lines, TextEncoding encoding) {
    QByteArray bytes;
    if (encoding == TextEncoding::Utf8WithBom) bytes += Bom;
    for (const QString& line : lines) {
        bytes += encoding == TextEncoding::Utf8WithBom ? line.toUtf8() : ToAnsi(line);
        bytes += "\r\n";
    }
    return bytes;
}

// A device or a pipe cannot be replaced by a rename: it is written in place.
void WriteInPlace(const QString& host, const QString& path, const QByteArray& bytes) {
    const int fd = ::open(Native(host).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) RaiseWriteError(errno, path);
    if (!WriteAll(fd, bytes.constData(), bytes.size())) {
        const int error = errno;
        ::close(fd);
        RaiseWriteError(error, path);
    }
    if (::close(fd) != 0) RaiseWriteError(errno, path);
}

} // namespace

QStringList ReadTextLines(const QString& path) {
    QByteArray bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const VbError& error) {
        // A description of its own already names the file (a database the program has open).
        if (error.description() != ErrorDescription(error.number())) throw;
        RaiseNaming(error.number(), QStringLiteral("read"), path);
    }
    // The line ends are the same bytes in both encodings: each line is
    // decoded on its own, without the whole file decoded beside it.
    const bool utf8 = bytes.startsWith(Bom);
    const QByteArrayView text = QByteArrayView(bytes).sliced(utf8 ? 3 : 0);
    // A map may repeat a few lines a million times: a line read before is
    // the same text again, decoded and kept once (for the first lines seen).
    constexpr qsizetype MostLinesShared = 4096;
    QHash<QByteArrayView, QString> seen;
    QStringList lines;
    const auto add = [&](QByteArrayView line) {
        const auto found = seen.constFind(line);
        if (found != seen.constEnd()) {
            lines << *found;
            return;
        }
        lines << (utf8 ? QString::fromUtf8(line) : FromAnsi(line));
        if (seen.size() < MostLinesShared) seen.insert(line, lines.last());
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        add(text.sliced(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) add(text.sliced(start));
    return lines;
}

TextEncoding EncodingFor(const QStringList& lines) {
    for (const QString& line : lines)
        if (!FitsAnsi(line)) return TextEncoding::Utf8WithBom;
    return TextEncoding::Ansi;
}

void WriteTextLines(const QString& path, const QStringList& lines, TextEncoding encoding) {
    const QByteArray bytes = Encoded(lines, encoding);
    QString host;
    try {
        host = ToHost(path);
    } catch (const VbError& error) {
        RaiseNaming(error.number(), QStringLiteral("write"), path);
    }

    struct stat existing {};
    const bool exists = ::stat(Native(host).constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) RaiseWriteError(EISDIR, path);
    if (exists && !S_ISREG(existing.st_mode)) {
        WriteInPlace(host, path, bytes);
        return;
    }
    // A file without any write bit is read-only for everyone, as the
    // read-only attribute is on Windows (the administrator included).
    if (exists && !(existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        Raise(ErrNo::PermissionDenied,
              QStringLiteral("Cannot write '%1': the file is read-only.").arg(path));
    // A link keeps pointing where it did; the file it names is replaced.
    if (exists) {
        const QString target = QFileInfo(host).canonicalFilePath();
        if (!target.isEmpty()) host = target;
    }

    // The lines go into a new file beside the old one, which they replace
    // only once they are all on the disk.
    QString temporary;
    int fd = CreateFileBeside(host, temporary);
    if (fd < 0) RaiseWriteError(errno, path);
    const auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(Native(temporary).constData());
        RaiseWriteError(error, path);
    };
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) fail(errno);
    if (!WriteAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0) fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) fail(errno);
    if (::rename(Native(temporary).constData(), Native(host).constData()) != 0) fail(errno);
    // The new name itself is made durable with its folder.
    SyncFolderOf(host);
}

} // namespace vb
