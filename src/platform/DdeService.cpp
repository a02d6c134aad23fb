/*
 * Works out where a service's socket lies and checks who owns it and its folder. The checks share
 * StatOf, and a server's MakePrivateFolder ends in the same test that a client applies before
 * connecting.
 */
#include "DdeService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace vb::Dde {

namespace {

// lstat does not follow symbolic links, so a link in place of the folder or socket fails the type
// checks below.
bool StatOf(const QString& path, struct stat& info) {
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

QString ServiceFolder() {
    const QString chosen = qEnvironmentVariable("TARNWICK_DDE_DIR");
    if (!chosen.isEmpty()) return QDir(chosen).absolutePath();
    // Qt makes the runtime folder private to the user when it has to create it.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString ServicePath(const QString& service) {
    return ServiceFolder() + QLatin1Char('/') + service.trimmed().toLower();
}

// Mode 0700 passes; 0750 fails because the group has rights.
bool IsPrivateFolder(const QString& folder) {
    struct stat info {};
    return StatOf(folder, info) && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool IsOwnSocket(const QString& path) {
    struct stat info {};
    return StatOf(path, info) && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
}

bool MakePrivateFolder(const QString& folder) {
    if (!QFileInfo::exists(folder)) {
        // mkpath's rights depend on the process's umask, hence the chmod. A folder that already
        // exists is only checked, never changed.
        if (!QDir().mkpath(folder)) return false;
        ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    }
    return IsPrivateFolder(folder);
}

} // namespace vb::Dde
