/*
 * Answers which drives exist, which one a text names, its label and whether it can be read.
 * DriveLabel and DriveAvailable pass their argument through DriveOf first, so loose text such as
 * "c: [drive_c]" works, and an unknown drive gives "" or false.
 */
#include "Drives.h"

#include "WinPath.h"

#include <QFileInfo>

namespace vb {

QStringList KnownDrives() {
    return {QStringLiteral("C:"), QStringLiteral("Z:")};
}

QString DriveOf(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const QString drive = trimmed.left(1).toUpper() + QLatin1Char(':');
    // "CAB" names no drive, while " c:\kvt" gives "C:".
    if (trimmed.size() > 1 && trimmed[1] != QLatin1Char(':')) return {};
    return KnownDrives().contains(drive) ? drive : QString();
}

QString DriveLabel(const QString& drive) {
    const QString known = DriveOf(drive);
    if (known.isEmpty()) return {};
    const QString root = ToHost(known + QLatin1Char('\\'));
    const QString name = QFileInfo(root).fileName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}

bool DriveAvailable(const QString& drive) {
    const QString known = DriveOf(drive);
    if (known.isEmpty()) return false;
    const QFileInfo root(ToHost(known + QLatin1Char('\\')));
    return root.isDir() && root.isReadable();
}

} // namespace vb
