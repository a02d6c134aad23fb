// The import's database writer on a new Ledgerly made from the template: the
// log line for line, the values stored (the date rules as one table), the
// Days On Market date, the emptied list-cancel date, which column feeds which
// field, refused rows and the summary, and a destination that fails.

#include "import/ListingWriter.h"
#include "platform/Database.h"
#include "platform/LineListBox.h"
#include "platform/Replacement.h"
#include "platform/TextGrid.h"
#include "support/PageLimit.h"
#include "support/TestDrive.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include <functional>
#include <initializer_list>
#include <memory>

// Texts in failures as texts.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using tarnwick::test::PageLimit;

namespace {

using listing::LoadSummary;

// The destination as the writer is given it. It is the same file that SetUp and Stored reach as
// Host("KVT/DATA/NEW.MDB"), so the two spellings must change together.
constexpr const char* Destination = "C:\\KVT\\DATA\\NEW.MDB";
constexpr const char* SourcePath = "C:\\MLS\\LISTINGS.CSV";

// A test fills grid_ with Source, runs Load, and then compares three results: the returned
// summary, the rows read back from the file by Stored, and the text in log_. The database, the
// fields and the log live as long as the test, so a second Load in the same test meets the rows
// and log lines the first one left.
class ListingWriterTest : public tarnwick::test::DriveTest {
protected:
    // The base SetUp runs first, since the folder and the copy below are made at paths that Host
    // gives. QFile::copy does not overwrite, so it fails if NEW.MDB already exists. A failed
    // ASSERT here keeps the test body from running on a destination that was not prepared.
    void SetUp() override {
        DriveTest::SetUp();
        QDir().mkpath(Host("KVT/DATA"));
        ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, Host("KVT/DATA/NEW.MDB")));
        listing::InitMasterFields(fields_);
    }

    // The source grid as the delimited reader leaves it: row 0 the header,
    // column 0 empty, the given fields from column 1 on.
    void Source(std::initializer_list<QStringList> rows) {
        grid_.SetRows(static_cast<int>(rows.size()));
        // Counts the empty column 0 as well: a header of five fields needs six columns. The widest
        // row decides, so a row longer than the header still fits.
        int cols = 1;
        for (const QStringList& row : rows)
            cols = std::max(cols, static_cast<int>(row.size()) + 1);
        grid_.SetCols(cols);
        int r = 0;
        for (const QStringList& row : rows) {
            for (int c = 0; c < row.size(); ++c)
                grid_.SetText(r, c + 1, row[c]);
            ++r;
        }
    }

    // Runs one import the way the tests need it: the lines are applied to fields_ first, and the
    // request then carries both the fields and the same lines. fields_ is not initialised again
    // between loads. The mapping lines may name the fields in any order, and newLedgerly stays
    // null except where a load replaces a whole file.
    LoadSummary Load(const QStringList& mappingLines, const QString& destination = Destination,
                     vb::Replacement* newLedgerly = nullptr) {
        listing::ApplyMappings(mappingLines, fields_);
        listing::LoadRequest request;
        request.grid = &grid_;
        request.fields = &fields_;
        request.mappingLines = mappingLines;
        request.destination = destination;
        request.newLedgerly = newLedgerly;
        // The fixed date that stands in for a missing sale date when the listing date is counted
        // back. With 30 days on market and no sale, 4/15/2009 gives 3/16/2009.
        request.sourceFileDate = QDate(2009, 4, 15);
        // Emptied for each load, so rowsSeen_ holds only the rows of the latest one, while log_
        // goes on growing.
        rowsSeen_.clear();
        return listing::WriteListings(request, log_, [this](int row) {
            // The row is noted before duringRow_ runs, so whatever a test does in its hook, the
            // row it was called for is already counted.
            rowsSeen_ << row;
            if (duringRow_) duringRow_(row);
        });
    }

    // The stored listings in the order written, their columns joined by "|".
    QStringList Stored(const char* columns) const {
        // Reads the file through its own SQLite connection and not through the program's database
        // class, so a row shows up only once it has been committed. The columns go into the SELECT
        // as written, and a REAL comes back as SQLite's text for it, 150000.0 for 150000.
        QStringList rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(Host("KVT/DATA/NEW.MDB").toUtf8().constData(), &db,
                                  SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* select = nullptr;
        const QByteArray sql = QByteArray("SELECT ") + columns + " FROM COMPS ORDER BY rowid";
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        // If the statement could not be prepared, select is still null: the failure has been
        // reported above and the loop is passed over, giving an empty list.
        while (select && sqlite3_step(select) == SQLITE_ROW) {
            QStringList cells;
            // A Null becomes the word NULL so that it differs from an empty text, which leaves
            // nothing between the bars. The type is asked before the text, because SQLite leaves
            // the type undefined once reading the text has converted the value.
            for (int c = 0; c < sqlite3_column_count(select); ++c)
                cells << (sqlite3_column_type(select, c) == SQLITE_NULL
                              ? QStringLiteral("NULL")
                              : QString::fromUtf8(
                                    reinterpret_cast<const char*>(sqlite3_column_text(select, c))));
            rows << cells.join(QLatin1Char('|'));
        }
        // The statement has to go before the connection: sqlite3_close refuses to close while a
        // statement is still open, and the file would stay in use for the rest of the test.
        sqlite3_finalize(select);
        sqlite3_close(db);
        return rows;
    }

    QStringList LogLines(qsizetype from = 0) const {
        QStringList lines;
        for (qsizetype i = from; i < log_.LineCount(); ++i)
            lines << log_.Line(i);
        return lines;
    }

    // The request holds plain pointers to the grid and the fields, so both are members that
    // outlive every call of Load.
    vb::TextGrid grid_;
    listing::MasterFields fields_;
    // Collects the lines of all loads of a test. A test that counts lines after a second load has
    // to allow for the first.
    listing::LoadLog log_;
    QList<int> rowsSeen_;
    std::function<void(int row)> duringRow_; // what the window does while it pumps events
};

// Turns each refusal into "row address: reason". An empty address leaves its blank, as in "2 : it
// has no address". Address and reason are filled in by one arg call, so a percent sign followed by
// a digit in an address is not taken for a placeholder.
QStringList Reasons(const LoadSummary& summary) {
    QStringList reasons;
    for (const listing::RefusedRow& refused : summary.refused)
        reasons
            << QStringLiteral("%1 %2: %3").arg(refused.row).arg(refused.address, refused.reason);
    return reasons;
}

// ---- The log ----

TEST_F(ListingWriterTest, TheLogReadsLineForLineAsEachRowIsBuiltAndWritten) {
    // Row 1 is sold and row 2 is not, with the same days and cancel columns mapped, so the two
    // blocks show both outcomes. Row 2 also repeats the address in capitals and has a price
    // without digits, so it is refused.
    Source({{"Street", "Sold", "Price", "DOM", "Cancel"},
            {" 12 Elm St ", "03/31/2009", "$150,000.00", "30", "2/1/2009"},
            {"12 ELM ST", "", "N/A", " ", "2/1/2009"}});
    const LoadSummary summary =
        Load({"Cancel <-> Listing Cancel Date", "DOM <-> Days On Market", "Price <-> Selling Price",
              "Sold <-> Sale Date", "Street <-> Address"});

    // The same for both rows, because the columns depend on the mapping and not on the cells. They
    // do not follow the order of the mapping lines. Address gives two columns, CENTRALKEY and
    // ADDRESS, and Days On Market brings ORIGLISTDATE with it although no line maps that date.
    const QStringList statement = {"",
                                   "INSERT INTO COMPS",
                                   "(",
                                   "CENTRALKEY,",
                                   "ADDRESS,",
                                   "SALEDATE,",
                                   "SELLINGPR,",
                                   "DAYSONMARKET,",
                                   "ORIGLISTDATE,",
                                   "LISTCANCELDATE",
                                   ") ",
                                   "VALUES",
                                   "("};
    // The "loaded with" lines show the cell untouched, blanks and dollar sign included. There is
    // one for each mapped field, so ADDRESS and ORIGLISTDATE, which are filled from another
    // field's cell, have none.
    QStringList expected = {"",
                            "Row  1",
                            "",
                            "CENTRALKEY loaded with  12 Elm St ",
                            "SALEDATE loaded with 03/31/2009",
                            "SELLINGPR loaded with $150,000.00",
                            "DAYSONMARKET loaded with 30",
                            "LISTCANCELDATE loaded with 2/1/2009"};
    // The values follow the order of the column names. The listing date is the sale date less the
    // days: 03/31/2009 less 30 is 03/01/2009. Because the row has a sale date, its cancel date of
    // 2/1/2009 is replaced by the empty date. The last value carries no comma.
    expected << statement
             << QStringList{"\"12 Elm St\",",
                            "\"12 Elm St\",",
                            "\"03/31/2009\",",
                            "150000.00,",
                            "30,",
                            "\"03/01/2009\",",
                            "\"1/1/1900 00:00:00\"",
                            ")",
                            "Record Written"};
    expected << QStringList{"",
                            "Row  2",
                            "",
                            "CENTRALKEY loaded with 12 ELM ST",
                            "SALEDATE loaded with ",
                            "SELLINGPR loaded with N/A",
                            "DAYSONMARKET loaded with  ",
                            "LISTCANCELDATE loaded with 2/1/2009"};
    // Here the empty sale date becomes 1/1/1900, the price "N/A" leaves nothing before its comma,
    // and the blank days become 0. With no sale to count from, the listing date is the source
    // file's 04/15/2009, and the cancel date stays.
    expected << statement
             << QStringList{"\"12 ELM ST\",",
                            "\"12 ELM ST\",",
                            "\"1/1/1900\",",
                            ",",
                            "0,",
                            "\"04/15/2009\",",
                            "\"2/1/2009\"",
                            ")",
                            "Record NOT Written"};
    // The whole log is compared at once, so an added, missing or moved line fails as well as a
    // changed one.
    EXPECT_EQ(LogLines(), expected);

    // The callback is given data rows, counted from 1. The header is neither reported nor counted
    // in rowsRead.
    EXPECT_EQ(rowsSeen_, QList<int>({1, 2}));
    EXPECT_EQ(summary.rowsRead, 2);
    EXPECT_EQ(summary.imported, 1);
    EXPECT_EQ(Stored("CENTRALKEY, ADDRESS, SALEDATE, SELLINGPR, DAYSONMARKET, ORIGLISTDATE, "
                     "LISTCANCELDATE"),
              QStringList{"12 Elm St|12 Elm St|2009-03-31|150000.0|30|2009-03-01|1900-01-01"});
}

TEST_F(ListingWriterTest, EachLoadAddsItsBlockToTheLogUntilItIsCleared) {
    Source({{"Street"}, {"1 A St"}});
    Load({"Street <-> Address"});
    const qsizetype oneRow = log_.LineCount();
    // A block has 11 lines that do not depend on the mapping, one "loaded with" line for the
    // mapped field, and two columns that each appear once as a name and once as a value: 11 + 1 +
    // 4 = 16.
    EXPECT_EQ(oneRow, 11 + 1 + 2 * 2);

    Source({{"Street"}});
    Load({"Street <-> Address"}); // a source without rows logs nothing
    EXPECT_EQ(log_.LineCount(), oneRow);

    // A different street from the first load, because both loads write to the same file and a
    // repeated address would end in "Record NOT Written". The letters outside ASCII show that the
    // text reaches the log unchanged.
    Source({{"Street"}, {QStringLiteral("2 Bäckerstraße")}});
    Load({"Street <-> Address"});
    EXPECT_EQ(log_.LineCount(), 2 * oneRow);
    // Row numbers start again with each load. The block opens with an empty line at index oneRow,
    // so its "Row  1" is one further on and its loaded line three further on.
    EXPECT_EQ(log_.Line(oneRow + 1), "Row  1");
    EXPECT_EQ(log_.Line(oneRow + 3), QStringLiteral("CENTRALKEY loaded with 2 Bäckerstraße"));
    EXPECT_EQ(log_.Line(3), "CENTRALKEY loaded with 1 A St"); // the first load's lines stay
    EXPECT_EQ(log_.Line(2 * oneRow - 1), "Record Written");

    log_.Clear();
    EXPECT_EQ(log_.LineCount(), 0);

    // "Clear" pressed while a load runs: the load goes on logging from its next row.
    Source({{"Street"}, {"3 C St"}, {"4 D St"}, {"5 E St"}});
    // The callback for a row comes before that row's lines are logged. Clearing at row 3 therefore
    // removes the blocks of rows 1 and 2 and leaves the 16 lines of row 3 complete, beginning
    // again at index 0.
    duringRow_ = [this](int row) {
        if (row == 3) log_.Clear();
    };
    Load({"Street <-> Address"});
    EXPECT_EQ(log_.LineCount(), oneRow);
    EXPECT_EQ(log_.Line(1), "Row  3");
    EXPECT_EQ(log_.Line(3), "CENTRALKEY loaded with 5 E St");
}

TEST_F(ListingWriterTest, AListShowsTheLogAsItGrows) {
    // The log is shared between the box and this test, so WriteListings is called directly: Load
    // would write to log_, which the box does not show.
    auto log = std::make_shared<listing::LoadLog>();
    vb::LineListBox box(nullptr, QStringLiteral("ListBox1"));
    box.AddItem(QStringLiteral("before"));
    box.AddLines(log);
    Source({{"Street"}, {"1 A St"}, {"2 B St"}});
    listing::ApplyMappings({"Street <-> Address"}, fields_);
    listing::LoadRequest request;
    request.grid = &grid_;
    request.fields = &fields_;
    request.mappingLines = {"Street <-> Address"};
    request.destination = Destination;
    QList<qsizetype> shown;
    // Refreshing in the callback shows the list as it stands in the middle of a load. At row 1
    // nothing is logged and only "before" is there. At row 2 the first of two equal blocks has
    // been added, which makes 1 + 16 = 17 items.
    listing::WriteListings(request, *log, [&](int) {
        box.Refresh();
        shown << box.ListCount();
    });
    box.Refresh();
    EXPECT_EQ(shown, QList<qsizetype>({1, 1 + log->LineCount() / 2}));
    EXPECT_EQ(box.ListCount(), 1 + log->LineCount());
    // Item 0 is "before" and item 1 the empty line that opens the block, so the row heading is
    // item 2: the log's lines come after the items already in the box.
    EXPECT_EQ(box.List(2), "Row  1");
    EXPECT_EQ(box.List(box.ListCount() - 1), "Record Written");
}

// ---- Values ----

TEST_F(ListingWriterTest, DateValuesAreReadAsDatesAndOnlyDigitsAloneAreReadAsMonthDayYear) {
    // A case is one data row, and its place in the table gives its row number. A case can be added
    // anywhere without changing the loops below, which work out the expected rows from the table.
    const struct {
        const char* cell;
        const char* stored; // nullptr: the row is refused
    } cases[] = {
        {"01312009", "2009-01-31"}, // MMDDYYYY
        {"013109", "2009-01-31"},   // MMDDYY
        {"1/31/2009", "2009-01-31"},
        {"2009-01-31", "2009-01-31"},
        {"January 31, 2009", "2009-01-31"},
        {" 3/1/2009 ", "2009-03-01"},
        {"", "1900-01-01"},
        {"   ", "1900-01-01"},
        {"20090131", nullptr}, // not a month, day and year: read as it stands, and refused
        {"02302009", nullptr}, // no February 30th
        {"0131200", nullptr},
        {"31/01/2009", nullptr},
        {"soon", nullptr},
    };
    // One row more than there are cases, for the header, and three columns: the empty one, the
    // street and the date.
    grid_.SetRows(1 + static_cast<int>(std::size(cases)));
    grid_.SetCols(3);
    grid_.SetText(0, 1, QStringLiteral("Street"));
    grid_.SetText(0, 2, QStringLiteral("Sold"));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        // The number makes each address different, so a row can be refused only for its date and
        // not for a repeated key.
        grid_.SetText(i + 1, 1, QStringLiteral("%1 Oak St").arg(i + 1));
        grid_.SetText(i + 1, 2, QString::fromUtf8(cases[i].cell));
    }
    const LoadSummary summary = Load({"Sold <-> Sale Date", "Street <-> Address"});

    QStringList expected;
    QList<int> refusedRows;
    // Splits the table into what should be stored and what should be refused. Case i is row i + 1
    // in the file, the number a RefusedRow carries as well.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        if (cases[i].stored)
            expected << QStringLiteral("%1 Oak St|%2").arg(i + 1).arg(cases[i].stored);
        else
            refusedRows << i + 1;
    }
    EXPECT_EQ(Stored("CENTRALKEY, SALEDATE"), expected);
    QList<int> refused;
    for (const listing::RefusedRow& row : summary.refused) {
        refused << row.row;
        EXPECT_FALSE(row.reason.isEmpty()) << row.row;
    }
    // Compares the row numbers in order, so both a date wrongly accepted and one wrongly refused
    // show up here. The wording of the reason is left open; the loop above only requires that
    // there is one.
    EXPECT_EQ(refused, refusedRows);
    // The value passed is the cell as it stands, not rewritten.
    EXPECT_TRUE(LogLines().contains("\"20090131\"")) << LogLines().join('\n').toStdString();
}

TEST_F(ListingWriterTest,
       TextsAreTrimmedNumbersKeepTheirDigitsAndEmptyCellsTakeTheirTypesEmptyValue) {
    // A number keeps its digits and decimal point and loses the rest: "$150,000.00" is stored as
    // 150000.0, and "-5" as 5.0 because the minus sign goes too. The blank town becomes an empty
    // text, not Null, and the empty date becomes 1900-01-01.
    Source({{"Town", "Price", "Orig", "Listed", "Street"},
            {"  ", "$150,000.00", "-5", "", " 5 Oak St "}});
    Load({"Listed <-> Current Listing Date", "Orig <-> Original Listing Price",
          "Price <-> Selling Price", "Street <-> Address", "Town <-> City"});
    // Unmapped fields get no column: ZIP stays Null, LASTLISTPRICE takes the table's default.
    EXPECT_EQ(Stored("CENTRALKEY, ADDRESS, CITY, SELLINGPR, ORIGLISTPRICE, LASTLISTDATE, "
                     "LASTLISTPRICE, ZIP"),
              QStringList{"5 Oak St|5 Oak St||150000.0|5.0|1900-01-01|0.0|NULL"});
}

TEST_F(ListingWriterTest,
       TheListingDateCountsBackFromTheSaleAndTheCancelDateGoesWhenSoldOrContracted) {
    // 1/1/1900 counts as no date at all. Row 3 is therefore unsold and counts back from the file's
    // date, 4/15 less 10 being 4/5, and loses its cancel date to the contract of 3/1/2009. Row 5
    // has neither a sale nor a contract and keeps its cancel date. In row 4 "45 days" is read as
    // 45, which takes 3/31 back to 2/14.
    Source({{"Street", "Sold", "Contract", "Cancel", "DOM"},
            {"1 A St", "03/31/2009", "", "2/1/2009", "30"},
            {"2 B St", "", "", "2/1/2009", "30"}, // the source file's date, 4/15/2009
            {"3 C St", "1/1/1900", "3/1/2009", "2/1/2009", "10"},
            {"4 D St", "2009-03-31", "", "", "45 days"},
            {"5 E St", "", "1/1/1900", "2/1/2009", "0"}});
    Load({"Cancel <-> Listing Cancel Date", "Contract <-> Contract Date", "DOM <-> Days On Market",
          "Sold <-> Sale Date", "Street <-> Address"});
    EXPECT_EQ(Stored("CENTRALKEY, ORIGLISTDATE, LISTCANCELDATE, DAYSONMARKET"),
              QStringList({"1 A St|2009-03-01|1900-01-01|30", "2 B St|2009-03-16|2009-02-01|30",
                           "3 C St|2009-04-05|1900-01-01|10", "4 D St|2009-02-14|1900-01-01|45",
                           "5 E St|2009-04-15|2009-02-01|0"}));
}

// ---- Which column feeds which field ----

TEST_F(ListingWriterTest, AColumnFeedsTheHighestNamedRowWhoseSourceIsItsHeaderExactly) {
    // The source has a "Sold" column, so this leftover would match its header. SALEDATE is still
    // expected to be Null: a matching source is not enough, the field must also occur in one of
    // the mapping lines.
    fields_[8].source = QStringLiteral("Sold"); // left by an earlier mapping no line names now
    // "street" stands before "Street" to show that case counts in a header: the address is "9 Elm
    // St" and not "lower". "CityCode" is there because it contains "City", which is enough for
    // that field to count as named; CITY then gets column 0's empty text instead of Null.
    Source({{"List Price", "Sold", "street", "Street", "CityCode"},
            {"$200,000", "3/1/2009", "lower", "9 Elm St", "X1"}});
    const LoadSummary summary =
        Load({"CityCode <-> Zip", "List Price <-> Original Listing Price",
              "List Price <-> Current Listing Price", "Street <-> Address"});
    // Column 0's empty header matches City's empty source, and City occurs in a line.
    EXPECT_EQ(Stored("CENTRALKEY, ORIGLISTPRICE, LASTLISTPRICE, SALEDATE, ZIP, CITY"),
              QStringList{"9 Elm St|0.0|200000.0|NULL|X1|"});
    // One source column feeds one field only. "List Price" is mapped to two, the current price
    // takes the 200000, and the original price stays at 0.0. The line that lost is reported with
    // the field that won.
    EXPECT_EQ(summary.unusedLines, QStringList{"List Price <-> Original Listing Price"});
    EXPECT_EQ(summary.unusedReasons,
              QStringList{"the field \"List Price\" feeds \"Current Listing Price\" instead"});
}

TEST_F(ListingWriterTest, MappingLinesThatFeedNothingAreListedWithTheirReason) {
    Source({{"Street", "Postal", "Price", "Sold Price"}, {"1 A St", "62701", "1", "2"}});
    // Each line that feeds nothing fails in its own way: a destination in the wrong case, a field
    // mapped again further down, a source the file does not have, and a destination that does not
    // exist. The misspelt "Adress" does not disturb the good line for the same column.
    const LoadSummary summary =
        Load({"Postal <-> zip", "Price <-> Selling Price", "Sold Price <-> Selling Price",
              "Sq Ft <-> Original Listing Price", "Street <-> Address", "Street <-> Adress"});
    EXPECT_EQ(summary.unusedLines,
              QStringList({"Postal <-> zip", "Price <-> Selling Price",
                           "Sq Ft <-> Original Listing Price", "Street <-> Adress"}));
    EXPECT_EQ(
        summary.unusedReasons,
        QStringList({"\"zip\" is not a destination field (the name must be written exactly "
                     "\"Zip\")",
                     "a later line maps \"Selling Price\" from \"Sold Price\"",
                     "this file has no field \"Sq Ft\"", "\"Adress\" is not a destination field"}));
    // The later line wins, so the price is the 2 of "Sold Price" and not the 1 of "Price". ZIP is
    // Null because "zip" is not accepted for "Zip".
    EXPECT_EQ(Stored("CENTRALKEY, SELLINGPR, ZIP"), QStringList{"1 A St|2.0|NULL"});
}

TEST_F(ListingWriterTest, ARepeatedMappingLineIsNamedOnceWithHowOftenItOccurs) {
    Source({{"Street", "Price"}, {"1 A St", "100"}, {"2 B St", "200"}});
    QStringList lines;
    for (int i = 0; i < 3; ++i)
        lines << "Sq Ft <-> Zip"
              << "Street <-> Address"
              << "Price <-> Selling Price";
    // Brings "Sq Ft <-> Zip" to four occurrences, three from the loop and one here, while "Town
    // <-> Town" occurs once.
    lines << "Town <-> Town"
          << "Sq Ft <-> Zip";
    const LoadSummary summary = Load(lines);
    // The three lists run side by side: entry i of the times and of the reasons belongs to line i.
    // The lines stand in the order in which each first occurs.
    EXPECT_EQ(summary.unusedLines, QStringList({"Sq Ft <-> Zip", "Town <-> Town"}));
    EXPECT_EQ(summary.unusedTimes, QList<qsizetype>({4, 1}));
    EXPECT_EQ(summary.unusedReasons, QStringList({"this file has no field \"Sq Ft\"",
                                                  "\"Town\" is not a destination field"}));
    EXPECT_EQ(summary.unusedMore, 0);
    // The repeated lines that feed a column feed it as one line does, and are not named.
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(Stored("CENTRALKEY, SELLINGPR"), QStringList({"1 A St|100.0", "2 B St|200.0"}));
}

TEST_F(ListingWriterTest, TheSummaryListsAThousandUnusedLinesAndCountsTheOthers) {
    Source({{"Street"}, {"1 A St"}});
    QStringList lines = {"Street <-> Address"};
    for (int i = 0; i < 1003; ++i)
        lines << QStringLiteral("Field %1 <-> Zip").arg(i);
    // Both lines repeat earlier ones. The last decides what Zip is mapped from, so "Field 0" is
    // the source in force and is reported as missing from the file, while "Field 999" is reported
    // as overruled by it.
    lines << "Field 1002 <-> Zip"
          << "Field 0 <-> Zip";
    const LoadSummary summary = Load(lines);
    // Stops the test if the list is shorter, since first() and last() below need entries to look
    // at.
    ASSERT_EQ(summary.unusedLines.size(), 1000);
    EXPECT_EQ(summary.unusedLines.first(), "Field 0 <-> Zip");
    // The repeat comes after the thousand places are taken, yet it is still added to the entry
    // already listed and not to the uncounted rest.
    EXPECT_EQ(summary.unusedTimes.first(), 2);
    EXPECT_EQ(summary.unusedReasons.first(), "this file has no field \"Field 0\"");
    EXPECT_EQ(summary.unusedLines.last(), "Field 999 <-> Zip");
    EXPECT_EQ(summary.unusedReasons.last(), "a later line maps \"Zip\" from \"Field 0\"");
    // Counts lines and not different texts: 1000, 1001, 1002 and 1002 again make 4.
    EXPECT_EQ(summary.unusedMore, 4) << "fields 1000 to 1002, the last twice";
    EXPECT_EQ(Stored("CENTRALKEY"), QStringList{"1 A St"});
}

// ---- Refused rows ----

TEST_F(ListingWriterTest, ARefusedRowIsLoggedAndCountedAndTheRowsAroundItAreStored) {
    Source({{"Street", "Price"},
            {"1 A St", "100"},
            {"", "100"},
            {"   ", "100"},
            {"1 a st", "100"}, // the key again, in another case
            {"2 B St", "N/A"}, // no number left
            {"3 C St", "100"},
            {"4 D St", QString(400, '9')}}); // beyond a Double
    const LoadSummary summary = Load({"Price <-> Selling Price", "Street <-> Address"});
    // A refused row does not stop the load. Rows 2, 3, 4, 5 and 7 are refused, and row 6 between
    // them is still stored.
    EXPECT_FALSE(summary.stopped);
    EXPECT_EQ(summary.rowsRead, 7);
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(Stored("CENTRALKEY"), QStringList({"1 A St", "3 C St"}));
    // An ASSERT, because the lines below index into the list up to entry 4, which belongs to row
    // 7.
    ASSERT_EQ(summary.refused.size(), 5);
    EXPECT_TRUE(summary.refused[4].reason.contains("too large a number"))
        << Reasons(summary)[4].toStdString();
    EXPECT_EQ(Reasons(summary).mid(0, 2),
              QStringList({"2 : it has no address", "3 : it has no address"}));
    EXPECT_EQ(summary.refused[2].row, 4);
    EXPECT_EQ(summary.refused[2].address, "1 a st");
    EXPECT_TRUE(summary.refused[2].reason.contains("already")) << Reasons(summary)[2].toStdString();
    EXPECT_EQ(summary.refused[3].row, 5);
    EXPECT_EQ(summary.refused[3].address, "2 B St");
    // The reason names the database column, and at its end the source header with the untouched
    // cell, so that the user can find the value in the file.
    EXPECT_TRUE(summary.refused[3].reason.contains("SELLINGPR"))
        << Reasons(summary)[3].toStdString();
    // The value as the file holds it, which the filtered one no longer shows.
    EXPECT_TRUE(summary.refused[3].reason.endsWith("the file's \"Price\" reads \"N/A\""))
        << Reasons(summary)[3].toStdString();

    // Keeps only the closing line of each block: one for each of the seven rows, in file order,
    // whether or not the row was stored.
    QStringList outcomes;
    for (const QString& line : LogLines())
        if (line.startsWith("Record ")) outcomes << line;
    EXPECT_EQ(outcomes, QStringList({"Record Written", "Record NOT Written", "Record NOT Written",
                                     "Record NOT Written", "Record NOT Written", "Record Written",
                                     "Record NOT Written"}));
}

TEST_F(ListingWriterTest, ARefusedRowKeepsTheLineOfTheFileItsRecordBeginsOn) {
    Source({{"Street", "Price"}, {"1 A St", "100"}, {"1 A St", "200"}, {"2 B St", "N/A"}});
    // As a reader leaves them: a record of two lines before the second row.
    grid_.SetRowData(1, 2);
    grid_.SetRowData(2, 4);
    grid_.SetRowData(3, 5);
    const LoadSummary summary = Load({"Price <-> Selling Price", "Street <-> Address"});
    ASSERT_EQ(summary.refused.size(), 2);
    EXPECT_EQ(summary.refused[0].line, 4);
    EXPECT_EQ(summary.refused[1].line, 5);
    EXPECT_TRUE(listing::SummaryDetails(summary).startsWith("Line 4, row 2 (1 A St): "))
        << listing::SummaryDetails(summary).toStdString();
}

TEST_F(ListingWriterTest, WithoutAMappingOrWithoutTheAddressNoRowIsWritten) {
    Source({{"Street", "Price"}, {"1 A St", "100"}, {"2 B St", "200"}});
    // With no mapping the rows are still read, logged and refused one by one, and noMapping tells
    // the prompt the common cause. The log is counted before the next load adds its own lines.
    const LoadSummary none = Load({});
    EXPECT_TRUE(none.noMapping);
    EXPECT_EQ(none.imported, 0);
    EXPECT_EQ(none.refused.size(), 2);
    EXPECT_EQ(LogLines().count("Record NOT Written"), 2);
    EXPECT_TRUE(LogLines().contains("INSERT INTO COMPS"));

    // A mapping without Address sets the other flag. The two are kept apart because the prompt
    // gives different advice for each.
    const LoadSummary noAddress = Load({"Price <-> Selling Price"});
    EXPECT_FALSE(noAddress.noMapping);
    EXPECT_TRUE(noAddress.keyUnmapped);
    EXPECT_EQ(noAddress.imported, 0);
    EXPECT_EQ(Stored("CENTRALKEY"), QStringList());
}

TEST_F(ListingWriterTest, OriginalListingDateAndDaysOnMarketTogetherNameAColumnTwice) {
    // Days On Market writes the listing date it works out to ORIGLISTDATE, the same column that
    // Original Listing Date fills. Mapping both refuses every row with the same reason, but does
    // not stop the load.
    Source(
        {{"Street", "Listed", "DOM"}, {"1 A St", "1/1/2009", "30"}, {"2 B St", "1/2/2009", "3"}});
    const LoadSummary summary =
        Load({"DOM <-> Days On Market", "Listed <-> Original Listing Date", "Street <-> Address"});
    EXPECT_FALSE(summary.stopped);
    EXPECT_EQ(summary.imported, 0);
    const QString why = "\"Original Listing Date\" and \"Days On Market\" are both mapped, and "
                        "each gives the original listing date";
    EXPECT_EQ(Reasons(summary), QStringList({"1 1 A St: " + why, "2 2 B St: " + why}));
    EXPECT_EQ(Stored("CENTRALKEY"), QStringList());
    // Only names followed by a comma are counted. The last column of a statement has none, so of
    // the two mentions in each statement one is counted, which gives 2 for the two rows.
    EXPECT_EQ(LogLines().count("ORIGLISTDATE,"), 2); // as the statement names it
}

// ---- A destination that fails ----

TEST_F(ListingWriterTest, ADestinationThatFillsUpStopsTheLoadAndKeepsNothing) {
    // The long streets and the number of rows are there to use up the space under the limit
    // partway through. If the load stopped at row 1 or reached the last row, the checks on stopRow
    // would fail.
    const int rows = 400;
    grid_.SetRows(rows + 1);
    grid_.SetCols(3);
    grid_.SetText(0, 1, QStringLiteral("Street"));
    grid_.SetText(0, 2, QStringLiteral("City"));
    for (int r = 1; r <= rows; ++r) {
        grid_.SetText(r, 1, QStringLiteral("%1 Long Winding Road Past The Old Mill Stream").arg(r));
        grid_.SetText(r, 2, QStringLiteral("Springfield"));
    }
    LoadSummary summary;
    {
        // The limit holds only inside this block, so it is gone before Stored opens the file
        // again.
        const PageLimit limit;
        summary = Load({"City <-> City", "Street <-> Address"});
    }
    ASSERT_TRUE(summary.stopped);
    EXPECT_GT(summary.stopRow, 1);
    EXPECT_LT(summary.stopRow, rows);
    // The callback ran for the row that stopped the load and for none after it.
    EXPECT_EQ(rowsSeen_.size(), summary.stopRow);
    EXPECT_EQ(summary.imported, 0);
    EXPECT_EQ(summary.stopReason,
              QStringLiteral("'%1' could not be written: the disk is full.").arg(Destination));
    EXPECT_EQ(Stored("CENTRALKEY"), QStringList());
    // The rows before the stop went with it.
    EXPECT_FALSE(LogLines().contains("Record Written"));
    // Each row up to and including the one that stopped ends as not written, even those the
    // database had accepted before it filled up, so the log agrees with the empty table.
    EXPECT_EQ(LogLines().count("Record NOT Written"), summary.stopRow);
}

TEST_F(ListingWriterTest, ADestinationThatIsLockedMissingNotADatabaseOrReadOnlyStopsTheLoad) {
    Source({{"Street"}, {"1 A St"}, {"2 B St"}});

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Host("KVT/DATA/NEW.MDB").toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, and the open transaction keeps it while
    // the load tries to write. Its own row 'X' is rolled back later, so it must not appear in
    // Stored either.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO COMPS (CENTRALKEY) VALUES ('X')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The timeout is set on the class and not on one database, so it is put back straight after
    // the load. The short wait of 50 keeps the test from sitting out the full 2000.
    vb::Database::SetBusyTimeout(50);
    const LoadSummary locked = Load({"Street <-> Address"});
    vb::Database::SetBusyTimeout(2000);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Checked only after the timeout is restored and the lock released, so a failure here does not
    // leave either behind.
    ASSERT_TRUE(locked.stopped);
    // A stopRow of 0 means the load stopped without reaching a row, as opposed to 1 or more for
    // the row it stopped at.
    EXPECT_EQ(locked.stopRow, 0);
    EXPECT_EQ(locked.imported, 0);
    EXPECT_TRUE(locked.stopReason.startsWith(QStringLiteral("'%1' could not be").arg(Destination)))
        << locked.stopReason.toStdString();
    EXPECT_EQ(Stored("CENTRALKEY"), QStringList());

    WriteFile("KVT/DATA/TEXT.MDB", "not a database at all\r\n");
    // Copied after the rollback, so it is a good, empty database that differs from the destination
    // only in its permissions.
    QFile::copy(Host("KVT/DATA/NEW.MDB"), Host("KVT/DATA/READONLY.MDB"));
    QFile::setPermissions(Host("KVT/DATA/READONLY.MDB"), QFileDevice::ReadOwner);
    const struct {
        const char* destination;
        int stopRow;
        const char* reason;
    } cases[] = {
        {"C:\\KVT\\DATA\\GONE.MDB", 0,
         "'C:\\KVT\\DATA\\GONE.MDB' could not be opened: the file does not exist."},
        {"C:\\KVT\\DATA\\TEXT.MDB", 0,
         "'C:\\KVT\\DATA\\TEXT.MDB' could not be opened: it is not a Ledgerly, or it is damaged."},
        {"C:\\KVT\\DATA\\READONLY.MDB", 1, // opened read-only: the first write stops it
         "'C:\\KVT\\DATA\\READONLY.MDB' could not be written: it is read-only."},
    };
    for (const auto& c : cases) {
        const LoadSummary failed = Load({"Street <-> Address"}, c.destination);
        EXPECT_TRUE(failed.stopped) << c.destination;
        EXPECT_EQ(failed.stopRow, c.stopRow) << c.destination;
        EXPECT_EQ(failed.stopReason, QString::fromUtf8(c.reason));
    }
}

TEST_F(ListingWriterTest, ALoadReplacingALedgerlyPutsItsNewFileInPlaceOnlyOnceItIsWhole) {
    // Gives the old file a row of its own. Finding "9 Old Rd" later shows that the old file is
    // still in place, and its absence shows that the file was replaced and not added to.
    Source({{"Street"}, {"9 Old Rd"}});
    ASSERT_FALSE(Load({"Street <-> Address"}).stopped);
    ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, Host("KVT/TEMPLATE.MDB")));
    // Both loads below use this one object, so the second also shows that it can be used again
    // after a failed attempt.
    vb::Replacement newLedgerly(Destination, "C:\\KVT\\TEMPLATE.MDB");
    Source({{"Street"}, {"1 A St"}, {"2 B St"}});

    // A load whose new file cannot take the old one's place leaves the old
    // one: here it is open in the program when the rows are committed.
    std::shared_ptr<vb::Database> holder;
    // The hook opens the old file while the rows are being written and keeps it open until the new
    // file is due to take its place.
    duringRow_ = [&](int) { holder = vb::Database::Open(Destination); };
    LoadSummary summary = Load({"Street <-> Address"}, Destination, &newLedgerly);
    // Hook and holder are both cleared before the second load: the hook would open the file again,
    // and the holder would keep it open. This is done before the ASSERT, so it happens in either
    // case.
    duringRow_ = {};
    holder.reset();
    ASSERT_TRUE(summary.stopped);
    // All rows had been accepted by then and the failure belongs to none of them, so the row is 0
    // and nothing counts as imported.
    EXPECT_EQ(summary.stopRow, 0);
    EXPECT_EQ(summary.imported, 0);
    EXPECT_EQ(summary.stopReason,
              QStringLiteral("The new Ledgerly could not take the place of '%1': Tarnwick has it "
                             "open.")
                  .arg(Destination));
    EXPECT_FALSE(newLedgerly.Placed());
    EXPECT_EQ(Stored("CENTRALKEY"), QStringList{"9 Old Rd"});

    // The next load starts again from the template: no row is refused as stored twice.
    summary = Load({"Street <-> Address"}, Destination, &newLedgerly);
    EXPECT_FALSE(summary.stopped);
    EXPECT_EQ(summary.imported, 2);
    EXPECT_TRUE(newLedgerly.Placed());
    // The extra parentheses are needed: a macro splits its arguments at commas inside braces, and
    // without them EXPECT_EQ would see three arguments.
    EXPECT_EQ(Stored("CENTRALKEY"), (QStringList{"1 A St", "2 B St"}));
}

// ---- What the user reads ----

TEST(LoadSummaryText, ThePromptSaysWhatWasReadAndImportedOrWhatStoppedTheLoad) {
    const QString from = "C:\\MLS\\X.CSV";
    const QString into = "C:\\KVT\\DATA\\X.mdb";
    // Sets the two counts and leaves the other members at their defaults. Each special case below
    // changes only the members that should alter the prompt.
    auto counted = [](int read, int imported) {
        LoadSummary summary;
        summary.rowsRead = read;
        summary.imported = imported;
        return summary;
    };
    LoadSummary stopped = counted(12, 0);
    stopped.stopped = true;
    stopped.stopRow = 7;
    stopped.stopReason = "'C:\\KVT\\DATA\\X.mdb' could not be written: the disk is full.";
    LoadSummary stoppedOnLine = stopped;
    stoppedOnLine.stopLine = 9;
    LoadSummary opened = stopped;
    opened.stopRow = 0;
    opened.stopReason = "'C:\\KVT\\DATA\\X.mdb' could not be opened: the file does not exist.";
    LoadSummary unmapped = counted(12, 0);
    unmapped.noMapping = true;
    LoadSummary noKey = counted(1, 0);
    noKey.keyUnmapped = true;
    LoadSummary unused = counted(3, 3);
    // Every row was imported, but one unused mapping line is enough for the prompt to point to the
    // details. The case of 200,000 rows, without such a line, ends without that sentence.
    unused.unusedLines << "Sq Ft <-> Zip";

    const struct {
        LoadSummary summary;
        const char* prompt;
    } cases[] = {
        {counted(12, 10), "12 rows were read from 'C:\\MLS\\X.CSV': 10 listings were imported into "
                          "'C:\\KVT\\DATA\\X.mdb', 2 were not. The details say why."},
        {counted(1, 0), "1 row was read from 'C:\\MLS\\X.CSV': none was imported into "
                        "'C:\\KVT\\DATA\\X.mdb'. The details say why."},
        {counted(2, 1), "2 rows were read from 'C:\\MLS\\X.CSV': 1 listing was imported into "
                        "'C:\\KVT\\DATA\\X.mdb', 1 was not. The details say why."},
        {counted(200000, 200000), "200,000 rows were read from 'C:\\MLS\\X.CSV': all were "
                                  "imported into 'C:\\KVT\\DATA\\X.mdb'."},
        {unused, "3 rows were read from 'C:\\MLS\\X.CSV': all were imported into "
                 "'C:\\KVT\\DATA\\X.mdb'. The details say why."},
        {counted(0, 0), "'C:\\MLS\\X.CSV' holds no listing rows, so nothing was imported into "
                        "'C:\\KVT\\DATA\\X.mdb'."},
        {stopped, "The import of 'C:\\MLS\\X.CSV' stopped at row 7 of 12. 'C:\\KVT\\DATA\\X.mdb' "
                  "could not be written: the disk is full. No listing was imported."},
        {stoppedOnLine, "The import of 'C:\\MLS\\X.CSV' stopped at row 7 of 12 (line 9 of the "
                        "file). 'C:\\KVT\\DATA\\X.mdb' could not be written: the disk is full. No "
                        "listing was imported."},
        {opened, "The import of 'C:\\MLS\\X.CSV' stopped. 'C:\\KVT\\DATA\\X.mdb' could not be "
                 "opened: the file does not exist. No listing was imported."},
        {unmapped, "No field is mapped, so none of the 12 rows read from 'C:\\MLS\\X.CSV' was "
                   "imported into 'C:\\KVT\\DATA\\X.mdb'. To import them, map the source fields "
                   "to destination fields in the CSV Load Wizard, or load a map file."},
        {noKey, "No field is mapped to \"Address\", so none of the 1 row read from "
                "'C:\\MLS\\X.CSV' was imported into 'C:\\KVT\\DATA\\X.mdb'. Every listing needs "
                "its address: map a source field to \"Address\"."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listing::SummaryPrompt(c.summary, from, into), QString::fromUtf8(c.prompt));
}

TEST(LoadSummaryText, TheDetailsNameEachRefusedRowAndEachUnusedMappingLine) {
    LoadSummary summary;
    summary.rowsRead = 9;
    summary.imported = 7;
    // The last value is the line in the file. The second row leaves it out and its text begins
    // with "Row 8" alone. One reason ends in a full stop and the other does not, yet each detail
    // line ends in exactly one.
    summary.refused = {{7, "12 MAIN ST", "the address is already in the Ledgerly", 1208},
                       {8, "", "it has no address."}};
    summary.unusedLines = {"Sq Ft <-> Zip"};
    summary.unusedReasons = {"this file has no field \"Sq Ft\""};
    EXPECT_EQ(listing::SummaryDetails(summary),
              "Line 1,208, row 7 (12 MAIN ST): the address is already in the Ledgerly.\n"
              "Row 8: it has no address.\n"
              "The mapping \"Sq Ft <-> Zip\" was not used: this file has no field \"Sq Ft\".");

    // With this flag set, the refused rows disappear from the details, while the unused mapping
    // line stays.
    summary.noMapping = true; // every row for the one reason the prompt gives
    EXPECT_EQ(listing::SummaryDetails(summary),
              "The mapping \"Sq Ft <-> Zip\" was not used: this file has no field \"Sq Ft\".");

    LoadSummary many;
    // Five more than the thousand rows that are named one by one, so the text has 1000 lines and a
    // closing one for the remaining 5.
    for (int row = 1; row <= 1005; ++row)
        many.refused.append({row, QStringLiteral("%1 A St").arg(row), "the address is taken"});
    const QStringList lines = listing::SummaryDetails(many).split('\n');
    EXPECT_EQ(lines.size(), 1001);
    EXPECT_EQ(lines.last(), "... and 5 more rows that were not imported.");
}

TEST(LoadSummaryText, AMappingLineThatRepeatsIsNamedOnceWithHowOftenAndTheUnlistedAreCounted) {
    LoadSummary summary;
    summary.rowsRead = 6;
    summary.imported = 6;
    summary.unusedLines = {"Sq Ft <-> Zip", "Town <-> Town"};
    summary.unusedReasons = {"this file has no field \"Sq Ft\"",
                             "\"Town\" is not a destination field"};
    // A count above 1 is shown in brackets with thousands separators, and a count of 1 is not
    // shown. The test above leaves this list empty, and its line has no count either.
    summary.unusedTimes = {2000000, 1};
    const QString first = "The mapping \"Sq Ft <-> Zip\" (2,000,000 times) was not used: this "
                          "file has no field \"Sq Ft\".\n"
                          "The mapping \"Town <-> Town\" was not used: \"Town\" is not a "
                          "destination field.";
    EXPECT_EQ(listing::SummaryDetails(summary), first);
    // unusedMore adds a closing line after the named ones, in the singular for 1 and in the plural
    // for 1,999,000.
    summary.unusedMore = 1;
    EXPECT_EQ(listing::SummaryDetails(summary),
              first + "\n... and 1 more mapping line that was not used.");
    summary.unusedMore = 1999000;
    EXPECT_EQ(listing::SummaryDetails(summary).split('\n').last(),
              "... and 1,999,000 more mapping lines that were not used.");
}

} // namespace
