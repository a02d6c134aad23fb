#pragma once
// Windows-form paths inside the program, host paths outside.
//
// Every path the program keeps is in Windows form ("C:\KVT\DATA\KVT.MDB").
// Drive C: is the folder named by TARNWICK_DRIVE_C (default
// ~/.local/share/tarnwick/drive_c), drive Z: is the host's root. Any other
// drive is a device that is unavailable (error 68). Only where a file is
// touched is a path mapped to the host, each existing component matched
// without regard to case as Windows does.

#include <QString>

namespace vb {

// The host folder that plays drive C:, as an absolute path without a trailing slash.
QString DriveCRoot();

// Maps a Windows-form path (or a host path beginning with "/", which is a Z:
// path) to the host. Existing components are matched case-insensitively (an
// exact match first); the rest are kept as written. Backslash and slash both
// separate and doubled separators collapse. A relative path is relative to
// the current folder. Raises 68 for a drive the layer does not know.
QString ToHost(const QString& path);

// Turns a path that enters the program (a dialog's answer, a command-line
// path) into Windows form: under the C: folder it becomes "C:\...", any other
// host path "Z:\...". A path already in Windows form only has its separators
// made backslashes.
QString ToWindows(const QString& path);

// The drive of the current folder ("C:" or "Z:"), used for rooted paths without a drive.
QString CurrentDrive();

} // namespace vb
