// Map files on the drive: the bytes written, the lines read back, quoted and
// junk lines, the byte-order mark, and a file that cannot be read.

#include "import/MapFile.h"
#include "platform/VbError.h"
#include "support/TestDrive.h"

#include <gtest/gtest.h>

// Texts in failures as texts.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

class MapFileTest : public tarnwick::test::DriveTest {};

TEST_F(MapFileTest, LinesAreWrittenInListOrderInWindows1252WithCrLfAndReadBack) {
    const QStringList lines = {QStringLiteral("Cité <-> City"), "Price Sold <-> Selling Price",
                               "Street <-> Address"};
    listing::WriteMapFile("C:\\MLS.MAP", lines);
    // In Windows-1252 é is the single byte E9; UTF-8 would have put C3 A9 here. The last line is
    // closed by CR LF too.
    EXPECT_EQ(ReadFile("MLS.MAP"), QByteArray("Cit\xE9 <-> City\r\n"
                                              "Price Sold <-> Selling Price\r\n"
                                              "Street <-> Address\r\n"));
    EXPECT_EQ(listing::ReadMapFile("C:\\MLS.MAP"), lines);
}

TEST_F(MapFileTest, ANameWindows1252CannotHoldIsWrittenAsUtf8BehindAByteOrderMark) {
    const QStringList lines = {QStringLiteral("Łódź Zip <-> Zip"), "Street <-> Address"};
    listing::WriteMapFile("C:\\MLS.MAP", lines);
    // Ł and ź have no place in Windows-1252, and the mark tells the reader which encoding follows.
    EXPECT_TRUE(ReadFile("MLS.MAP").startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(listing::ReadMapFile("C:\\MLS.MAP"), lines);
}

TEST_F(MapFileTest, OneOuterQuoteEachSideGoesAndLinesWithoutAnArrowAreLeftOut) {
    // The third line has two quotes on each side and keeps one. The lone pair of quotes holds no
    // arrow once stripped, and the spaces around " Sq Ft <-> Zip " must survive.
    WriteFile("OLD.MAP", "\"Price Sold <-> Selling Price\"\r\n"
                         "\r\n"
                         "\"\"Street <-> Address\"\"\r\n"
                         "a note, not a mapping\r\n"
                         "\"\"\r\n"
                         " Sq Ft <-> Zip \r\n"
                         "List Date <-> Contract Date"); // no line end at the end
    EXPECT_EQ(listing::ReadMapFile("C:\\OLD.MAP"),
              QStringList({"Price Sold <-> Selling Price", "\"Street <-> Address\"",
                           " Sq Ft <-> Zip ", "List Date <-> Contract Date"}));
}

TEST_F(MapFileTest, AMapThatRepeatsItsLinesReadsEveryLineInEitherEncoding) {
    // Thousands of distinct lines, each twice, and a quoted line again and again.
    QStringList written;
    QStringList expected;
    for (int i = 0; i < 9000; ++i) {
        // i % 4500 brings each name twice, 4500 rounds apart.
        written << QStringLiteral("Cit\u00e9 %1 <-> City").arg(i % 4500);
        expected << written.last();
        if (i % 100 == 0) {
            written << "\"Street <-> Address\"";
            expected << "Street <-> Address";
        }
    }
    const QString text = written.join("\r\n");
    // Latin-1 serves for the first form because é is E9 there as in Windows-1252.
    for (const QByteArray& bytes : {text.toLatin1(), "\xEF\xBB\xBF" + text.toUtf8()}) {
        SCOPED_TRACE(bytes.left(3).toHex().toStdString());
        WriteFile("REPEATS.MAP", bytes);
        EXPECT_EQ(listing::ReadMapFile("C:\\REPEATS.MAP"), expected);
    }
}

TEST_F(MapFileTest, AFileThatCannotBeReadRaisesNamingIt) {
    try {
        listing::ReadMapFile("C:\\GONE.MAP");
        // FAIL leaves the test by returning, so the catch below sees just what ReadMapFile throws.
        FAIL() << "no error raised";
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.number(), vb::ErrNo::FileNotFound);
        EXPECT_TRUE(error.description().contains("C:\\GONE.MAP")) << error.what();
    }
}

} // namespace
