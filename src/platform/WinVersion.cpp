/*
 * Answers the version query with 10.0 build 0 unless an environment variable holds a version text
 * that matches the pattern.
 */
#include "WinVersion.h"

#include <QRegularExpression>

namespace vb {

bool GetVersionEx(OsVersionInfo& info) {
    if (info.dwOSVersionInfoSize != 148) return false;
    info.dwMajorVersion = 10;
    info.dwMinorVersion = 0;
    info.dwBuildNumber = 0;
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    info.szCSDVersion.clear();

    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\d{1,5})\.(\d{1,5})(?:\.(\d{1,9}))?(?:\s+(.*))?$)"));
    const QRegularExpressionMatch chosen = form.match(qEnvironmentVariable("TARNWICK_WINVER"));
    // "5.1 Service Pack 3" gives 5, 1 and "Service Pack 3"; its build group stays empty, which
    // converts to 0.
    if (chosen.hasMatch()) {
        info.dwMajorVersion = chosen.captured(1).toULong();
        info.dwMinorVersion = chosen.captured(2).toULong();
        info.dwBuildNumber = chosen.captured(3).toULong();
        info.szCSDVersion = chosen.captured(4).trimmed().left(127);
    }
    return true;
}

} // namespace vb
