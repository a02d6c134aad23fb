// Listing exports as MLS systems write them, imported as a user imports them
// (unattended, with the map beside the file, and through the wizard): every
// listing is stored once with the values the file holds, nothing is made up,
// and the summary's counts are true. The comma export quotes every field and
// holds remarks with commas, doubled quotes, a lone inch mark and line
// breaks before the agent and office; the tab export writes a remark that
// begins with a quote and goes on after it; the nested XML feed has a
// namespace prefix, a header block, the address in a block of its own,
// prices told apart by an attribute and two agents' names; the flat one
// declares windows-1252.

#include "import/frmCSVWizard.h"
#include "import/ListingImport.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "support/SqlFile.h"
#include "support/TestDrive.h"

#include <QFile>

using tarnwick::test::DriveTest;
using tarnwick::test::QueryRows;
using vb::DialogScript;

namespace {

// A missing fixture marks the test failed and gives empty bytes. EXPECT is used because ASSERT
// cannot stand in a function that returns a value.
QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(FIXTURES_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The column order here is the cell order of the expected rows below, so a change to one needs the
// same change to the others. Sorting by rowid returns the rows in the order they were inserted,
// which lets a test compare them with the order of the export.
const char* const Stored =
    "SELECT CENTRALKEY, ADDRESS, CITY, ST, ZIP, ORIGLISTPRICE, LASTLISTPRICE, "
    "SELLINGPR, ORIGLISTDATE, CONTRACTDATE, SALEDATE, LISTCANCELDATE "
    "FROM COMPS ORDER BY rowid";

// Each line pairs a column of the export, on the left, with the listing field it fills, on the
// right. The left side has to be spelled as the export's heading spells it.
const char* const CommaMap = "Address <-> Address\r\n"
                             "City <-> City\r\n"
                             "State <-> State\r\n"
                             "Zip <-> Zip\r\n"
                             "Original List Price <-> Original Listing Price\r\n"
                             "List Price <-> Current Listing Price\r\n"
                             "Sold Price <-> Selling Price\r\n"
                             "List Date <-> Original Listing Date\r\n"
                             "Pending Date <-> Contract Date\r\n"
                             "Sold Date <-> Sale Date\r\n"
                             "Withdrawn Date <-> Listing Cancel Date\r\n";

// The address appears twice in each row because CENTRALKEY is expected to equal ADDRESS. A price
// the file leaves out is stored as 0.0 and a missing date as 1900-01-01: 77 Sunset Blvd has no
// sale, so its selling price is 0.0 and its contract, sale and cancel dates are all 1900-01-01.
// The comma in "415 Oak Ave, Unit 4" must stay inside the one cell.
const QStringList CommaListings = {
    "1208 Meadow Lark Ln|1208 Meadow Lark Ln|Springfield|IL|62704|189900.0|184900.0|181000.0|"
    "2024-03-02|2024-04-01|2024-05-03|1900-01-01",
    "77 Sunset Blvd|77 Sunset Blvd|Springfield|IL|62711|249500.0|245000.0|0.0|"
    "2024-11-15|1900-01-01|1900-01-01|1900-01-01",
    "9 Elm Ct|9 Elm Ct|Chatham|IL|62629|159000.0|155000.0|150500.0|"
    "2024-01-10|2024-02-02|2024-03-01|1900-01-01",
    "415 Oak Ave, Unit 4|415 Oak Ave, Unit 4|Springfield|IL|62702-1123|129900.0|129900.0|0.0|"
    "2024-09-20|2024-10-12|1900-01-01|1900-01-01",
    "3120 Lindbergh Blvd|3120 Lindbergh Blvd|Springfield|IL|62704|299000.0|289000.0|0.0|"
    "2024-06-01|1900-01-01|1900-01-01|2024-08-15",
    "602 W Lawrence Ave|602 W Lawrence Ave|Springfield|IL|62704|219000.0|214000.0|210000.0|"
    "2024-02-14|2024-03-09|2024-04-12|1900-01-01",
};

// No line names an original price, a contract date or a cancel date, which is why those three
// cells hold 0.0 and 1900-01-01 in every expected row below.
const char* const TabMap = "Address <-> Address\r\n"
                           "City <-> City\r\n"
                           "ST <-> State\r\n"
                           "Zip <-> Zip\r\n"
                           "List Price <-> Current Listing Price\r\n"
                           "Sale Price <-> Selling Price\r\n"
                           "List Date <-> Original Listing Date\r\n"
                           "Close Date <-> Sale Date\r\n";

// Columns no mapping names keep the table's defaults.
const QStringList TabListings = {
    "12 Elm St|12 Elm St|Springfield|IL|62701|0.0|250000.0|245000.0|2024-01-05|1900-01-01|"
    "2024-02-20|1900-01-01",
    "14 Oak Ave|14 Oak Ave|Springfield|IL|62702|0.0|260000.0|0.0|2024-03-01|1900-01-01|"
    "1900-01-01|1900-01-01",
    "16 Pine Rd|16 Pine Rd|Chatham|IL|62629|0.0|199000.0|195000.0|2024-04-02|1900-01-01|"
    "2024-05-15|1900-01-01",
    "18 Maple Dr|18 Maple Dr|Chatham|IL|62629|0.0|305000.0|299500.0|2024-05-05|1900-01-01|"
    "2024-06-30|1900-01-01",
};

// The left side is the column name the XML reader makes, not the bare tag. The three Price
// elements differ by their type attribute alone, so each is mapped as "Price type=..." and a map
// line with plain "Price" would not tell them apart.
const char* const NestedMap = "UnparsedAddress <-> Address\r\n"
                              "City <-> City\r\n"
                              "StateOrProvince <-> State\r\n"
                              "PostalCode <-> Zip\r\n"
                              "Price type=Original <-> Original Listing Price\r\n"
                              "Price type=List <-> Current Listing Price\r\n"
                              "Price type=Close <-> Selling Price\r\n"
                              "ListingContractDate <-> Original Listing Date\r\n"
                              "PurchaseContractDate <-> Contract Date\r\n"
                              "CloseDate <-> Sale Date\r\n"
                              "WithdrawnDate <-> Listing Cancel Date\r\n";

// These rows equal the first, second and fifth of CommaListings, so the same listing must be
// stored alike whether it comes from the comma export or from the nested feed.
const QStringList NestedListings = {
    "1208 Meadow Lark Ln|1208 Meadow Lark Ln|Springfield|IL|62704|189900.0|184900.0|181000.0|"
    "2024-03-02|2024-04-01|2024-05-03|1900-01-01",
    "77 Sunset Blvd|77 Sunset Blvd|Springfield|IL|62711|249500.0|245000.0|0.0|"
    "2024-11-15|1900-01-01|1900-01-01|1900-01-01",
    "3120 Lindbergh Blvd|3120 Lindbergh Blvd|Springfield|IL|62704|299000.0|289000.0|0.0|"
    "2024-06-01|1900-01-01|1900-01-01|2024-08-15",
};

const char* const FlatMap = "Address <-> Address\r\n"
                            "City <-> City\r\n"
                            "State <-> State\r\n"
                            "Zip <-> Zip\r\n"
                            "ListPrice <-> Current Listing Price\r\n"
                            "SoldPrice <-> Selling Price\r\n"
                            "ListDate <-> Original Listing Date\r\n"
                            "SoldDate <-> Sale Date\r\n";

// Both houses are in CommaListings too, but this map names no original price or contract date, so
// 9 Elm Ct has 0.0 here instead of 159000.0 and 1900-01-01 instead of 2024-02-02.
const QStringList FlatListings = {
    "9 Elm Ct|9 Elm Ct|Chatham|IL|62629|0.0|155000.0|150500.0|2024-01-10|1900-01-01|2024-03-01|"
    "1900-01-01",
    "602 W Lawrence Ave|602 W Lawrence Ave|Springfield|IL|62704|0.0|214000.0|210000.0|2024-02-14|"
    "1900-01-01|2024-04-12|1900-01-01",
};

// Each test starts from its own fresh copy of the template as LISTINGS.mdb. Import prepares the
// files and the job, RunListingImport carries it out, and StoredListings reads the database
// directly, so the check does not depend on what the wizard displays.
class RealisticExportsTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // QFile::copy does not create directories, so writing this placeholder first brings the
        // data folder into being for the copy below.
        WriteFile("KVT/DATA/.keep", "");
        ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, Host("KVT/DATA/LISTINGS.mdb")));
    }

    // Puts the export and its map on the test drive and describes the job without running it, so a
    // test can still set up the wizard and its answers. The files are written through the drive's
    // relative paths, while the job names them in their Windows form.
    ListingImport Import(const char* fixture, const QString& name, const char* map) {
        WriteFile("IMPORTS/" + name, Fixture(fixture));
        // Takes the part before the first dot, so EXPORT.CSV gets EXPORT.MAP beside it.
        const QString mapName = name.section('.', 0, 0) + ".MAP";
        WriteFile("IMPORTS/" + mapName, map);
        ListingImport import;
        import.source = "C:\\IMPORTS\\" + name;
        import.sourceFileDate = QDate(2024, 12, 1);
        import.destination = "C:\\KVT\\DATA\\LISTINGS.mdb";
        import.mapFile = "C:\\IMPORTS\\" + mapName;
        import.dataFolder = "C:\\KVT\\DATA";
        return import;
    }

    QStringList StoredListings() const { return QueryRows(Host("KVT/DATA/LISTINGS.mdb"), Stored); }
};

} // namespace

TEST_F(RealisticExportsTest, AQuotedCommaExportWithRemarksOverSeveralLinesStoresEachListingOnce) {
    // Set on the wizard before the import starts. The same form is looked up again afterwards to
    // inspect its grid.
    vb::Forms::Get<frmCSVWizard>().ShowDetailedMapping = false;
    // The answer has to be in place before the import runs, because the summary box comes up
    // during RunListingImport. The text carries the row count, so a listing split at a line break
    // or lost would not match.
    DialogScript::Answer(vb::vbOK, "6 rows were read from 'C:\\IMPORTS\\EXPORT.CSV': all were "
                                   "imported into 'C:\\KVT\\DATA\\LISTINGS.mdb'.");
    ASSERT_TRUE(RunListingImport(Import("mls-export-24-columns.csv", "EXPORT.CSV", CommaMap)));
    EXPECT_EQ(StoredListings(), CommaListings) << StoredListings().join('\n').toStdString();

    // The grid shows the remarks whole, line breaks and quotes as the file means them.
    const frmCSVWizard& wizard = *vb::Forms::Find<frmCSVWizard>();
    const vb::TextGrid& grid = wizard.DataGridView1->Cells();
    // Six listings under one heading row make 7 rows. With 25 columns the last index is 24, where
    // the office stands behind the remarks at 22 and the agent at 23.
    ASSERT_EQ(grid.Rows(), 7);
    EXPECT_EQ(grid.Cols(), 25);
    EXPECT_EQ(grid.Text(1, 22), "Updated kitchen, 36\" range, new roof");
    EXPECT_EQ(grid.Text(2, 22), "Charming two story.\nShowings after 5 pm, call first.");
    EXPECT_EQ(grid.Text(2, 23), "Jo \"JJ\" Smith");
    EXPECT_EQ(grid.Text(3, 22),
              "Sold \"as is\". Roof 2019, furnace 2021;\nseller to leave the 65\" TV.");
    EXPECT_EQ(grid.Text(6, 22), "Bay window 12\" deep\nin the living room, original oak floors");
    EXPECT_EQ(grid.Text(6, 24), "Keller Brothers");
    const QList<long> lines = {2, 3, 5, 7, 8, 11};
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(grid.RowData(row), lines[row - 1]) << "row " << row;
}

TEST_F(RealisticExportsTest, ATabExportWithAFieldThatGoesOnAfterItsQuotesKeepsEveryColumn) {
    vb::Forms::Get<frmCSVWizard>().ShowDetailedMapping = false;
    DialogScript::Answer(vb::vbOK, "4 rows were read from 'C:\\IMPORTS\\EXPORT.TXT': all were "
                                   "imported");
    ASSERT_TRUE(RunListingImport(Import("mls-export-tab.txt", "EXPORT.TXT", TabMap)));
    EXPECT_EQ(StoredListings(), TabListings) << StoredListings().join('\n').toStdString();
    const vb::TextGrid& grid = vb::Forms::Find<frmCSVWizard>()->DataGridView1->Cells();
    // The remark opens with a quote but its text continues past the closing one, so the quotes
    // belong to the value and stay. Dropping them, or reading on to a later quote, would change
    // this cell or shift the columns after it.
    EXPECT_EQ(grid.Text(1, 6), "\"As is\" sale");
    EXPECT_EQ(grid.Text(3, 6), "Motivated seller");
}

TEST_F(RealisticExportsTest, TheWizardLoadsTheSameListingsWithTheMapLoadedByItsButton) {
    frmCSVWizard& wizard = vb::Forms::Get<frmCSVWizard>();
    wizard.ShowDetailedMapping = true;
    // Registered before the import, which brings the form up. The map is loaded before Load DB is
    // pressed, since the loading needs the columns already paired with fields. The stored rows
    // must then equal those of the unattended import.
    DialogScript::DriveForm("frmCSVWizard", [](QWidget& form) {
        auto& shown = static_cast<frmCSVWizard&>(form);
        shown.btnLoadMappings->click();
        shown.btnLoadDB->click();
    });
    DialogScript::Answer(vb::vbOK, "6 rows were read");
    ASSERT_TRUE(RunListingImport(Import("mls-export-24-columns.csv", "EXPORT.CSV", CommaMap)));
    EXPECT_EQ(StoredListings(), CommaListings) << StoredListings().join('\n').toStdString();
    EXPECT_FALSE(wizard.isVisible()) << "the simple view closes after Load DB";
}

TEST_F(RealisticExportsTest, ANestedXmlFeedStoresEachListingWithItsPricesAndDates) {
    vb::Forms::Get<frmCSVWizard>().ShowDetailedMapping = false;
    DialogScript::Answer(vb::vbOK, "3 rows were read from 'C:\\IMPORTS\\FEED.XML': all were "
                                   "imported");
    ASSERT_TRUE(RunListingImport(Import("mls-feed-nested.xml", "FEED.XML", NestedMap)));
    EXPECT_EQ(StoredListings(), NestedListings) << StoredListings().join('\n').toStdString();
    // Nothing of the header, the two agents told apart by their blocks.
    const frmCSVWizard& wizard = *vb::Forms::Find<frmCSVWizard>();
    // The heading row is gathered first, so that one list serves both checks and can be printed
    // whole when the second fails.
    QStringList names;
    for (int col = 0; col < wizard.DataGridView1->Cols(); ++col)
        names << wizard.DataGridView1->TextMatrix(0, col);
    EXPECT_FALSE(names.contains("Board"));
    EXPECT_TRUE(names.contains("ListAgent/Name") && names.contains("BuyerAgent/Name"))
        << names.join(", ").toStdString();
    EXPECT_EQ(wizard.DataGridView1->RowData(1), 9);
}

TEST_F(RealisticExportsTest, AFlatXmlFeedInWindows1252StoresEachListing) {
    vb::Forms::Get<frmCSVWizard>().ShowDetailedMapping = false;
    DialogScript::Answer(vb::vbOK, "2 rows were read from 'C:\\IMPORTS\\FLAT.XML': all were "
                                   "imported");
    ASSERT_TRUE(RunListingImport(Import("mls-feed-flat.xml", "FLAT.XML", FlatMap)));
    EXPECT_EQ(StoredListings(), FlatListings) << StoredListings().join('\n').toStdString();
}
