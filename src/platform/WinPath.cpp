#include "WinPath.h"

#include "VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vb {

namespace {

bool HasDriveLetter(const QString& path) {
    return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() &&
           path[0].unicode() < 128;
}

QString HostRootOfDrive(QChar letter) {
    switch (letter.toUpper().unicode()) {
    case 'C':
        return DriveCRoot();
    case 'Z':
        return QStringLiteral("/");
    default:
        Raise(ErrNo::DeviceUnavailable);
    }
}

QString Joined(const QString& folder, const QString& component) {
    return folder.endsWith(QLatin1Char('/')) ? folder + component
                                             : folder + QLatin1Char('/') + component;
}

// Appends one component to a host folder, matching an existing entry without
// regard to case when there is no exact match.
QString ResolveComponent(const QString& folder, const QString& component, bool& stillResolving) {
    const QString joined = Joined(folder, component);
    if (!stillResolving || QFileInfo::exists(joined)) return joined;
    const QDir dir(folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(component, Qt::CaseInsensitive) == 0) return Joined(folder, entry);
    }
    stillResolving = false; // nothing below a missing component can exist
    return joined;
}

} // namespace

QString DriveCRoot() {
    QString root = qEnvironmentVariable("TARNWICK_DRIVE_C");
    if (root.isEmpty()) root = QDir::homePath() + QStringLiteral("/.local/share/tarnwick/drive_c");
    if (QDir::isRelativePath(root)) root = QDir::current().absoluteFilePath(root);
    root = QDir::cleanPath(root);
    if (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
    return root;
}

QString CurrentDrive() {
    return ToWindows(QDir::currentPath()).left(2);
}

QString ToHost(const QString& path) {
    QString rest = path;
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));

    QString base;
    if (HasDriveLetter(rest)) {
        base = HostRootOfDrive(rest[0]);
        rest = rest.mid(2);
    } else if (path.startsWith(QLatin1Char('/'))) {
        base = QStringLiteral("/"); // a host path, however many slashes it begins with
    } else if (rest.startsWith(QStringLiteral("\\\\"))) {
        Raise(ErrNo::DeviceUnavailable); // network shares are not reachable here
    } else if (rest.startsWith(QLatin1Char('\\'))) {
        base = HostRootOfDrive(CurrentDrive()[0]);
    } else {
        // Relative to the current folder, taken in its Windows form so that ".."
        // climbs out of it and stops at the root of its drive.
        return ToHost(ToWindows(QDir::currentPath()) + QLatin1Char('\\') + rest);
    }

    QStringList parts;
    for (const QString& component : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String(".")) continue;
        if (component == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << component;
    }

    // A path that exists as it is spelled resolves to itself, component by
    // component: one look answers it (settings lists read it for every key).
    QString exact = base;
    for (const QString& component : parts)
        exact = Joined(exact, component);
    if (parts.isEmpty() || QFileInfo::exists(exact)) return exact;

    QString host = base;
    bool stillResolving = true;
    for (const QString& component : parts)
        host = ResolveComponent(host, component, stillResolving);
    return host;
}

QString ToWindows(const QString& path) {
    if (HasDriveLetter(path) || path.startsWith(QStringLiteral("\\\\"))) {
        QString windows = path;
        windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return windows;
    }
    if (path.startsWith(QLatin1Char('\\'))) {
        QString windows = CurrentDrive() + path;
        windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return windows;
    }

    const QString host = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const QString root = DriveCRoot();
    QString drive = QStringLiteral("Z:");
    QString rest = host;
    if (host == root || host.startsWith(root + QLatin1Char('/'))) {
        drive = QStringLiteral("C:");
        rest = host.mid(root.size());
    }
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!rest.startsWith(QLatin1Char('\\'))) rest.prepend(QLatin1Char('\\'));
    // Keep a trailing separator the caller gave ("C:\KVT\").
    if ((path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) &&
        !rest.endsWith(QLatin1Char('\\')))
        rest += QLatin1Char('\\');
    return drive + rest;
}

} // namespace vb
