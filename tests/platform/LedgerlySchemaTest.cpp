// A Ledgerly made by hand with SQL in the documented schema (data/newdata.sql,
// dates as ISO text, numbers as numbers) reads through a data control as the
// program's own values, and is stored exactly as the program itself stores
// the same row.

#include "platform/Connection.h"
#include "platform/DataControl.h"
#include "platform/VbError.h"
#include "support/LedgerlyFiles.h"
#include "support/TestDrive.h"

#include <QFile>
#include <sqlite3.h>

using tarnwick::test::DriveTest;
using tarnwick::test::RunSql;

namespace {

// The path is joined from two string literals at compile time, so TARNWICK_SOURCE_DIR must itself
// be a quoted literal. It names a script that RunSqlFile runs; it is not SQL text.
const char* const Schema = TARNWICK_SOURCE_DIR "/data/newdata.sql";

// Both tests open their data control with this selection. The ORDER BY settles which row is
// current after Refresh and which one MoveNext reaches, so the expected values below depend on it.
const char* const MainSelection = "SELECT CENTRALKEY, ADDRESS, ADDRESS2, CITY, ST, ZIP, SELLINGPR, "
                                  "PRICEFLD, SALEDATE, ORIGLISTPRICE, "
                                  "ORIGLISTDATE, LASTLISTPRICE, LASTLISTDATE, CONTRACTDATE, "
                                  "LISTCANCELDATE, SELECTED, LISTINGDOM, "
                                  "OTHERAREA2 FROM COMPS ORDER BY CENTRALKEY";

// Every stored value of the table, as SQLite holds it (type and text), row by row in key order.
QStringList Stored(const QString& hostPath) {
    QStringList rows;
    sqlite3* db = nullptr;
    // The file is opened with SQLite itself, past the platform's Connection and Recordset, so that
    // no conversion on reading can hide a difference in what was stored.
    sqlite3_open(QFile::encodeName(hostPath).constData(), &db);
    sqlite3_stmt* statement = nullptr;
    // SELECT * gives the columns in table order, so two files compare equal only if their tables
    // declare the columns in the same order. Sorting by key makes the order of insertion
    // irrelevant.
    sqlite3_prepare_v2(db, "SELECT * FROM COMPS ORDER BY CENTRALKEY", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList values;
        // The type is part of each value because the text alone would hide it: an integer 250000
        // gives "1:250000", the same digits stored as text give "3:250000". A NULL gives "5:",
        // unlike the empty text "3:". The type is read before the text, since sqlite3_column_text
        // may convert the value and leave its type undefined.
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            values << QStringLiteral("%1:%2")
                          .arg(sqlite3_column_type(statement, i))
                          .arg(QString::fromUtf8(
                              reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
        rows << values.join(QLatin1Char('|'));
    }
    // The statement must go first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

class LedgerlySchemaTest : public DriveTest {};

TEST_F(LedgerlySchemaTest, AHandMadeLedgerlyReadsAsTheProgramsValues) {
    // Host gives the real path of a file on the test's drive; the connection string below reaches
    // the same file as C:\KVT\DATA\HAND.MDB.
    const QString host = Host("KVT/DATA/HAND.MDB");
    tarnwick::test::RunSqlFile(host, Schema);
    // The first row leaves out ADDRESS2 and LASTLISTDATE, the second everything but its key, so
    // the checks also cover what a column holds when no value was given. OTHERAREA2 gets its date
    // in the month/day/year form because it is read back as plain text, unchanged.
    RunSql(host,
           "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, SELLINGPR, SALEDATE, "
           "ORIGLISTPRICE, ORIGLISTDATE, SELECTED, OTHERAREA2) VALUES "
           "('12 ELM ST', '12 Elm St', 'Springfield', 'IL', '62701-3333', 250000, '2024-01-05', "
           "259900.5, '2023-11-20', '1', '11/20/2023');"
           "INSERT INTO COMPS (CENTRALKEY) VALUES ('3 oak ave');");

    vb::DataControl control(nullptr, "adoLedgerly");
    // The connection string and the record source must both be set before Refresh, which opens the
    // recordset from them.
    control.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\KVT\\DATA\\HAND.MDB;"
        "Mode=ReadWrite|Share Deny None;Persist Security Info=False;";
    control.RecordSource = MainSelection;
    control.Refresh();
    vb::Recordset& rows = control.recordset();
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.Fields("CENTRALKEY").Value().Text(), "12 ELM ST")
        << "keys sort without regard to case";
    struct Expected {
        const char* field;
        const char* text;
    };
    // Values are compared in the form the program sees: the ISO text 2024-01-05 comes back as
    // 1/5/2024. LASTLISTDATE was not inserted, yet reads as 1/1/1900.
    for (const Expected& e :
         {Expected{"CITY", "Springfield"}, Expected{"ST", "IL"}, Expected{"ZIP", "62701-3333"},
          Expected{"SELLINGPR", "250000"}, Expected{"SALEDATE", "1/5/2024"},
          Expected{"ORIGLISTPRICE", "259900.5"}, Expected{"ORIGLISTDATE", "11/20/2023"},
          Expected{"LASTLISTDATE", "1/1/1900"}, Expected{"SELECTED", "1"},
          Expected{"OTHERAREA2", "11/20/2023"}})
        EXPECT_EQ(rows.Fields(e.field).Value().Text(), e.text) << e.field;
    // Equal text does not prove the type, since a string "250000" would have passed above.
    EXPECT_EQ(rows.Fields("SALEDATE").Value().type(), vb::Variant::Type::Date);
    EXPECT_EQ(rows.Fields("SELLINGPR").Value().type(), vb::Variant::Type::Number);
    EXPECT_TRUE(rows.Fields("ADDRESS2").Value().IsNull());
    // The sizes belong to the columns, not to the values in them: CITY holds the 11 characters of
    // Springfield but reports 20.
    EXPECT_EQ(rows.Fields("ADDRESS").DefinedSize(), 50);
    EXPECT_EQ(rows.Fields("CITY").DefinedSize(), 20);
    EXPECT_EQ(rows.Fields("ST").DefinedSize(), 2);
    EXPECT_EQ(rows.Fields("ZIP").DefinedSize(), 10);
    EXPECT_EQ(rows.Fields("SELECTED").DefinedSize(), 1);
    EXPECT_EQ(rows.Fields("LISTINGDOM").DefinedSize(), 4);
    rows.MoveNext();
    EXPECT_EQ(rows.Fields("CENTRALKEY").Value().Text(), "3 oak ave");
    EXPECT_EQ(rows.Fields("SELECTED").Value().Text(), "3");
    EXPECT_EQ(rows.Fields("ORIGLISTPRICE").Value().Text(), "0");
    EXPECT_TRUE(rows.Fields("SALEDATE").Value().IsNull());
    EXPECT_TRUE(rows.Fields("LISTINGDOM").Value().IsNull());

    // The same rows written by the program into the built template are stored alike.
    const QString made = Host("KVT/DATA/MADE.MDB");
    // QFile::copy does not overwrite, so MADE.MDB must not exist yet on the drive.
    ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, made));
    vb::Connection program;
    program.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\KVT\\DATA\\MADE.MDB");
    // The values are bound by position, as strings in the program's own notation: "259900.50" and
    // "1/5/2024" where the hand-made row has 259900.5 and '2024-01-05'. The final comparison holds
    // only if they are converted before they are stored.
    program.Execute(
        "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, SELLINGPR, SALEDATE, "
        "ORIGLISTPRICE, ORIGLISTDATE, SELECTED, OTHERAREA2) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
        {"12 ELM ST", "12 Elm St", "Springfield", "IL", "62701-3333", "250000", "1/5/2024",
         "259900.50", "11/20/2023", "1", "11/20/2023"});
    program.Execute("INSERT INTO COMPS (CENTRALKEY) VALUES (?)", {"3 oak ave"});
    program.Close();
    // Both the connection and the recordset are closed before Stored opens the files by itself.
    // The reference rows must not be used from here on.
    control.recordset().Close();
    EXPECT_EQ(Stored(made), Stored(host));
}

} // namespace

namespace {

TEST_F(LedgerlySchemaTest, TheTemplateTakesAKeyOfFiftyCharactersAndRefusesALongerOne) {
    ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, Host("NEW.MDB")));
    vb::DataControl control(nullptr, "adoLedgerly");
    control.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\NEW.MDB;";
    control.RecordSource = MainSelection;
    control.Refresh();
    vb::Recordset& rows = control.recordset();
    // The new row stays current through the refusal and both assignments below; only Update stores
    // it, so no second AddNew is needed after the error.
    rows.AddNew();
    try {
        // The length is checked at the assignment, not at Update: 51 characters are one more than
        // the field takes.
        rows.Fields("CENTRALKEY") = vb::Variant(QString(51, 'K'));
        ADD_FAILURE() << "a key longer than the field was taken";
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.number(), vb::ErrNo::MultipleStepFailed);
    }
    rows.Fields("CENTRALKEY") = vb::Variant(QString(50, 'K'));
    rows.Fields("ADDRESS") = vb::Variant(QString(50, 'k'));
    rows.Update();
    EXPECT_EQ(rows.RecordCount(), 1);
    // SELECTED was never assigned, so after Update it must read as 3, the value a row gets when
    // none is given.
    EXPECT_EQ(rows.Fields("SELECTED").Value().Text(), "3");
}

} // namespace
