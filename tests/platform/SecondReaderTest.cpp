// Another program that merely reads an open Ledgerly (a second copy of the
// program, the sqlite3 tool, a backup) must leave the program's connections
// whole: records added afterwards are stored, without an error. SQLite keeps
// its locks only while no other handle of the process closes the file.

#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/Recordset.h"
#include "platform/VbFile.h"
#include "support/SqlFile.h"
#include "support/TestDrive.h"

#include <cstdio>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <sqlite3.h>

using tarnwick::test::DriveTest;
using tarnwick::test::RunSql;

namespace {

constexpr char FileVariable[] = "TARNWICK_TEST_LEDGERLY_TO_READ";
const QString Source =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\DATA\\T.MDB;"
                   "Mode=ReadWrite|Share Deny None;");

// The other program's side: opens the file as the sqlite3 tool does, counts
// the records, and closes it again.
TEST(SecondReader, DISABLED_CountsTheRecords) {
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(qgetenv(FileVariable).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM COMPS", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    std::printf("records: %d\n", sqlite3_column_int(count, 0));
    std::fflush(stdout);
    sqlite3_finalize(count);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

// The records another process counts in the file; -1 when it could not.
int CountInAnotherProcess(const QString& hostPath) {
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FileVariable), hostPath);
    reader.setProcessEnvironment(environment);
    reader.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SecondReader.DISABLED_CountsTheRecords"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!reader.waitForFinished(30000)) return -1;
    const auto match = QRegularExpression(QStringLiteral("records: (\\d+)"))
                           .match(QString::fromUtf8(reader.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void Add(vb::DataControl& control, const char* key) {
    vb::Recordset& set = control.recordset();
    set.AddNew();
    set.Fields(QStringLiteral("CENTRALKEY")) = vb::Variant(QString::fromLatin1(key));
    set.Update();
}

class SecondReaderTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        WriteFile("DATA/KEEP", {});
        RunSql(Host("DATA/T.MDB"), "CREATE TABLE COMPS (CENTRALKEY TEXT(50) COLLATE NOCASE NOT "
                                   "NULL UNIQUE, SELLINGPR DOUBLE);"
                                   "INSERT INTO COMPS VALUES ('1 ELM ST', 1000);");
        // Both data controls hold the file, as the main window's two do.
        for (vb::DataControl* control : {&grid_, &sql_}) {
            control->ConnectionString = Source;
            control->RecordSource = QStringLiteral("SELECT * FROM COMPS ORDER BY CENTRALKEY");
            control->Refresh();
        }
    }

    vb::DataControl grid_{nullptr, QStringLiteral("adoLedgerly")};
    vb::DataControl sql_{nullptr, QStringLiteral("adoSQL")};
};

TEST_F(SecondReaderTest, RecordsAddedAfterAnotherProgramReadTheOpenFileAreStored) {
    const QString host = Host("DATA/T.MDB");
    Add(grid_, "2 OAK ST");
    EXPECT_EQ(CountInAnotherProcess(host), 2);

    EXPECT_NO_THROW(Add(grid_, "3 PINE ST"));
    EXPECT_NO_THROW(Add(sql_, "4 BIRCH ST"));
    EXPECT_EQ(CountInAnotherProcess(host), 4);
    grid_.Refresh();
    EXPECT_EQ(grid_.recordset().RecordCount(), 4);

    // A copy taken while the file is open holds every record (its log
    // included), and taking it leaves the connections whole.
    vb::FileCopy(QStringLiteral("C:\\DATA\\T.MDB"), QStringLiteral("C:\\DATA\\COPY.MDB"));
    EXPECT_EQ(CountInAnotherProcess(Host("DATA/COPY.MDB")), 4);
    EXPECT_NO_THROW(Add(grid_, "5 CEDAR ST"));
    EXPECT_EQ(CountInAnotherProcess(host), 5);

    for (vb::DataControl* control : {&grid_, &sql_})
        control->recordset().Close();
    EXPECT_EQ(CountInAnotherProcess(host), 5);
}

} // namespace
