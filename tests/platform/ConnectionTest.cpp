// The connection the import writer uses: INSERT with bound parameters that
// the database converts to each column's type, and the rows it refuses,
// each refusal leaving the table as it was and the connection usable; one
// transaction and one prepared insert for many rows, where a refused row and
// a failing database are told apart.

#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/VbError.h"
#include "support/LedgerlyFiles.h"
#include "support/TestDrive.h"

#include <functional>
#include <sqlite3.h>

using tarnwick::test::DriveTest;
using vb::Variant;

namespace {

// As the cases below show, the first is expected for a column the table lacks or too few values,
// the second for a value its column cannot take, and the third for a repeated key or a statement
// that cannot run.
constexpr long UnknownName = -2147217904, BadValue = -2147217887, Failure = -2147467259;

// Five columns and five marks, filled in this order. Any other column is left to the table.
const QString Insert = "INSERT INTO COMPS (CENTRALKEY, ADDRESS, SELLINGPR, SALEDATE, "
                       "LISTCANCELDATE) VALUES (?,?,?,?,?)";

// Each test gets an open connection to a database built from the project's own newdata.sql, so
// column types, lengths and defaults are the ones that script sets.
class ConnectionTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        tarnwick::test::RunSqlFile(Host("DATA/IMPORT.MDB"),
                                   TARNWICK_SOURCE_DIR "/data/newdata.sql");
        // After C: the path holds two backslashes, yet it must open the file made above through
        // Host. Later messages name that file with a single one.
        connection_.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\\\DATA\\IMPORT.MDB;"
                         "Mode=ReadWrite;Persist Security Info=False",
                         "", "");
    }

    // Gives the number of the VbError raised, or 0 when the statement went through. Any other kind
    // of exception passes on and fails the test.
    long ErrorOf(const QString& sql, const QList<Variant>& parameters) {
        try {
            connection_.Execute(sql, parameters);
        } catch (const vb::VbError& error) {
            return error.number();
        }
        return 0;
    }

    // Counts through the connection's own database, so rows of a transaction still open on it
    // would be counted too.
    int Rows() {
        vb::Recordset set;
        set.Open(connection_.database(), "SELECT * FROM COMPS");
        return set.RecordCount();
    }

    vb::Connection connection_;
};

} // namespace

TEST_F(ConnectionTest, TextParametersAreConvertedToTheColumnTypes) {
    // All five values are texts. The price must arrive as the number 150000, and the midnight in
    // the last date must not show when it is read back.
    connection_.Execute(Insert,
                        {"12 ELM ST", "12 Elm St", "150000.00", "01/31/2009", "1/1/1900 00:00:00"});
    connection_.Execute(Insert, {"3 OAK AVE", "3 Oak Ave", "0", "2009-01-31", "3/4/2009"});
    // Only the columns named: the others take the table's defaults or stay Null.
    connection_.Execute("INSERT INTO COMPS (CENTRALKEY, DAYSONMARKET) VALUES (?, ?)",
                        {"9 ASH CT", "30"});

    vb::Recordset set;
    // Keys sort as text, character by character, so 12 ELM ST comes first, then 3 OAK AVE and 9
    // ASH CT.
    set.Open(connection_.database(), "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    ASSERT_EQ(set.RecordCount(), 3);
    EXPECT_EQ(set.Fields("CENTRALKEY").Value().Text(), "12 ELM ST");
    EXPECT_EQ(set.Fields("ADDRESS").Value().Text(), "12 Elm St");
    // Compared with a number and not as text, which shows that the column holds a converted value.
    EXPECT_EQ(set.Fields("SELLINGPR").Value(), Variant(150000.0));
    EXPECT_EQ(set.Fields("SALEDATE").Value().Text(), "1/31/2009");
    EXPECT_EQ(set.Fields("LISTCANCELDATE").Value().Text(), "1/1/1900")
        << "the empty date, no time of day";
    set.MoveNext();
    // Typed as 2009-01-31, it reads back the same as the first row's 01/31/2009.
    EXPECT_EQ(set.Fields("SALEDATE").Value().Text(), "1/31/2009");
    EXPECT_EQ(set.Fields("LISTCANCELDATE").Value().Text(), "3/4/2009");
    set.MoveNext();
    EXPECT_EQ(set.Fields("DAYSONMARKET").Value(), Variant(30));
    // Two table defaults, 3 and 1/1/1900, fill columns the INSERT did not name. SELLINGPR has none
    // and stays Null.
    EXPECT_EQ(set.Fields("SELECTED").Value().Text(), "3");
    EXPECT_EQ(set.Fields("ORIGLISTDATE").Value().Text(), "1/1/1900");
    EXPECT_TRUE(set.Fields("SELLINGPR").Value().IsNull());
}

TEST_F(ConnectionTest, RefusedRowsWriteNothingAndTheNextRowStillGoesIn) {
    // This row gives the first case a key to collide with: 12 elm st counts as the same key as 12
    // ELM ST.
    connection_.Execute(Insert, {"12 ELM ST", "12 Elm St", "1", "1/1/1900", "1/1/1900"});
    struct Case {
        const char* what;
        QString sql;
        QList<Variant> parameters;
        long error;
    };
    // Most rows break one rule and keep the other values valid, so the error can only come from
    // that rule. The 51 characters of the long key are one more than its field takes.
    const QList<Case> cases = {
        {"the same key in another case",
         Insert,
         {"12 elm st", "x", "1", "1/1/1900", "1/1/1900"},
         Failure},
        {"an empty number", Insert, {"1 A ST", "x", "", "1/1/1900", "1/1/1900"}, BadValue},
        {"a number that is none", Insert, {"1 A ST", "x", "N/A", "1/1/1900", "1/1/1900"}, BadValue},
        {"a date that is none", Insert, {"1 A ST", "x", "1", "20/09/0131", "1/1/1900"}, BadValue},
        {"a key longer than its field",
         Insert,
         {QString(51, 'K'), "x", "1", "1/1/1900", "1/1/1900"},
         BadValue},
        {"a column the table lacks",
         "INSERT INTO COMPS (CENTRALKEY, NOSUCH) VALUES (?,?)",
         {"1 A ST", "30"},
         UnknownName},
        {"a column named twice",
         "INSERT INTO COMPS (CENTRALKEY, ORIGLISTDATE, ORIGLISTDATE) VALUES (?,?,?)",
         {"1 A ST", "1/1/2009", "1/2/2009"},
         Failure},
        {"no column at all", "INSERT INTO COMPS () VALUES ()", {}, Failure},
        {"fewer values than marks",
         "INSERT INTO COMPS (CENTRALKEY, CITY) VALUES (?,?)",
         {"1 A ST"},
         UnknownName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.sql, c.parameters), c.error) << c.what;
    EXPECT_EQ(Rows(), 1);

    // Several refused rows used this same key. It goes in now, so none of them left it behind.
    connection_.Execute(Insert, {"1 A ST", "1 A St", "2", "1/1/1900", "1/1/1900"});
    EXPECT_EQ(Rows(), 2);
}

TEST_F(ConnectionTest, EveryCommitReachesTheDiskBeforeItReturns) {
    // Write-ahead mode with a full sync of the log at each commit: a power
    // cut keeps what was committed, not only a crash of the program.
    sqlite3* db = connection_.database()->Handle();
    const auto pragma = [db](const char* name) {
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db, name, -1, &read, nullptr);
        const QString value = sqlite3_step(read) == SQLITE_ROW
                                  ? QString::fromUtf8(reinterpret_cast<const char*>(
                                        sqlite3_column_text(read, 0)))
                                  : QString();
        // Comes after the text has been copied into the QString, since finalizing the statement
        // frees the memory that sqlite3_column_text points to.
        sqlite3_finalize(read);
        return value;
    };
    EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma("PRAGMA synchronous"), "2") << "FULL";
}

TEST_F(ConnectionTest, AClosedConnectionRefusesStatementsAndAMissingFileIsNotOpened) {
    connection_.Close();
    EXPECT_FALSE(connection_.IsOpen());
    // 3704 is the number expected from every call on a closed connection, here and in the prepared
    // insert tests.
    EXPECT_EQ(ErrorOf(Insert, {"12 ELM ST", "x", "1", "1/1/1900", "1/1/1900"}), 3704);

    vb::Connection other;
    // A failed Open must also leave the object closed, which the check after it confirms.
    EXPECT_THROW(
        other.Open(
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\DATA\\NONE.MDB;Mode=ReadWrite"),
        vb::VbError);
    EXPECT_FALSE(other.IsOpen());
}

// --- One transaction and one prepared insert for many rows ---------------------------

namespace {

const QStringList Columns = {"CENTRALKEY", "ADDRESS", "SELLINGPR", "SALEDATE"};

// Builds on the same open database. Its ErrorOf takes a piece of work instead of a statement and
// hides the base class's version of that name.
class PreparedInsertTest : public ConnectionTest {
protected:
    // Reads the keys in sorted order, so a test can compare the whole list whatever order the rows
    // went in.
    QStringList Keys() {
        vb::Recordset set;
        set.Open(connection_.database(), "SELECT CENTRALKEY FROM COMPS ORDER BY CENTRALKEY");
        QStringList keys;
        for (; !set.Eof(); set.MoveNext())
            keys << set.Fields("CENTRALKEY").Value().Text();
        return keys;
    }

    // Works as the base version does, but also keeps the error's text so that a test can check the
    // wording.
    static long ErrorOf(const std::function<void()>& work) {
        try {
            work();
        } catch (const vb::VbError& error) {
            description_ = error.description();
            return error.number();
        }
        return 0;
    }

    // Static because ErrorOf is static. It changes only when an error is caught, so after a call
    // that returns 0 it still holds the text of an earlier one.
    static inline QString description_;
};

} // namespace

TEST_F(PreparedInsertTest, RefusedRowsInsideATransactionKeepTheirNeighboursAndSayWhy) {
    connection_.BeginTrans();
    auto insert = connection_.PrepareInsert("COMPS", Columns);
    struct Row {
        QList<Variant> values;
        const char* refusal; // empty when the row goes in
    };
    // Good rows stand first and last with the refused ones between them, so the test shows that a
    // refusal harms neither what went before nor what comes after. The long key is cut short with
    // dots in its message.
    const QList<Row> rows = {
        {{"12 ELM ST", "12 Elm St", "150000", "01/31/2009"}, ""},
        {{"12 elm st", "x", "1", "1/1/1900"}, "the address '12 elm st' is already in the Ledgerly"},
        {{"1 A ST", "x", "1", "abc"}, "'abc' in SALEDATE is not a date"},
        {{"1 A ST", "x", "N/A", "1/1/1900"}, "'N/A' in SELLINGPR is not a number"},
        {{"1 A ST", "x", "", "1/1/1900"}, "the empty text in SELLINGPR is not a number"},
        {{QString(51, 'K'), "x", "1", "1/1/1900"},
         "'KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK...' in CENTRALKEY is longer than the "
         "field's 50 characters"},
        {{Variant::Null(), "x", "1", "1/1/1900"},
         "the address is missing, and the Ledgerly needs it"},
        {{"3 OAK AVE", "3 Oak Ave", "0", "2009-01-31"}, ""},
    };
    for (const Row& row : rows) {
        QString why;
        // A refused row is reported by false and a reason, not by an exception, so an import can
        // note it and go on. For a row that goes in, the reason stays empty.
        const bool written = insert->Execute(row.values, &why);
        EXPECT_EQ(written, QString(row.refusal).isEmpty()) << row.values[0].Text().toStdString();
        EXPECT_EQ(why, row.refusal);
        EXPECT_TRUE(connection_.InTransaction()) << "a refused row leaves the transaction open";
    }
    connection_.CommitTrans();
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_EQ(Keys(), QStringList({"12 ELM ST", "3 OAK AVE"}));
}

TEST_F(PreparedInsertTest, AStatementTheTableRefusesRefusesEveryRowInPlainWords) {
    struct Case {
        QStringList columns;
        const char* refusal;
    };
    // The repeated column differs from the first only in its letters' case and still counts as the
    // same one. The message gives it as it was written the second time.
    const QList<Case> cases = {
        {{"CENTRALKEY", "NOSUCH"}, "the table COMPS has no column NOSUCH"},
        {{"CENTRALKEY", "ORIGLISTDATE", "origlistdate"}, "the column origlistdate is named twice"},
        {{}, "no column is named"},
    };
    for (const Case& c : cases) {
        auto insert = connection_.PrepareInsert("COMPS", c.columns);
        // Two rows are tried because the fault lies in the statement: the second must be refused
        // with the same reason as the first.
        for (const char* key : {"1 A ST", "2 B ST"}) {
            // One value for each column, so the count always fits and cannot be the cause of the
            // refusal. With no columns the list is empty and has no first value to replace.
            QList<Variant> values(c.columns.size(), Variant("1/1/2009"));
            if (!values.isEmpty()) values[0] = key;
            QString why;
            EXPECT_FALSE(insert->Execute(values, &why));
            EXPECT_EQ(why, c.refusal);
        }
    }
    // Preparing for a table that does not exist raises nothing. The refusal comes with the first
    // row, in the same form as for a bad column.
    auto noTable = connection_.PrepareInsert("LISTINGS", {"CENTRALKEY"});
    QString why;
    EXPECT_FALSE(noTable->Execute({"1 A ST"}, &why));
    EXPECT_EQ(why, "the Ledgerly has no table LISTINGS");
    EXPECT_TRUE(Keys().isEmpty());

    // Execute refuses the same way, keeping its numbers, and names the file.
    EXPECT_EQ(ErrorOf([&] {
                  connection_.Execute("INSERT INTO COMPS (CENTRALKEY, NOSUCH) VALUES (?,?)",
                                      {"1 A ST", "1"});
              }),
              UnknownName);
    // The reason is the one the prepared insert gave, set inside a sentence that names the table
    // and the file.
    EXPECT_EQ(description_, "The row could not be added to COMPS in 'C:\\DATA\\IMPORT.MDB': the "
                            "table COMPS has no column NOSUCH.");
}

TEST_F(PreparedInsertTest, RolledBackRowsAreGoneAndAClosedConnectionRaises) {
    // Stored outside any transaction, so it must survive both the rollback and the close below.
    connection_.Execute("INSERT INTO COMPS (CENTRALKEY) VALUES (?)", {"9 ASH CT"});
    // Prepared before the transaction begins and used again after the rollback, so it is not tied
    // to any one transaction.
    auto insert = connection_.PrepareInsert("COMPS", Columns);
    connection_.BeginTrans();
    EXPECT_TRUE(insert->Execute({"12 ELM ST", "x", "1", "1/1/2009"}));
    connection_.RollbackTrans();
    EXPECT_EQ(Keys(), QStringList({"9 ASH CT"}));

    // Closing rolls back what was not committed and ends the prepared insert.
    connection_.BeginTrans();
    EXPECT_TRUE(insert->Execute({"12 ELM ST", "x", "1", "1/1/2009"}));
    connection_.Close();
    // The prepared insert outlives its connection as an object, but using it must raise the closed
    // number instead of touching the database.
    EXPECT_EQ(ErrorOf([&] { insert->Execute({"3 OAK AVE", "x", "1", "1/1/2009"}); }), 3704);
    EXPECT_EQ(ErrorOf([&] { connection_.BeginTrans(); }), 3704);
    EXPECT_EQ(ErrorOf([&] { connection_.PrepareInsert("COMPS", Columns); }), 3704);
    EXPECT_FALSE(connection_.InTransaction());

    // The same object is opened again. Finding only the first key shows that closing dropped the
    // uncommitted row.
    connection_.Open("Data Source=C:\\DATA\\IMPORT.MDB");
    EXPECT_EQ(Keys(), QStringList({"9 ASH CT"}));
}

TEST_F(PreparedInsertTest, ADestinationThatFillsUpRaisesDiskFullAndRollsBackWhole) {
    connection_.Execute("INSERT INTO COMPS (CENTRALKEY) VALUES (?)", {"9 ASH CT"});
    // SQLite's page limit plays a disk that fills up.
    connection_.database()->Execute("PRAGMA max_page_count = 16");
    connection_.BeginTrans();
    auto insert = connection_.PrepareInsert("COMPS", Columns);
    // Kept outside the work so that it can still be read after the error. It goes up only when
    // Execute returns, so the call that raised is not counted.
    int written = 0;
    const long error = ErrorOf([&] {
        // The upper bound only ends the loop should the page limit never be met.
        for (; written < 100000; ++written)
            insert->Execute({QStringLiteral("%1 LONG STREET NAME OF A LISTING").arg(written),
                             QString(50, 'a'), "1", "1/1/2009"});
    });
    EXPECT_EQ(error, vb::ErrNo::DiskFull);
    // Shows that the limit was met in the middle of the work, so there were rows for the rollback
    // to undo.
    EXPECT_GT(written, 10);
    EXPECT_TRUE(description_.contains("C:\\DATA\\IMPORT.MDB")) << description_.toStdString();
    // SQLite may roll a transaction back by itself when the disk is full, so it is ended here only
    // if it is still open.
    if (connection_.InTransaction()) connection_.RollbackTrans();
    EXPECT_EQ(Keys(), QStringList({"9 ASH CT"}));
}

TEST_F(PreparedInsertTest, ACommitThatCannotBeStoredRaisesAndStoresNothing) {
    // A deferred rule that only the commit checks stands in for a commit that fails.
    tarnwick::test::RunSql(Host("DATA/RULES.MDB"),
                           "CREATE TABLE STREETS (NAME TEXT(50) PRIMARY KEY);"
                           "CREATE TABLE COMPS (CENTRALKEY TEXT(50) COLLATE NOCASE NOT NULL "
                           "UNIQUE, STREET TEXT(50) REFERENCES STREETS(NAME) DEFERRABLE "
                           "INITIALLY DEFERRED);");
    vb::Connection rules;
    rules.Open("Data Source=C:\\DATA\\RULES.MDB");
    rules.database()->Execute("PRAGMA foreign_keys = ON");
    rules.BeginTrans();
    auto insert = rules.PrepareInsert("COMPS", {"CENTRALKEY", "STREET"});
    // The street is not in STREETS, but the rule is deferred, so the row is accepted now and the
    // fault shows only at the commit.
    EXPECT_TRUE(insert->Execute({"1 A ST", "NOWHERE"}));
    EXPECT_EQ(ErrorOf([&] { rules.CommitTrans(); }), Failure);
    // SQLite itself keeps a transaction open when a deferred rule stops its commit. CommitTrans
    // must therefore have ended it before raising.
    EXPECT_FALSE(rules.InTransaction());
    vb::Recordset set;
    set.Open(rules.database(), "SELECT * FROM COMPS");
    EXPECT_EQ(set.RecordCount(), 0);
}

TEST_F(PreparedInsertTest, AnotherProgramHoldingTheWriteLockStopsBeginTrans) {
    // A short wait, so that the two calls that meet the lock give up quickly.
    vb::Database::SetBusyTimeout(50);
    vb::Connection locked;
    locked.Open("Data Source=C:\\DATA\\IMPORT.MDB");
    sqlite3* other = nullptr;
    // A plain SQLite handle on the same file plays the other program. BEGIN IMMEDIATE then takes
    // the write lock at once, without writing anything.
    ASSERT_EQ(sqlite3_open(Host("DATA/IMPORT.MDB").toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // The lock is met when the transaction begins, not at its first row, so a caller learns of it
    // before any work is done.
    EXPECT_EQ(ErrorOf([&] { locked.BeginTrans(); }), vb::ErrNo::DatabaseLocked);
    EXPECT_TRUE(description_.contains("C:\\DATA\\IMPORT.MDB")) << description_.toStdString();
    EXPECT_FALSE(locked.InTransaction());
    // A row outside a transaction meets the same lock: a stop, not a refused row.
    auto insert = locked.PrepareInsert("COMPS", Columns);
    EXPECT_EQ(ErrorOf([&] {
                  insert->Execute({"1 A ST", "x", "1", "1/1/2009"});
              }),
              vb::ErrNo::DatabaseLocked);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The wait is set on the class and not on one connection, so it is put back here, before the
    // lock is tried again.
    vb::Database::SetBusyTimeout(2000);
    locked.BeginTrans();
    // The insert that was stopped by the lock works once the lock is gone and need not be prepared
    // again.
    EXPECT_TRUE(insert->Execute({"1 A ST", "x", "1", "1/1/2009"}));
    locked.CommitTrans();
    // Read through the fixture's connection, not the one that wrote, so the row must really have
    // been committed.
    EXPECT_EQ(Keys(), QStringList({"1 A ST"}));
}
