#pragma once
// The platform's version query. The version reported is chosen by the
// environment variable TARNWICK_WINVER: "major.minor", optionally ".build", and
// optionally a service-pack text after a blank ("5.1 Service Pack 3"). Without
// it (or when it cannot be read) the version is 10.0, one the program does not know.

#include <QString>

namespace vb {

inline constexpr unsigned long VER_PLATFORM_WIN32_NT = 2;

struct OsVersionInfo {
    unsigned long dwOSVersionInfoSize = 148; // the caller sets it before the query
    unsigned long dwMajorVersion = 0;
    unsigned long dwMinorVersion = 0;
    unsigned long dwBuildNumber = 0;
    unsigned long dwPlatformId = 0;
    QString szCSDVersion; // the service-pack text, at most 127 characters
};

// Fills the record; false (nothing filled) when its size is not the one set above.
bool GetVersionEx(OsVersionInfo& info);

} // namespace vb
