#pragma once
// The Windows environment of the layer: its Windows folder, system folder and drive.

#include <QString>

namespace vb {

// "C:\WINDOWS": the Windows folder, without a trailing backslash.
QString GetWindowsDirectory();
// "C:\WINDOWS\SYSTEM32": the system folder, without a trailing backslash.
QString GetSystemDirectory();
// "C:": the drive of the Windows folder.
QString GetWindowsDrive();

} // namespace vb
