// The XML listing file reader: which element is a record, the fields of a
// record (nested blocks, attributes), encodings, and the refusals.

#include "import/XmlReader.h"
#include "import/ListingReaders.h"
#include "ReaderTestGrid.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <span>
#include <vector>

namespace {

using namespace readertest;

// Reads the bytes into a fresh grid and returns it as text, heading row included. The path merely
// names the file in messages; the content comes from the argument. When the reader refuses the
// file, its error passes through to the caller and *names stays untouched, so tests of refusals
// wrap this call in Refusal.
QStringList ReadXmlRows(const QByteArray& bytes, QStringList* names = nullptr) {
    Grid grid;
    QStringList read;
    listing::ReadXml(bytes, "C:\\DATA\\LIST.XML", grid.cells, read);
    if (names) *names = read;
    return Dump(grid.cells);
}

// The record kinds CollectXmlLayout finds.
QStringList RecordKinds(const QByteArray& bytes) {
    // Stops after the layout step and fills no grid, so a test can check the choice of record
    // elements apart from the reading of their values.
    const listing::XmlDocument document(bytes, "C:\\DATA\\LIST.XML");
    return listing::CollectXmlLayout(document).recordKinds;
}

// The file as an appraiser reads it: the column names, then the rows.
struct Reading {
    QStringList names;
    QStringList rows; // data rows only
    // One entry per data row, in the same order as rows: the line that record's start tag stands
    // on.
    QList<long> lines;
};

// Reads once and splits the result into headings, data rows and line numbers. Each call also
// checks that the names handed back agree with row 0 of the grid, so every test that uses it
// covers that rule without saying so.
Reading ReadListings(const QByteArray& bytes) {
    Grid grid;
    Reading reading;
    listing::ReadXml(bytes, "C:\\DATA\\LIST.XML", grid.cells, reading.names);
    // Drops the heading row. RowLines starts at row 1 as well, so rows and lines keep the same
    // indexes.
    reading.rows = Dump(grid.cells).mid(1);
    reading.lines = RowLines(grid.cells);
    EXPECT_EQ(Dump(grid.cells).first(), reading.names.join('|')) << "row 0 holds the names";
    return reading;
}

// A file and the column names and rows an appraiser reads in it.
struct ReadingCase {
    // Shown with any failure of the case, since the cases share one loop and one pair of checks.
    const char* what;
    QByteArray file;
    QStringList names;
    QStringList rows;
};

// The checks are EXPECTs, so a failing case does not keep the later ones from running.
void ExpectReadings(std::span<const ReadingCase> cases) {
    for (const ReadingCase& test : cases) {
        SCOPED_TRACE(test.what);
        const Reading read = ReadListings(test.file);
        EXPECT_EQ(read.names, test.names);
        EXPECT_EQ(read.rows, test.rows);
    }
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
    // Only the line breaks go; the indentation stays as spaces between the tags. The equal result
    // shows that white space between elements is neither a field nor part of a value.
    oneLine.replace('\n', "");
    EXPECT_EQ(ReadXmlRows(oneLine), ReadXmlRows(TwoListings));
}

TEST(XmlReader, MissingEmptyAndUnorderedElementsLandInTheirColumns) {
    // Columns are collected over the whole file before rows are filled, so Zip gets one although
    // it occurs in the fourth record alone and is empty there. The third record has City ahead of
    // Address, yet its "3 Elm" still lands under Address. The lone attribute in the fourth record
    // does not change the column's name.
    EXPECT_EQ(
        ReadXmlRows("<L><R><Address>1 Main</Address><City>X</City></R>"
                    "<R><Address>2 Oak</Address></R>"
                    "<R><City/><Address>3 Elm</Address></R>"
                    "<R><City>Y</City><Address attr=\"1\">4 Pine</Address><Zip></Zip></R></L>"),
        QStringList({"Address|City|Zip", "1 Main|X|", "2 Oak||", "3 Elm||", "4 Pine|Y|"}));
}

TEST(XmlReader, EntitiesCdataAttributesAndCaseAreReadAsXmlSays) {
    QStringList names;
    // XML names are case-sensitive, so city and City become two columns. The comment leaves no
    // trace, &#233; becomes é, and the tags inside the CDATA section remain plain text instead of
    // turning into elements.
    EXPECT_EQ(
        ReadXmlRows("<L><R><Address type=\"street\">1 Oak &amp; Elm &lt;N&gt; &#233;</Address>"
                    "<!-- a comment --><Remarks><![CDATA[<b>big</b> & bright]]></Remarks>"
                    "<city>a</city><City>B</City></R></L>",
                    &names),
        QStringList({"Address|Remarks|city|City",
                     QString::fromUtf8("1 Oak & Elm <N> é|<b>big</b> & bright|a|B")}));
    EXPECT_EQ(names.first(), "Address") << "a name is the element's name without its attributes";
}

TEST(XmlReader, EncodingsAreHonouredAndOtherBytesAreWindows1252) {
    // The byte F1 is ñ in windows-1252 and in ISO-8859-1 alike, so the same bytes serve both
    // declarations. Followed by "o" it is not valid UTF-8, which is what lets a reader notice that
    // an undeclared file is not UTF-8.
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
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + text.toUtf8()},
        {"declared utf8", "<?xml version=\"1.0\" encoding=\"utf8\"?>" + text.toUtf8()},
        {"declared windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + records},
        {"declared ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + records},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Catching a refusal here reports it under the case's name and lets the loop go on;
        // uncaught, it would end the test at the first encoding that fails.
        const auto refused = Refusal([&] {
            EXPECT_EQ(ReadXmlRows(test.bytes), QStringList({"City", QString::fromUtf8("Cañon")}));
        });
        EXPECT_EQ(refused.first, 0) << refused.second.toStdString();
    }
}

TEST(XmlReader, ALongFileOfCharactersOfManyBytesReadsWholeInEveryEncoding) {
    // Megabytes of a remark in characters of two, four and one byte, behind
    // paddings of every length of the pattern: wherever the parser's input
    // breaks, it breaks some character in two.
    const QString pattern = QString::fromUtf8("\u00e9\U0001F600x");
    const QString remark = pattern.repeated(300'000);
    for (int pad = 0; pad < 7; ++pad) {
        SCOPED_TRACE(pad);
        const QString text = "<L><R><Pad>" + QString(pad, 'p') + "</Pad><Remark>" + remark +
                             "</Remark><City>X</City></R><R><City>Y</City></R></L>";
        // The second record has a City alone, so its Pad and Remark cells are empty.
        const QStringList expected{"Pad|Remark|City", QString(pad, 'p') + "|" + remark + "|X",
                                   "||Y"};
        // Compared inside EXPECT_TRUE on purpose: EXPECT_EQ would print both texts on failure, and
        // each is megabytes long.
        EXPECT_TRUE(ReadXmlRows(text.toUtf8()) == expected) << "UTF-8";
        EXPECT_TRUE(ReadXmlRows(Utf16LittleEndian(text)) == expected) << "UTF-16";
    }
    // Each character is one byte here, and the bytes carry no declaration, so this covers the
    // fallback encoding at length. The text ends in a space, and the comparison is exact, so the
    // reader must not trim a value.
    const QString latin = QString::fromUtf8("Caf\u00e9 ").repeated(300'000);
    const QString text = "<L><R><Remark>" + latin + "</Remark></R></L>";
    EXPECT_TRUE(ReadXmlRows(text.toLatin1()) == QStringList({"Remark", latin})) << "windows-1252";
}

TEST(XmlReader, XmlThatIsNotWellFormedIsRefusedNamingTheLineAndColumn) {
    QByteArray cut = TwoListings;
    cut.truncate(cut.indexOf("    <City>Shelbyville"));
    const auto refused = Refusal([&] { ReadXmlRows(cut); });
    EXPECT_EQ(refused.first, vb::ErrNo::InvalidArgument);
    EXPECT_TRUE(refused.second.startsWith("'C:\\DATA\\LIST.XML' is not well-formed XML at line 9, "
                                          "column"))
        << refused.second.toStdString();
    // In turn: an end tag that does not match its start tag, an entity that is not declared, text
    // without any markup, and an attribute value without quotes. The error number alone is
    // checked, since the wording depends on the parser.
    for (const char* bad : {"<L><R><A>1</B></R></L>", "<L><R><A>&undefined;</A></R></L>", "no xml",
                            "<L><R><A x=1>1</A></R></L>"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Refusal([&] { ReadXmlRows(bad); }).first, vb::ErrNo::InvalidArgument);
    }
}

TEST(XmlReader, EntityExpansionStaysBoundedAndNothingOutsideIsFetched) {
    // Each entity stands for ten of the one before: a billion characters in all.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE L [<!ENTITY a \"aaaaaaaaaa\">";
    // Each turn declares one entity as ten references to the letter before it: b is ten times &a;,
    // which is 100 characters, c is 1,000, and so on. The file stays under a kilobyte while its
    // expansion grows tenfold a step, so the refusal has to come from a bound on expansion and not
    // from the file's size.
    for (char name = 'b'; name <= 'j'; ++name) {
        const QByteArray before = QByteArray("&") + char(name - 1) + ";";
        laughs += QByteArray("<!ENTITY ") + name + " \"" + before.repeated(10) + "\">";
    }
    laughs += "]><L><R><A>&j;</A></R></L>";
    EXPECT_EQ(Refusal([&] { ReadXmlRows(laughs); }).first, vb::ErrNo::InvalidArgument);
    const QByteArray external =
        "<?xml version=\"1.0\"?><!DOCTYPE L [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<L><R><A>&x;</A></R></L>";
    // The reader may refuse the file or read it with the reference left empty; the test accepts
    // either, which is why the outcome is not compared. What must not happen is that text of the
    // local file turns up in a cell.
    const auto outside = Refusal([&] {
        const QStringList rows = ReadXmlRows(external);
        EXPECT_FALSE(rows.join(' ').contains("root:"));
    });
    (void)outside;
}

// ---- Which element is a record ----

TEST(XmlReader, TheListingAroundANestedAddressBlockIsTheRecord) {
    // Address repeats as often as Listing does, but once inside each one, so it has to be taken as
    // a part of the listing. Its children become plain columns because no other block uses their
    // names. The second listing has no sale, which leaves SalePrice and SaleDate empty:
    // "99000||2024-03-04|".
    const QByteArray feed =
        "<Listings>\n"
        "  <Listing>\n"
        "    <Address><Street>1 Main St</Street><City>Springfield</City><State>IL</State>"
        "<Zip>62701</Zip></Address>\n"
        "    <ListPrice>150000</ListPrice><SalePrice>148000</SalePrice>\n"
        "    <ListDate>2024-01-02</ListDate><SaleDate>2024-02-03</SaleDate>\n"
        "  </Listing>\n"
        "  <Listing>\n"
        "    <Address><Street>2 Oak Ave</Street><City>Shelbyville</City><State>IL</State>"
        "<Zip>62565</Zip></Address>\n"
        "    <ListPrice>99000</ListPrice><ListDate>2024-03-04</ListDate>\n"
        "  </Listing>\n"
        "  <Listing>\n"
        "    <Address><Street>3 Elm Ct</Street><City>Capital City</City><State>IL</State>"
        "<Zip>62702</Zip></Address>\n"
        "    <ListPrice>210000</ListPrice><SalePrice>205500</SalePrice>\n"
        "    <ListDate>2023-12-01</ListDate><SaleDate>2024-01-15</SaleDate>\n"
        "  </Listing>\n"
        "</Listings>\n";
    EXPECT_EQ(RecordKinds(feed), QStringList{"Listing"});
    const Reading read = ReadListings(feed);
    EXPECT_EQ(read.names, QStringList({"Street", "City", "State", "Zip", "ListPrice", "SalePrice",
                                       "ListDate", "SaleDate"}));
    EXPECT_EQ(read.rows,
              QStringList({"1 Main St|Springfield|IL|62701|150000|148000|2024-01-02|2024-02-03",
                           "2 Oak Ave|Shelbyville|IL|62565|99000||2024-03-04|",
                           "3 Elm Ct|Capital City|IL|62702|210000|205500|2023-12-01|2024-01-15"}));
}

TEST(XmlReader, AHeaderBlockIsNeverTheRecord) {
    // The header has three text fields of its own, nearly as many as a listing, so the number of
    // fields does not tell the two apart.
    const QByteArray header = "<Header><FeedName>Weekly</FeedName><Created>2024-03-04</Created>"
                              "<Count>2</Count></Header>";
    const auto listing = [](const char* street, const char* price) {
        return QByteArray("<Listing><Address><Street>") + street +
               "</Street><City>Lakeside</City></Address><Price>" + price +
               "</Price><Date>2024-01-05</Date></Listing>";
    };
    const QByteArray two = listing("1 Main", "100") + listing("2 Oak", "200");
    const QStringList listingNames{"Street", "City", "Price", "Date"};
    const QStringList twoRows{"1 Main|Lakeside|100|2024-01-05", "2 Oak|Lakeside|200|2024-01-05"};
    // With a single listing nothing repeats, so nothing marks one element as the record. The whole
    // document is then read as one row, and the header's three fields come ahead of the listing's
    // four because they stand first in the file.
    const QStringList allNames = QStringList{"FeedName", "Created", "Count"} + listingNames;
    const QStringList oneRow{"Weekly|2024-03-04|2|1 Main|Lakeside|100|2024-01-05"};
    const ReadingCase cases[] = {
        {"listings beside it", "<Export>" + header + two + "</Export>", listingNames, twoRows},
        {"listings in a wrapper beside it",
         "<Export>" + header + "<Listings>" + two + "</Listings></Export>", listingNames, twoRows},
        {"one listing beside it", "<Export>" + header + listing("1 Main", "100") + "</Export>",
         allNames, oneRow},
        {"one listing in a wrapper beside it",
         "<Export>" + header + "<Listings>" + listing("1 Main", "100") + "</Listings></Export>",
         allNames, oneRow},
    };
    ExpectReadings(cases);
}

TEST(XmlReader, ListingsOfTwoKindsSideBySideAreRecordsInFileOrder) {
    const QByteArray feed = "<Feed>"
                            "<Active><Address>1 A St</Address><Price>100</Price></Active>"
                            "<Sold><Address>2 B St</Address><Price>200</Price>"
                            "<SaleDate>2024-01-02</SaleDate></Sold>"
                            "<Active><Address>3 C St</Address><Price>300</Price></Active>"
                            "<Sold><Address>4 D St</Address><Price>400</Price>"
                            "<SaleDate>2024-03-04</SaleDate></Sold>"
                            "</Feed>";
    // Kinds are listed in the order they first appear. Their columns are merged by name, so both
    // kinds share Address and Price, and an active listing leaves SaleDate empty. The rows keep
    // the order of the file and are not grouped by kind.
    EXPECT_EQ(RecordKinds(feed), QStringList({"Active", "Sold"}));
    const Reading read = ReadListings(feed);
    EXPECT_EQ(read.names, QStringList({"Address", "Price", "SaleDate"}));
    EXPECT_EQ(read.rows, QStringList({"1 A St|100|", "2 B St|200|2024-01-02", "3 C St|300|",
                                      "4 D St|400|2024-03-04"}));

    // A lone sold listing among active ones is kept; the header is not a listing.
    const QByteArray lone = "<Feed><Header><Created>2024-05-06</Created></Header>"
                            "<Active><Address>1 A St</Address><Price>100</Price></Active>"
                            "<Sold><Address>2 B St</Address><Price>200</Price>"
                            "<SaleDate>2024-01-02</SaleDate></Sold>"
                            "<Active><Address>3 C St</Address><Price>300</Price></Active>"
                            "</Feed>";
    EXPECT_EQ(RecordKinds(lone), QStringList({"Active", "Sold"}));
    EXPECT_EQ(ReadListings(lone).rows,
              QStringList({"1 A St|100|", "2 B St|200|2024-01-02", "3 C St|300|"}));
}

TEST(XmlReader, ARepeatedInnerBlockLeavesTheListingTheRecordAndItsFieldsAreNumbered) {
    const QByteArray feed =
        "<Listings>"
        "<Listing><ID>1</ID><Rooms><Room><Type>Bed</Type><Size>12x10</Size></Room>"
        "<Room><Type>Bath</Type><Size>8x6</Size></Room></Rooms><Price>100</Price></Listing>"
        "<Listing><ID>2</ID><Rooms><Room><Type>Kitchen</Type><Size>10x10</Size></Room></Rooms>"
        "<Price>200</Price></Listing>"
        "<Listing><ID>3</ID><Rooms><Room><Type>Bed</Type><Size>11x11</Size></Room>"
        "<Room><Type>Bed</Type><Size>10x9</Size></Room><Room><Type>Den</Type><Size>9x9</Size>"
        "</Room></Rooms><Price>300</Price></Listing>"
        "</Listings>";
    // Rooms hold half the names and repeat, but inside each listing.
    EXPECT_EQ(RecordKinds(feed), QStringList{"Listing"});
    const Reading read = ReadListings(feed);
    // Columns stand in the order they are first met. The first listing has two rooms, giving Type,
    // Size, Type (2), Size (2) and then Price; the third room turns up in the last listing, so its
    // columns follow Price. The second listing has one room, which leaves the second and third
    // pairs empty: "2|Kitchen|10x10|||200||".
    EXPECT_EQ(read.names, QStringList({"ID", "Type", "Size", "Type (2)", "Size (2)", "Price",
                                       "Type (3)", "Size (3)"}));
    EXPECT_EQ(read.rows, QStringList({"1|Bed|12x10|Bath|8x6|100||", "2|Kitchen|10x10|||200||",
                                      "3|Bed|11x11|Bed|10x9|300|Den|9x9"}));

    // Listings that stand outside the outer kind's blocks as well stay listings.
    const QByteArray offices = "<Feed>"
                               "<Office><Name>North</Name>"
                               "<Listing><Address>1 A St</Address><Price>1</Price></Listing>"
                               "<Listing><Address>2 B St</Address><Price>2</Price></Listing>"
                               "</Office>"
                               "<Office><Name>South</Name>"
                               "<Listing><Address>3 C St</Address><Price>3</Price></Listing>"
                               "</Office>"
                               "<Listing><Address>4 D St</Address><Price>4</Price></Listing>"
                               "<Listing><Address>5 E St</Address><Price>5</Price></Listing>"
                               "</Feed>";
    // Listing occurs inside offices and also directly under Feed, so both kinds are records here.
    // An office still takes in its own listings as numbered columns: North's row holds two
    // addresses and two prices. The listings outside any office get rows of their own with an
    // empty Name, and those inside one do not appear a second time.
    EXPECT_EQ(RecordKinds(offices), QStringList({"Office", "Listing"}));
    EXPECT_EQ(
        ReadListings(offices).rows,
        QStringList({"North|1 A St|1|2 B St|2", "South|3 C St|3||", "|4 D St|4||", "|5 E St|5||"}));
}

TEST(XmlReader, AFileWithoutAnyFieldGivesTheHeaderRowAlone) {
    for (const char* file : {"<Listings/>", "<Listings>\n  \n</Listings>",
                             "<Listings>no element</Listings>", "<?xml version=\"1.0\"?><L></L>"}) {
        SCOPED_TRACE(file);
        Grid grid;
        QStringList names;
        // Text directly inside the document element, as in the third file, is not a field. The
        // grid is handed over with one column, so the 0 checked below shows that the reader sets
        // the width itself even when it finds nothing, while the heading row stays.
        listing::ReadXml(file, "C:\\DATA\\LIST.XML", grid.cells, names);
        EXPECT_TRUE(names.isEmpty());
        EXPECT_EQ(grid.cells.Rows(), 1);
        EXPECT_EQ(grid.cells.Cols(), 0);
    }
}

// ---- Columns: names told apart ----

TEST(XmlReader, ElementsThatDifferByAnAttributeBecomeColumnsOfTheirOwn) {
    // The second listing gives its sold price first. Values go by the attribute and not by
    // position, so 200 still lands under List and 190 under Sold. The third has no sold price and
    // leaves that cell empty.
    const QByteArray feed = "<Listings>"
                            "<Listing><ID>1</ID><Price type=\"List\">100</Price>"
                            "<Price type=\"Sold\">95</Price>"
                            "<Taxes updated=\"2024-01-01T10:00\">1500</Taxes></Listing>"
                            "<Listing><ID>2</ID><Price type=\"Sold\">190</Price>"
                            "<Price type=\"List\">200</Price>"
                            "<Taxes updated=\"2024-02-11T09:30\">2500</Taxes></Listing>"
                            "<Listing><ID>3</ID><Price type=\"List\">300</Price>"
                            "<Taxes updated=\"2024-03-05T08:15\">3500</Taxes></Listing>"
                            "</Listings>";
    const Reading read = ReadListings(feed);
    // An attribute on a field that stands once in each listing does not split it.
    EXPECT_EQ(read.names, QStringList({"ID", "Price type=List", "Price type=Sold", "Taxes"}));
    EXPECT_EQ(read.rows, QStringList({"1|100|95|1500", "2|200|190|2500", "3|300||3500"}));
}

TEST(XmlReader, TheAttributesThatTellFieldsApartAreTheFewestOfTheFewestValues) {
    // The ID gives each record a field that does not depend on the case. With an empty second
    // argument the second record consists of its ID alone, so its other cells must be empty.
    const auto twoListings = [](const QByteArray& first, const QByteArray& second) {
        return "<L><R><ID>1</ID>" + first + "</R><R><ID>2</ID>" + second + "</R></L>";
    };
    // An attribute is used where a field repeats within a record. The type of a price has two
    // values where the time stamps have four, so type names the columns. For the phones, "of"
    // alone leaves two List entries and "kind" alone two Office ones, so both are needed. Four
    // photo ids would give four columns for two photos a record, so the photos are numbered. A
    // line break in a value becomes a space, and angle brackets become ‹ and ›.
    const ReadingCase cases[] = {
        {"a time stamp on each price gives way to the type",
         twoListings("<Price changed=\"2024-01-01\" type=\"List\">1</Price>"
                     "<Price changed=\"2024-01-09\" type=\"Sold\">2</Price>",
                     "<Price changed=\"2024-02-01\" type=\"List\">3</Price>"
                     "<Price changed=\"2024-02-07\" type=\"Sold\">4</Price>"),
         {"ID", "Price type=List", "Price type=Sold"},
         {"1|1|2", "2|3|4"}},
        {"an attribute alike on both tells nothing and is not shown",
         twoListings("<Price currency=\"USD\" type=\"List\">1</Price>"
                     "<Price currency=\"USD\" type=\"Sold\">2</Price>",
                     "<Price currency=\"USD\" type=\"Sold\">4</Price>"),
         {"ID", "Price type=List", "Price type=Sold"},
         {"1|1|2", "2||4"}},
        {"two attributes where one does not tell all",
         twoListings(
             "<Phone of=\"List\" kind=\"Office\">1</Phone><Phone of=\"List\" kind=\"Cell\">2"
             "</Phone><Phone of=\"Sell\" kind=\"Office\">3</Phone>",
             "<Phone of=\"Sell\" kind=\"Office\">4</Phone>"),
         {"ID", "Phone of=List kind=Office", "Phone of=List kind=Cell",
          "Phone of=Sell kind=Office"},
         {"1|1|2|3", "2|||4"}},
        {"an id on each photo numbers them instead",
         twoListings("<Photo id=\"p1\">a.jpg</Photo><Photo id=\"p2\">b.jpg</Photo>",
                     "<Photo id=\"p3\">c.jpg</Photo><Photo id=\"p4\">d.jpg</Photo>"),
         {"ID", "Photo", "Photo (2)"},
         {"1|a.jpg|b.jpg", "2|c.jpg|d.jpg"}},
        {"fields alike in their attribute are numbered within it",
         twoListings("<Price type=\"List\">1</Price><Price type=\"List\">2</Price>"
                     "<Price type=\"Sold\">3</Price>",
                     "<Price type=\"Sold\">4</Price>"),
         {"ID", "Price type=List", "Price type=List (2)", "Price type=Sold"},
         {"1|1|2|3", "2|||4"}},
        {"a field without the attribute keeps the plain name",
         twoListings("<Price>1</Price><Price type=\"Sold\">2</Price>", "<Price>3</Price>"),
         {"ID", "Price", "Price type=Sold"},
         {"1|1|2", "2|3|"}},
        {"a value on one line, without markup",
         twoListings("<Price type=\"a&#10;b &lt;c&gt;\">1</Price><Price>2</Price>", ""),
         {"ID", QString::fromUtf8("Price type=a b \u2039c\u203A"), "Price"},
         {"1|1|2", "2||"}},
        {"a namespace declaration is no attribute",
         twoListings(
             "<Price xmlns:z=\"urn:z\" type=\"List\">1</Price><Price type=\"Sold\">2</Price>",
             "<Price type=\"List\" xmlns=\"urn:y\">3</Price>"),
         {"ID", "Price type=List", "Price type=Sold"},
         {"1|1|2", "2|3|"}},
    };
    ExpectReadings(cases);
}

TEST(XmlReader, ANameInTwoBlocksIsNamedByItsPath) {
    // Name and Phone each occur in two blocks, so all four columns carry the block's name, while
    // Price occurs in one place and stays plain. The second listing has just the listing agent's
    // name, which gives "Cy||||6".
    const QByteArray agents = "<Listings>"
                              "<Listing><ListAgent><Name>Ann</Name><Phone>1</Phone></ListAgent>"
                              "<SellingAgent><Name>Bob</Name><Phone>2</Phone></SellingAgent>"
                              "<Price>5</Price></Listing>"
                              "<Listing><ListAgent><Name>Cy</Name></ListAgent><Price>6</Price>"
                              "</Listing>"
                              "</Listings>";
    Reading read = ReadListings(agents);
    EXPECT_EQ(read.names, QStringList({"ListAgent/Name", "ListAgent/Phone", "SellingAgent/Name",
                                       "SellingAgent/Phone", "Price"}));
    EXPECT_EQ(read.rows, QStringList({"Ann|1|Bob|2|5", "Cy||||6"}));

    // In the record itself the name stays plain; deeper blocks join their names.
    const QByteArray deeper = "<L><R><Name>Lakeview</Name><Agents><List><Name>Ann</Name></List>"
                              "</Agents><City>X</City></R>"
                              "<R><Agents><List><Name>Bo</Name></List></Agents><City>Y</City></R>"
                              "</L>";
    read = ReadListings(deeper);
    EXPECT_EQ(read.names, QStringList({"Name", "Agents/List/Name", "City"}));
    EXPECT_EQ(read.rows, QStringList({"Lakeview|Ann|X", "|Bo|Y"}));
}

TEST(XmlReader, NamesAreLocalNamesWhateverTheirNamespace) {
    // The prefix and the default namespace are bound to different names, and City carries the
    // prefix while its neighbours do not. Columns and record kinds use the part after the colon
    // alone, so feed:City becomes City.
    const QByteArray feed = "<?xml version=\"1.0\"?>\n"
                            "<feed:Export xmlns:feed=\"urn:feed\" xmlns=\"urn:listing\">\n"
                            "<feed:Header><feed:Created>2024</feed:Created></feed:Header>\n"
                            "<Listing><Address>1 Main</Address><feed:City>X</feed:City>"
                            "<Price>1</Price></Listing>\n"
                            "<Listing><Address>2 Oak</Address><feed:City>Y</feed:City>"
                            "<Price>2</Price></Listing>\n"
                            "</feed:Export>\n";
    EXPECT_EQ(RecordKinds(feed), QStringList{"Listing"});
    const Reading read = ReadListings(feed);
    EXPECT_EQ(read.names, QStringList({"Address", "City", "Price"}));
    EXPECT_EQ(read.rows, QStringList({"1 Main|X|1", "2 Oak|Y|2"}));
}

TEST(XmlReader, TheNamesTheCallerGivesAreTheColumns) {
    // The import window's list gathers names over several files, in its own order.
    const QByteArray feed = "<L><R><ID>1</ID><Price type=\"List\">100</Price>"
                            "<Price type=\"Sold\">95</Price><Photo>a</Photo><Photo>b</Photo></R>"
                            "<R><ID>2</ID><Price type=\"List\">200</Price><Photo>c</Photo></R></L>";
    // The two steps are called apart here, where ReadXml does the whole reading in one call,
    // because the test changes the layout between them.
    const listing::XmlDocument document(feed, "C:\\DATA\\LIST.XML");
    listing::XmlLayout layout = listing::CollectXmlLayout(document);
    EXPECT_EQ(layout.names,
              QStringList({"ID", "Price type=List", "Price type=Sold", "Photo", "Photo (2)"}));
    // The new list reorders the columns, adds Other, which the file does not have, and leaves out
    // Photo. Cells are filled by name: Other stays empty, the values a and c of the dropped Photo
    // disappear without shifting anything, and b still arrives under Photo (2).
    layout.names = QStringList{"Other", "Photo (2)", "Price type=Sold", "ID", "Price type=List"};
    Grid grid;
    listing::ReadXmlRecords(document, layout, grid.cells);
    EXPECT_EQ(Dump(grid.cells), QStringList({"Other|Photo (2)|Price type=Sold|ID|Price type=List",
                                             "|b|95|1|100", "|||2|200"}));
}

// ---- Refusals and lines ----

// A feed whose listings are bare rows under the document element.
QByteArray BareRows(int count, bool withId = false) {
    QByteArray file =
        "<?xml version=\"1.0\"?>\n<!-- one row a listing -->\n<RETS ReplyCode=\"0\">\n"
        "<COUNT Records=\"" +
        QByteArray::number(count) + "\"/>\n<COLUMNS>\tListPrice\tCity\t</COLUMNS>\n";
    for (int row = 1; row <= count; ++row)
        file += (withId ? "<DATA n=\"" + QByteArray::number(row) + "\">" : QByteArray("<DATA>")) +
                "\t" + QByteArray::number(row) + "\tLakeside\t</DATA>\n";
    return file + "</RETS>\n";
}

TEST(XmlReader, RecordsThatCannotBeToldApartAreRefusedAndNothingIsRead) {
    // The limit lies between 255 and 256 equal elements in one record: 256 is refused here and 255
    // is read below. The count is expected with a thousands separator, as in "1,000".
    const struct {
        const char* what;
        QByteArray file;
        const char* count;
    } cases[] = {
        {"a thousand bare rows", BareRows(1000), "1,000"},
        {"bare rows with an id each", BareRows(1000, true), "1,000"},
        {"one row past the most", BareRows(256), "256"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        Grid grid;
        QStringList names;
        const auto refused =
            Refusal([&] { listing::ReadXml(test.file, "C:\\DATA\\LIST.XML", grid.cells, names); });
        EXPECT_EQ(refused.first, vb::ErrNo::InvalidArgument);
        EXPECT_EQ(refused.second,
                  QString("'C:\\DATA\\LIST.XML' cannot be read as listings: the <RETS> element "
                          "that begins at line 3 holds %1 <DATA> elements that nothing tells "
                          "apart, so its listings cannot be told apart.")
                      .arg(test.count));
        // A grid of one row and one empty column dumps as a single empty text. Finding it so shows
        // that the refusal comes before anything is written, and a caller is not left with half a
        // reading.
        EXPECT_EQ(Dump(grid.cells), QStringList{""}) << "the grid stays as it was handed over";
        EXPECT_TRUE(names.isEmpty());
    }
    // As many as a record may hold read as one listing of numbered columns.
    const Reading most = ReadListings(BareRows(255));
    // COUNT and COLUMNS make two columns and the rows 255 more. The first DATA keeps its plain
    // name and numbering starts at (2), so the last is DATA (255). There is one data row, since
    // the document element itself is the record.
    EXPECT_EQ(most.names.size(), 2 + 255);
    EXPECT_EQ(most.names.mid(0, 4), QStringList({"COUNT", "COLUMNS", "DATA", "DATA (2)"}));
    EXPECT_EQ(most.names.last(), "DATA (255)");
    EXPECT_EQ(most.rows.size(), 1);
}

TEST(XmlReader, ElementsNestedDeeperThanAListingFileGoesAreRefused) {
    const auto nested = [](int depth) {
        QByteArray file;
        for (int level = 1; level <= depth; ++level)
            file += "<E" + QByteArray::number(level) + (level < depth ? ">\n" : ">");
        file += "x";
        for (int level = depth; level >= 1; --level)
            file += "</E" + QByteArray::number(level) + ">";
        return file;
    };
    // Both sides of the limit are tried: 64 levels are read and 65 are refused.
    EXPECT_EQ(ReadListings(nested(64)).rows, QStringList{"x"});
    const auto refused = Refusal([&] { ReadXmlRows(nested(65)); });
    EXPECT_EQ(refused.first, vb::ErrNo::InvalidArgument);
    EXPECT_EQ(refused.second, "'C:\\DATA\\LIST.XML' cannot be read as listings: the <E65> element "
                              "at line 65 lies more than 64 elements deep, deeper than a listing "
                              "file goes.");
}

TEST(XmlReader, EachRowKeepsTheLineOfItsRecordsStartTag) {
    const QByteArray feed = "<?xml version=\"1.0\"?>\n"                       // 1
                            "<Listings>\n"                                    // 2
                            "  <Header><Created>2024</Created></Header>\n"    // 3
                            "  <Listing>\n"                                   // 4
                            "    <Address>1 Main</Address>\n"                 // 5
                            "  </Listing>\n"                                  // 6
                            "  <Listing><Address>2 Oak</Address></Listing>\n" // 7
                            "\n"                                              // 8
                            "  <Listing><Address>3 Elm</Address></Listing>"   // 9
                            "<Listing><Address>4 Ash</Address></Listing>\n"   // 9
                            "</Listings>\n";
    EXPECT_EQ(ReadListings(feed).lines, QList<long>({4, 7, 9, 9}));
    // The document element as the one record: its own line.
    EXPECT_EQ(ReadListings("<?xml version=\"1.0\"?>\n\n<Listing>\n<A>1</A>\n</Listing>\n").lines,
              QList<long>{3});
}

TEST(XmlReader, ProgressMovesOnceFromNothingToAllOverTheThreeReadings) {
    // With photos, each listing repeats an element, and telling the two apart takes a further
    // reading of the file. Without them two readings are enough, which the case names below go by.
    const auto feed = [](bool photos) {
        QByteArray file = "<?xml version=\"1.0\"?>\n<Listings>\n";
        for (int row = 0; row < 1500; ++row)
            file += "<Listing><Address>" + QByteArray::number(row) + " Main</Address>" +
                    (photos ? "<Photo>a</Photo><Photo>b</Photo>" : "") + "</Listing>\n";
        return file + "</Listings>\n";
    };
    const struct {
        const char* what;
        QByteArray file;
        // The size in characters, not bytes. The feed is plain ASCII, so its byte count serves,
        // and the UTF-16 case uses the same figure although its bytes are twice as many.
        qint64 characters;
    } cases[] = {
        {"two readings", feed(false), feed(false).size()},
        {"three readings", feed(true), feed(true).size()},
        {"UTF-16 bytes", Utf16LittleEndian(QString::fromLatin1(feed(true))), feed(true).size()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        struct Call {
            qint64 done, total;
            int records;
        };
        std::vector<Call> calls;
        Grid grid;
        QStringList names;
        listing::ReadXml(test.file, "C:\\DATA\\LIST.XML", grid.cells, names,
                         [&](qint64 done, qint64 total, int records) {
                             calls.push_back({done, total, records});
                         });
        // An ASSERT, because calls.front() on an empty vector would be undefined.
        ASSERT_GE(calls.size(), 5u) << "at least every 512 records, and at each reading's end";
        const qint64 total = calls.front().total;
        // The total allows for three readings from the start, even where two turn out to be
        // enough. The margin of 6 leaves room for small differences such as a byte-order mark
        // counted in each reading.
        EXPECT_NEAR(static_cast<double>(total), 3.0 * static_cast<double>(test.characters), 6.0);
        // A progress bar fed by these calls must not jump back, so the total stays fixed and both
        // the position and the record count may stand still but not fall, also where one reading
        // ends and the next begins.
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].total, total) << i;
            EXPECT_LE(calls[i].done, total) << i;
            if (i > 0) {
                EXPECT_GE(calls[i].done, calls[i - 1].done) << i;
                EXPECT_GE(calls[i].records, calls[i - 1].records) << i;
            }
        }
        // The last call has to reach the total exactly, also when the third reading is not needed
        // and its share was never read.
        EXPECT_EQ(calls.back().done, total);
        EXPECT_EQ(calls.back().records, 1500);
        EXPECT_EQ(grid.cells.Rows(), 1501);
    }
}

// ---- A feed as an MLS exports it ----

TEST(XmlReader, ANestedFeedReadsAsAnAppraiserReadsIt) {
    // Street comes last because the second listing is the first to have it: that one gives "4410
    // County Road 12" in place of a street number and name, whose two cells stay empty. The
    // listings that have number and name end in an empty Street cell. The active listing has no
    // sold price, contract date or sale date, and these stay empty too.
    const Reading read = ReadListings(Fixture("nested-feed.xml"));
    EXPECT_EQ(read.names,
              QStringList({"MLSNumber", "Status", "StreetNumber", "StreetName", "City",
                           "StateOrProvince", "PostalCode", "Price type=List", "Price type=Sold",
                           "ListDate", "ContractDate", "SaleDate", "Remarks", "Street"}));
    EXPECT_EQ(read.rows,
              QStringList({
                  "24-1001|Sold|118|Maple Ave|Lakeside|MN|55123|249900|245000|2024-01-08|"
                  "2024-01-22|2024-02-23|Updated kitchen & baths, fenced yard.|",
                  "24-1002|Sold|||Birch Lake|MN|55130|189000|181500|2023-11-15|2024-01-30|"
                  "2024-02-29|Sold \"as is\" <no repairs>; well & septic.|4410 County Road 12",
                  "24-1003|Active|7|Shore Dr|Lakeside|MN|55123|415000||2024-02-26|||"
                  "Lake views from every room.|",
                  "24-1004|Sold|2250|Elm St|Lakeside|MN|55124|299900|302000|2024-01-02|"
                  "2024-01-05|2024-02-09||",
              }));
    // The listings differ in length, so the gaps between their first lines do as well; the numbers
    // come from the start tags and cannot be worked out from the row's position.
    EXPECT_EQ(read.lines, QList<long>({10, 27, 43, 57}));
    EXPECT_EQ(RecordKinds(Fixture("nested-feed.xml")), QStringList{"Listing"});
}

} // namespace
