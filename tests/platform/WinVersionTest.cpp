// The version record chosen by TARNWICK_WINVER.

#include "platform/WinVersion.h"

#include <gtest/gtest.h>

// Every case runs in this one process, so the variable is set or cleared anew each time round.
// Spaces before, between and after the parts are expected to be ignored, and a missing, empty or
// unreadable setting to give 10.0 with build 0.
TEST(WinVersionTest, TheEnvironmentChoosesTheVersionElseAnUnknownOne) {
    struct Case {
        const char* setting; // nullptr: not set
        unsigned long major, minor, build;
        const char* servicePack;
    };
    for (const Case& c : {
             Case{"5.1 Service Pack 3", 5, 1, 0, "Service Pack 3"},
             Case{"6.1", 6, 1, 0, ""},
             Case{" 5.0.2195   Service Pack 4 ", 5, 0, 2195, "Service Pack 4"},
             Case{"10.0", 10, 0, 0, ""},
             Case{nullptr, 10, 0, 0, ""},
             Case{"XP", 10, 0, 0, ""},
             Case{"", 10, 0, 0, ""},
         }) {
        if (c.setting)
            qputenv("TARNWICK_WINVER", c.setting);
        else
            qunsetenv("TARNWICK_WINVER");
        vb::OsVersionInfo version;
        // The size must be filled in before the call; the next test shows that a record stating 0
        // is refused.
        version.dwOSVersionInfoSize = 148;
        ASSERT_TRUE(vb::GetVersionEx(version));
        // A std::string cannot be built from a null pointer, so the unset case needs words of its
        // own.
        const std::string label = c.setting ? c.setting : "(not set)";
        EXPECT_EQ(version.dwMajorVersion, c.major) << label;
        EXPECT_EQ(version.dwMinorVersion, c.minor) << label;
        EXPECT_EQ(version.dwBuildNumber, c.build) << label;
        EXPECT_EQ(version.dwPlatformId, vb::VER_PLATFORM_WIN32_NT) << label;
        EXPECT_EQ(version.szCSDVersion, QString::fromLatin1(c.servicePack)) << label;
    }
    // Keeps the last setting from reaching later tests.
    qunsetenv("TARNWICK_WINVER");
}

TEST(WinVersionTest, ARecordOfAnotherSizeIsNotFilled) {
    qputenv("TARNWICK_WINVER", "5.1");
    vb::OsVersionInfo version;
    version.dwOSVersionInfoSize = 0;
    EXPECT_FALSE(vb::GetVersionEx(version));
    EXPECT_EQ(version.dwMajorVersion, 0u);
    qunsetenv("TARNWICK_WINVER");
}
