#include "VbFile.h"

#include "Database.h"

#include "FileBeside.h"
#include "HostWrite.h"
#include "HugePages.h"
#include "VbError.h"
#include "WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {

namespace {

QByteArray Native(const QString& host) {
    return QFile::encodeName(host);
}

bool IsFolder(const QString& host) {
    struct stat info {};
    return ::stat(Native(host).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool HasWildcards(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

bool SameLetter(QChar a, QChar b) {
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// "*" matches any run of characters, "?" exactly one, everything else itself
// without regard to case.
bool WildcardMatch(QStringView pattern, QStringView name) {
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// As on Windows, a pattern ending in ".*" also matches the name without that
// extension: "*.*" matches "README" and "KVT.*" matches "KVT".
bool NameMatches(const QString& pattern, const QString& name) {
    if (WildcardMatch(pattern, name)) return true;
    return pattern.endsWith(QStringLiteral(".*")) &&
           WildcardMatch(QStringView(pattern).chopped(2), name);
}

// A folder counts only with vbDirectory, a dot file (hidden on this host) only with vbHidden.
bool AttributesAllow(const QString& name, bool isFolder, int attributes) {
    if (isFolder && !(attributes & vbDirectory)) return false;
    if (name.startsWith(QLatin1Char('.')) && !(attributes & vbHidden)) return false;
    return true;
}

qsizetype LastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

// The first entry of a host folder (in the order Windows lists them: by name
// without regard to case) whose name matches the pattern and the attributes.
QString FirstMatch(const QString& hostFolder, const QString& pattern, int attributes) {
    DIR* dir = ::opendir(Native(hostFolder).constData());
    if (!dir) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return {};
        RaiseFileError(error, hostFolder);
    }
    QStringList matches;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        if (!NameMatches(pattern, name)) continue;
        struct stat info {};
        // An entry that cannot be looked at (a dangling link) is not listed.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0) continue;
        if (AttributesAllow(name, S_ISDIR(info.st_mode), attributes)) matches << name;
    }
    ::closedir(dir);
    if (matches.isEmpty()) return {};
    return *std::min_element(matches.cbegin(), matches.cend(),
                             [](const QString& a, const QString& b) {
                                 const int folded = a.compare(b, Qt::CaseInsensitive);
                                 return folded != 0 ? folded < 0 : a < b;
                             });
}

struct stat StatOrRaise(const QString& path, const QString& host) {
    struct stat info {};
    if (::stat(Native(host).constData(), &info) != 0) RaiseFileError(errno, path);
    return info;
}

// Closes a descriptor once, reporting close's own failure (a quota may only
// be noticed then).
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Copies the rest of `from` into `to`; on failure returns the errno and whether
// the reading side failed.
int CopyBytes(int from, int to, bool& readFailed) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            readFailed = true;
            return errno;
        }
        if (got == 0) return 0;
        if (!WriteAll(to, buffer, got)) {
            readFailed = false;
            return errno;
        }
    }
}

bool Exists(const QString& host) {
    struct stat info {};
    return ::lstat(Native(host).constData(), &info) == 0;
}

// The files SQLite keeps beside a database: its write-ahead log, the log's
// index and the rollback journal. While the database is replaced they are
// moved aside, and then removed with the file they belong to, or put back
// when the file stays.
class DatabaseCompanions {
public:
    explicit DatabaseCompanions(const QString& hostDatabase) {
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            const QString companion = hostDatabase + QLatin1String(suffix);
            if (Exists(companion)) present_ << companion;
        }
    }

    bool MoveAside() {
        for (const QString& companion : present_) {
            const QString aside = companion + QStringLiteral(".%1.replaced").arg(::getpid());
            if (::rename(Native(companion).constData(), Native(aside).constData()) != 0)
                return false;
            moved_ << std::pair{companion, aside};
        }
        return true;
    }
    void PutBack() {
        const int error = errno;
        for (const auto& [companion, aside] : moved_)
            ::rename(Native(aside).constData(), Native(companion).constData());
        moved_.clear();
        errno = error;
    }
    void Remove() {
        for (const auto& [companion, aside] : moved_)
            ::unlink(Native(aside).constData());
        moved_.clear();
    }

private:
    QStringList present_;
    QList<std::pair<QString, QString>> moved_;
};

// Raises 70 for a destination that must not be replaced: a database the
// program holds open (never replaced under its connection), or one another
// running program works in; 75 for a folder.
void RefuseToReplace(const struct stat& existing, const QString& host, const QString& path) {
    if (S_ISDIR(existing.st_mode)) RaiseFileError(EISDIR, path);
    if (Database::IsOpen(host))
        Raise(ErrNo::PermissionDenied, QStringLiteral("Permission denied: '%1' is open.").arg(path));
    if (S_ISREG(existing.st_mode) && Database::InUseElsewhere(host))
        Raise(ErrNo::PermissionDenied,
              QStringLiteral("Permission denied: '%1' is in use by another program.").arg(path));
}

// Renames a finished file over the destination, durably. SQLite would read a
// log or journal left beside the replaced file (by a crash, say) as part of
// the new one: they go with the file they belong to. Answers 0, or the errno
// of the failure, the destination and its companions then as they were.
int RenameOver(const QString& hostFinished, const QString& hostDestination) {
    // A log a crash left beside the old file is folded into it first: were
    // the program ended between moving the log aside and the rename, the old
    // file would otherwise stand without its last changes.
    if (Exists(hostDestination + QStringLiteral("-wal"))) Database::FoldInLog(hostDestination);
    DatabaseCompanions companions(hostDestination);
    if (!companions.MoveAside() ||
        ::rename(Native(hostFinished).constData(), Native(hostDestination).constData()) != 0) {
        const int error = errno;
        companions.PutBack();
        return error;
    }
    companions.Remove();
    SyncFolderOf(hostDestination);
    return 0;
}

} // namespace

long FileErrorNumber(int errnoValue, const QString& path) {
    switch (errnoValue) {
    case ENOENT: {
        // The file is missing when its folder is there; otherwise the folder is.
        const QString host = ToHost(path);
        return IsFolder(QFileInfo(host).path()) ? ErrNo::FileNotFound : ErrNo::PathNotFound;
    }
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // a file size limit: no more room for this file
        return ErrNo::DiskFull;
    case EIO:
        return ErrNo::DeviceIO;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrNo::PermissionDenied;
    case ENXIO:
    case ENODEV:
        return ErrNo::DeviceUnavailable;
    default:
        // ENOTDIR (a file used as a folder), EEXIST, EISDIR, EBUSY and the rest.
        return ErrNo::PathFileAccess;
    }
}

void RaiseFileError(int errnoValue, const QString& path) {
    Raise(FileErrorNumber(errnoValue, path));
}

// An empty pattern or one that ends in a separator names no entry and gives "".
// "." and ".." are never returned.
QString Dir(const QString& pathPattern, int attributes) {
    qsizetype cut = LastSeparator(pathPattern);
    if (cut < 0 && pathPattern.size() >= 2 && pathPattern[1] == QLatin1Char(':'))
        cut = 1; // "C:KVT"
    const QString folder = pathPattern.left(cut + 1);
    const QString name = pathPattern.mid(cut + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};

    const QString hostFolder = ToHost(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (HasWildcards(name)) return FirstMatch(hostFolder, name, attributes);

    const QString host = ToHost(pathPattern);
    struct stat info {};
    if (::stat(Native(host).constData(), &info) != 0) return {};
    const QString stored = QFileInfo(host).fileName();
    return AttributesAllow(stored, S_ISDIR(info.st_mode), attributes) ? stored : QString();
}

// A folder has no bytes of its own: its length is 0.
qint64 FileLen(const QString& path) {
    const QString host = ToHost(path);
    const struct stat info = StatOrRaise(path, host);
    return S_ISDIR(info.st_mode) ? 0 : static_cast<qint64>(info.st_size);
}

void FileCopy(const QString& source, const QString& destination) {
    const QString hostSource = ToHost(source);
    QString hostDestination = ToHost(destination);

    // The source is looked at through its folder entry: it may be a database
    // one of the program's connections holds, which no other handle may open.
    struct stat sourceInfo {};
    if (::stat(Native(hostSource).constData(), &sourceInfo) != 0) RaiseFileError(errno, source);
    if (S_ISDIR(sourceInfo.st_mode)) RaiseFileError(EISDIR, source);
    // A database that is open, or whose log still holds part of it, is copied
    // through SQLite; any other file byte for byte.
    const bool throughDatabase =
        Database::IsOpen(hostSource) || Exists(hostSource + QStringLiteral("-wal"));

    struct stat existing {};
    const bool exists = ::stat(Native(hostDestination).constData(), &existing) == 0;
    if (exists) RefuseToReplace(existing, hostDestination, destination);

    // A destination that is a device or a pipe cannot be replaced by a rename:
    // it is written in place, as Windows would.
    if (exists && !S_ISREG(existing.st_mode)) {
        if (throughDatabase)
            Raise(ErrNo::PathFileAccess,
                  QStringLiteral("Path/File access error: an open database cannot be copied "
                                 "to '%1'.")
                      .arg(destination));
        Descriptor from(::open(Native(hostSource).constData(), O_RDONLY | O_CLOEXEC));
        if (from.get() < 0) RaiseFileError(errno, source);
        Descriptor to(::open(Native(hostDestination).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        if (to.get() < 0) RaiseFileError(errno, destination);
        bool readFailed = false;
        if (const int error = CopyBytes(from.get(), to.get(), readFailed))
            RaiseFileError(error, readFailed ? source : destination);
        if (to.close() != 0) RaiseFileError(errno, destination);
        return;
    }

    // A link keeps pointing where it did; the file it names is replaced.
    if (exists) {
        const QString target = QFileInfo(hostDestination).canonicalFilePath();
        if (!target.isEmpty()) hostDestination = target;
    }

    // Copy into a new file beside the destination and rename it over, so that
    // a failure part-way leaves the old destination as it was.
    QString temporary;
    Descriptor to(CreateFileBeside(hostDestination, temporary));
    if (to.get() < 0) RaiseFileError(errno, destination);
    const auto fail = [&](int error, const QString& path) {
        to.close();
        ::unlink(Native(temporary).constData());
        RaiseFileError(error, path);
    };
    // The copy keeps the source's last-write time, as a Windows copy does.
    const struct timespec times[2] = {{0, UTIME_NOW}, sourceInfo.st_mtim};
    if (throughDatabase) {
        to.close();
        try {
            Database::CopyInto(hostSource, temporary);
        } catch (const VbError&) {
            ::unlink(Native(temporary).constData());
            throw;
        }
        if (::utimensat(AT_FDCWD, Native(temporary).constData(), times, 0) != 0)
            fail(errno, destination);
    } else {
        Descriptor from(::open(Native(hostSource).constData(), O_RDONLY | O_CLOEXEC));
        if (from.get() < 0) fail(errno, source);
        bool readFailed = false;
        if (const int error = CopyBytes(from.get(), to.get(), readFailed))
            fail(error, readFailed ? source : destination);
        if (::futimens(to.get(), times) != 0 || ::fsync(to.get()) != 0) fail(errno, destination);
        if (to.close() != 0) {
            const int error = errno;
            ::unlink(Native(temporary).constData());
            RaiseFileError(error, destination);
        }
    }

    if (const int error = RenameOver(temporary, hostDestination)) {
        ::unlink(Native(temporary).constData());
        RaiseFileError(error, destination);
    }
}

void CheckReplaceable(const QString& destination) {
    const QString host = ToHost(destination);
    struct stat existing {};
    if (::stat(Native(host).constData(), &existing) != 0) return;
    RefuseToReplace(existing, host, destination);
    if (!S_ISREG(existing.st_mode)) RaiseFileError(EISDIR, destination);
}

void ReplaceFile(const QString& destination, const QString& replacement) {
    const QString hostReplacement = ToHost(replacement);
    QString hostDestination = ToHost(destination);
    struct stat replacing {};
    if (::stat(Native(hostReplacement).constData(), &replacing) != 0)
        RaiseFileError(errno, replacement);
    if (!S_ISREG(replacing.st_mode)) RaiseFileError(EISDIR, replacement);
    // Its log would stay behind under the old name: only a closed database
    // whose log is folded in moves.
    const QString log = hostReplacement + QStringLiteral("-wal");
    if (Database::IsOpen(hostReplacement) ||
        (Exists(log) && !Database::FoldInLog(hostReplacement)))
        Raise(ErrNo::PermissionDenied,
              QStringLiteral("Permission denied: '%1' is open.").arg(replacement));

    struct stat existing {};
    const bool exists = ::stat(Native(hostDestination).constData(), &existing) == 0;
    if (exists) {
        RefuseToReplace(existing, hostDestination, destination);
        // A device or a pipe cannot take a file's place.
        if (!S_ISREG(existing.st_mode)) RaiseFileError(EISDIR, destination);
        const QString target = QFileInfo(hostDestination).canonicalFilePath();
        if (!target.isEmpty()) hostDestination = target;
        // The file the user had keeps its permissions under its new contents.
        if (::chmod(Native(hostReplacement).constData(), existing.st_mode & 07777) != 0)
            RaiseFileError(errno, destination);
    }
    if (const int error = RenameOver(hostReplacement, hostDestination))
        RaiseFileError(error, destination);
}

void MkDir(const QString& path) {
    const QString host = ToHost(path);
    if (::mkdir(Native(host).constData(), 0777) != 0) RaiseFileError(errno, path);
}

// Kill deletes files only: a folder of that name is no file, so 53.
void Kill(const QString& path) {
    const QString host = ToHost(path);
    struct stat info {};
    if (::lstat(Native(host).constData(), &info) != 0) RaiseFileError(errno, path);
    if (S_ISDIR(info.st_mode)) Raise(ErrNo::FileNotFound);
    if (::unlink(Native(host).constData()) != 0) RaiseFileError(errno, path);
}

QByteArray ReadFileBytes(const QString& path) {
    constexpr qsizetype Block = 1024 * 1024;
    const QString host = ToHost(path);
    // Another handle on a database would drop its connection's locks when closed.
    if (Database::IsOpen(host))
        Raise(ErrNo::PermissionDenied,
              QStringLiteral("Permission denied: '%1' is open.").arg(path));

    // Not blocking while opening, so that a pipe nobody writes to reads as empty.
    int fd;
    do {
        fd = ::open(Native(host).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) RaiseFileError(errno, path);
    Descriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) RaiseFileError(errno, path);
    if (S_ISDIR(info.st_mode)) RaiseFileError(EISDIR, path);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // Room for the size the folder entry gives, and one byte to see the end.
    QByteArray bytes;
    const auto reserve = [&](qsizetype capacity) {
        bytes.reserve(capacity);
        AdviseHugePages(bytes.data(), bytes.capacity());
    };
    reserve(S_ISREG(info.st_mode) ? static_cast<qsizetype>(info.st_size) + 1 : Block);
    qsizetype size = 0;
    for (;;) {
        if (bytes.capacity() == size) reserve(size + std::max(size / 2, Block));
        const qsizetype room = std::min(bytes.capacity() - size, Block);
        bytes.resize(size + room);
        const ssize_t got = ::read(fd, bytes.data() + size, static_cast<size_t>(room));
        if (got < 0) {
            if (errno == EINTR) {
                bytes.resize(size);
                continue;
            }
            RaiseFileError(errno, path);
        }
        size += got;
        bytes.resize(size);
        if (got == 0) break;
    }
    // A file that shrank while it was read gives back the room it left.
    if (bytes.capacity() > size + size / 4 + Block) bytes.squeeze();
    return bytes;
}

// Read from the folder entry, so the file is never opened; whole seconds, as
// the program's dates hold them.
QDateTime FileDateTime(const QString& path) {
    const QString host = ToHost(path);
    const struct stat info = StatOrRaise(path, host);
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(info.st_mtim.tv_sec), Qt::LocalTime);
}

} // namespace vb
