// The drive a person tries the program with: laid out by the build, with the
// settings a working install needs, and never replacing what is there.

#include "common/modINI.h"
#include "support/TestDrive.h"

#include <QDir>
#include <QProcess>

using tarnwick::test::DriveTest;

namespace {

class DriveLayoutTest : public DriveTest {
protected:
    void LayOut() {
        QProcess cmake;
        cmake.start(TARNWICK_CMAKE_COMMAND,
                    {"-DDRIVE=" + drive_.path(), "-DDATA=" TARNWICK_SOURCE_DIR "/data", "-P",
                     TARNWICK_SOURCE_DIR "/cmake/LayoutDrive.cmake"});
        ASSERT_TRUE(cmake.waitForFinished(60000));
        ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
    }
};

} // namespace

TEST_F(DriveLayoutTest, AFreshDriveHoldsTheFoldersAndTheSettingsOfAWorkingInstall) {
    LayOut();
    for (const char* folder : {"KVT", "KVT/DATA", "Appraise", "WINDOWS", "WINDOWS/SYSTEM32"})
        EXPECT_TRUE(QDir(Host(folder)).exists()) << folder;

    const QString ini = "C:\\Appraise\\KVT.INI";
    EXPECT_EQ(INIRead(ini, "DIRECTORIES", "TABLE", ""), "COMPS");
    EXPECT_EQ(INIRead(ini, "DIRECTORIES", "APPDIR", ""), "C:\\KVT");
    EXPECT_EQ(INIRead(ini, "DIRECTORIES", "DATADIR", ""), "C:\\KVT\\DATA");
    EXPECT_EQ(INIRead(ini, "DIRECTORIES", "DATAFILE", ""), "KVT.MDB");
    EXPECT_EQ(INIRead(ini, "CONFIG", "LAUNCHQEL", "?"), "0");
    EXPECT_TRUE(ReadFile("Appraise/KVT.INI").contains("\r\n")) << "lines end with CR LF";
}

TEST_F(DriveLayoutTest, LayingOutAgainKeepsAPersonsSettings) {
    LayOut();
    INIWrite("C:\\Appraise\\KVT.INI", "DIRECTORIES", "CURRLEDGERLY", "MINE.MDB");
    LayOut();
    EXPECT_EQ(INIRead("C:\\Appraise\\KVT.INI", "DIRECTORIES", "CURRLEDGERLY", ""), "MINE.MDB");
}
