// File operations on Windows-form paths and the errors they raise.

#include "platform/VbFile.h"
#include "platform/Database.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/SqlFile.h"
#include "support/TestDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using tarnwick::test::ErrorOf;
namespace {

using tarnwick::test::DriveTest;

// Changes the process's current folder for the length of a scope and puts the old one back in the
// destructor, so a test that returns early still leaves the next one in the usual folder.
class CurrentFolder {
public:
    // The old folder is read before setCurrent changes it. EXPECT is used because googletest's
    // ASSERT macros return from the function, which does not work in a constructor.
    explicit CurrentFolder(const QString& folder) : saved_(QDir::currentPath()) {
        EXPECT_TRUE(QDir::setCurrent(folder));
    }
    ~CurrentFolder() { QDir::setCurrent(saved_); }
    // A copy would restore the folder a second time, at the end of its own life.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString saved_;
};

class VbFileTest : public DriveTest {
protected:
    // The tests below rely on these exact contents: five bytes in KVT.MDB, none in comments.mdb,
    // one dot file and one folder. The mixed case of the names makes sorting visible: K comes
    // before c by character code but after it when case is ignored.
    void SetUp() override {
        DriveTest::SetUp();
        WriteFile(QStringLiteral("KVT/DATA/KVT.MDB"), "12345");
        WriteFile(QStringLiteral("KVT/DATA/comments.mdb"), "");
        WriteFile(QStringLiteral("KVT/DATA/readme"), "r");
        WriteFile(QStringLiteral("KVT/DATA/.hidden"), "h");
        WriteFile(QStringLiteral("KVT/DATA/Backup/old.mdb"), "o");
    }

    // The names in a folder of the drive, "|" between them, to see that nothing was left behind.
    std::string Entries(const QString& folder) const {
        // Dot names are listed too, since a temporary file may have one.
        return QDir(Host(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
            .join(QLatin1Char('|'))
            .toStdString();
    }

    void SetWriteTime(const QString& relativeToDriveC, qint64 seconds, long nanoseconds = 0) const {
        // UTIME_OMIT leaves the access time alone, so only the write time changes.
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {static_cast<time_t>(seconds), nanoseconds}};
        ASSERT_EQ(
            ::utimensat(AT_FDCWD, QFile::encodeName(Host(relativeToDriveC)).constData(), times, 0),
            0);
    }
};

// ---- Dir ----

struct DirCase {
    const char* pattern;
    int attributes;
    const char* found;
};

TEST_F(VbFileTest, DirFindsTheFirstMatchByPatternAndAttributes) {
    // The attributes add kinds of entry to the plain files and do not filter: with vbDirectory
    // KVT.MDB is still found. Matches are ordered without regard to case, so * gives comments.mdb
    // ahead of KVT.MDB, then Backup once folders count, or .hidden once dot files do. Each ?
    // stands for one character, so K?.MDB misses KVT.MDB.
    const DirCase cases[] = {
        // An exact name comes back as the disk stores it.
        {"C:\\KVT\\DATA\\kvt.mdb", vb::vbNormal, "KVT.MDB"},
        {"c:/kvt/data/Kvt.Mdb", vb::vbNormal, "KVT.MDB"},
        {"C:\\KVT\\DATA\\KVT.MDB", vb::vbDirectory, "KVT.MDB"},
        {"C:\\KVT\\DATA\\nothing.mdb", vb::vbNormal, ""},
        // Wildcards in the last component, without regard to case, first by name.
        {"C:\\KVT\\DATA\\*.MDB", vb::vbNormal, "comments.mdb"},
        {"C:\\KVT\\DATA\\k*.mdb", vb::vbNormal, "KVT.MDB"},
        {"C:\\KVT\\DATA\\K?T.*", vb::vbNormal, "KVT.MDB"},
        {"C:\\KVT\\DATA\\*s.m?b", vb::vbNormal, "comments.mdb"},
        {"C:\\KVT\\DATA\\*m*m*", vb::vbNormal, "comments.mdb"},
        {"C:\\KVT\\DATA\\K?.MDB", vb::vbNormal, ""},
        {"C:\\KVT\\DATA\\*.txt", vb::vbNormal, ""},
        {"C:\\KVT\\DATA\\*", vb::vbNormal, "comments.mdb"},
        // ".*" also matches no extension, as on Windows.
        {"C:\\KVT\\DATA\\readme.*", vb::vbNormal, "readme"},
        {"C:\\KVT\\DATA\\r*.*", vb::vbNormal, "readme"},
        // Folders only with vbDirectory; dot files only with vbHidden.
        {"C:\\KVT\\DATA\\Backup", vb::vbNormal, ""},
        {"C:\\KVT\\DATA\\backup", vb::vbDirectory, "Backup"},
        {"C:\\KVT\\DATA\\BA*", vb::vbNormal, ""},
        {"C:\\KVT\\DATA\\BA*", vb::vbDirectory, "Backup"},
        {"C:\\KVT\\DATA\\*", vb::vbDirectory, "Backup"},
        {"C:\\KVT\\DATA\\.hidden", vb::vbNormal, ""},
        {"C:\\KVT\\DATA\\.HIDDEN", vb::vbHidden, ".hidden"},
        {"C:\\KVT\\DATA\\*hid*", vb::vbNormal, ""},
        {"C:\\KVT\\DATA\\*", vb::vbHidden, ".hidden"},
        {"C:\\KVT", vb::vbDirectory, "KVT"},
        {"C:\\windows\\system32", vb::vbDirectory, "SYSTEM32"},
        // Wildcards in a folder are no wildcards; a missing folder finds nothing.
        {"C:\\K*\\DATA\\KVT.MDB", vb::vbNormal, ""},
        {"C:\\NOPE\\*.mdb", vb::vbNormal, ""},
        {"C:\\NOPE\\KVT.MDB", vb::vbNormal, ""},
        {"C:\\KVT\\DATA\\KVT.MDB\\*", vb::vbNormal, ""},
        // No name to look for.
        {"C:\\KVT\\DATA\\", vb::vbDirectory, ""},
        {"C:\\", vb::vbDirectory, ""},
        {"C:", vb::vbDirectory, ""},
        {"", vb::vbNormal, ""},
        {"C:\\KVT\\DATA\\..", vb::vbDirectory, ""},
        {"Z:\\etc\\HOSTNAME", vb::vbNormal, "hostname"},
        {"Z:\\etc\\hostn?me", vb::vbNormal, "hostname"},
        // Relative and rooted patterns start from the current folder, here C:\KVT.
        {"DATA\\*.mdb", vb::vbNormal, "comments.mdb"},
        {"\\kvt\\data\\kvt.*", vb::vbNormal, "KVT.MDB"},
        {"C:data", vb::vbDirectory, ""},
    };
    // The guard needs a name, as an unnamed temporary would restore the old folder at the end of
    // this statement. With C:\KVT current, DATA\*.mdb is looked up in C:\KVT\DATA, while \kvt\data
    // starts at the root of the drive. C:data is expected to find nothing, though KVT holds a
    // folder DATA.
    CurrentFolder here(Host(QStringLiteral("KVT")));
    for (const DirCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " attributes " << c.attributes);
        EXPECT_EQ(vb::Dir(QString::fromUtf8(c.pattern), c.attributes).toStdString(), c.found);
    }
}

TEST_F(VbFileTest, DirOnAnUnknownDriveIsUnavailable) {
    // An unknown drive raises with and without wildcards, whereas a missing folder on a known
    // drive just gives an empty result.
    EXPECT_EQ(ErrorOf([] { vb::Dir(QStringLiteral("Q:\\*.*")); }), vb::ErrNo::DeviceUnavailable);
    EXPECT_EQ(ErrorOf([] { vb::Dir(QStringLiteral("Q:\\KVT.MDB")); }),
              vb::ErrNo::DeviceUnavailable);
}

// ---- errors shared by the operations ----

struct ErrorCase {
    const char* what;
    std::function<void()> statement;
    long number;
};

TEST_F(VbFileTest, EachOperationRaisesThePlatformErrors) {
    const QString file = QStringLiteral("C:\\KVT\\DATA\\KVT.MDB");
    // The numbers follow one scheme: 53 for a name missing from an existing folder, 76 for a
    // missing folder, 75 where a file stands in place of a folder, a folder in place of a file, or
    // a name is already taken, and 68 for a drive that is not there. Kill differs in reporting a
    // folder as 53, as if no such file existed.
    const ErrorCase cases[] = {
        {"FileLen of a missing file",
         [] { vb::FileLen(QStringLiteral("C:\\KVT\\DATA\\NONE.MDB")); }, 53},
        {"FileLen in a missing folder",
         [] { vb::FileLen(QStringLiteral("C:\\KVT\\NONE\\KVT.MDB")); }, 76},
        {"FileLen below a file", [] { vb::FileLen(QStringLiteral("C:\\KVT\\DATA\\KVT.MDB\\x")); },
         75},
        {"FileLen on drive Q:", [] { vb::FileLen(QStringLiteral("Q:\\KVT.MDB")); }, 68},
        {"FileDateTime of a missing file",
         [] { vb::FileDateTime(QStringLiteral("C:\\KVT\\NONE.MDB")); }, 53},
        {"FileDateTime in a missing folder",
         [] { vb::FileDateTime(QStringLiteral("C:\\NONE\\NONE.MDB")); }, 76},
        {"FileDateTime on drive Q:", [] { vb::FileDateTime(QStringLiteral("Q:\\x")); }, 68},
        {"Kill of a missing file", [] { vb::Kill(QStringLiteral("C:\\KVT\\DATA\\NONE.MDB")); }, 53},
        {"Kill in a missing folder", [] { vb::Kill(QStringLiteral("C:\\NONE\\KVT.MDB")); }, 76},
        {"Kill of a folder", [] { vb::Kill(QStringLiteral("C:\\KVT\\DATA\\BACKUP")); }, 53},
        {"Kill on drive Q:", [] { vb::Kill(QStringLiteral("Q:\\KVT.MDB")); }, 68},
        {"MkDir in a missing folder", [] { vb::MkDir(QStringLiteral("C:\\NONE\\NEW")); }, 76},
        {"MkDir of an existing folder", [] { vb::MkDir(QStringLiteral("C:\\KVT\\DATA\\BACKUP")); },
         75},
        {"MkDir of an existing file", [file] { vb::MkDir(file); }, 75},
        {"MkDir of the drive", [] { vb::MkDir(QStringLiteral("C:\\")); }, 75},
        {"MkDir below a file", [file] { vb::MkDir(file + QStringLiteral("\\NEW")); }, 75},
        {"MkDir on drive Q:", [] { vb::MkDir(QStringLiteral("Q:\\NEW")); }, 68},
        {"FileCopy of a missing file",
         [] {
             vb::FileCopy(QStringLiteral("C:\\KVT\\NONE.MDB"), QStringLiteral("C:\\KVT\\COPY.MDB"));
         },
         53},
        {"FileCopy from a missing folder",
         [] {
             vb::FileCopy(QStringLiteral("C:\\NONE\\KVT.MDB"), QStringLiteral("C:\\KVT\\COPY.MDB"));
         },
         76},
        {"FileCopy into a missing folder",
         [file] { vb::FileCopy(file, QStringLiteral("C:\\NONE\\COPY.MDB")); }, 76},
        {"FileCopy onto a folder",
         [file] { vb::FileCopy(file, QStringLiteral("C:\\KVT\\DATA\\Backup")); }, 75},
        {"FileCopy of a folder",
         [] {
             // The source exists but is a folder, so the number is 75 and not 53.
             vb::FileCopy(QStringLiteral("C:\\KVT\\DATA\\Backup"),
                          QStringLiteral("C:\\KVT\\COPY.MDB"));
         },
         75},
        {"FileCopy from drive Q:",
         [] { vb::FileCopy(QStringLiteral("Q:\\KVT.MDB"), QStringLiteral("C:\\KVT\\COPY.MDB")); },
         68},
        {"FileCopy to drive Q:", [file] { vb::FileCopy(file, QStringLiteral("Q:\\KVT.MDB")); }, 68},
        {"FileCopy to a full disk", [file] { vb::FileCopy(file, QStringLiteral("Z:\\dev\\full")); },
         61},
        {"FileCopy of an unreadable device",
         [] {
             // This file opens, but a read from its start hits an unmapped address and fails with
             // EIO, which becomes 57.
             vb::FileCopy(QStringLiteral("Z:\\proc\\self\\mem"),
                          QStringLiteral("C:\\KVT\\COPY.MDB"));
         },
         57},
        {"ReadFileBytes of a missing file",
         [] { vb::ReadFileBytes(QStringLiteral("C:\\KVT\\DATA\\NONE.CSV")); }, 53},
        {"ReadFileBytes in a missing folder",
         [] { vb::ReadFileBytes(QStringLiteral("C:\\KVT\\NONE\\A.CSV")); }, 76},
        {"ReadFileBytes of a folder",
         [] { vb::ReadFileBytes(QStringLiteral("C:\\KVT\\DATA\\Backup")); }, 75},
        {"ReadFileBytes below a file", [file] { vb::ReadFileBytes(file + QStringLiteral("\\x")); },
         75},
        {"ReadFileBytes on drive Q:", [] { vb::ReadFileBytes(QStringLiteral("Q:\\A.CSV")); }, 68},
        {"ReadFileBytes of an unreadable device",
         [] { vb::ReadFileBytes(QStringLiteral("Z:\\proc\\self\\mem")); }, 57},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf(c.statement), c.number);
    }
    // None of the failures changed the drive.
    EXPECT_EQ(Entries(QStringLiteral("KVT")), "DATA");
    // Entries sorts by character code, so KVT.MDB stands before comments.mdb here, the reverse of
    // the order Dir uses.
    EXPECT_EQ(Entries(QStringLiteral("KVT/DATA")), ".hidden|Backup|KVT.MDB|comments.mdb|readme");
    EXPECT_EQ(ReadFile(QStringLiteral("KVT/DATA/KVT.MDB")), QByteArray("12345"));
}

TEST_F(VbFileTest, PermissionDeniedComesFromTheHost) {
    // Root passes the host's permission checks, so the calls below would succeed for it.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser is never denied";
    // Without write permission on the folder no entry can be added or removed in it, and MkDir,
    // Kill and FileCopy each need one of the two. Deleting is decided by the mode of the folder,
    // not by that of the file.
    ASSERT_EQ(::chmod(QFile::encodeName(Host(QStringLiteral("KVT/DATA"))).constData(), 0555), 0);
    EXPECT_EQ(ErrorOf([] { vb::MkDir(QStringLiteral("C:\\KVT\\DATA\\NEW")); }),
              vb::ErrNo::PermissionDenied);
    EXPECT_EQ(ErrorOf([] { vb::Kill(QStringLiteral("C:\\KVT\\DATA\\KVT.MDB")); }),
              vb::ErrNo::PermissionDenied);
    // The source can still be read; it is the new name in the closed folder that is refused.
    EXPECT_EQ(ErrorOf([] {
                  vb::FileCopy(QStringLiteral("C:\\KVT\\DATA\\readme"),
                               QStringLiteral("C:\\KVT\\DATA\\NEW"));
              }),
              vb::ErrNo::PermissionDenied);
    ::chmod(QFile::encodeName(Host(QStringLiteral("KVT/DATA"))).constData(), 0755);
    // The folder is open again by now, so the refusal below can only come from the file's own
    // mode.
    ASSERT_EQ(::chmod(QFile::encodeName(Host(QStringLiteral("KVT/DATA/readme"))).constData(), 0),
              0);
    EXPECT_EQ(ErrorOf([] { vb::ReadFileBytes(QStringLiteral("C:\\KVT\\DATA\\readme")); }),
              vb::ErrNo::PermissionDenied);
}

struct ErrnoCase {
    int errnoValue;
    const char* path;
    long number;
};

// RaiseFileError is handed the errno directly, so cases such as a used-up quota can be checked
// without bringing them about on a real disk.
TEST_F(VbFileTest, HostErrorsBecomePlatformNumbers) {
    // For ENOENT the number depends on what the drive holds, and that look ignores case:
    // c:\kvt\data counts as existing, so the answer is 53. The disk, device and permission rows
    // name a file that does exist, so their number follows from the errno alone.
    const ErrnoCase cases[] = {
        // A missing name is a missing file when its folder exists, else a missing folder.
        {ENOENT, "C:\\KVT\\DATA\\NONE.MDB", 53},
        {ENOENT, "C:\\kvt\\data\\NONE.MDB", 53},
        {ENOENT, "C:\\KVT\\NONE\\KVT.MDB", 76},
        {ENOENT, "C:\\NONE\\DATA\\KVT.MDB", 76},
        // A file used as a folder, a name that is taken.
        {ENOTDIR, "C:\\KVT\\DATA\\KVT.MDB\\x", 75},
        {EEXIST, "C:\\KVT", 75},
        // The disk and the device.
        {ENOSPC, "C:\\KVT\\DATA\\KVT.MDB", 61},
        {EDQUOT, "C:\\KVT\\DATA\\KVT.MDB", 61},
        {EIO, "C:\\KVT\\DATA\\KVT.MDB", 57},
        // Permissions.
        {EACCES, "C:\\KVT\\DATA\\KVT.MDB", 70},
        {EPERM, "C:\\KVT\\DATA\\KVT.MDB", 70},
    };
    for (const ErrnoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "errno " << c.errnoValue << " on " << c.path);
        EXPECT_EQ(ErrorOf([&] { vb::RaiseFileError(c.errnoValue, QString::fromUtf8(c.path)); }),
                  c.number);
    }
}

// ---- FileLen, FileDateTime ----

TEST_F(VbFileTest, FileLenIsTheSizeOnDisk) {
    EXPECT_EQ(vb::FileLen(QStringLiteral("c:\\kvt\\data\\kvt.mdb")), 5);
    EXPECT_EQ(vb::FileLen(QStringLiteral("C:\\KVT\\DATA\\COMMENTS.MDB")), 0);
    WriteFile(QStringLiteral("big.bin"), QByteArray(200000, 'x'));
    EXPECT_EQ(vb::FileLen(QStringLiteral("C:\\BIG.BIN")), 200000);
    // Drive Z: is the root of the host, so the same file can be measured through Qt for
    // comparison.
    EXPECT_EQ(vb::FileLen(QStringLiteral("Z:\\etc\\hostname")),
              QFileInfo(QStringLiteral("/etc/hostname")).size());
}

TEST_F(VbFileTest, FileDateTimeIsTheLocalLastWriteTime) {
    // The moment is fixed in UTC and converted to local time for the comparison, so the expected
    // text holds in whatever time zone the test runs.
    const QDateTime written(QDate(2021, 3, 14), QTime(15, 9, 26), Qt::UTC);
    // The extra 500000000 nanoseconds are half a second, which must be missing from the result:
    // its milliseconds read .000.
    SetWriteTime(QStringLiteral("KVT/DATA/KVT.MDB"), written.toSecsSinceEpoch(), 500000000);
    // A read-only file is read without asking to write it.
    ASSERT_EQ(
        ::chmod(QFile::encodeName(Host(QStringLiteral("KVT/DATA/KVT.MDB"))).constData(), 0444), 0);

    const QDateTime found = vb::FileDateTime(QStringLiteral("c:\\kvt\\data\\kvt.mdb"));
    EXPECT_EQ(found.timeSpec(), Qt::LocalTime);
    // Whole seconds, the fraction dropped.
    EXPECT_EQ(found.toString(Qt::ISODateWithMs).toStdString(),
              written.toLocalTime().toString(Qt::ISODateWithMs).toStdString());
    // A folder has a write time too and is accepted here, while Kill and FileCopy refuse one.
    EXPECT_TRUE(vb::FileDateTime(QStringLiteral("C:\\KVT\\DATA\\BACKUP")).isValid());
}

// ---- FileCopy ----

TEST_F(VbFileTest, FileCopyMakesANewFileUnderTheNameGiven) {
    // A fixed time in the past tells a kept write time from the one a newly written file would
    // get.
    SetWriteTime(QStringLiteral("KVT/DATA/KVT.MDB"), 1600000000);
    // The folder kvt is matched to the existing KVT, but the file name has nothing to match and
    // keeps the case it was given.
    vb::FileCopy(QStringLiteral("c:\\kvt\\data\\kvt.mdb"), QStringLiteral("C:\\kvt\\Copy Of.Mdb"));
    EXPECT_EQ(ReadFile(QStringLiteral("KVT/Copy Of.Mdb")), QByteArray("12345"));
    EXPECT_EQ(Entries(QStringLiteral("KVT")), "Copy Of.Mdb|DATA");
    // The copy keeps the source's last-write time, as a Windows copy does.
    EXPECT_EQ(vb::FileDateTime(QStringLiteral("C:\\KVT\\COPY OF.MDB")).toSecsSinceEpoch(),
              1600000000);
}

TEST_F(VbFileTest, FileCopyReplacesAnExistingFileWhole) {
    // Going from 300000 bytes down to 5 shows that the old content is gone: writing over its start
    // alone would leave 299995 bytes behind.
    const QByteArray large(300000, 'L');
    WriteFile(QStringLiteral("KVT/DATA/OLD.MDB"), large);
    vb::FileCopy(QStringLiteral("C:\\KVT\\DATA\\KVT.MDB"),
                 QStringLiteral("C:\\KVT\\DATA\\old.mdb"));
    EXPECT_EQ(ReadFile(QStringLiteral("KVT/DATA/OLD.MDB")), QByteArray("12345"));

    // A large source is copied whole, and a file copied onto itself stays as it was.
    WriteFile(QStringLiteral("KVT/DATA/OLD.MDB"), large);
    vb::FileCopy(QStringLiteral("C:\\KVT\\DATA\\OLD.MDB"),
                 QStringLiteral("C:\\KVT\\DATA\\KVT.MDB"));
    EXPECT_EQ(ReadFile(QStringLiteral("KVT/DATA/KVT.MDB")), large);
    // Source and destination are one file under two spellings. Emptying the destination before the
    // source was read would lose the content.
    vb::FileCopy(QStringLiteral("C:\\KVT\\DATA\\KVT.MDB"),
                 QStringLiteral("c:\\kvt\\data\\kvt.mdb"));
    EXPECT_EQ(ReadFile(QStringLiteral("KVT/DATA/KVT.MDB")), large);
    EXPECT_EQ(Entries(QStringLiteral("KVT/DATA")),
              ".hidden|Backup|KVT.MDB|OLD.MDB|comments.mdb|readme");
}

TEST_F(VbFileTest, FileCopyThatFailsLeavesTheDestinationAsItWas) {
    WriteFile(QStringLiteral("KVT/COPY.MDB"), "previous");
    // Reading this source fails with an I/O error before a byte arrives.
    EXPECT_EQ(ErrorOf([] {
                  vb::FileCopy(QStringLiteral("Z:\\proc\\self\\mem"),
                               QStringLiteral("C:\\KVT\\COPY.MDB"));
              }),
              vb::ErrNo::DeviceIO);
    EXPECT_EQ(ReadFile(QStringLiteral("KVT/COPY.MDB")), QByteArray("previous"));
    // A temporary file left beside the destination would appear in this list.
    EXPECT_EQ(Entries(QStringLiteral("KVT")), "COPY.MDB|DATA");
}

TEST_F(VbFileTest, FileCopyToAFullDeviceWritesItInPlace) {
    EXPECT_EQ(ErrorOf([] {
                  // This device can be opened but fails a write with ENOSPC. Moving a finished
                  // file over it would replace the device node, so the bytes have to go to the
                  // device itself.
                  vb::FileCopy(QStringLiteral("C:\\KVT\\DATA\\KVT.MDB"),
                               QStringLiteral("Z:\\dev\\full"));
              }),
              vb::ErrNo::DiskFull);
    // The device is still the device, and nothing was left in its folder.
    struct stat info {};
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(QDir(QStringLiteral("/dev"))
                    .entryList({QStringLiteral(".full*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
    // An empty source writes nothing, so a full device takes it.
    EXPECT_EQ(ErrorOf([] {
                  // ErrorOf gives 0 when the statement raises nothing.
                  vb::FileCopy(QStringLiteral("C:\\KVT\\DATA\\comments.mdb"),
                               QStringLiteral("Z:\\dev\\full"));
              }),
              0);
}

TEST_F(VbFileTest, FileCopyThroughALinkReplacesTheFileItNames) {
    WriteFile(QStringLiteral("KVT/TARGET.MDB"), "old");
    ASSERT_TRUE(
        QFile::link(Host(QStringLiteral("KVT/TARGET.MDB")), Host(QStringLiteral("KVT/LINK.MDB"))));
    // The copy has to land on the file behind the link. A new file put in place of LINK.MDB would
    // turn the link into a plain file and leave TARGET.MDB with its old text.
    vb::FileCopy(QStringLiteral("C:\\KVT\\DATA\\KVT.MDB"), QStringLiteral("C:\\KVT\\LINK.MDB"));
    EXPECT_TRUE(QFileInfo(Host(QStringLiteral("KVT/LINK.MDB"))).isSymLink());
    EXPECT_EQ(ReadFile(QStringLiteral("KVT/TARGET.MDB")), QByteArray("12345"));
}

// ---- MkDir, Kill ----

TEST_F(VbFileTest, MkDirMakesTheLastLevelBelowAnExistingFolder) {
    vb::MkDir(QStringLiteral("c:\\kvt\\data\\Reports"));
    EXPECT_TRUE(QFileInfo(Host(QStringLiteral("KVT/DATA/Reports"))).isDir());
    // The closing backslash does not count as another level, and REPORTS leads to the folder made
    // as Reports above.
    vb::MkDir(QStringLiteral("C:\\KVT\\DATA\\REPORTS\\2024\\"));
    EXPECT_TRUE(QFileInfo(Host(QStringLiteral("KVT/DATA/Reports/2024"))).isDir());
    // The same name in another case is the same folder.
    EXPECT_EQ(ErrorOf([] { vb::MkDir(QStringLiteral("C:\\KVT\\DATA\\reports")); }),
              vb::ErrNo::PathFileAccess);
    // One call makes one level, so a missing parent raises, and the check below sees that NEW was
    // not made on the way.
    EXPECT_EQ(ErrorOf([] { vb::MkDir(QStringLiteral("C:\\KVT\\NEW\\DEEPER")); }),
              vb::ErrNo::PathNotFound);
    EXPECT_FALSE(QFileInfo::exists(Host(QStringLiteral("KVT/NEW"))));
}

// ---- ReadFileBytes ----

TEST_F(VbFileTest, ReadFileBytesGivesEveryByteWhateverTheSize) {
    // Around the size of one block read, with every byte value in it.
    constexpr int Block = 1024 * 1024;
    // Size 0 must give an empty result and no error. The sizes on either side of Block catch a
    // byte lost or doubled at the edge, and 3 * Block + 12345 = 3158073 takes several blocks and a
    // partial one.
    for (const int size : {0, 1, Block - 1, Block, Block + 1, 3 * Block + 12345}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, Qt::Uninitialized);
        // The i / 251 term keeps blocks from looking alike. With i * 7 alone the pattern repeats
        // every 256 bytes, so each block would be equal to the next; with it, byte 0 is 0 and byte
        // 1048576 is 81 (1048576 / 251 = 4177, and 4177 & 0xff = 81). A block repeated or read out
        // of order therefore shows.
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
        WriteFile(QStringLiteral("IN/LIST.CSV"), bytes);
        EXPECT_EQ(vb::ReadFileBytes(QStringLiteral("c:\\in\\list.csv")), bytes);
    }
}

// A pipe has no size of its own, and its reader waits for each piece; a
// signal arriving while it waits interrupts the read, which goes on.
TEST_F(VbFileTest, ReadFileBytesReadsAPipeToItsEndThroughSignals) {
    const QString fifo = Host(QStringLiteral("FEED"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opened both ways, so that the reader finds a writer and the writer does
    // not wait for it; not blocking, so that a reader that stops early
    // leaves the writer free to stop too.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    ASSERT_GE(writer, 0);

    struct sigaction interrupt {};
    // The handler does nothing but has to be there: under its default action SIGUSR1 ends the
    // process.
    interrupt.sa_handler = [](int) {};
    sigemptyset(&interrupt.sa_mask);
    interrupt.sa_flags = 0; // no SA_RESTART: a waiting read returns EINTR
    struct sigaction saved {};
    ASSERT_EQ(::sigaction(SIGUSR1, &interrupt, &saved), 0);

    // The 40 pieces hold 100000 to 100039 bytes, 4000780 in all. That is far more than a pipe
    // holds, so the feeder cannot finish before the reader has taken most of it. Neighbouring
    // pieces use different letters, so lost or swapped data shows.
    QByteArray sent;
    for (int piece = 0; piece < 40; ++piece)
        sent += QByteArray(100000 + piece, static_cast<char>('A' + piece % 26));
    // Taken on the test's own thread, the one that calls ReadFileBytes; inside the lambda the same
    // call would name the feeder and the signals would miss the reader.
    const pthread_t reader = ::pthread_self();
    // Set once the read has returned, with or without an error, and checked by both loops of the
    // feeder. Without it a reader that stopped early would leave the feeder retrying on a full
    // pipe and join waiting for it.
    std::atomic<bool> readerDone = false;
    // Closing the descriptor as its last step is what lets ReadFileBytes finish: with no writer
    // left and the pipe empty, the next read returns 0.
    std::thread feed([&] {
        // Steps of 100000 through 4000780 bytes make 41 rounds, the last with 780 bytes, and each
        // sends one signal ahead of its data.
        for (qsizetype at = 0; at < sent.size() && !readerDone; at += 100000) {
            ::pthread_kill(reader, SIGUSR1);
            // Nothing is written during the pause, so the reader can run the pipe empty and has to
            // wait for the next piece.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const qsizetype piece = std::min<qsizetype>(100000, sent.size() - at);
            for (qsizetype done = 0; done < piece && !readerDone;) {
                // A non-blocking write may take only part of the piece, so the next one goes on
                // from at + done. The descriptor is a read end as well, so the pipe keeps a reader
                // and no SIGPIPE arises after ReadFileBytes has stopped.
                const ssize_t written = ::write(writer, sent.constData() + at + done,
                                                static_cast<size_t>(piece - done));
                // A full pipe gives -1; the same bytes are tried again after a short sleep.
                if (written > 0)
                    done += written;
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        ::close(writer);
    });
    QByteArray got;
    // ErrorOf turns a raised error into a number, so control still reaches the join below.
    // Destroying a thread that is still joinable would end the program.
    const long error = ErrorOf([&] { got = vb::ReadFileBytes(QStringLiteral("C:\\FEED")); });
    readerDone = true;
    // The feeder must be finished before the old signal action is put back, as a late SIGUSR1
    // would otherwise meet that action in place of the empty handler.
    feed.join();
    ::sigaction(SIGUSR1, &saved, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(got.size(), sent.size());
    // Comparing to a plain bool keeps four million bytes out of the failure message.
    EXPECT_TRUE(got == sent);
}

TEST_F(VbFileTest, ReadFileBytesLeavesADatabaseTheProgramHasOpenAlone) {
    tarnwick::test::RunSql(Host(QStringLiteral("KVT/DATA/OPEN.MDB")), "CREATE TABLE T (A);");
    // The handle lives to the end of the test, so the database is still open when its file is
    // read.
    const auto database = vb::Database::Open(QStringLiteral("C:\\KVT\\DATA\\OPEN.MDB"));
    try {
        // The lower-case spelling must still be recognised as the file that is open.
        vb::ReadFileBytes(QStringLiteral("C:\\KVT\\DATA\\open.mdb"));
        ADD_FAILURE() << "read";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::ErrNo::PermissionDenied);
        EXPECT_TRUE(e.description().contains(QStringLiteral("OPEN.MDB"), Qt::CaseInsensitive));
    }
}

TEST_F(VbFileTest, KillDeletesOneFile) {
    vb::Kill(QStringLiteral("c:\\kvt\\data\\kvt.mdb"));
    // Kill takes a dot file by its name alone, while Dir needs vbHidden to see one.
    vb::Kill(QStringLiteral("C:\\KVT\\DATA\\.HIDDEN"));
    EXPECT_EQ(Entries(QStringLiteral("KVT/DATA")), "Backup|comments.mdb|readme");
    // The name is gone but its folder remains, which makes this FileNotFound and not PathNotFound.
    EXPECT_EQ(ErrorOf([] { vb::Kill(QStringLiteral("C:\\KVT\\DATA\\KVT.MDB")); }),
              vb::ErrNo::FileNotFound);
}

} // namespace
