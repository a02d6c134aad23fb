#pragma once
// The drives of the layer (see WinPath.h): C: is the drive folder, Z: the
// host's root. A drive is available when it is one of these and its folder
// can be read; the drive folder may be missing, as an empty floppy drive was.

#include <QString>
#include <QStringList>

namespace vb {

// "C:", "Z:": the drives the layer knows, in order.
QStringList KnownDrives();

// "C:" for "c", "c:", "C:\KVT" or "c: [drive_c]": the drive a text names by
// its first letter; "" when that letter is no drive of the layer.
QString DriveOf(const QString& text);

// The volume label shown beside a drive: the name of the host folder that
// plays it ("drive_c"), "/" for the host's root.
QString DriveLabel(const QString& drive);

bool DriveAvailable(const QString& drive);

} // namespace vb
