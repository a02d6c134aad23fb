// The delimited listing file reader on bytes and on files: the delimiter,
// the quote rules, records across line ends, the header row, encodings, and
// the refusals, each naming the file and the line.

#include "ReaderTestGrid.h"
#include "import/DelimitedReader.h"
#include "import/ListingReaders.h"
#include "import/SourceText.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

using namespace readertest;

QStringList ReadCsv(const QByteArray& bytes, bool headerRow = true, QChar* delimiter = nullptr) {
    Grid grid;
    const QChar used = listing::ReadDelimited(bytes, "C:\\DATA\\LIST.CSV", grid.cells, headerRow);
    if (delimiter) *delimiter = used;
    return Dump(grid.cells);
}

// ---- The delimiter ----

TEST(DelimitedReader, TheDelimiterIsTheCommonestOfFiveAndTheLaterWinsATie) {
    const struct {
        const char* firstLine;
        char delimiter;
    } cases[] = {
        {"Address;City,State", ';'},
        {"Address|City~State", '|'},
        {"A,B,C~D~E", '~'},
        {"A\tB,C", '\t'},
        {"A,B\tC|D", '\t'},
        {"Address", ';'},
        {"A,B,C;D", ','},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.firstLine);
        QChar used;
        ReadCsv(QByteArray(test.firstLine) + "\n", true, &used);
        EXPECT_EQ(used, QLatin1Char(test.delimiter));
    }
    EXPECT_EQ(ReadCsv("Address;City,State\n1 Main;Springfield,IL\n"),
              QStringList({"|Address|City,State", "|1 Main|Springfield,IL"}));
    EXPECT_EQ(ReadCsv("Address\nMain St, Apt 2\n"), QStringList({"|Address", "|Main St, Apt 2"}))
        << "a file without any of the five is split at semicolons";
}

// ---- Quotes ----

TEST(DelimitedReader, QuotesFollowTheFileRulesAndDoubledQuotesStandForOne) {
    const struct {
        const char* line;
        const char* row;
    } cases[] = {
        {"12\" wide,x,y", "|12 wide|x|y"},   // a stray quote, a delimiter after it
        {"x,y,12\" wide", "|x|y|12\" wide"}, // in the last field it stays
        {"\"1 Main St, Apt 2\",100,z", "|1 Main St, Apt 2|100|z"},
        {"\"12\"\" wide\",x,y", "|12\" wide|x|y"}, // doubled, in a middle field
        {"x,y,\"12\"\" wide\"", "|x|y|12\" wide"}, // doubled, in the last field
        {"\"a,\"\"b\"\"\",c,d", "|a,\"b\"|c|d"},   // doubled beside delimiters
        {"\"\"\"\",x,y", "|\"|x|y"},               // a field of one quote
        {"x,y,\"\"\"\"", "|x|y|\""},
        {"\"a, b\"\"c\"\" d\",x,y", "|a, b\"c\" d|x|y"}, // quoted text is not cleaned
        {"x,\"abc,def", "|x|abc,def|"},                  // no closing quote: to the end
        {"\"ab\"c,d,e", "|ab||d|e"},                     // the character after a closing quote goes
        {"abc\",d,e", "|abc|d|e"},                       // a trailing stray quote goes
        {"\"\",x,y", "||x|y"},                           // an empty quoted field
        {"x,\"\",y", "|x||y"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        const QStringList rows = ReadCsv(QByteArray("A,B,C\n") + test.line + "\n");
        ASSERT_GE(rows.size(), 2);
        EXPECT_EQ(rows[1], QString::fromUtf8(test.row));
    }
}

TEST(DelimitedReader, FieldsBeyondTheHeaderGetColumnsAndATrailingDelimiterNone) {
    EXPECT_EQ(ReadCsv("A,B\n1,2,3\n4,5\n"), QStringList({"|A|B|", "|1|2|3", "|4|5|"}))
        << "a new column with an empty header cell";
    EXPECT_EQ(ReadCsv("A,B\na,b,\n"), QStringList({"|A|B", "|a|b"}));
    EXPECT_EQ(ReadCsv("A,,B\n1,,2\n"), QStringList({"|A||B", "|1||2"}));
}

// ---- Lines ----

TEST(DelimitedReader, LineEndsEmptyLinesAndNulsAreReadAlike) {
    const QStringList expected = {"|A|B", "|1|2", "|3|4"};
    const QByteArray files[] = {
        QByteArrayLiteral("A,B\r\n1,2\r\n3,4\r\n"),
        QByteArrayLiteral("A,B\n1,2\n3,4\n"),
        QByteArrayLiteral("A,B\n1,2\n3,4"),
        QByteArrayLiteral("A,B\n\n1,2\n\r\n3,4\n\n"),
        QByteArrayLiteral("A,B\n1,\0002\n3,\0004\0\n"),
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(ReadCsv(file), expected);
    }
    EXPECT_EQ(ReadCsv("A,B\r1,2\n"), QStringList({"|A|B1|2"}))
        << "a CR alone ends no line and is dropped";
}

TEST(DelimitedReader, WithoutTheHeaderRowTheNamesAreMadeAndTheFirstLineIsData) {
    EXPECT_EQ(ReadCsv("1,2,3\n4,5,6\n", false),
              QStringList({"|Field  1|Field  2|Field  3", "|1|2|3", "|4|5|6"}));
    EXPECT_EQ(ReadCsv("\"a,b\",c\n", false), QStringList({"|Field  1|Field  2", "|a,b|c"}));
    EXPECT_EQ(ReadCsv("", false), QStringList({"|Field  1"}));
    EXPECT_EQ(ReadCsv(""), QStringList({""}));
}

// ---- Encodings ----

TEST(DelimitedReader, AByteOrderMarkOrValidUtf8IsHonouredAndOtherwiseWindows1252) {
    const QString expected = QString::fromUtf8("|Cañon City|é");
    const struct {
        const char* what;
        QByteArray bytes;
        listing::SourceEncoding encoding;
    } cases[] = {
        {"UTF-8 with its mark",
         QByteArray("\xEF\xBB\xBF"
                    "City,Name\nCa\xC3\xB1on City,\xC3\xA9\n"),
         listing::SourceEncoding::Utf8},
        {"UTF-8 without a mark", QByteArray("City,Name\nCa\xC3\xB1on City,\xC3\xA9\n"),
         listing::SourceEncoding::Utf8},
        {"windows-1252", QByteArray("City,Name\nCa\xF1on City,\xE9\n"),
         listing::SourceEncoding::Windows1252},
        {"UTF-16 LE", Utf16LittleEndian(QString::fromUtf8("City,Name\r\nCañon City,é\r\n")),
         listing::SourceEncoding::Utf16LittleEndian},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(listing::DecodeSource(test.bytes).encoding, test.encoding);
        const QStringList rows = ReadCsv(test.bytes);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0], "|City|Name") << "no mark in front of the first name";
        EXPECT_EQ(rows[1], expected);
    }
    QByteArray bigEndian("\xFE\xFF");
    for (const QChar c : QString::fromUtf8("City\nCañon\n"))
        bigEndian += QByteArray(1, static_cast<char>(c.unicode() >> 8)) +
                     QByteArray(1, static_cast<char>(c.unicode() & 0xFF));
    EXPECT_EQ(ReadCsv(bigEndian), QStringList({"|City", QString::fromUtf8("|Cañon")}));
    // A byte that cannot stand in UTF-8 makes the whole file windows-1252.
    EXPECT_EQ(ReadCsv("City\nCa\xC3\xB1on \xE9\n"),
              QStringList({"|City", QString::fromUtf8("|CaÃ±on é")}));
}

TEST(DelimitedReader, FixtureFilesReadAlikeInEachEncoding) {
    const QStringList expected = {"|Address|City|Price", "|1 Main St, Apt 2|Springfield|$250,000",
                                  "|12\" wide lot|Shelbyville|199000",
                                  QString::fromUtf8("|14 Oak Ave|Cañon City|")};
    for (const char* name : {"listings-crlf.csv", "listings-1252.csv", "listings-utf8-bom.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadCsv(Fixture(name)), expected);
    }
}

// ---- Refusals ----

TEST(DelimitedReader, LinesTooLongOrOfTooManyPiecesAreRefusedNamingTheLine) {
    const QByteArray header = "A,B\n1,2\n";
    EXPECT_EQ(ReadCsv(header + QByteArray(254, ',') + "\n").size(), 3) << "255 pieces are read";
    const auto pieces = Refusal([&] { ReadCsv(header + QByteArray(255, ',') + "\n"); });
    EXPECT_EQ(pieces.first, vb::ErrNo::SubscriptOutOfRange);
    EXPECT_EQ(pieces.second, "Line 3 of 'C:\\DATA\\LIST.CSV' holds 256 fields between its "
                             "delimiters; a line may hold at most 255.");

    EXPECT_EQ(ReadCsv(header + QByteArray(32767, 'x') + "\n").size(), 3);
    const auto length = Refusal([&] { ReadCsv(header + QByteArray(32768, 'x') + "\r\n"); });
    EXPECT_EQ(length.first, vb::ErrNo::Overflow);
    EXPECT_EQ(length.second, "Line 3 of 'C:\\DATA\\LIST.CSV' holds 32,768 characters; a line "
                             "may hold at most 32,767.");
    // The rows read before a refusal stay.
    Grid grid;
    EXPECT_THROW(listing::ReadDelimited(header + QByteArray(40000, 'x'), "X", grid.cells, true),
                 vb::VbError);
    EXPECT_EQ(Dump(grid.cells), QStringList({"|A|B", "|1|2"}));
}

TEST(ListingFile, AFileThatCannotBeReadIsRefusedNamingIt) {
    Grid grid;
    const QString missing = QStringLiteral("Z:") + QStringLiteral(FIXTURES_DIR).replace('/', '\\') +
                            QStringLiteral("\\NONE.CSV");
    const auto refused = Refusal([&] { listing::ReadDelimitedFile(missing, grid.cells, true); });
    EXPECT_EQ(refused.first, vb::ErrNo::FileNotFound);
    EXPECT_EQ(refused.second, "The listing file '" + missing + "' cannot be read: File not found.");
    EXPECT_EQ(Refusal([&] {
                  QStringList names;
                  listing::ReadXmlFile("Z:\\no\\such\\folder\\L.XML", grid.cells, names);
              }).first,
              vb::ErrNo::PathNotFound);
    // A file that is there is read through the same path.
    const QString present = QStringLiteral("Z:") + QStringLiteral(FIXTURES_DIR).replace('/', '\\') +
                            QStringLiteral("\\listings-bar.txt");
    EXPECT_EQ(listing::ReadDelimitedFile(present, grid.cells, true), QLatin1Char('|'));
    EXPECT_EQ(Dump(grid.cells), QStringList({"|Address|City", "|1 Main St|Springfield"}));
}

} // namespace
