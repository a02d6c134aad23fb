// The data-control and SQL helpers over a real Ledgerly: connection strings
// and record sources as written, the empty values of Null fields, rounding,
// cutting to the field's size, the empty date for a text that is no date,
// field existence, added columns, and key criteria with "'" and "*".

#include "common/modADO.h"
#include "common/ErrReport.h"
#include "platform/Connection.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Recordset.h"
#include "platform/VbError.h"
#include "support/LedgerlyFiles.h"
#include "support/TestDrive.h"

#include <sqlite3.h>

using tarnwick::test::DriveTest;
using tarnwick::test::RunSql;
using vb::Variant;

namespace {

// Runs the data-control helpers against a database file built from newdata.sql and three extra
// rows, so expected values can be traced to the INSERT text. Open connects a control and selects
// in key order; tests that step with MoveNext rely on the order 1 A ST, O'NEIL'S WAY, STAR*LANE.
// Several helpers take folder, field or table names by reference and hand them back trimmed,
// upper-cased or completed, which is checked too. Failures go two ways: some calls answer with an
// empty value or do nothing, others raise VbError, and no test expects a message box.
const QString Empty1900 = QStringLiteral("1/1/1900");

class modADOTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // Creates the tables, so it runs before the inserts. It has to leave COMPS without rows,
        // because the selection test counts exactly three.
        tarnwick::test::RunSqlFile(Host("KVT/DATA/KVT.MDB"),
                                   TARNWICK_SOURCE_DIR "/data/newdata.sql");
        // The rows carry the awkward values: a padded address, the halves 1234.5 and -2.5, Nulls,
        // a text that is no date, and keys with quotes and a star. A doubled quote in the SQL
        // stores one quote.
        RunSql(Host("KVT/DATA/KVT.MDB"),
               "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, SELLINGPR, SALEDATE, LISTINGDOM, "
               "OTHERAREA1) "
               "VALUES ('1 A ST', '  1 a st  ', NULL, 1234.5, '2024-01-05 13:30:00', 'ab', "
               "'fn12345678901');"
               "INSERT INTO COMPS (CENTRALKEY, SELLINGPR, SALEDATE, OTHERAREA1) "
               "VALUES ('O''NEIL''S WAY', -2.5, NULL, 'not a date');"
               "INSERT INTO COMPS (CENTRALKEY, SELLINGPR) VALUES ('STAR*LANE', 1234.4);");
    }

    // Connects the control to KVT.MDB and selects the table in key order.
    void Open(vb::DataControl& control, const QString& table = "COMPS") {
        // Variables rather than literals, because connecting and selecting rewrite their
        // arguments: the folder gains a backslash and the empty field list becomes "*".
        QString folder = "C:\\KVT\\DATA";
        QString fields;
        QString clause = "ORDER BY CENTRALKEY";
        AdoConnectSelect(control, folder, "KVT.MDB", table, fields, clause);
    }

    // Has no parent, so it belongs to the fixture, and each test starts with an unconnected
    // control.
    vb::DataControl control_{nullptr, "adoLedgerly"};
};

TEST_F(modADOTest, ConnectingSetsTheExactConnectionStringAndOpensNothing) {
    // With or without its final backslash the folder comes back with exactly one, so both passes
    // expect the same connection string.
    for (const char* given : {"C:\\KVT\\DATA", "C:\\KVT\\DATA\\"}) {
        QString folder = given;
        AdoConnect(control_, folder, "KVT.MDB");
        EXPECT_EQ(folder, "C:\\KVT\\DATA\\");
        EXPECT_EQ(control_.ConnectionString,
                  "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\KVT\\DATA\\KVT.MDB;"
                  "Mode=ReadWrite|Share Deny None;Persist Security Info=False;");
        EXPECT_EQ(AdoGetDataSource(control_.ConnectionString), "C:\\KVT\\DATA\\KVT.MDB");
        // Connecting only stores the string; the recordset opens with the first selection.
        EXPECT_FALSE(control_.recordset().IsOpen());
    }
    // The key is found in any case, and the path comes back upper-cased and without the blanks
    // around it. Without a Data Source part the answer is empty.
    EXPECT_EQ(AdoGetDataSource("  provider=x;data source=c:\\kvt\\x.mdb  "), "C:\\KVT\\X.MDB");
    EXPECT_EQ(AdoGetDataSource("Provider=x;"), "");
}

TEST_F(modADOTest, SelectingBuildsTheRecordSourceAndRefreshes) {
    QString folder = "C:\\KVT\\DATA";
    AdoConnect(control_, folder, "KVT.MDB");
    struct Case {
        const char* fields;
        const char* clause;
        const char* source;
        const char* fieldsAfter;
        const char* clauseAfter;
    };
    // A blank field list turns into "*". A clause gains a leading blank because it is joined
    // straight to the table name; an empty one stays empty, so the source ends in "COMPS" with
    // nothing after it.
    for (const Case& c : {
             Case{"", "ORDER BY CENTRALKEY", "SELECT * FROM COMPS ORDER BY CENTRALKEY", "*",
                  " ORDER BY CENTRALKEY"},
             Case{"   ", "", "SELECT * FROM COMPS", "*", ""},
             Case{" centralkey, city ", "", "SELECT CENTRALKEY, CITY FROM COMPS",
                  "CENTRALKEY, CITY", ""},
         }) {
        QString fields = c.fields;
        QString clause = c.clause;
        AdoSelect(control_, "COMPS", fields, clause);
        EXPECT_EQ(control_.RecordSource, c.source);
        EXPECT_EQ(fields, c.fieldsAfter);
        EXPECT_EQ(clause, c.clauseAfter);
        // The count can be right only if the selection also opened the recordset on the new
        // source.
        EXPECT_EQ(control_.recordset().RecordCount(), 3) << c.source;
    }
    EXPECT_EQ(ErrContext, "AdoSelect");
}

TEST_F(modADOTest, ASelectionTheDatabaseRefusesReachesTheCallerWithItsNumber) {
    QString folder = "C:\\KVT\\DATA";
    AdoConnect(control_, folder, "KVT.MDB");
    QString fields = "NOSUCH";
    QString clause;
    try {
        AdoSelect(control_, "COMPS", fields, clause);
        // Reached only when nothing was thrown; without it a silent success would pass.
        ADD_FAILURE() << "the selection was not refused";
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.number(), -2147217904);
    }
    EXPECT_EQ(ErrContext, "AdoSelect");
    // The helper shows no box of its own: reporting the error is left to whoever catches it.
    EXPECT_TRUE(vb::DialogScript::Shown().isEmpty());
}

TEST_F(modADOTest, ReadingGivesTheEmptyValuesForNullAndForNoRow) {
    Open(control_);
    // 1 A ST
    EXPECT_EQ(adogetfield(control_, "ADDRESS"), "1 a st") << "trimmed";
    EXPECT_EQ(adogetfield(control_, "CITY"), "") << "Null";
    EXPECT_EQ(adogetfield(control_, "SELLINGPR"), "1234.5");
    EXPECT_EQ(adogetfield(control_, "NOSUCH"), "");
    // The Double reader rounds to a whole number, 1234.5 to 1235, while adogetfield above gives
    // the value as stored.
    EXPECT_EQ(adogetfieldDouble(control_, "SELLINGPR"), 1235);
    EXPECT_EQ(adogetfieldDouble(control_, "ORIGLISTPRICE"), 0) << "default 0";
    // The text starts with a digit, yet gives 0 and not 1: the whole text has to be a number.
    EXPECT_EQ(adogetfieldDouble(control_, "ADDRESS"), 0) << "a text that is no number";
    EXPECT_EQ(adogetfieldDate(control_, "SALEDATE"), vb::Date::FromYMDHMS(2024, 1, 5, 13, 30, 0))
        << "the time of day stays";
    // A missing field and a Null differ here: the missing one gives the default Date, while a Null
    // gives 1/1/1900 further down.
    EXPECT_EQ(adogetfieldDate(control_, "NOSUCH"), vb::Date()) << "any other error gives day 0";
    EXPECT_EQ(AdoGetSize(control_, "CENTRALKEY"), 50);
    // For a text column the size is its declared length, which AdoTrim and AdoSetField cut to; for
    // the date column below it is 8.
    EXPECT_EQ(AdoGetSize(control_, "LISTINGDOM"), 4);
    EXPECT_EQ(AdoGetSize(control_, "SALEDATE"), 8);

    control_.recordset().MoveNext(); // O'NEIL'S WAY
    EXPECT_EQ(adogetfieldDouble(control_, "SELLINGPR"), -3) << "halves away from zero";
    EXPECT_EQ(adogetfieldDouble(control_, "PRICEFLD"), 0) << "Null";
    EXPECT_EQ(vb::ShortDate(adogetfieldDate(control_, "SALEDATE")), Empty1900) << "Null";
    EXPECT_EQ(vb::ShortDate(adogetfieldDate(control_, "OTHERAREA1")), Empty1900) << "no date";

    control_.recordset().MoveNext(); // STAR*LANE
    EXPECT_EQ(adogetfieldDouble(control_, "SELLINGPR"), 1234);
    // Past the last row the three readers still answer with their empty values instead of raising
    // an error.
    control_.recordset().MoveNext(); // EOF: no current row
    EXPECT_EQ(adogetfield(control_, "ADDRESS"), "");
    EXPECT_EQ(adogetfieldDouble(control_, "SELLINGPR"), 0);
    EXPECT_EQ(vb::ShortDate(adogetfieldDate(control_, "SALEDATE")), Empty1900);
    EXPECT_TRUE(vb::DialogScript::Shown().isEmpty());
}

// Trims, cuts to ten characters, then trims again. Inner blanks count: "ab  cdefgh xyz" is cut
// after the h. In "abcdefghi jk" the tenth character is the blank, so nine remain.
TEST_F(modADOTest, AFileNumberIsItsFirstTenCharactersUpperCased) {
    EXPECT_EQ(MakeFilenumber("  fn12345678901 "), "FN12345678");
    EXPECT_EQ(MakeFilenumber(" ab  cdefgh xyz"), "AB  CDEFGH");
    EXPECT_EQ(MakeFilenumber("abc  "), "ABC");
    EXPECT_EQ(MakeFilenumber("abcdefghi jk"), "ABCDEFGHI") << "trimmed again after the cut";
}

// A memo's size does not fit the result of AdoGetSize, which raises Overflow to the caller instead
// of returning a cut number.
TEST_F(modADOTest, AGetSizeOfAMemoOverflows) {
    RunSql(Host("KVT/DATA/KVT.MDB"), "CREATE TABLE NOTES (CENTRALKEY TEXT(50), BODY MEMO);");
    Open(control_, "NOTES");
    try {
        AdoGetSize(control_, "BODY");
        ADD_FAILURE() << "a memo's size fitted";
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.number(), vb::ErrNo::Overflow);
    }
    EXPECT_EQ(ErrContext, "AdoGetSize");
}

TEST_F(modADOTest, WritingCutsToTheFieldRoundsAndStoresTheEmptyDateForANonDate) {
    Open(control_);
    // LISTINGDOM holds 4 characters. Blanks go before the cut, so the stored text is "abcd" and
    // not "  ab".
    AdoSetField(control_, "  abcdefghijkl ", "LISTINGDOM");
    EXPECT_EQ(AdoTrim(control_, " ab cdefghijkl", "LISTINGDOM"), "ab c");
    EXPECT_EQ(AdoTrim(control_, "ab  cdefghijkl", "LISTINGDOM"), "ab") << "trimmed after the cut";
    AdoSetField(control_, "  Springfield  ", "CITY");
    AdoSetFieldDouble(control_, 249999.6, "SELLINGPR");
    AdoSetFieldDouble(control_, 1234.5, "PRICEFLD");
    // There is no month 13, so the setter stores 1/1/1900 and raises nothing.
    AdoSetFieldDate(control_, "13/45/2001", "SALEDATE");
    // Blanks around the date are ignored, and the two-digit year 08 is stored as 2008.
    AdoSetFieldDate(control_, " 12/31/08 ", "SALEFLD");
    AdoSetFieldDate(control_, "3/4/2020 1:05 PM", "CONTRACTDATE");
    // The setters change only the current row's pending edit; Update writes it to the file, where
    // the second control can see it.
    control_.recordset().Update();

    // A second control with its own recordset reads the values back from the database, not from
    // the first control's buffer. Both start on 1 A ST, the first key.
    vb::DataControl check(nullptr, "adoSQL");
    Open(check);
    EXPECT_EQ(adogetfield(check, "LISTINGDOM"), "abcd");
    EXPECT_EQ(adogetfield(check, "CITY"), "Springfield");
    EXPECT_EQ(check.recordset().Fields("SELLINGPR").Value(), Variant(250000));
    EXPECT_EQ(check.recordset().Fields("PRICEFLD").Value(), Variant(1235))
        << "halves away from zero";
    EXPECT_EQ(check.recordset().Fields("SALEDATE").Value().Text(), Empty1900);
    EXPECT_EQ(check.recordset().Fields("SALEFLD").Value().Text(), "12/31/2008");
    EXPECT_EQ(check.recordset().Fields("CONTRACTDATE").Value().Text(), "3/4/2020")
        << "the day only";
}

TEST_F(modADOTest, WritingWithoutACurrentRowStoresNothingAndRaisesNothing) {
    Open(control_);
    control_.recordset().MoveLast();
    control_.recordset().MoveNext();
    AdoSetField(control_, "X", "CITY");
    AdoSetFieldDate(control_, "1/2/2003", "SALEDATE");
    // No edit may be left pending, since a later Update or move would try to store it.
    EXPECT_EQ(control_.recordset().EditMode(), vb::adEditNone);
    // AdoSetFieldDouble answers no current row through the reporter: raised again.
    EXPECT_THROW(AdoSetFieldDouble(control_, 1, "SELLINGPR"), vb::VbError);
    EXPECT_TRUE(vb::DialogScript::Shown().isEmpty());
}

TEST_F(modADOTest, FieldExistenceOnEmptyAndFilledTablesAndUnconnectedControls) {
    Open(control_);
    vb::DataControl empty(nullptr, "adoEmpty");
    QString folder = "C:\\KVT\\DATA";
    QString fields = "*";
    // Matches none of the rows, which gives an open recordset with columns but no records:
    // existence must come from the columns, not from a current row.
    QString clause = "WHERE SELECTED ='9'";
    AdoConnectSelect(empty, folder, "KVT.MDB", "COMPS", fields, clause);
    ASSERT_EQ(empty.recordset().RecordCount(), 0);
    vb::DataControl unconnected(nullptr, "adoNone");

    for (vb::DataControl* control : {&control_, &empty}) {
        QString name = " city ";
        EXPECT_TRUE(AdoFieldexists(*control, name));
        EXPECT_EQ(name, "CITY");
        name = "NOSUCH";
        EXPECT_FALSE(AdoFieldexists(*control, name));
        name = " erCfinal";
        EXPECT_TRUE(AdoFieldexists2(*control, name));
        EXPECT_EQ(name, "ERCFINAL");
        name = "NOSUCH";
        EXPECT_FALSE(AdoFieldexists2(*control, name));
        // The assignment inside the call is intended: it sets name and passes that same variable
        // on. The lower-case "zip" has to be found as well.
        EXPECT_TRUE(AdodbFExists(control->recordset(), name = "zip"));
        EXPECT_FALSE(AdodbFExists(control->recordset(), name = "NOSUCH"));
    }
    QString name = "CITY";
    // A control that was never connected answers false in all three helpers, without an error or a
    // box.
    EXPECT_FALSE(AdoFieldexists(unconnected, name));
    EXPECT_FALSE(AdoFieldexists2(unconnected, name));
    EXPECT_FALSE(AdodbFExists(unconnected.recordset(), name));
    EXPECT_TRUE(vb::DialogScript::Shown().isEmpty());
}

TEST_F(modADOTest, AppendingAColumnLeavesOldRowsNullAndGivesNewRowsTheDefault) {
    // A table with the key column alone; everything else is added by the calls below.
    RunSql(Host("KVT/DATA/OLD.MDB"),
           "CREATE TABLE COMPS (CENTRALKEY TEXT(50) COLLATE NOCASE UNIQUE);"
           "INSERT INTO COMPS VALUES ('OLD ROW');");
    QString table = " comps ";
    QString field = "origlistdate ";
    QString type = " date";
    ado::AdoAppendField("C:\\KVT\\DATA\\OLD.MDB", table, field, type, "01/01/1900");
    EXPECT_EQ(table, "COMPS");
    EXPECT_EQ(field, "ORIGLISTDATE");
    EXPECT_EQ(type, "DATE");
    ado::AdoAppendField("C:\\KVT\\DATA\\OLD.MDB", table, field, type,
                        "01/01/1900"); // exists: quiet
    QString dom = "LISTINGDOM", charType = "CHAR(4)";
    ado::AdoAppendField("C:\\KVT\\DATA\\OLD.MDB", table, dom, charType, ""); // no default to set

    vb::Recordset rows;
    modADODB::AdoAppendField(rows, " C:\\KVT\\DATA\\OLD.MDB ", "COMPS", "SELECTED", "CHAR(1)", "3");
    // An empty default is refused after the column is added: quietly.
    modADODB::AdoAppendField(rows, "C:\\KVT\\DATA\\OLD.MDB", "COMPS", "NOTE", "TEXT(10)", "");
    // A table name the settings left empty is refused quietly.
    QString none, extra = "EXTRA", number = "DOUBLE";
    ado::AdoAppendField("C:\\KVT\\DATA\\OLD.MDB", none, extra, number, "0");

    vb::Connection connection;
    connection.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\KVT\\DATA\\OLD.MDB");
    // Names only the key, so the other columns of the new row show which defaults were set.
    connection.Execute("INSERT INTO COMPS (CENTRALKEY) VALUES (?)", {"NEW ROW"});
    rows.Open(connection.database(), "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    // ORIGLISTDATE stands once although it was appended twice, NOTE is there although its default
    // was refused, and EXTRA is absent because its table name was empty.
    EXPECT_EQ(connection.database()->ColumnsOf("COMPS"),
              (QStringList{"CENTRALKEY", "ORIGLISTDATE", "LISTINGDOM", "SELECTED", "NOTE"}));
    rows.MoveFirst(); // NEW ROW
    EXPECT_EQ(rows.Fields("ORIGLISTDATE").Value().Text(), Empty1900);
    EXPECT_EQ(rows.Fields("SELECTED").Value().Text(), "3");
    EXPECT_TRUE(rows.Fields("LISTINGDOM").Value().IsNull());
    EXPECT_TRUE(rows.Fields("NOTE").Value().IsNull());
    rows.MoveNext(); // OLD ROW
    // A default applies to rows inserted later; the row that was there before keeps Null, so
    // readers still have to cope with it.
    EXPECT_TRUE(rows.Fields("ORIGLISTDATE").Value().IsNull());
    EXPECT_TRUE(rows.Fields("SELECTED").Value().IsNull());
    EXPECT_TRUE(vb::DialogScript::Shown().isEmpty());
}

TEST_F(modADOTest, AppendingToALockedFileEndsQuietly) {
    // Shortens the wait for the lock to 50 ms. The setting is shared by all databases, so 2000 is
    // put back further down.
    vb::Database::SetBusyTimeout(50);
    // In WAL mode a writer does not keep readers out, so the file can still be read and only the
    // attempt to change it meets the lock.
    RunSql(Host("KVT/DATA/OLD.MDB"),
           "PRAGMA journal_mode=WAL; CREATE TABLE COMPS (CENTRALKEY TEXT(50));");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Host("KVT/DATA/OLD.MDB").toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QString table = "COMPS", field = "ORIGLISTPRICE", type = "DOUBLE";
    ado::AdoAppendField("C:\\KVT\\DATA\\OLD.MDB", table, field, type, "0");
    EXPECT_EQ(vb::Err().Number, vb::ErrNo::DatabaseLocked)
        << "the error stays for the caller to read";
    // The lock is given up before the next connection checks that the table still has its single
    // column.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    vb::Database::SetBusyTimeout(2000);

    vb::Connection connection;
    connection.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\KVT\\DATA\\OLD.MDB");
    EXPECT_EQ(connection.database()->ColumnsOf("COMPS"), QStringList{"CENTRALKEY"});
    EXPECT_TRUE(vb::DialogScript::Shown().isEmpty()) << "no corrupt-database box, no end";
    EXPECT_EQ(endCalls_, 0);
}

TEST_F(modADOTest, SqlDoubleUpDoublesQuotesThenStars) {
    struct Case {
        const char* text;
        const char* doubled;
        bool illegal;
    };
    for (const Case& c : {
             Case{"O'Brien", "O''Brien", true},
             Case{"12 ELM ST", "12 ELM ST", false},
             Case{"STAR*LANE", "STAR**LANE", true},
             Case{"A'B*C*", "A''B**C**", true},
             Case{"", "", false},
         }) {
        // Only quotes and stars are doubled, and the second helper says true just where doubling
        // would change the text: for "A'B*C*", but not for "12 ELM ST" or the empty string.
        EXPECT_EQ(SqlDoubleUp(c.text), c.doubled) << c.text;
        EXPECT_EQ(DoIllegalSqlCharsExist(c.text), c.illegal) << c.text;
    }
    EXPECT_EQ(DoubleUp("a-b-c", "-"), "a--b--c");
}

TEST_F(modADOTest, KeyCriteriaFindKeysWithQuotesAndStarsInAnyCase) {
    Open(control_);
    for (const char* key : {"STAR*LANE", "star*lane", "O'NEIL'S WAY", "1 A ST"}) {
        // Find searches onward from the current row, so each key starts again at the first.
        control_.recordset().MoveFirst();
        // Inside the criterion a doubled quote or star stands for one, so every key finds itself,
        // whatever its case.
        control_.recordset().Find("CENTRALKEY='" + SqlDoubleUp(key) + "'");
        ASSERT_FALSE(control_.recordset().Eof()) << key;
        EXPECT_EQ(adogetfield(control_, "CENTRALKEY").toUpper(), QString(key).toUpper());
    }
    control_.recordset().MoveFirst();
    // STAR is just the beginning of STAR*LANE; the comparison takes the whole key, so the search
    // runs to the end.
    control_.recordset().Find("CENTRALKEY='" + SqlDoubleUp("STAR") + "'");
    EXPECT_TRUE(control_.recordset().Eof()) << "a star is no wildcard";
}

} // namespace
