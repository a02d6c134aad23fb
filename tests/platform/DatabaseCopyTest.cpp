// FileCopy where SQLite files are involved: a replaced database leaves no
// log behind to be read into its replacement, a database is copied with
// what its log holds, and a database another program has open is not
// replaced under it.

#include "platform/VbError.h"
#include "platform/VbFile.h"
#include "support/CopyOfThisProgram.h"
#include "support/ErrorOf.h"
#include "support/TestDrive.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

using tarnwick::test::CopyOfThisProgram;
using tarnwick::test::DriveTest;
using tarnwick::test::ErrorOf;

namespace {

constexpr char FileVariable[] = "TARNWICK_TEST_LEDGERLY_TO_HOLD";

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
}

// A Ledgerly written in write-ahead mode and left as a crash or a killed
// program leaves it: its last records are still in the log beside it.
void MakeLedgerlyWithLog(const QString& host, int records) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(host).constData(), &db), SQLITE_OK);
    Exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE COMPS (CENTRALKEY TEXT(50));");
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (int i = 0; i < records; ++i)
        Exec(db, "INSERT INTO COMPS VALUES ('A ROAD')");
    sqlite3_close(db);
    ASSERT_TRUE(QFile::exists(host + "-wal"));
}

int Records(const QString& host) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(host).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* count = nullptr;
    int records = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM COMPS", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        records = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return records;
}

// The other program: holds the Ledgerly open, having read it, until its input closes.
TEST(OtherProgram, DISABLED_HoldsTheLedgerlyOpen) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(qgetenv(FileVariable).constData(), &db), SQLITE_OK);
    Exec(db, "SELECT count(*) FROM COMPS");
    tarnwick::test::RunAsCopyUntilInputCloses();
    sqlite3_close(db);
}

class DatabaseCopyTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        WriteFile("KVT/DATA/KEEP", {});
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Host("KVT/newdata.mdb")).constData(), &db),
                  SQLITE_OK);
        Exec(db, "CREATE TABLE COMPS (CENTRALKEY TEXT(50));");
        sqlite3_close(db);
    }

    QStringList Entries(const QString& folder) const {
        return QDir(Host(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(DatabaseCopyTest, AReplacedDatabaseLeavesNoLogToBeReadIntoTheNewOne) {
    MakeLedgerlyWithLog(Host("KVT/DATA/OLD.MDB"), 7);
    vb::FileCopy("C:\\KVT\\newdata.mdb", "C:\\KVT\\DATA\\OLD.MDB");
    EXPECT_EQ(Entries("KVT/DATA"), QStringList({"KEEP", "OLD.MDB"}));
    EXPECT_EQ(Records(Host("KVT/DATA/OLD.MDB")), 0) << "exactly the template, no old listing";
}

TEST_F(DatabaseCopyTest, ADatabaseIsCopiedWithWhatItsLogHolds) {
    MakeLedgerlyWithLog(Host("KVT/DATA/LOGGED.MDB"), 5);
    vb::FileCopy("C:\\KVT\\DATA\\LOGGED.MDB", "C:\\KVT\\DATA\\COPY.MDB");
    EXPECT_EQ(Records(Host("KVT/DATA/COPY.MDB")), 5);
    EXPECT_EQ(Records(Host("KVT/DATA/LOGGED.MDB")), 5);
}

TEST_F(DatabaseCopyTest, ADatabaseAnotherProgramHasOpenIsNotReplaced) {
    MakeLedgerlyWithLog(Host("KVT/DATA/OLD.MDB"), 3);
    CopyOfThisProgram other;
    QProcessEnvironment variables;
    variables.insert(FileVariable, Host("KVT/DATA/OLD.MDB"));
    other.Start("OtherProgram.DISABLED_HoldsTheLedgerlyOpen", variables);
    EXPECT_EQ(ErrorOf([] { vb::FileCopy("C:\\KVT\\newdata.mdb", "C:\\KVT\\DATA\\OLD.MDB"); }),
              vb::ErrNo::PermissionDenied);
    other.End();
    EXPECT_EQ(Records(Host("KVT/DATA/OLD.MDB")), 3);

    // Once it has let go, the file can be replaced.
    EXPECT_EQ(ErrorOf([] { vb::FileCopy("C:\\KVT\\newdata.mdb", "C:\\KVT\\DATA\\OLD.MDB"); }), 0);
    EXPECT_EQ(Records(Host("KVT/DATA/OLD.MDB")), 0);
}

} // namespace
