// The delimited listing file reader on bytes and on files: the delimiter,
// the quote rules, records across line ends, the header row, encodings, and
// the refusals, each naming the file and the line.

#include "import/ListingReaders.h"
#include "import/DelimitedReader.h"
#include "import/SourceText.h"
#include "ReaderTestGrid.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <tuple>

namespace {

using namespace readertest;

// Reads the bytes into a fresh grid and returns its rows as text, the header row first, with a bar
// in front of each cell. The path is only the name that refusals quote. The delimiter that was
// used is handed back when a pointer is given.
QStringList ReadCsv(const QByteArray& bytes, bool headerRow = true, QChar* delimiter = nullptr) {
    Grid grid;
    const QChar used = listing::ReadDelimited(bytes, "C:\\DATA\\LIST.CSV", grid.cells, headerRow);
    if (delimiter) *delimiter = used;
    return Dump(grid.cells);
}

// ---- The delimiter ----

TEST(DelimitedReader, TheDelimiterIsTheCommonestOfFiveAndTheLaterWinsATie) {
    // Most of these lines are ties. "A,B,C~D~E" has two commas and two tildes, and the tilde wins;
    // "A,B\tC|D" has one each of comma, tab and bar, and the tab wins. "A,B,C;D" shows that a
    // higher count still beats the order. With none of the five present, the semicolon is used.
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
    // One delimiter serves the whole file: once the semicolon is chosen, the commas are plain text
    // in the header and in the data.
    EXPECT_EQ(ReadCsv("Address;City,State\n1 Main;Springfield,IL\n"),
              QStringList({"|Address|City,State", "|1 Main|Springfield,IL"}));
    // Only the first line is counted. The comma in the address comes too late to be chosen, and so
    // does not split it.
    EXPECT_EQ(ReadCsv("Address\nMain St, Apt 2\n"), QStringList({"|Address", "|Main St, Apt 2"}))
        << "a file without any of the five is split at semicolons";
}

// ---- Quotes ----

TEST(DelimitedReader, QuotesFollowTheFileRulesAndDoubledQuotesStandForOne) {
    // Quotes are treated by where they stand. A field that does not open with a quote loses a
    // stray one when a delimiter follows the field, but keeps it as the last field: 12" wide
    // becomes 12 wide in front and stays 12" wide at the end. Inside a quoted field a doubled
    // quote gives one.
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
        {"abc\",d,e", "|abc|d|e"},                       // a trailing stray quote goes
        {"\"\",x,y", "||x|y"},                           // an empty quoted field
        {"x,\"\",y", "|x||y"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        // The header line fixes the comma and three columns for each case. That is why the
        // unclosed quote in x,"abc,def shows an empty third cell: its comma became text and left
        // the record one field short.
        const QStringList rows = ReadCsv(QByteArray("A,B,C\n") + test.line + "\n");
        // Stops here when the data row is missing, because rows[1] below would otherwise be read
        // out of range.
        ASSERT_GE(rows.size(), 2);
        EXPECT_EQ(rows[1], QString::fromUtf8(test.row));
    }
}

// A quote inside a quoted field that other text follows: a quote of the
// text, or the end of the quotes with the field going on to its delimiter.
TEST(DelimitedReader, AQuoteFollowedByTextIsTextUnlessTheFieldGoesOnAfterIt) {
    // What follows a quote decides its meaning. After 36" comes a space, so the field goes on, the
    // comma after "range" is text, and the field closes at roof" before its delimiter. In "As is"
    // sale no later quote closes the field, so it ends at the tab and keeps both quotes. The quote
    // that opens the next field, or one on the next line, must not be taken for the closing one.
    const struct {
        const char* what;
        const char* file;
        QStringList rows;
    } cases[] = {
        {"an inch mark in a quoted remark",
         "Remarks,Price,Date\n\"Updated kitchen, 36\" range, new roof\",250000,1/5/2024\n",
         {"|Remarks|Price|Date", "|Updated kitchen, 36\" range, new roof|250000|1/5/2024"}},
        {"two quotes of the text",
         "Remarks,Price\n\"He said \"hi\" twice\",1\n",
         {"|Remarks|Price", "|He said \"hi\" twice|1"}},
        {"a quoted remark that a quoted field follows",
         "Remarks,Agent\n\"36\" range, new roof\",\"Jo \"\"JJ\"\" Doe\"\n",
         {"|Remarks|Agent", "|36\" range, new roof|Jo \"JJ\" Doe"}},
        {"a field that goes on after its quotes, in a tab file",
         "Address\tRemarks\tSqFt\tListPrice\tSalePrice\n"
         "12 Elm\t\"As is\" sale\t1850\t250000\t245000\n"
         "14 Oak\tNice\t1900\t260000\t255000\n",
         {"|Address|Remarks|SqFt|ListPrice|SalePrice", "|12 Elm|\"As is\" sale|1850|250000|245000",
          "|14 Oak|Nice|1900|260000|255000"}},
        {"the same as the last field, a quoted field on the next line",
         "Address\tSqFt\tRemarks\n12 Elm\t1850\t\"As is\" sale\n\"14 Oak\"\t1900\t\"Nice\"\n",
         {"|Address|SqFt|Remarks", "|12 Elm|1850|\"As is\" sale", "|14 Oak|1900|Nice"}},
        {"a field that goes on after its quotes, then a quoted field",
         "A\tB\tC\n\"As is\" sale\t\"12\"\" wide\"\t3\n",
         {"|A|B|C", "|\"As is\" sale|12\" wide|3"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(ReadCsv(test.file), test.rows);
    }
}

// A quoted field runs on across line ends until its closing quote; outside
// quotes a line end ends the record.
TEST(DelimitedReader, ARecordRunsOnAcrossLineEndsInsideQuotes) {
    const struct {
        const char* what;
        QByteArray file;
        QStringList rows;
        QList<long> lines; // the line each data row begins on
    } cases[] = {
        {"a remark with LF before the price",
         "Address,Remarks,Price,Date\n\"12 Elm St\",\"Nice home\nwith a view\",250000,1/5/2024\n"
         "14 Oak,Small,99000,2/1/2024\n",
         {"|Address|Remarks|Price|Date", "|12 Elm St|Nice home\nwith a view|250000|1/5/2024",
          "|14 Oak|Small|99000|2/1/2024"},
         {2, 4}},
        {"a remark with CR LF after the price",
         "Address,Price,Remarks,Date\r\n12 Elm St,250000,\"Nice home\r\nwith a view\r\n\r\n"
         "call first\",1/5/2024\r\n14 Oak,99000,,2/1/2024\r\n",
         {"|Address|Price|Remarks|Date",
          "|12 Elm St|250000|Nice home\nwith a view\n\ncall first|1/5/2024",
          "|14 Oak|99000||2/1/2024"},
         {2, 6}},
        {"an inch mark on the first of two lines",
         "A,B,C\n1,\"Nice 36\" range\nnew roof\",3\n4,5,6\n",
         {"|A|B|C", "|1|Nice 36\" range\nnew roof|3", "|4|5|6"},
         {2, 4}},
        {"a doubled quote and line ends in one field",
         "a,b\n1,\"ha \n\"\"ha\"\" \nha\"\n3,4\n",
         {"|a|b", "|1|ha \n\"ha\" \nha", "|3|4"},
         {2, 5}},
        {"an unclosed quote on the last line ends with its line",
         "A,B\n1,2\n3,\"abc\n",
         {"|A|B", "|1|2", "|3|abc"},
         {2, 3}},
        {"an unclosed quote in the middle ends with its line",
         "A,B\n1,\"abc\n2,3\n4,5\n",
         {"|A|B", "|1|abc", "|2|3", "|4|5"},
         {2, 3, 4}},
        {"an unclosed quote that only doubled quotes follow",
         "A,B\n1,\"abc\n2,x\"\"y\n",
         {"|A|B", "|1|abc", "|2|x\"\"y"},
         {2, 3}},
        {"a quote that closes past an empty line",
         "A,B\n1,\"a\n\nb\"\n",
         {"|A|B", "|1|a\n\nb"},
         {2}},
        {"empty lines between records", "A,B\n\n1,2\n\n\n3,4", {"|A|B", "|1|2", "|3|4"}, {3, 6}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        Grid grid;
        listing::ReadDelimited(test.file, "C:\\DATA\\LIST.CSV", grid.cells, true);
        EXPECT_EQ(Dump(grid.cells), test.rows);
        // Comparing the cells alone would not show a miscount after a record of several lines or
        // after empty lines, and the refusals rely on these numbers to name a line.
        EXPECT_EQ(RowLines(grid.cells), test.lines);
    }
    // Without the header row the first record's fields set the columns.
    EXPECT_EQ(ReadCsv("\"a\nb\",c\n1,2\n", false),
              QStringList({"|Field  1|Field  2", "|a\nb|c", "|1|2"}));
}

// The files of a public CSV test suite (csv-spectrum), each as its expected
// rows say: the header row, then the records.
TEST(DelimitedReader, APublicCsvSuiteReadsAsItsExpectedResults) {
    // In the json case the second quote after Point stands directly before a comma, yet the field
    // goes on, because the two quotes are a pair that stands for one. The crlf cases expect LF
    // inside the cell, just as their LF twins do.
    const struct {
        const char* name;
        QByteArray file;
        QStringList rows;
    } cases[] = {
        {"comma_in_quotes",
         "first,last,address,city,zip\nJohn,Doe,120 any st.,\"Anytown, WW\",08123\n",
         {"|first|last|address|city|zip", "|John|Doe|120 any st.|Anytown, WW|08123"}},
        {"empty", "a,b,c\n1,\"\",\"\"\n2,3,4\n", {"|a|b|c", "|1||", "|2|3|4"}},
        {"empty_crlf", "a,b,c\r\n1,\"\",\"\"\r\n2,3,4\r\n", {"|a|b|c", "|1||", "|2|3|4"}},
        {"escaped_quotes",
         "a,b\n1,\"ha \"\"ha\"\" ha\"\n3,4\n",
         {"|a|b", "|1|ha \"ha\" ha", "|3|4"}},
        {"json",
         "key,val\n1,\"{\"\"type\"\": \"\"Point\"\", \"\"coordinates\"\": [102.0, 0.5]}\"\n",
         {"|key|val", "|1|{\"type\": \"Point\", \"coordinates\": [102.0, 0.5]}"}},
        {"newlines",
         "a,b,c\n1,2,3\n\"Once upon \na time\",5,6\n7,8,9\n",
         {"|a|b|c", "|1|2|3", "|Once upon \na time|5|6", "|7|8|9"}},
        {"newlines_crlf",
         "a,b,c\r\n1,2,3\r\n\"Once upon \r\na time\",5,6\r\n7,8,9\r\n",
         {"|a|b|c", "|1|2|3", "|Once upon \na time|5|6", "|7|8|9"}},
        {"quotes_and_newlines",
         "a,b\n1,\"ha \n\"\"ha\"\" \nha\"\n3,4\n",
         {"|a|b", "|1|ha \n\"ha\" \nha", "|3|4"}},
        {"simple", "a,b,c\n1,2,3\n", {"|a|b|c", "|1|2|3"}},
        {"simple_crlf", "a,b,c\r\n1,2,3\r\n", {"|a|b|c", "|1|2|3"}},
        {"utf8",
         "a,b,c\n1,2,3\n4,5,\xca\xa4\n",
         {"|a|b|c", "|1|2|3", QString::fromUtf8("|4|5|\xca\xa4")}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ReadCsv(test.file), test.rows);
    }
}

// The progress callback receives the position reached, the total and the number of records so far.
TEST(DelimitedReader, ALongReadTellsHowFarItHasComeUntilTheEnd) {
    QByteArray file = "Address,Remarks\n";
    // Each record takes two lines, so the file has 4,001 lines but 2,000 data records. The final
    // count of 2,000 shows that records are counted, not lines, and that the header is left out.
    for (int row = 1; row <= 2000; ++row)
        file += QByteArray::number(row) + " Elm St,\"two\nlines\"\n";
    // The same content is read twice, since a byte order mark sends it through decoding while the
    // plain file is read as bytes. Both ways must report alike.
    for (const QByteArray& bytes : {file, QByteArray("\xEF\xBB\xBF") + file}) {
        SCOPED_TRACE(bytes.startsWith('\xEF') ? "decoded" : "as bytes");
        QList<std::tuple<qint64, qint64, int>> calls;
        Grid grid;
        listing::ReadDelimited(bytes, "C:\\DATA\\LIST.CSV", grid.cells, true,
                               [&](qint64 done, qint64 total, int records) {
                                   calls.append({done, total, records});
                               });
        // With fewer calls the loop below would have little or nothing to compare. Position and
        // record count must both rise from call to call, so a closing call that repeats the one
        // before it would fail.
        ASSERT_GE(calls.size(), 4);
        for (qsizetype i = 1; i < calls.size(); ++i) {
            EXPECT_GT(std::get<0>(calls[i]), std::get<0>(calls[i - 1]));
            EXPECT_GT(std::get<2>(calls[i]), std::get<2>(calls[i - 1]));
        }
        EXPECT_EQ(std::get<0>(calls.last()), std::get<1>(calls.last())) << "it ends at the end";
        EXPECT_EQ(std::get<2>(calls.last()), 2000);
    }
}

// A third field in a record widens the whole grid: the header gets an empty name and the shorter
// record 4,5 an empty cell. In a,b, nothing follows the last comma, so no column is added. An
// empty name in the middle of the header does keep its column.
TEST(DelimitedReader, FieldsBeyondTheHeaderGetColumnsAndATrailingDelimiterNone) {
    EXPECT_EQ(ReadCsv("A,B\n1,2,3\n4,5\n"), QStringList({"|A|B|", "|1|2|3", "|4|5|"}))
        << "a new column with an empty header cell";
    EXPECT_EQ(ReadCsv("A,B\na,b,\n"), QStringList({"|A|B", "|a|b"}));
    EXPECT_EQ(ReadCsv("A,,B\n1,,2\n"), QStringList({"|A||B", "|1||2"}));
}

// ---- Lines ----

TEST(DelimitedReader, LineEndsEmptyLinesAndNulsAreReadAlike) {
    const QStringList expected = {"|A|B", "|1|2", "|3|4"};
    // The last entry holds NUL bytes, and QByteArrayLiteral keeps them where a plain C string
    // would end at the first. An octal escape takes at most three digits, so \0002 is a NUL
    // followed by the character 2.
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

// The number of columns comes from the first record after its quotes are resolved: "a,b",c makes
// two names, not three. An empty file still gets one made-up column here, while with a header row
// it gets no column at all.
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
    // The mark of the first case stands in a literal of its own because a hex escape takes as many
    // hex digits as follow, and the C of City is one. In the windows-1252 case the byte F1 is
    // followed by a plain o, which UTF-8 does not allow.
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
        // The encoding is checked apart from the rows, so a failure tells a wrong guess from a
        // wrong reading.
        EXPECT_EQ(listing::DecodeSource(test.bytes).encoding, test.encoding);
        const QStringList rows = ReadCsv(test.bytes);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0], "|City|Name") << "no mark in front of the first name";
        EXPECT_EQ(rows[1], expected);
    }
    // The text is built by hand with the high byte of each character first, after the mark FE FF.
    QByteArray bigEndian("\xFE\xFF");
    for (const QChar c : QString::fromUtf8("City\nCañon\n"))
        bigEndian += QByteArray(1, static_cast<char>(c.unicode() >> 8)) +
                     QByteArray(1, static_cast<char>(c.unicode() & 0xFF));
    EXPECT_EQ(ReadCsv(bigEndian), QStringList({"|City", QString::fromUtf8("|Cañon")}));
    // A byte that cannot stand in UTF-8 makes the whole file windows-1252.
    EXPECT_EQ(ReadCsv("City\nCa\xC3\xB1on \xE9\n"),
              QStringList({"|City", QString::fromUtf8("|CaÃ±on é")}));
}

// The three files differ in their bytes but must give the same rows. The last record has no price
// and so ends in an empty cell.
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

TEST(DelimitedReader, RecordsTooLongOrOfTooManyPiecesAreRefusedNamingTheirLine) {
    const QByteArray header = "A,B\n1,2\n";
    // Pieces are one more than the delimiters: 254 commas give 255 pieces and are read, 255 commas
    // give 256 and are refused. Trailing empty pieces count towards the limit even though they may
    // add no column.
    EXPECT_EQ(ReadCsv(header + QByteArray(254, ',') + "\n").size(), 3) << "255 pieces are read";
    const auto pieces = Refusal([&] { ReadCsv(header + QByteArray(255, ',') + "\n"); });
    EXPECT_EQ(pieces.first, vb::ErrNo::SubscriptOutOfRange);
    EXPECT_EQ(pieces.second, "Line 3 of 'C:\\DATA\\LIST.CSV' holds 256 fields between its "
                             "delimiters; a record may hold at most 255.");
    // Delimiters inside quotes count as well. The 200 and 56 commas make 257 pieces, although the
    // record is a single quoted field.
    const auto quotedPieces = Refusal([&] {
        ReadCsv(header + "\"" + QByteArray(200, ',') + "\n" + QByteArray(56, ',') + "\"\n");
    });
    EXPECT_EQ(quotedPieces.second,
              "The record that begins on line 3 of 'C:\\DATA\\LIST.CSV' runs over 2 lines and "
              "holds 257 fields between its delimiters; a record may hold at most 255.");

    // The longest record that is still read. One character more is refused below, and the reported
    // 32,768 shows that the CR LF ending the record is not counted.
    EXPECT_EQ(ReadCsv(header + QByteArray(32767, 'x') + "\n").size(), 3);
    const auto length = Refusal([&] { ReadCsv(header + QByteArray(32768, 'x') + "\r\n"); });
    EXPECT_EQ(length.first, vb::ErrNo::Overflow);
    EXPECT_EQ(length.second, "Line 3 of 'C:\\DATA\\LIST.CSV' holds 32,768 characters; a record "
                             "may hold at most 32,767.");
    // Across lines the record is measured whole, line ends included.
    const QByteArray twoLines = "\"a\r\nb\"," + QByteArray(40000, 'y');
    // A CR LF inside the record counts as one character: quote, a, line end, b, quote and comma
    // make 6, and with the 40,000 letters 40,006.
    const auto spanning = Refusal([&] { ReadCsv(header + twoLines + "\n3,4\n"); });
    EXPECT_EQ(spanning.first, vb::ErrNo::Overflow);
    EXPECT_EQ(spanning.second, "The record that begins on line 3 of 'C:\\DATA\\LIST.CSV' runs "
                               "over 2 lines and holds 40,006 characters; a record may hold at "
                               "most 32,767.");
    // A quote that opens a field and closes only far on stops the reading at
    // the record it opens, not at the end of the file.
    QByteArray runsOn = header + "\"stray,2\n";
    // Each of these lines has 11 characters with its line end, so the 5,000 add 55,000 and take
    // the open record far past the limit.
    for (int i = 0; i < 5000; ++i)
        runsOn += "3,4,and on\n";
    // The quote after 6 stands at a line end and can close the field opened at "stray". Without it
    // the quote would be unclosed and would end with its own line, and nothing would be refused.
    runsOn += "5,\"6\"\n";
    // The same when the first record does it: its line is line 1.
    const auto first = Refusal([&] { ReadCsv(runsOn.mid(runsOn.indexOf("\"stray"))); });
    EXPECT_TRUE(first.second.startsWith("Line 1 of 'C:\\DATA\\LIST.CSV' begins a record"))
        << first.second.toStdString();
    // The message gives no total length, unlike those above: the reading stops once the limit is
    // passed and does not go on to measure the record.
    const auto open = Refusal([&] { ReadCsv(runsOn); });
    EXPECT_EQ(open.first, vb::ErrNo::Overflow);
    EXPECT_TRUE(open.second.startsWith("Line 3 of 'C:\\DATA\\LIST.CSV' begins a record of more "
                                       "than 32,767 characters"))
        << open.second.toStdString();
    // The rows read before a refusal stay.
    Grid grid;
    // Rows go into the caller's grid as they are read. After a refusal the grid holds the part
    // before the bad record, so a caller that wants all or nothing must clear it.
    EXPECT_THROW(listing::ReadDelimited(header + QByteArray(40000, 'x'), "X", grid.cells, true),
                 vb::VbError);
    EXPECT_EQ(Dump(grid.cells), QStringList({"|A|B", "|1|2"}));
}

// An error number and a readable text come together: the number tells a missing file from a
// missing folder, and the text names the path as the caller gave it.
TEST(ListingFile, AFileThatCannotBeReadIsRefusedNamingIt) {
    Grid grid;
    // The fixture folder is written as a drive path with backslashes. The file that exists is
    // named in the same form further down, so this refusal comes from the missing file and not
    // from the way the path is written.
    const QString missing = QStringLiteral("Z:") + QStringLiteral(FIXTURES_DIR).replace('/', '\\') +
                            QStringLiteral("\\NONE.CSV");
    const auto refused = Refusal([&] { listing::ReadDelimitedFile(missing, grid.cells, true); });
    EXPECT_EQ(refused.first, vb::ErrNo::FileNotFound);
    EXPECT_EQ(refused.second, "The listing file '" + missing +
                                  "' cannot be read: the file does not exist.\r\n\r\nCheck the "
                                  "file's name and folder, and try again.");
    // Here the folder is missing too, which gives PathNotFound where the case above gave
    // FileNotFound. This call goes through the XML reader, so both readers are held to the same
    // kind of refusal.
    EXPECT_EQ(Refusal([&] {
                  QStringList names;
                  listing::ReadXmlFile("Z:\\no\\such\\folder\\L.XML", grid.cells, names);
              }).first,
              vb::ErrNo::PathNotFound);
    // A file that is there is read through the same path.
    const QString present = QStringLiteral("Z:") + QStringLiteral(FIXTURES_DIR).replace('/', '\\') +
                            QStringLiteral("\\listings-bar.txt");
    // The file reader returns the delimiter it chose, as the reader on bytes does. The grid has
    // been through two refused reads by now, and the next check shows that they left no rows in
    // it.
    EXPECT_EQ(listing::ReadDelimitedFile(present, grid.cells, true), QLatin1Char('|'));
    EXPECT_EQ(Dump(grid.cells), QStringList({"|Address|City", "|1 Main St|Springfield"}));
}

} // namespace
