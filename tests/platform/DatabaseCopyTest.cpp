// FileCopy and a replacement built beside a database, where SQLite files
// are involved: a replaced database leaves no log behind to be read into its
// replacement, a database is copied with what its log holds, a database
// another program has open is not replaced under it, and a replacement built
// beside a database takes its place only when put there, keeping its mode.

#include "platform/Replacement.h"
#include "platform/VbError.h"
#include "platform/VbFile.h"
#include "platform/WinPath.h"
#include "support/CopyOfThisProgram.h"
#include "support/ErrorOf.h"
#include "support/TestDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sqlite3.h>
#include <sys/stat.h>

using tarnwick::test::CopyOfThisProgram;
using tarnwick::test::DriveTest;
using tarnwick::test::ErrorOf;

namespace {

// Carries the host path across the process boundary: HoldOpenInOtherProgram sets it, and the test
// body run in the child reads it back.
constexpr char FileVariable[] = "TARNWICK_TEST_LEDGERLY_TO_HOLD";

// Runs each statement in the string, so several can be joined with semicolons. A failed ASSERT
// returns from this helper only; the caller carries on with the next line.
void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
}

// A Ledgerly written in write-ahead mode and left as a crash or a killed
// program leaves it: its last records are still in the log beside it.
void MakeLedgerlyWithLog(const QString& host, int records) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(host).constData(), &db), SQLITE_OK);
    // The journal mode is switched before the table is made, so the table itself lands in the log
    // and not just the rows.
    Exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE COMPS (CENTRALKEY TEXT(50));");
    // SQLite folds the log into the database and deletes it when the last connection closes.
    // Without this setting the "-wal" file checked below would be gone.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (int i = 0; i < records; ++i)
        Exec(db, "INSERT INTO COMPS VALUES ('A ROAD')");
    sqlite3_close(db);
    ASSERT_TRUE(QFile::exists(host + "-wal"));
}

// Gives -1 when the file cannot be read or has no COMPS table, so a broken database is told apart
// from an empty one, which gives 0. The open flags leave out creation, so a missing file is not
// made by asking. Closing the connection may fold in and remove a log, so checks on the folder's
// files belong before this call.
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
    // Opening alone does not make SQLite read the file. The query does, and in write-ahead mode
    // the connection then keeps its shared lock until it is closed.
    Exec(db, "SELECT count(*) FROM COMPS");
    tarnwick::test::RunAsCopyUntilInputCloses();
    sqlite3_close(db);
}

// Starts the other program on the Ledgerly at the host path.
void HoldOpenInOtherProgram(CopyOfThisProgram& other, const QString& host) {
    QProcessEnvironment variables;
    variables.insert(FileVariable, host);
    // The filter must match the suite and test name above exactly. The DISABLED_ prefix keeps that
    // test out of an ordinary run.
    other.Start("OtherProgram.DISABLED_HoldsTheLedgerlyOpen", variables);
}

// Gives each test a template, newdata.mdb, with an empty COMPS table, and a data folder to work
// in. The code under test gets DOS paths, while SQLite and Qt get the same files through Host().
class DatabaseCopyTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // An unrelated neighbour: the folder listings below expect it to survive each replacement
        // and clean-up.
        WriteFile("KVT/DATA/KEEP", {});
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Host("KVT/newdata.mdb")).constData(), &db),
                  SQLITE_OK);
        Exec(db, "CREATE TABLE COMPS (CENTRALKEY TEXT(50));");
        sqlite3_close(db);
    }

    // Hidden files are included because a replacement being built has a name that starts with a
    // dot.
    QStringList Entries(const QString& folder) const {
        return QDir(Host(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(DatabaseCopyTest, AReplacedDatabaseLeavesNoLogToBeReadIntoTheNewOne) {
    MakeLedgerlyWithLog(Host("KVT/DATA/OLD.MDB"), 7);
    vb::FileCopy("C:\\KVT\\newdata.mdb", "C:\\KVT\\DATA\\OLD.MDB");
    // The listing comes before Records, which opens the database and could itself use up a log
    // left there.
    EXPECT_EQ(Entries("KVT/DATA"), QStringList({"KEEP", "OLD.MDB"}));
    EXPECT_EQ(Records(Host("KVT/DATA/OLD.MDB")), 0) << "exactly the template, no old listing";
}

TEST_F(DatabaseCopyTest, ADatabaseIsCopiedWithWhatItsLogHolds) {
    // The table exists only in the log, so copying the main file alone would make Records give -1
    // for the copy instead of 5.
    MakeLedgerlyWithLog(Host("KVT/DATA/LOGGED.MDB"), 5);
    vb::FileCopy("C:\\KVT\\DATA\\LOGGED.MDB", "C:\\KVT\\DATA\\COPY.MDB");
    EXPECT_EQ(Records(Host("KVT/DATA/COPY.MDB")), 5);
    EXPECT_EQ(Records(Host("KVT/DATA/LOGGED.MDB")), 5);
}

TEST_F(DatabaseCopyTest, ADatabaseAnotherProgramHasOpenIsNotReplaced) {
    MakeLedgerlyWithLog(Host("KVT/DATA/OLD.MDB"), 3);
    CopyOfThisProgram other;
    HoldOpenInOtherProgram(other, Host("KVT/DATA/OLD.MDB"));
    EXPECT_EQ(ErrorOf([] { vb::FileCopy("C:\\KVT\\newdata.mdb", "C:\\KVT\\DATA\\OLD.MDB"); }),
              vb::ErrNo::PermissionDenied);
    other.End();
    // The three old rows show that the refused copy changed nothing; the template would have given
    // 0.
    EXPECT_EQ(Records(Host("KVT/DATA/OLD.MDB")), 3);

    // Once it has let go, the file can be replaced.
    EXPECT_EQ(ErrorOf([] { vb::FileCopy("C:\\KVT\\newdata.mdb", "C:\\KVT\\DATA\\OLD.MDB"); }), 0);
    EXPECT_EQ(Records(Host("KVT/DATA/OLD.MDB")), 0);
}

void AddRecords(const QString& host, int records) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(host).constData(), &db, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    for (int i = 0; i < records; ++i)
        Exec(db, "INSERT INTO COMPS VALUES ('NEW ROAD')");
    sqlite3_close(db);
}

TEST_F(DatabaseCopyTest, AReplacementTakesTheDatabasesPlaceOnlyWhenPutThereKeepingItsMode) {
    const QString old = Host("KVT/DATA/OLD.MDB");
    MakeLedgerlyWithLog(old, 7);
    QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ReadGroup);
    {
        vb::Replacement replacement("C:\\KVT\\DATA\\OLD.MDB", "C:\\KVT\\newdata.mdb");
        const QString built = vb::ToHost(replacement.Path());
        EXPECT_EQ(QFileInfo(built).path(), QFileInfo(old).path()) << "beside the destination";
        EXPECT_TRUE(QFileInfo(built).fileName().startsWith(".OLD.MDB.")) << "hidden";
        // The template has no rows, so the new file holds 3 and the old one 7. The count read
        // after PutInPlace therefore tells which file is there.
        AddRecords(built, 3);
        EXPECT_EQ(Records(old), 7) << "the old file stays while the new one is built";
        replacement.PutInPlace();
        EXPECT_TRUE(replacement.Placed());
    }
    EXPECT_EQ(Records(old), 3);
    struct stat mode {};
    ASSERT_EQ(::stat(QFile::encodeName(old).constData(), &mode), 0);
    // The mask drops the file type bits from st_mode. Owner read and write plus group read, as set
    // above, is 0640.
    EXPECT_EQ(mode.st_mode & 07777, 0640u) << "the user's file keeps its mode";
    EXPECT_EQ(Entries("KVT/DATA"), QStringList({"KEEP", "OLD.MDB"})) << "nothing left beside it";
}

TEST_F(DatabaseCopyTest, AReplacementNeverPutInPlaceGoesWithItsLogAndLeavesTheOldFile) {
    MakeLedgerlyWithLog(Host("KVT/DATA/OLD.MDB"), 7);
    {
        vb::Replacement replacement("C:\\KVT\\DATA\\OLD.MDB", "C:\\KVT\\newdata.mdb");
        AddRecords(vb::ToHost(replacement.Path()), 3);
    }
    // The filter needs a dot on both sides of the name, so it finds a build and its log but
    // neither OLD.MDB nor OLD.MDB-wal.
    EXPECT_EQ(Entries("KVT/DATA").filter(".OLD.MDB."), QStringList{}) << "nothing left beside it";
    // Checked before Records opens the old file, since closing that connection would fold the log
    // in and delete it.
    EXPECT_TRUE(Entries("KVT/DATA").contains("OLD.MDB-wal")) << "the old file's own log stays";
    EXPECT_EQ(Records(Host("KVT/DATA/OLD.MDB")), 7);
}

TEST_F(DatabaseCopyTest, NoReplacementIsBuiltForADatabaseAnotherProgramHasOpen) {
    MakeLedgerlyWithLog(Host("KVT/DATA/OLD.MDB"), 3);
    CopyOfThisProgram other;
    HoldOpenInOtherProgram(other, Host("KVT/DATA/OLD.MDB"));
    EXPECT_EQ(ErrorOf([] { vb::Replacement("C:\\KVT\\DATA\\OLD.MDB", "C:\\KVT\\newdata.mdb"); }),
              vb::ErrNo::PermissionDenied);
    EXPECT_EQ(Entries("KVT/DATA").filter(".OLD.MDB."), QStringList{}) << "nothing built";

    // Opened by the other program while the replacement was built: it is not put in place.
    other.End();
    // Nobody has the database open now, so building succeeds. The other program opens it
    // afterwards, which leaves PutInPlace to find that out for itself.
    vb::Replacement replacement("C:\\KVT\\DATA\\OLD.MDB", "C:\\KVT\\newdata.mdb");
    HoldOpenInOtherProgram(other, Host("KVT/DATA/OLD.MDB"));
    EXPECT_EQ(ErrorOf([&] { replacement.PutInPlace(); }), vb::ErrNo::PermissionDenied);
    EXPECT_FALSE(replacement.Placed());
    other.End();
    EXPECT_EQ(Records(Host("KVT/DATA/OLD.MDB")), 3);
}

TEST_F(DatabaseCopyTest, ANewReplacementClearsWhatAKilledBuildOfThisMachineLeft) {
    // The name a build of this machine and process takes tells the pattern.
    QString ownName;
    {
        vb::Replacement probe("C:\\KVT\\DATA\\OLD.MDB", "C:\\KVT\\newdata.mdb");
        ownName = QFileInfo(vb::ToHost(probe.Path())).fileName();
    }
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Were the process number not in the name, the replacements below would change nothing and the
    // made-up names would equal the real one.
    ASSERT_TRUE(ownName.contains("-" + pid + "-")) << ownName.toStdString();
    QProcess ended;
    ended.start("true", {});
    ASSERT_TRUE(ended.waitForFinished());
    const QString gone = QString::number(ended.processId());
    const QString deadBuild = QString(ownName).replace("-" + pid + "-", "-" + gone + "-");
    const QString otherMachine = QString(deadBuild).replace(".OLD.MDB.", ".OLD.MDB.elsewhere_");
    // Keeps this process's own number and changes only the last part, so it stands for another
    // build of a program that is still running.
    const QString liveBuild = QString(ownName).replace("-0.tmp", "-7.tmp");
    for (const QString& name : {deadBuild, deadBuild + "-wal", deadBuild + "-shm", otherMachine,
                                liveBuild})
        WriteFile("KVT/DATA/" + name, "left");

    vb::Replacement replacement("C:\\KVT\\DATA\\OLD.MDB", "C:\\KVT\\newdata.mdb");
    QStringList left = Entries("KVT/DATA");
    // The replacement just built is in the folder too, under a generated name, so it is taken out
    // before comparing.
    left.removeAll(QFileInfo(vb::ToHost(replacement.Path())).fileName());
    left.sort();
    QStringList expected{"KEEP", otherMachine, liveBuild};
    expected.sort();
    EXPECT_EQ(left, expected) << "another machine's build and a running one's stay";
}

} // namespace
