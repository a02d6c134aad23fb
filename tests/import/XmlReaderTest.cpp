// The XML listing file reader: which element is a record, the fields of a
// record (nested blocks, attributes), encodings, and the refusals.

#include "ReaderTestGrid.h"
#include "import/ListingReaders.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

using namespace readertest;

QStringList ReadXmlRows(const QByteArray& bytes, QStringList* names = nullptr) {
    Grid grid;
    QStringList read;
    listing::ReadXml(bytes, "C:\\DATA\\LIST.XML", grid.cells, read);
    if (names) *names = read;
    return Dump(grid.cells);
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
