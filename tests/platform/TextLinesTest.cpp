// Text files read and written by line on Windows-form paths: the code page,
// the line ends, the errors naming the file, and a write that fails leaving
// the old file as it was.

#include "platform/TextLines.h"
#include "platform/VbError.h"
#include "support/TestDrive.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tarnwick::test::DriveTest;
using vb::TextEncoding;

struct Raised {
    long number = 0;
    QString description;
};

Raised RaisedBy(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const vb::VbError& error) {
        return {error.number(), error.description()};
    }
    return {};
}

class TextLinesTest : public DriveTest {
protected:
    // The names in a folder of the drive, to see that no temporary file was left behind.
    QStringList Entries(const QString& folder) const {
        return QDir(Host(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace

TEST_F(TextLinesTest, LinesAreWrittenWithCrLfInTheirEncodingAndReadBackTheSame) {
    struct Case {
        QStringList lines;
        TextEncoding encoding;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {{"Price Sold <-> Selling Price", " Addr  <-> Address", ""},
         TextEncoding::Ansi,
         "Price Sold <-> Selling Price\r\n Addr  <-> Address\r\n\r\n"},
        // windows-1252, not Latin-1: the euro sign is byte 0x80.
        {{"Caf\u00e9 \u20ac <-> City"}, TextEncoding::Ansi, "Caf\xe9 \x80 <-> City\r\n"},
        // A character the code page lacks takes the whole file to UTF-8 behind a mark.
        {{"\u0394 Price <-> Selling Price", "Caf\u00e9 <-> City"},
         TextEncoding::Utf8WithBom,
         "\xEF\xBB\xBF\xCE\x94 Price <-> Selling Price\r\nCaf\xC3\xA9 <-> City\r\n"},
        {{}, TextEncoding::Ansi, ""},
    };
    QDir().mkpath(Host("MAPS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(vb::EncodingFor(c.lines), c.encoding);
        vb::WriteTextLines("C:\\MAPS\\LISTING.MAP", c.lines, vb::EncodingFor(c.lines));
        EXPECT_EQ(ReadFile("MAPS/LISTING.MAP"), c.bytes);
        EXPECT_EQ(vb::ReadTextLines("C:\\maps\\listing.map"), c.lines);
    }
    // The name was matched without regard to case: one file, replaced each time.
    EXPECT_EQ(Entries("MAPS"), QStringList({"LISTING.MAP"}));
}

TEST_F(TextLinesTest, EveryLineEndIsALineEndAndAMarkChoosesUtf8) {
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    const QList<Case> cases = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\n\n", {"", ""}},
        {"a\r", {"a"}},
        {"", {}},
        {"\"Zip\" <-> \"Zip\"\r\n", {"\"Zip\" <-> \"Zip\""}},
        {"\xEF\xBB\xBF\xCE\x94\r\n\xC3\xA9", {"\u0394", "\u00e9"}},
        // Without the mark the same bytes are windows-1252.
        {"\xCE\x94\r\n\xC3\xA9", {"\u00ce\u201d", "\u00c3\u00a9"}},
    };
    for (const Case& c : cases) {
        WriteFile("MAPS/IN.MAP", c.bytes);
        EXPECT_EQ(vb::ReadTextLines("C:\\MAPS\\IN.MAP"), c.lines) << c.bytes.toStdString();
    }
}

TEST_F(TextLinesTest, ErrorsNameTheFileAndTheReason) {
    WriteFile("MAPS/OLD.MAP", "old\r\n");
    QDir().mkpath(Host("MAPS/FOLDER.MAP"));
    struct Case {
        bool write;
        const char* path;
        long number;
        const char* description;
    };
    const Case cases[] = {
        {false, "C:\\MAPS\\NONE.MAP", 53,
         "Cannot read 'C:\\MAPS\\NONE.MAP': the file does not exist."},
        {false, "C:\\NONE\\X.MAP", 76, "Cannot read 'C:\\NONE\\X.MAP': its folder does not exist."},
        {false, "C:\\MAPS\\FOLDER.MAP", 75,
         "Cannot read 'C:\\MAPS\\FOLDER.MAP': it is a folder, or its path runs through a file."},
        {false, "Q:\\X.MAP", 68, "Cannot read 'Q:\\X.MAP': the drive is not available."},
        {true, "C:\\NONE\\X.MAP", 76, "Cannot write 'C:\\NONE\\X.MAP': its folder does not exist."},
        {true, "C:\\MAPS\\FOLDER.MAP", 75,
         "Cannot write 'C:\\MAPS\\FOLDER.MAP': it is a folder, not a file."},
        {true, "C:\\MAPS\\OLD.MAP\\X.MAP", 75,
         "Cannot write 'C:\\MAPS\\OLD.MAP\\X.MAP': a part of its path is a file, not a folder."},
        {true, "Q:\\X.MAP", 68, "Cannot write 'Q:\\X.MAP': the drive is not available."},
    };
    for (const Case& c : cases) {
        const Raised raised = RaisedBy([&] {
            if (c.write)
                vb::WriteTextLines(c.path, {"new"}, TextEncoding::Ansi);
            else
                vb::ReadTextLines(c.path);
        });
        EXPECT_EQ(raised.number, c.number) << c.path;
        EXPECT_EQ(raised.description, c.description);
    }
    EXPECT_EQ(ReadFile("MAPS/OLD.MAP"), "old\r\n");
    EXPECT_EQ(Entries("MAPS"), QStringList({"FOLDER.MAP", "OLD.MAP"}));
}

TEST_F(TextLinesTest, AReadOnlyFileIsNotReplacedEvenByTheSuperuser) {
    WriteFile("MAPS/KEPT.MAP", "kept\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(Host("MAPS/KEPT.MAP")).constData(), 0444), 0);
    const Raised raised =
        RaisedBy([] { vb::WriteTextLines("C:\\MAPS\\KEPT.MAP", {"new"}, TextEncoding::Ansi); });
    EXPECT_EQ(raised.number, vb::ErrNo::PermissionDenied);
    EXPECT_EQ(raised.description, "Cannot write 'C:\\MAPS\\KEPT.MAP': the file is read-only.");
    EXPECT_EQ(ReadFile("MAPS/KEPT.MAP"), "kept\r\n");
    EXPECT_EQ(Entries("MAPS"), QStringList({"KEPT.MAP"}));
    ::chmod(QFile::encodeName(Host("MAPS/KEPT.MAP")).constData(), 0644);
}

// A real full disk: a small memory file system mounted on a folder of the
// drive (only the superuser may mount one; others skip).
TEST_F(TextLinesTest, AFullDiskLeavesTheOldFileWholeAndNoTemporaryBehind) {
    QDir().mkpath(Host("SMALL"));
    const QByteArray folder = QFile::encodeName(Host("SMALL"));
    if (::mount("tarnwick-test", folder.constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here (not the superuser)";
    WriteFile("SMALL/FULL.MAP", "old line\r\n");
    const QStringList lines(2000, QStringLiteral("A Source Field <-> Selling Price"));

    const Raised raised =
        RaisedBy([&] { vb::WriteTextLines("C:\\SMALL\\FULL.MAP", lines, TextEncoding::Ansi); });
    EXPECT_EQ(raised.number, vb::ErrNo::DiskFull);
    EXPECT_EQ(raised.description, "Cannot write 'C:\\SMALL\\FULL.MAP': the disk is full.");
    EXPECT_EQ(ReadFile("SMALL/FULL.MAP"), "old line\r\n");
    EXPECT_EQ(Entries("SMALL"), QStringList({"FULL.MAP"}));
    // What fits is written.
    vb::WriteTextLines("C:\\SMALL\\FULL.MAP", lines.mid(0, 10), TextEncoding::Ansi);
    EXPECT_EQ(vb::ReadTextLines("C:\\SMALL\\FULL.MAP"), lines.mid(0, 10));
    ::umount2(folder.constData(), MNT_DETACH);
}

// A device cannot be replaced by a new file: it is written in place, and a
// full one says so.
TEST_F(TextLinesTest, AFullDeviceIsWrittenInPlaceAndSaysTheDiskIsFull) {
    const Raised raised =
        RaisedBy([] { vb::WriteTextLines("Z:\\dev\\full", {"a line"}, TextEncoding::Ansi); });
    EXPECT_EQ(raised.number, vb::ErrNo::DiskFull);
    EXPECT_EQ(raised.description, "Cannot write 'Z:\\dev\\full': the disk is full.");
    struct stat info {};
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}
