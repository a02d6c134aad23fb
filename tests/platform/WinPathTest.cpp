// Mapping between the program's Windows-form paths and host paths.

#include "platform/WinPath.h"
#include "platform/VbError.h"
#include "support/TestDrive.h"

#include <QDir>

#include <string>

namespace {

using tarnwick::test::DriveTest;

// Makes a folder the current one for the length of a test.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : saved_(QDir::currentPath()) {
        EXPECT_TRUE(QDir::setCurrent(folder)) << folder.toStdString();
    }
    ~CurrentFolder() { QDir::setCurrent(saved_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString saved_;
};

class WinPathTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        WriteFile(QStringLiteral("KVT/DATA/kvt.mdb"), "data");
        // Two names that differ only in case: the exact one must win.
        WriteFile(QStringLiteral("Mixed/case.txt"), "lower");
        WriteFile(QStringLiteral("Mixed/Case.txt"), "capital");
    }

    // "" is the drive's root, a leading "/" a host path, "error N" an error, anything else a
    // path on the drive.
    QString Expected(const char* expected) const {
        const QString text = QString::fromUtf8(expected);
        if (text.isEmpty()) return drive_.path();
        if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("error ")))
            return text;
        return Host(text);
    }
};

// The host path, or "error N" when the mapping raises.
std::string MapOrError(const char* path) {
    try {
        return vb::ToHost(QString::fromUtf8(path)).toStdString();
    } catch (const vb::VbError& e) {
        return "error " + std::to_string(e.number());
    }
}

struct ToHostCase {
    const char* windows;
    const char* host;
};

TEST_F(WinPathTest, ToHostMapsDrivesSeparatorsAndCase) {
    const ToHostCase cases[] = {
        {"C:\\KVT\\DATA\\kvt.mdb", "KVT/DATA/kvt.mdb"},
        {"c:\\kvt\\data\\KVT.MDB", "KVT/DATA/kvt.mdb"},
        {"C:/Kvt/Data/Kvt.Mdb", "KVT/DATA/kvt.mdb"},
        {"C:\\KVT/DATA\\kvt.mdb", "KVT/DATA/kvt.mdb"},
        {"C:\\\\KVT\\\\DATA//kvt.mdb", "KVT/DATA/kvt.mdb"},
        {"C:\\KVT\\DATA\\", "KVT/DATA"},
        {"C:", ""},
        {"C:\\", ""},
        {"c:/", ""},
        {"C:KVT", "KVT"},
        // An exact match wins, whichever of the two the folder lists first.
        {"C:\\MIXED\\Case.txt", "Mixed/Case.txt"},
        {"C:\\mixed\\case.txt", "Mixed/case.txt"},
        // Names that do not exist yet are kept as written, below existing ones resolved.
        {"C:\\kvt\\data\\New Name.Txt", "KVT/DATA/New Name.Txt"},
        {"C:\\kvt\\NewFolder\\DATA\\kvt.mdb", "KVT/NewFolder/DATA/kvt.mdb"},
        {"C:\\KVT\\DATA\\kvt.mdb\\below", "KVT/DATA/kvt.mdb/below"},
        // "." and ".." are taken away; ".." never climbs above the drive.
        {"C:\\KVT\\.\\DATA\\..\\data\\.\\KVT.MDB", "KVT/DATA/kvt.mdb"},
        {"C:\\..\\..\\kvt", "KVT"},
        {"Z:\\etc\\hostname", "/etc/hostname"},
        {"z:\\ETC\\HOSTNAME", "/etc/hostname"},
        {"Z:", "/"},
        {"Z:\\", "/"},
        {"Z:\\..", "/"},
        // A path beginning with "/" is a host path, however many slashes it starts with.
        {"/etc/hostname", "/etc/hostname"},
        {"//etc//hostname", "/etc/hostname"},
        // Drives other than C: and Z:, and network shares, are unavailable.
        {"Q:\\x", "error 68"},
        {"q:x", "error 68"},
        {"D:", "error 68"},
        {"\\\\server\\share\\x", "error 68"},
    };
    for (const ToHostCase& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(MapOrError(c.windows), Expected(c.host).toStdString());
    }
}

struct CurrentFolderCase {
    const char* current; // the current folder, as Expected() reads it
    const char* path;
    const char* host;
};

TEST_F(WinPathTest, RootedAndRelativePathsFollowTheCurrentFolder) {
    const CurrentFolderCase cases[] = {
        {"KVT/DATA", "\\kvt\\data\\KVT.MDB", "KVT/DATA/kvt.mdb"},
        {"KVT/DATA", "KVT.MDB", "KVT/DATA/kvt.mdb"},
        {"KVT/DATA", ".\\KVT.MDB", "KVT/DATA/kvt.mdb"},
        {"KVT/DATA", "..\\..\\mixed\\case.txt", "Mixed/case.txt"},
        // Climbing out of the current folder stops at the root of its drive, as on Windows.
        {"KVT/DATA", "..\\..\\..\\..\\..\\Mixed", "Mixed"},
        {"/etc", "\\KVT", "/KVT"},
        {"/etc", "HOSTNAME", "/etc/hostname"},
        {"/etc", "..\\etc\\hostname", "/etc/hostname"},
    };
    for (const CurrentFolderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " in " << c.current);
        CurrentFolder here(Expected(c.current));
        EXPECT_EQ(MapOrError(c.path), Expected(c.host).toStdString());
    }
}

TEST_F(WinPathTest, CurrentDriveIsTheDriveOfTheCurrentFolder) {
    {
        CurrentFolder here(Host(QStringLiteral("KVT/DATA")));
        EXPECT_EQ(vb::CurrentDrive().toStdString(), "C:");
    }
    CurrentFolder here(QStringLiteral("/etc"));
    EXPECT_EQ(vb::CurrentDrive().toStdString(), "Z:");
}

struct ToWindowsCase {
    QString given;
    QString windows;
};

TEST_F(WinPathTest, ToWindowsNamesHostPathsByDrive) {
    const QString root = drive_.path();
    const ToWindowsCase cases[] = {
        {root + QStringLiteral("/KVT/DATA/kvt.mdb"), QStringLiteral("C:\\KVT\\DATA\\kvt.mdb")},
        {root, QStringLiteral("C:\\")},
        {root + QStringLiteral("/"), QStringLiteral("C:\\")},
        {root + QStringLiteral("/KVT/"), QStringLiteral("C:\\KVT\\")},
        {root + QStringLiteral("//KVT/./DATA/../DATA"), QStringLiteral("C:\\KVT\\DATA")},
        // A sibling whose name begins with the drive folder's name is not on drive C:.
        {root + QStringLiteral("-other/x"),
         QStringLiteral("Z:") + QString(root).replace(QLatin1Char('/'), QLatin1Char('\\')) +
             QStringLiteral("-other\\x")},
        {QStringLiteral("/etc/hostname"), QStringLiteral("Z:\\etc\\hostname")},
        {QStringLiteral("/etc/../etc//hostname"), QStringLiteral("Z:\\etc\\hostname")},
        {QStringLiteral("/"), QStringLiteral("Z:\\")},
        // Already Windows form: only the separators change.
        {QStringLiteral("C:/KVT/DATA\\KVT.MDB"), QStringLiteral("C:\\KVT\\DATA\\KVT.MDB")},
        {QStringLiteral("q:/x"), QStringLiteral("q:\\x")},
        {QStringLiteral("\\\\server/share"), QStringLiteral("\\\\server\\share")},
    };
    for (const ToWindowsCase& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(vb::ToWindows(c.given).toStdString(), c.windows.toStdString());
    }
}

TEST_F(WinPathTest, ToWindowsOfRootedAndRelativePaths) {
    CurrentFolder here(Host(QStringLiteral("KVT")));
    EXPECT_EQ(vb::ToWindows(QStringLiteral("DATA/kvt.mdb")).toStdString(),
              "C:\\KVT\\DATA\\kvt.mdb");
    EXPECT_EQ(vb::ToWindows(QStringLiteral("../Mixed")).toStdString(), "C:\\Mixed");
    EXPECT_EQ(vb::ToWindows(QStringLiteral("\\KVT/DATA")).toStdString(), "C:\\KVT\\DATA");
}

TEST_F(WinPathTest, HostPathsComeBackFromTheirWindowsForm) {
    for (const QString& host :
         {Host(QStringLiteral("KVT/DATA/kvt.mdb")), Host(QStringLiteral("Mixed/Case.txt")),
          Host(QStringLiteral("Mixed/case.txt")), QStringLiteral("/etc/hostname")}) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_EQ(vb::ToHost(vb::ToWindows(host)).toStdString(), host.toStdString());
    }
}

TEST_F(WinPathTest, DriveFolderComesFromTheEnvironment) {
    qputenv("TARNWICK_DRIVE_C", (drive_.path() + QStringLiteral("//")).toUtf8());
    EXPECT_EQ(vb::DriveCRoot().toStdString(), drive_.path().toStdString());
    EXPECT_EQ(vb::ToHost(QStringLiteral("C:\\kvt")).toStdString(),
              Host(QStringLiteral("KVT")).toStdString());
}

} // namespace
