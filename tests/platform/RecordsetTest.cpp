// The record set over a real SQLite file: moves, bookmarks, Find, saving on
// move, Delete's position, Jet-like conversions and refusals, schema changes,
// the error numbers, a locked database and files that are not databases.

#include "platform/Recordset.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/VbError.h"
#include "platform/WinPath.h"
#include "support/ErrorOf.h"
#include "support/SqlFile.h"
#include "support/TestDrive.h"

#include <sqlite3.h>

using tarnwick::test::DriveTest;
using tarnwick::test::ErrorOf;
using tarnwick::test::RunSql;
using vb::Recordset;
using vb::Variant;

namespace {

// Numbers the tests below compare with the result of ErrorOf or with error.number(). A refused
// value, an unknown field and an unknown name in a query each have their own.
constexpr long Locked = 3218, NoCurrent = 3021, NoField = 3265, UnknownName = -2147217904,
               BadValue = -2147217887, Failure = -2147467259;

// gtest builds a new fixture for every test, so each one starts with the same four rows whatever
// an earlier test wrote or deleted. Sets opened on database_ within a test share that one
// connection.
class RecordsetTest : public DriveTest {
protected:
    void SetUp() override {
        // gtest calls just this override, so the base set-up has to be run by hand, before the
        // file is made.
        DriveTest::SetUp();
        WriteFile("DATA/T.MDB", {});
        // With the old file gone, RunSql builds the table from nothing; CREATE TABLE would fail on
        // a file that already held COMPS.
        QFile::remove(Host("DATA/T.MDB"));
        // Each row serves some test: a lower-case key inserted ahead of 'A STREET', a row of
        // Nulls, a key with quotes and a date with a time, and a key with a star on day 0.
        RunSql(Host("DATA/T.MDB"),
               "CREATE TABLE COMPS (CENTRALKEY TEXT(37) COLLATE NOCASE NOT NULL UNIQUE, "
               "CITY TEXT(20), SELLINGPR DOUBLE, SALEDATE DATE, SELECTED CHAR(1) DEFAULT '3');"
               "INSERT INTO COMPS VALUES ('b street', 'Austin', 250000, '2024-01-05', '1');"
               "INSERT INTO COMPS VALUES ('A STREET', NULL, NULL, NULL, '0');"
               "INSERT INTO COMPS VALUES ('O''NEIL''S WAY', 'Waco', 99000.5, '2023-12-31 "
               "13:30:00', '2');"
               "INSERT INTO COMPS VALUES ('STAR*LANE', 'Tyler', 1, '1899-12-30', '3');");
        // This has to follow RunSql, as Open refuses a missing or empty file.
        database_ = vb::Database::Open("C:\\DATA\\T.MDB");
    }

    // Walks the set from its first row and leaves it at Eof, which callers can build on.
    QStringList Keys(Recordset& set) {
        QStringList keys;
        for (set.MoveFirst(); !set.Eof(); set.MoveNext())
            keys << set.Fields("CENTRALKEY").Value().Text();
        return keys;
    }

    std::shared_ptr<vb::Database> database_;
    Recordset set_;
};

} // namespace

TEST_F(RecordsetTest, RowsComeInCaseInsensitiveKeyOrderWithAnExactCountAndEnds) {
    set_.Open(database_, "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    EXPECT_EQ(set_.RecordCount(), 4);
    // Byte order would put 'b street' last, after 'STAR*LANE'; the NOCASE collation of the column
    // puts it second.
    EXPECT_EQ(Keys(set_), (QStringList{"A STREET", "b street", "O'NEIL'S WAY", "STAR*LANE"}));
    EXPECT_TRUE(set_.Eof());
    EXPECT_FALSE(set_.Bof());
    // Keys has left the set past its last row, where a further step and a read both raise.
    EXPECT_EQ(ErrorOf([&] { set_.MoveNext(); }), NoCurrent);
    EXPECT_EQ(ErrorOf([&] { set_.Fields("CITY").Value(); }), NoCurrent);
    set_.MoveFirst();
    EXPECT_EQ(ErrorOf([&] {
                  set_.MovePrevious();
                  set_.MovePrevious();
              }),
              NoCurrent);
    EXPECT_TRUE(set_.Bof());

    // No row has SELECTED '9'. An empty set stands at both ends at once, unlike the walked set
    // above, which was at Eof but not at Bof.
    Recordset empty;
    empty.Open(database_, "SELECT * FROM COMPS WHERE SELECTED ='9'");
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.Eof());
}

TEST_F(RecordsetTest, FieldsReadAsTheirKindsAndNull) {
    set_.Open(database_,
              "SELECT CENTRALKEY, CITY, SELLINGPR, SALEDATE FROM COMPS ORDER BY CENTRALKEY");
    // The first row in key order is 'A STREET', the one with Nulls; the lower-case name shows that
    // field lookup ignores case.
    EXPECT_TRUE(set_.Fields("city").Value().IsNull());
    EXPECT_TRUE(set_.Fields("SELLINGPR").Value().IsNull());
    set_.MoveNext();
    EXPECT_EQ(set_.Fields("SELLINGPR").Value().Number(), 250000);
    // The file holds '2024-01-05'; the text has month first, no leading zeros and no time, since
    // none was stored.
    EXPECT_EQ(set_.Fields("SALEDATE").Value().Text(), "1/5/2024");
    set_.MoveNext();
    EXPECT_EQ(set_.Fields("SALEDATE").Value().Text(), "12/31/2023 1:30:00 PM")
        << "a time of day stays";
    set_.MoveNext();
    // '1899-12-30' is serial 0, which must stay a date and not be taken for Null.
    EXPECT_EQ(set_.Fields("SALEDATE").Value().DateValue().Serial(), 0) << "day 0 is representable";
    // The size of a text column comes from its declaration, TEXT(37); a DOUBLE declares none and
    // reports 8.
    EXPECT_EQ(set_.Fields("CENTRALKEY").DefinedSize(), 37);
    EXPECT_EQ(set_.Fields("SELLINGPR").DefinedSize(), 8);
    // The lookup itself raises, before any Value is read. An unknown column in the query raises on
    // Open instead, with another number.
    EXPECT_EQ(ErrorOf([&] { set_.Fields("NOSUCH"); }), NoField);
    EXPECT_EQ(ErrorOf([&] { set_.Open(database_, "SELECT NOSUCH FROM COMPS"); }), UnknownName);
}

TEST_F(RecordsetTest, WritesConvertAsJetDidAndRefuseWhatDoesNotFit) {
    set_.Open(database_, "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    // Both columns of this row are Null at first. The two-digit year 08 becomes 2008, and the
    // spaces and the thousands comma are dropped to give 1234.5.
    set_.Fields("SALEDATE") = Variant("12/31/08");
    set_.Fields("SELLINGPR") = Variant(" 1,234.5 ");
    EXPECT_EQ(set_.Fields("SALEDATE").Value().Text(), "12/31/2008");
    EXPECT_EQ(set_.Fields("SELLINGPR").Value().Number(), 1234.5);
    // Refusals come at the assignment, not at Update: no order of day and month fits 13/45, 'abc'
    // is no number, two characters exceed CHAR(1) and 38 exceed TEXT(37).
    EXPECT_EQ(ErrorOf([&] { set_.Fields("SALEDATE") = Variant("13/45/2001"); }), BadValue);
    EXPECT_EQ(ErrorOf([&] { set_.Fields("SELLINGPR") = Variant("abc"); }), BadValue);
    EXPECT_EQ(ErrorOf([&] { set_.Fields("SELECTED") = Variant("12"); }), BadValue);
    EXPECT_EQ(ErrorOf([&] { set_.Fields("CENTRALKEY") = Variant(QString(38, 'X')); }), BadValue);
    // The refused assignments have not disturbed the two good ones, which are still pending and
    // are stored here.
    set_.Update();

    Recordset again;
    again.Open(database_, "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    EXPECT_EQ(again.Fields("SALEDATE").Value().Text(), "12/31/2008");
    EXPECT_EQ(again.Fields("SELLINGPR").Value().Number(), 1234.5);
}

TEST_F(RecordsetTest, MovingOffAnEditedRowSavesItAndOnlyTheColumnsItChanged) {
    set_.Open(database_, "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    int moves = 0;
    set_.MoveComplete = [&] { ++moves; };
    set_.Fields("SELECTED") = Variant("1");
    EXPECT_EQ(set_.EditMode(), vb::adEditInProgress);
    // Another writer changes a column of the same row meanwhile.
    RunSql(Host("DATA/T.MDB"), "UPDATE COMPS SET CITY='Elsewhere' WHERE CENTRALKEY='A STREET'");
    // The move writes the pending SELECTED. Writing the whole row would put back the Null this set
    // read for CITY and lose 'Elsewhere'. The save adds no MoveComplete of its own.
    set_.MoveNext();
    EXPECT_EQ(set_.EditMode(), vb::adEditNone);
    EXPECT_EQ(moves, 1);

    Recordset check;
    check.Open(database_, "SELECT * FROM COMPS WHERE CENTRALKEY='A STREET'");
    EXPECT_EQ(check.Fields("SELECTED").Value().Text(), "1");
    EXPECT_EQ(check.Fields("CITY").Value().Text(), "Elsewhere");

    // A column written with the value this record set read is stored when
    // another writer has changed it since, so that the screen and the file agree ...
    set_.Fields("CITY") = Variant("Austin");
    RunSql(Host("DATA/T.MDB"), "UPDATE COMPS SET CITY='Round Rock' WHERE CENTRALKEY='b street'");
    set_.Update();
    EXPECT_EQ(set_.EditMode(), vb::adEditNone);
    check.Open(database_, "SELECT * FROM COMPS WHERE CENTRALKEY='b street'");
    EXPECT_EQ(check.Fields("CITY").Value().Text(), "Austin");
    // ... and left alone while the file still holds it.
    const int changes = sqlite3_total_changes(database_->Handle());
    set_.Fields("CITY") = Variant("Austin");
    set_.Update();
    EXPECT_EQ(sqlite3_total_changes(database_->Handle()), changes);
}

TEST_F(RecordsetTest, ABookmarkFindsTheSameRowAgainAndSavesThePendingOne) {
    set_.Open(database_, "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    set_.MoveNext();
    const qint64 mark = set_.Bookmark();
    set_.MoveLast();
    set_.Fields("CITY") = Variant("Dallas");
    // A jump to a bookmark leaves the edited row like any other move, so 'Dallas' is saved first.
    set_.setBookmark(mark);
    EXPECT_EQ(set_.Fields("CENTRALKEY").Value().Text(), "b street");
    set_.MoveLast();
    EXPECT_EQ(set_.Fields("CITY").Value().Text(), "Dallas");
    EXPECT_EQ(set_.EditMode(), vb::adEditNone);
}

TEST_F(RecordsetTest, FindSearchesForwardWithoutRegardToCaseAndStandsAtEofWhenNothingMatches) {
    set_.Open(database_, "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    struct Case {
        const char* criterion;
        const char* found; // "" = EOF
    };
    // A doubled quote stands for one quote, and a doubled star for one star; a single star matches
    // as well.
    for (const Case& c :
         {Case{"CENTRALKEY='B STREET'", "b street"},
          Case{"CENTRALKEY='O''NEIL''S WAY'", "O'NEIL'S WAY"},
          Case{"CENTRALKEY='STAR**LANE'", "STAR*LANE"}, Case{"CENTRALKEY='STAR*LANE'", "STAR*LANE"},
          Case{"centralkey = 'a street'", "A STREET"}, Case{"CENTRALKEY='NOWHERE'", ""}}) {
        // Each case needs a fresh start, as a search runs on from the current row and a failed one
        // ends at Eof. 'a street' is found on the first row, so the current row is searched too.
        set_.MoveFirst();
        set_.Find(c.criterion);
        if (*c.found == 0) {
            EXPECT_TRUE(set_.Eof()) << c.criterion;
        } else {
            EXPECT_EQ(set_.Fields("CENTRALKEY").Value().Text(), c.found) << c.criterion;
        }
    }
    set_.MoveLast();
    set_.Find("CENTRALKEY='A STREET'");
    EXPECT_TRUE(set_.Eof()) << "the search goes forward only";
}

TEST_F(RecordsetTest, AddNewTakesTheColumnDefaultsAndADuplicateKeyIsRefused) {
    set_.Open(database_, "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    set_.AddNew();
    // The new row counts at once, before Update: 4 + 1 = 5.
    EXPECT_EQ(set_.RecordCount(), 5);
    set_.Fields("CENTRALKEY") = Variant("NEW ROAD");
    set_.Update();
    // SELECTED was never assigned, so the stored row takes the column's default and the set shows
    // it after Update.
    EXPECT_EQ(set_.Fields("SELECTED").Value().Text(), "3");
    EXPECT_TRUE(set_.Fields("CITY").Value().IsNull());

    set_.AddNew();
    set_.Fields("CENTRALKEY") = Variant("a street");
    EXPECT_EQ(ErrorOf([&] { set_.Update(); }), Failure)
        << "the key is unique without regard to case";
    // Drops the refused row, leaving the four original rows and NEW ROAD.
    set_.CancelUpdate();
    EXPECT_EQ(set_.RecordCount(), 5);
}

TEST_F(RecordsetTest, DeleteLeavesTheNextRowToMoveTo) {
    set_.Open(database_, "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    set_.MoveNext();
    set_.Delete();
    EXPECT_EQ(set_.RecordCount(), 3);
    // After Delete the set stands on no row, and the next move goes to the row that followed the
    // deleted one without skipping it.
    EXPECT_EQ(ErrorOf([&] { set_.Fields("CITY").Value(); }), NoCurrent);
    set_.MoveNext();
    EXPECT_EQ(set_.Fields("CENTRALKEY").Value().Text(), "O'NEIL'S WAY");

    set_.MoveLast();
    set_.Delete();
    set_.MoveNext();
    EXPECT_TRUE(set_.Eof());
    // From Eof, one step back reaches the last row still there, not the deleted 'STAR*LANE'.
    set_.MovePrevious();
    EXPECT_EQ(set_.Fields("CENTRALKEY").Value().Text(), "O'NEIL'S WAY");
    Recordset check;
    check.Open(database_, "SELECT * FROM COMPS");
    EXPECT_EQ(check.RecordCount(), 2);
}

TEST_F(RecordsetTest, AddedColumnsReadNullInOldRowsAndTheirDefaultInNewOnes) {
    database_->Execute("ALTER TABLE COMPS ADD ORIGLISTDATE DATE");
    // SQLite's own ALTER TABLE has no SET DEFAULT, so Execute has to handle it. The unquoted
    // 01/01/1900 must be kept as a date, not worked out as a division.
    database_->Execute("ALTER TABLE COMPS ALTER COLUMN ORIGLISTDATE SET DEFAULT 01/01/1900");
    database_->Execute("ALTER TABLE COMPS ADD ORIGLISTPRICE DOUBLE");
    database_->Execute("ALTER TABLE COMPS ALTER COLUMN ORIGLISTPRICE SET DEFAULT 0");
    EXPECT_EQ(ErrorOf([&] { database_->Execute("ALTER TABLE COMPS ADD ORIGLISTDATE DATE"); }),
              BadValue)
        << "a column that exists";
    // The column does not exist and the default is left blank; any error number will do.
    EXPECT_NE(ErrorOf([&] {
                  database_->Execute("ALTER TABLE COMPS ALTER COLUMN LISTINGDOM SET DEFAULT ");
              }),
              0);
    EXPECT_NE(ErrorOf([&] { database_->Execute("ALTER TABLE  ADD X DOUBLE"); }), 0);

    set_.Open(database_, "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    // The defaults were set before this read, yet the old rows stay Null: a default applies to
    // rows added later.
    EXPECT_TRUE(set_.Fields("ORIGLISTDATE").Value().IsNull());
    EXPECT_TRUE(set_.Fields("ORIGLISTPRICE").Value().IsNull());
    set_.AddNew();
    set_.Fields("CENTRALKEY") = Variant("NEW ROAD");
    set_.Update();
    EXPECT_EQ(set_.Fields("ORIGLISTDATE").Value().Text(), "1/1/1900");
    EXPECT_EQ(set_.Fields("ORIGLISTPRICE").Value().Number(), 0);
    EXPECT_EQ(set_.Fields("SELECTED").Value().Text(), "3") << "other defaults survive";
}

TEST_F(RecordsetTest, ALockedDatabaseRaises3218) {
    // Keeps the wait for the lock short. The setting is static and outlives the test, so the end
    // of the test sets 2000 again.
    vb::Database::SetBusyTimeout(50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Host("DATA/T.MDB").toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // database_ was opened before the lock was taken, and reading still works; the refusal comes
    // when Update needs to write.
    set_.Open(database_, "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    set_.Fields("CITY") = Variant("X");
    EXPECT_EQ(ErrorOf([&] { set_.Update(); }), Locked);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    vb::Database::SetBusyTimeout(2000);
}

TEST_F(RecordsetTest, FilesThatAreNotDatabasesAreRefusedWithAClearMessage) {
    // The explicit length keeps the zero bytes, at which a plain C string would end: 4 + 15 + 1 =
    // 20.
    WriteFile("DATA/ACCESS.MDB",
              QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, 'x'));
    // SQLite itself takes a file of no bytes for a new, empty database, so Open has to refuse it
    // on its own account.
    WriteFile("DATA/EMPTY.MDB", {});
    // The first 16 bytes are a true SQLite header string and the other 4080 are junk, so a look at
    // the header alone would accept this file.
    QByteArray damaged("SQLite format 3\0", 16);
    damaged += QByteArray(4080, '\xff');
    WriteFile("DATA/DAMAGED.MDB", damaged);
    for (const char* path : {"C:\\DATA\\ACCESS.MDB", "C:\\DATA\\EMPTY.MDB", "C:\\DATA\\DAMAGED.MDB",
                             "C:\\DATA\\MISSING.MDB"}) {
        // ErrorOf yields just the number; the message must name the path as the caller gave it, so
        // the error is caught here.
        try {
            vb::Database::Open(path);
            ADD_FAILURE() << path << " was opened";
        } catch (const vb::VbError& error) {
            EXPECT_EQ(error.number(), Failure);
            EXPECT_TRUE(error.description().contains(path)) << error.description().toStdString();
        }
    }
}

TEST_F(RecordsetTest, AFileAnotherProgramKeepsLockedIsInUseNotDamaged) {
    RunSql(Host("DATA/LOCKED.MDB"), "CREATE TABLE COMPS (CENTRALKEY TEXT(50));");
    vb::Database::SetBusyTimeout(50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Host("DATA/LOCKED.MDB").toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN EXCLUSIVE; SELECT * FROM COMPS", nullptr, nullptr, nullptr),
        SQLITE_OK);
    try {
        // Here the lock is held before Open, which must report the file as in use rather than give
        // the Failure of a damaged one.
        vb::Database::Open("C:\\DATA\\LOCKED.MDB");
        ADD_FAILURE() << "opened";
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.number(), vb::ErrNo::FileInUse);
        EXPECT_EQ(error.description(),
                  "Could not use 'C:\\DATA\\LOCKED.MDB'; file already in use.");
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    vb::Database::SetBusyTimeout(2000);
    // The same file opens once the lock is gone.
    EXPECT_NO_THROW(vb::Database::Open("C:\\DATA\\LOCKED.MDB"));
}

TEST_F(RecordsetTest, ADataControlOpensItsSourceAndReportsEveryMove) {
    vb::DataControl control(nullptr, "adoLedgerly");
    int moves = 0;
    QObject::connect(&control, &vb::DataControl::MoveComplete, [&] { ++moves; });
    // In the string itself the drive is followed by two backslashes, and the path must still lead
    // to the same file.
    control.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\\\DATA\\T.MDB;"
                               "Mode=ReadWrite|Share Deny None;Persist Security Info=False;";
    control.RecordSource = "SELECT CENTRALKEY FROM COMPS ORDER BY CENTRALKEY";
    control.Refresh();
    EXPECT_EQ(control.recordset().RecordCount(), 4);
    control.recordset().MoveNext();
    control.recordset().Find("CENTRALKEY='NOWHERE'");
    // Refresh, MoveNext and the Find that ends at Eof make the three; a search without a match is
    // reported too.
    EXPECT_EQ(moves, 3);
    EXPECT_TRUE(vb::Database::IsOpen(Host("DATA/T.MDB")));
}
