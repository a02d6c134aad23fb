// The destination field table, the mapping lines and how they feed the table.

#include "import/FieldMapping.h"

#include <gtest/gtest.h>

// Texts in failures as texts.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using listing::FieldType;

// The table is filled over whatever it already holds: name, field and type are set for rows 1 to
// 13, while a source chosen earlier stays.
TEST(FieldMapping, TheThirteenDestinationsAreSetAndTheirSourcesKept) {
    listing::MasterFields fields;
    // Row 8 gets its source before the call, so the check after the loop can tell a call that
    // keeps sources from one that clears them.
    fields[8].source = QStringLiteral("Sold On");
    listing::InitMasterFields(fields);

    const struct {
        const char* displayName;
        const char* field;
        FieldType type;
    } expected[] = {
        {"Address", "CENTRALKEY", FieldType::Text},
        {"Original Listing Date", "ORIGLISTDATE", FieldType::Date},
        {"Original Listing Price", "ORIGLISTPRICE", FieldType::Number},
        {"Current Listing Date", "LASTLISTDATE", FieldType::Date},
        {"Current Listing Price", "LASTLISTPRICE", FieldType::Number},
        {"Contract Date", "CONTRACTDATE", FieldType::Date},
        {"Listing Cancel Date", "LISTCANCELDATE", FieldType::Date},
        {"Sale Date", "SALEDATE", FieldType::Date},
        {"Selling Price", "SELLINGPR", FieldType::Number},
        {"City", "CITY", FieldType::Text},
        {"State", "ST", FieldType::Text},
        {"Zip", "ZIP", FieldType::Text},
        {"Days On Market", "DAYSONMARKET", FieldType::Number},
    };
    // The table counts from 1 and the expected list from 0, so row 8 is compared with expected[7],
    // the Sale Date.
    for (int row = 1; row <= 13; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(fields[row].displayName, QLatin1String(expected[row - 1].displayName));
        EXPECT_EQ(fields[row].field, QLatin1String(expected[row - 1].field));
        EXPECT_EQ(fields[row].type, expected[row - 1].type);
    }
    EXPECT_EQ(fields[8].source, QStringLiteral("Sold On"));
    // Row 0 and the rows past 13 exist but carry no name; 255 must be a valid index of the table.
    for (const int empty : {0, 14, 255})
        EXPECT_TRUE(fields[empty].displayName.isEmpty() && fields[empty].field.isEmpty());
}

// The split drops one character on each side of the arrow without looking at it. That undoes the
// spaces MappingLine puts there, but a line written without them loses letters: "Zip<->Zip" gives
// "Zi" and "ip". Further spaces stay part of the names.
TEST(FieldMapping, ALineIsSplitAtItsFirstArrowLessOneCharacterEachSide) {
    EXPECT_EQ(listing::MappingLine("Price Sold", "Selling Price"), "Price Sold <-> Selling Price");
    const struct {
        const char* line;
        const char* source;
        const char* destination;
    } cases[] = {
        {"Price Sold <-> Selling Price", "Price Sold", "Selling Price"},
        {"A <-> B <-> C", "A", "B <-> C"}, // the first arrow
        {"Tab\t<->\tCity", "Tab", "City"}, // whatever character stands beside it
        {"Zip<->Zip", "Zi", "ip"},         // ... even one of the names
        {" <-> Address", "", "Address"},   // an empty source name
        {"Price  <->  Selling Price", "Price ", " Selling Price"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QString source, destination;
        EXPECT_TRUE(listing::SplitMappingLine(c.line, source, destination));
        EXPECT_EQ(source, QString::fromUtf8(c.source));
        EXPECT_EQ(destination, QString::fromUtf8(c.destination));
    }
    // Both outputs start filled, so the check shows that a line without an arrow empties them and
    // does not leave the old names behind.
    QString source = "old", destination = "old";
    EXPECT_FALSE(listing::SplitMappingLine("Price Sold - Selling Price", source, destination));
    EXPECT_TRUE(source.isEmpty() && destination.isEmpty());
}

// The name is looked for anywhere in a line, on both sides of the arrow. "City" therefore counts
// as mapped by "CityCode <-> Zip", although that line feeds the Zip row.
TEST(FieldMapping, IsMappedIsACaseSensitiveSubstringTest) {
    const QStringList lines = {"CityCode <-> Zip", "Price Sold <-> Selling Price"};
    EXPECT_TRUE(listing::IsMapped(lines, "City")); // inside a source name
    EXPECT_TRUE(listing::IsMapped(lines, "Selling Price"));
    EXPECT_FALSE(listing::IsMapped(lines, "city"));
    EXPECT_FALSE(listing::IsMapped(lines, "Sale Date"));
    EXPECT_FALSE(listing::IsMapped({}, "City"));
}

// RowsNamed answers for the whole table at once what IsMapped answers for one name. The two are
// compared row by row, so a change to the matching in one must be made in the other.
TEST(FieldMapping, TheRowsNamedAreThoseWhoseNameSomeLineContains) {
    listing::MasterFields fields;
    listing::InitMasterFields(fields);
    // The cases cover no lines at all, repeated lines, a name inside a longer word, and a name in
    // the wrong case: "city <-> city" must not name the City row.
    const QStringList cases[] = {
        {},
        {"CityCode <-> Zip", "Price Sold <-> Selling Price"},
        {"Sold <-> Sale Date", "Sold <-> Sale Date", "Sold <-> Sale Date", "ZIP <-> Zip"},
        {"Street <-> Address", "State <-> State", "Street <-> Address", "city <-> city"},
    };
    for (const QStringList& lines : cases) {
        SCOPED_TRACE(lines.join(" | ").toStdString());
        const listing::NamedRows named = listing::RowsNamed(lines, fields);
        for (int row = 1; row <= 13; ++row)
            EXPECT_EQ(named[row], listing::IsMapped(lines, fields[row].displayName)) << row;
    }
}

// Here the destination must equal the row's name whole and in the same case, unlike the substring
// test of IsMapped.
TEST(FieldMapping, LinesFeedTheRowsNamedExactlyAndALaterLineWins) {
    listing::MasterFields fields;
    listing::InitMasterFields(fields);
    fields[10].source = QStringLiteral("Town"); // from an earlier mapping
    // The line without an arrow is passed over and does not stop the rest: "Street" after it still
    // reaches row 1. Row 9 takes "List Price" first and then "Sold Price".
    listing::ApplyMappings({"List Price <-> Selling Price", "Postal <-> zip", "no arrow here",
                            "Sold Price <-> Selling Price", "Street <-> Address"},
                           fields);
    EXPECT_EQ(fields[9].source, "Sold Price");
    EXPECT_EQ(fields[1].source, "Street");
    EXPECT_EQ(fields[12].source, "");     // "zip" names no row
    EXPECT_EQ(fields[10].source, "Town"); // not named again: kept

    // A line repeated, next to itself or after another, maps as it did once.
    listing::ApplyMappings({"Sold Price <-> Selling Price", "List Price <-> Selling Price",
                            "List Price <-> Selling Price", "Sold Price <-> Selling Price",
                            "Zip <-> Zip", "Zip <-> Zip"},
                           fields);
    // Row 9 was given Sold, List, List and Sold in turn. Skipping a line because it was seen
    // before, and not only because it repeats its neighbour, would leave "List Price" here.
    EXPECT_EQ(fields[9].source, "Sold Price");
    EXPECT_EQ(fields[12].source, "Zip");
}

} // namespace
