// The listing file readers on bytes and on files: the delimiter, the quote
// rules, line ends, the header row, encodings, XML records, and the
// refusals, each naming the file and the line.

#include "import/ListingReaders.h"
#include "import/DelimitedReader.h"
#include "import/SourceText.h"
#include "platform/TextGrid.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QStringList>

namespace {

// The grid as "row: cell|cell|...", one text a row.
QStringList Dump(const vb::TextGrid& grid) {
    QStringList rows;
    for (int row = 0; row < grid.Rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.Cols(); ++col)
            cells << grid.Text(row, col);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// A grid emptied to one row and one column, as the wizard hands it over.
struct Grid {
    Grid() {
        cells.SetRows(1);
        cells.SetCols(1);
    }
    vb::TextGrid cells;
};

QStringList ReadCsv(const QByteArray& bytes, bool headerRow = true, QChar* delimiter = nullptr) {
    Grid grid;
    const QChar used = listing::ReadDelimited(bytes, "C:\\DATA\\LIST.CSV", grid.cells, headerRow);
    if (delimiter) *delimiter = used;
    return Dump(grid.cells);
}

QStringList ReadXmlRows(const QByteArray& bytes, QStringList* names = nullptr) {
    Grid grid;
    QStringList read;
    listing::ReadXml(bytes, "C:\\DATA\\LIST.XML", grid.cells, read);
    if (names) *names = read;
    return Dump(grid.cells);
}

// The error a read raises: its number and description.
std::pair<long, QString> Refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const vb::VbError& error) {
        return {error.number(), error.description()};
    }
    return {0, {}};
}

// The text as UTF-16 little-endian bytes behind their byte-order mark.
QByteArray Utf16LittleEndian(const QString& text) {
    return QByteArray("\xFF\xFE") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(FIXTURES_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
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

// ---- XML ----

const QByteArray TwoListings = "<?xml version=\"1.0\"?>\n"
                               "<Listings>\n"
                               "  <Listing>\n"
                               "    <Address>1 Main St</Address>\n"
                               "    <City>Springfield</City>\n"
                               "  </Listing>\n"
                               "  <Listing>\n"
                               "    <Address>2 Oak Ave</Address>\n"
                               "    <City>Shelbyville</City>\n"
                               "  </Listing>\n"
                               "</Listings>\n";

TEST(XmlReader, ARecordPerListingAndAColumnPerElementThatHoldsText) {
    QStringList names;
    EXPECT_EQ(ReadXmlRows(TwoListings, &names),
              QStringList({"Address|City", "1 Main St|Springfield", "2 Oak Ave|Shelbyville"}));
    EXPECT_EQ(names, QStringList({"Address", "City"}));
    // The same file on one line reads alike.
    QByteArray oneLine = TwoListings;
    oneLine.replace('\n', "");
    EXPECT_EQ(ReadXmlRows(oneLine), ReadXmlRows(TwoListings));
}

TEST(XmlReader, MissingEmptyAndUnorderedElementsLandInTheirColumns) {
    EXPECT_EQ(
        ReadXmlRows("<L><R><Address>1 Main</Address><City>X</City></R>"
                    "<R><Address>2 Oak</Address></R>"
                    "<R><City/><Address>3 Elm</Address></R>"
                    "<R><City>Y</City><Address attr=\"1\">4 Pine</Address><Zip></Zip></R></L>"),
        QStringList({"Address|City|Zip", "1 Main|X|", "2 Oak||", "3 Elm||", "4 Pine|Y|"}));
}

TEST(XmlReader, EntitiesCdataAttributesAndCaseAreReadAsXmlSays) {
    QStringList names;
    EXPECT_EQ(
        ReadXmlRows("<L><R><Address type=\"street\">1 Oak &amp; Elm &lt;N&gt; &#233;</Address>"
                    "<!-- a comment --><Remarks><![CDATA[<b>big</b> & bright]]></Remarks>"
                    "<city>a</city><City>B</City></R></L>",
                    &names),
        QStringList({"Address|Remarks|city|City",
                     QString::fromUtf8("1 Oak & Elm <N> é|<b>big</b> & bright|a|B")}));
    EXPECT_EQ(names.first(), "Address") << "a name is the element's name without its attributes";
}

TEST(XmlReader, RecordsAreTheElementsThatHoldFieldsMostOften) {
    EXPECT_EQ(ReadXmlRows("<Export><Header><Created>2024-01-01</Created></Header>"
                          "<Listing><Address>1</Address></Listing>"
                          "<Listing><Address>2</Address></Listing></Export>"),
              QStringList({"Created|Address", "|1", "|2"}));
}

TEST(XmlReader, EncodingsAreHonouredAndOtherBytesAreWindows1252) {
    const QByteArray records = "<L><R><City>Ca\xF1on</City></R></L>"; // windows-1252
    const QString text = QString::fromUtf8("<L><R><City>Cañon</City></R></L>");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 behind its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 behind its mark", Utf16LittleEndian(text)},
        {"windows-1252 without a declaration", records},
        {"declared windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + records},
        {"declared ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + records},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const auto refused = Refusal([&] {
            EXPECT_EQ(ReadXmlRows(test.bytes), QStringList({"City", QString::fromUtf8("Cañon")}));
        });
        EXPECT_EQ(refused.first, 0) << refused.second.toStdString();
    }
}

TEST(XmlReader, XmlThatIsNotWellFormedIsRefusedNamingTheLineAndColumn) {
    QByteArray cut = TwoListings;
    cut.truncate(cut.indexOf("    <City>Shelbyville"));
    const auto refused = Refusal([&] { ReadXmlRows(cut); });
    EXPECT_EQ(refused.first, vb::ErrNo::InvalidArgument);
    EXPECT_TRUE(refused.second.startsWith("'C:\\DATA\\LIST.XML' is not well-formed XML at line 9, "
                                          "column"))
        << refused.second.toStdString();
    for (const char* bad : {"<L><R><A>1</B></R></L>", "<L><R><A>&undefined;</A></R></L>", "no xml",
                            "<L><R><A x=1>1</A></R></L>"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Refusal([&] { ReadXmlRows(bad); }).first, vb::ErrNo::InvalidArgument);
    }
}

TEST(XmlReader, EntityExpansionStaysBoundedAndNothingOutsideIsFetched) {
    // Each entity stands for ten of the one before: a billion characters in all.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE L [<!ENTITY a \"aaaaaaaaaa\">";
    for (char name = 'b'; name <= 'j'; ++name) {
        const QByteArray before = QByteArray("&") + char(name - 1) + ";";
        laughs += QByteArray("<!ENTITY ") + name + " \"" + before.repeated(10) + "\">";
    }
    laughs += "]><L><R><A>&j;</A></R></L>";
    EXPECT_EQ(Refusal([&] { ReadXmlRows(laughs); }).first, vb::ErrNo::InvalidArgument);
    const QByteArray external =
        "<?xml version=\"1.0\"?><!DOCTYPE L [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<L><R><A>&x;</A></R></L>";
    const auto outside = Refusal([&] {
        const QStringList rows = ReadXmlRows(external);
        EXPECT_FALSE(rows.join(' ').contains("root:"));
    });
    (void)outside;
}

} // namespace
