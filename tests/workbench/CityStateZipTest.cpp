// The two text helpers of the older-layout conversion: a combined
// "City, ST ZIP" text split into its parts, and the five-digit ZIP at the
// start of a text.

#include "platform/Form.h"
#include "support/OpeningScreen.h"
#include "support/TestDrive.h"
#include "workbench/frmMain.h"

#include <QCoreApplication>

using tarnwick::test::DriveTest;

namespace {

class CityStateZipTest : public DriveTest {};

// ReturnProperZip is checked as a number padded back to five digits, not as plain text. "1234A"
// yields 1234 and comes back as "01234", and the blanks in " 1 23" drop out to give 123, so
// "00123". Fewer than five characters, a value of zero or no leading digits give an empty text.
TEST_F(CityStateZipTest, ReturnProperZipReadsTheFirstFiveCharactersAsANumber) {
    tarnwick::test::CloseOpeningScreen();
    frmMain& main = vb::Forms::Get<frmMain>();
    struct Case {
        const char* text;
        const char* zip;
    };
    for (const Case& c : {
             Case{"02134", "02134"},
             Case{"2134", ""},
             Case{"00000-1111", ""},
             Case{"1234A", "01234"},
             Case{"62701-3333", "62701"},
             Case{" 1 23", "00123"},
             Case{"ABCDE", ""},
         })
        EXPECT_EQ(main.ReturnProperZip(c.text), c.zip) << c.text;
}

// The comma decides whether anything is split: "Springfield IL 62701" has none and leaves all
// three parts empty. A state survives only as a known two-letter code, so "XX" and "Illinois" come
// back empty, while "I.L." loses its dots and "il" keeps its case. A ZIP directly after the comma
// is still found.
TEST_F(CityStateZipTest, GetFullCityStateZipSplitsAtCommasAndBlanks) {
    tarnwick::test::CloseOpeningScreen();
    frmMain& main = vb::Forms::Get<frmMain>();
    struct Case {
        const char* text;
        const char* city;
        const char* state;
        const char* zip;
    };
    for (const Case& c : {
             Case{"Springfield, IL 62701-3333", "Springfield", "IL", "62701"},
             Case{"Springfield, XX 62701", "Springfield", "", "62701"},
             Case{"Springfield, I.L., 62701", "Springfield", "IL", "62701"},
             Case{"  Springfield ,  il  62701 ", "Springfield", "il", "62701"},
             Case{"Springfield, IL", "Springfield", "IL", ""},
             Case{"Springfield, 62701", "Springfield", "", "62701"},
             Case{"Springfield, 62701-3333", "Springfield", "", "62701"},
             Case{"Springfield, Illinois", "Springfield", "", ""},
             Case{"Springfield IL 62701", "", "", ""},
             Case{"", "", "", ""},
         }) {
        // Seeding with "old" makes a helper that leaves an output untouched fail the cases that
        // expect an empty part.
        QString city = "old", state = "old", zip = "old"; // the outputs start empty
        main.GetFULLCityStateZIP(c.text, city, state, zip);
        EXPECT_EQ(city, c.city) << c.text;
        EXPECT_EQ(state, c.state) << c.text;
        EXPECT_EQ(zip, c.zip) << c.text;
    }
}

} // namespace
