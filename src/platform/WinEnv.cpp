/*
 * Derives the system folder and the drive from one fixed Windows folder text.
 */
#include "WinEnv.h"

namespace vb {

QString GetWindowsDirectory() {
    return QStringLiteral("C:\\WINDOWS");
}
QString GetSystemDirectory() {
    return GetWindowsDirectory() + QStringLiteral("\\SYSTEM32");
}
QString GetWindowsDrive() {
    return GetWindowsDirectory().left(2);
}

} // namespace vb
