// The listing table's upgrade: an older-layout Ledgerly gets the eight
// listing fields (old rows Null in them, new rows their defaults) and its
// older fields converted, between two notices; a current one is left alone;
// one without CENTRALKEY, and one that cannot be changed (read-only,
// locked), is not worked with and the user is told why.

#include "common/modADO.h"
#include "platform/Connection.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "support/LedgerlyFiles.h"
#include "support/OpeningScreen.h"
#include "support/TestDrive.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

using tarnwick::test::DriveTest;
using tarnwick::test::RunSql;
using vb::DialogScript;
using vb::Variant;

namespace {

const QString Path = QStringLiteral("C:\\KVT\\DATA\\OLD.MDB");
const QString Before =
    QStringLiteral("New Listing Fields will be added to your database for compatibility.");
const QString After = QStringLiteral("The New Listing Fields were added successfully.");
const QStringList ListingFields = {"ORIGLISTPRICE", "ORIGLISTDATE",  "LISTINGDOM",
                                   "SELECTED",      "LASTLISTPRICE", "LASTLISTDATE",
                                   "CONTRACTDATE",  "LISTCANCELDATE"};

class SchemaUpgradeTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        QDir().mkpath(Host("KVT/DATA"));
        TableName = "COMPS";
    }
    void TearDown() override {
        vb::Database::SetBusyTimeout(2000);
        TableName.clear();
        DriveTest::TearDown();
    }

    void MakeOlderLayout() {
        RunSql(Host("KVT/DATA/OLD.MDB"),
               QString(tarnwick::test::OlderLayoutSql) +
                   "INSERT INTO COMPS (CENTRALKEY, NEIGHBORHD, OTHERAREA1, CONTRKDATE, ERCFINAL, "
                   "OTHERAREA2) "
                   "VALUES ('1 MAIN ST', 'Springfield, IL 62701-3333', '$150,000', '3/15/09', "
                   "'145,000.40', "
                   "'2/1/2009');"
                   "INSERT INTO COMPS (CENTRALKEY, ADDRESS2, CITY, NEIGHBORHD, OTHERAREA2) "
                   "VALUES ('2 ELM ST', 'Unit 4', 'Shelbyville', 'Springfield, XX 62701', 'not a "
                   "date');"
                   "INSERT INTO COMPS (CENTRALKEY, OTHERAREA2) VALUES ('3 OAK ST', '1/1/2999');");
    }

    // The file's rows in key order, read afresh.
    std::unique_ptr<vb::Recordset> Rows() {
        connection_.Close();
        connection_.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Path);
        auto rows = std::make_unique<vb::Recordset>();
        rows->Open(connection_.database(), "SELECT * FROM COMPS ORDER BY CENTRALKEY");
        return rows;
    }

    QStringList Columns() {
        connection_.Close();
        connection_.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Path);
        QStringList columns = connection_.database()->ColumnsOf("COMPS");
        connection_.Close();
        return columns;
    }

    // The main window after a start-up in which the opening screen was closed,
    // working on the listing table COMPS.
    frmMain& Main() {
        tarnwick::test::CloseOpeningScreen();
        frmMain& main = vb::Forms::Get<frmMain>();
        TableName = "COMPS";
        DialogScript::Reset();
        return main;
    }

    // The check of a connected Ledgerly, as the main window runs it.
    void Check(frmMain& main) {
        main.Check4NewListingFields(*main.adoLedgerly, "C:\\KVT\\DATA", "OLD.MDB");
    }

    vb::Connection connection_;
};

QString Text(vb::Recordset& rows, const char* field) {
    const Variant value = rows.Fields(field).Value();
    return value.IsNull() ? QStringLiteral("<Null>") : value.Text();
}

TEST_F(SchemaUpgradeTest,
       AnOlderFileGetsTheListingFieldsAndItsOlderFieldsConvertedBetweenTwoNotices) {
    MakeOlderLayout();
    frmMain& main = Main();
    DialogScript::Answer(vb::vbOK, Before);
    DialogScript::Answer(vb::vbOK, After);
    Check(main);

    const auto shown = DialogScript::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, Before);
    EXPECT_EQ(shown[1].text, After);
    EXPECT_EQ(shown[1].style, vb::vbOKOnly) << "no icon";
    EXPECT_EQ(main.adoLedgerly->RecordSource, "SELECT * FROM COMPS");
    EXPECT_TRUE(main.adoLedgerly->recordset().IsOpen());
    EXPECT_EQ(Columns().mid(15), ListingFields);

    auto rows = Rows();
    // The neighbourhood text fills the empty address line, city, state and ZIP, then is cleared.
    EXPECT_EQ(Text(*rows, "ADDRESS2"), "Springfield, IL 62701-3333");
    EXPECT_EQ(Text(*rows, "CITY"), "Springfield");
    EXPECT_EQ(Text(*rows, "ST"), "IL");
    EXPECT_EQ(Text(*rows, "ZIP"), "62701");
    EXPECT_EQ(Text(*rows, "NEIGHBORHD"), "");
    EXPECT_EQ(Text(*rows, "ORIGLISTPRICE"), "150000");
    EXPECT_EQ(Text(*rows, "LASTLISTDATE"), "3/15/2009");
    EXPECT_EQ(Text(*rows, "LASTLISTPRICE"), "145000");
    EXPECT_EQ(Text(*rows, "ORIGLISTDATE"), "2/1/2009");
    // Fields no conversion writes stay Null in old rows.
    for (const char* untouched : {"CONTRACTDATE", "LISTCANCELDATE", "SELECTED", "LISTINGDOM"})
        EXPECT_EQ(Text(*rows, untouched), "<Null>") << untouched;

    rows->MoveNext(); // 2 ELM ST: a state that is no state code
    EXPECT_EQ(Text(*rows, "ADDRESS2"), "Unit 4");
    EXPECT_EQ(Text(*rows, "CITY"), "Shelbyville");
    EXPECT_EQ(Text(*rows, "ST"), "");
    EXPECT_EQ(Text(*rows, "ZIP"), "62701");
    EXPECT_EQ(Text(*rows, "NEIGHBORHD"), "Springfield, XX 62701");
    EXPECT_EQ(Text(*rows, "ORIGLISTDATE"), "<Null>") << "not a date: left as it was";
    EXPECT_EQ(Text(*rows, "ORIGLISTPRICE"), "<Null>");
    EXPECT_EQ(Text(*rows, "LASTLISTDATE"), "1/1/1900") << "no contract date";

    rows->MoveNext(); // 3 OAK ST: a listing date in a year to come
    EXPECT_EQ(Text(*rows, "ORIGLISTDATE"), "1/1/1900");
    EXPECT_EQ(Text(*rows, "NEIGHBORHD"), "<Null>");

    // A row added after the upgrade takes the defaults.
    connection_.Execute("INSERT INTO COMPS (CENTRALKEY) VALUES (?)", {"4 NEW ST"});
    rows = Rows();
    rows->MoveLast();
    EXPECT_EQ(Text(*rows, "ORIGLISTPRICE"), "0");
    EXPECT_EQ(Text(*rows, "LISTCANCELDATE"), "1/1/1900");
    EXPECT_EQ(Text(*rows, "SELECTED"), "3");
    EXPECT_EQ(Text(*rows, "LISTINGDOM"), "<Null>");
}

// New rows of an upgraded file read the empty values, not Null.
void ExpectNewRowsTakeTheDefaults(std::unique_ptr<vb::Recordset> rows, const QString& key) {
    rows->FindValue("CENTRALKEY", Variant(key));
    ASSERT_FALSE(rows->Eof());
    for (const char* price : {"ORIGLISTPRICE", "LASTLISTPRICE"})
        EXPECT_EQ(Text(*rows, price), "0") << price;
    for (const char* date : {"ORIGLISTDATE", "LASTLISTDATE", "CONTRACTDATE", "LISTCANCELDATE"})
        EXPECT_EQ(Text(*rows, date), "1/1/1900") << date;
    EXPECT_EQ(Text(*rows, "SELECTED"), "3");
}

// Any one of the eight fields missing brings the upgrade, which adds it.
TEST_F(SchemaUpgradeTest, AFileLackingAnyOneListingFieldGetsIt) {
    const QString host = Host("KVT/DATA/OLD.MDB");
    for (const QString& missing : ListingFields) {
        SCOPED_TRACE(missing.toStdString());
        QFile::remove(host);
        tarnwick::test::RunSqlFile(host, TARNWICK_SOURCE_DIR "/data/newdata.sql");
        RunSql(host, "ALTER TABLE COMPS DROP COLUMN " + missing +
                         "; INSERT INTO COMPS (CENTRALKEY, NEIGHBORHD) VALUES ('1 MAIN ST', "
                         "'Springfield, IL 62701');");
        frmMain& main = Main();
        DialogScript::Answer(vb::vbOK, Before);
        DialogScript::Answer(vb::vbOK, After);
        Check(main);
        main.adoLedgerly->recordset().Close();

        EXPECT_EQ(DialogScript::Shown().size(), 2);
        EXPECT_TRUE(Columns().contains(missing));
        EXPECT_EQ(Text(*Rows(), "CITY"), "Springfield") << "the older fields are converted";
        connection_.Execute("INSERT INTO COMPS (CENTRALKEY) VALUES (?)", {"9 NEW ST"});
        ExpectNewRowsTakeTheDefaults(Rows(), "9 NEW ST");
        connection_.Close();
    }
}

// An upgrade another program cut short after its first field (added, its
// default not yet set) is completed at the next opening.
TEST_F(SchemaUpgradeTest, AnUpgradeCutShortIsCompletedAtTheNextOpening) {
    MakeOlderLayout();
    RunSql(Host("KVT/DATA/OLD.MDB"), "ALTER TABLE COMPS ADD COLUMN ORIGLISTPRICE DOUBLE;");
    frmMain& main = Main();
    DialogScript::Answer(vb::vbOK, Before);
    DialogScript::Answer(vb::vbOK, After);
    Check(main);

    EXPECT_EQ(DialogScript::Shown().size(), 2);
    EXPECT_EQ(Columns().mid(15), ListingFields);
    EXPECT_EQ(Text(*Rows(), "ORIGLISTPRICE"), "150000") << "converted";
    connection_.Execute("INSERT INTO COMPS (CENTRALKEY) VALUES (?)", {"9 NEW ST"});
    ExpectNewRowsTakeTheDefaults(Rows(), "9 NEW ST");
}

// Columns, defaults and conversions are one change: a refusal part-way (here
// a row the table's own rule will not take) leaves the file as it was.
TEST_F(SchemaUpgradeTest, AnUpgradeThatFailsPartWayLeavesTheFileExactlyAsItWas) {
    RunSql(Host("KVT/DATA/OLD.MDB"),
           QString(tarnwick::test::OlderLayoutSql)
                   .replace("ZIP TEXT(10)", "ZIP TEXT(10) CHECK (length(ZIP) < 3)") +
               "INSERT INTO COMPS (CENTRALKEY, NEIGHBORHD, OTHERAREA1) VALUES ('1 MAIN ST', "
               "'Springfield, IL 62701', '$150,000');");
    frmMain& main = Main();
    DialogScript::Answer(vb::vbOK, Before);
    DialogScript::Answer(vb::vbOK, "could not be added");
    Check(main);

    const QString told = DialogScript::Shown().last().text;
    EXPECT_TRUE(told.contains("The database was left as it was")) << told.toStdString();
    EXPECT_TRUE(DialogScript::Shown().last().details.contains("CHECK constraint failed"))
        << "the database's words only behind the details";
    EXPECT_FALSE(told.contains("backup")) << told.toStdString();
    EXPECT_TRUE(main.adoLedgerly->ConnectionString.isEmpty());
    EXPECT_EQ(Columns().size(), 15);
    auto rows = Rows();
    EXPECT_EQ(Text(*rows, "CITY"), "<Null>");
    EXPECT_EQ(Text(*rows, "NEIGHBORHD"), "Springfield, IL 62701");
}

// A table whose definition holds a comment with an apostrophe still gets
// every default, and the success notice is shown only when it has them.
TEST_F(SchemaUpgradeTest, DefaultsAreSetWhateverTheTableDefinitionHolds) {
    RunSql(Host("KVT/DATA/OLD.MDB"),
           QString(tarnwick::test::OlderLayoutSql)
                   .replace("UNIQUE, ", "UNIQUE, -- the owner's street, as typed\n") +
               "INSERT INTO COMPS (CENTRALKEY) VALUES ('1 MAIN ST');");
    frmMain& main = Main();
    DialogScript::Answer(vb::vbOK, Before);
    DialogScript::Answer(vb::vbOK, After);
    Check(main);

    ASSERT_EQ(DialogScript::Shown().size(), 2);
    EXPECT_EQ(Text(*Rows(), "SELECTED"), "<Null>") << "an old row reads Null";
    connection_.Execute("INSERT INTO COMPS (CENTRALKEY) VALUES (?)", {"2 NEW ST"});
    ExpectNewRowsTakeTheDefaults(Rows(), "2 NEW ST");
}

TEST_F(SchemaUpgradeTest, ACurrentFileIsLeftAsItIs) {
    tarnwick::test::RunSqlFile(Host("KVT/DATA/OLD.MDB"), TARNWICK_SOURCE_DIR "/data/newdata.sql");
    RunSql(Host("KVT/DATA/OLD.MDB"), "INSERT INTO COMPS (CENTRALKEY, NEIGHBORHD, ORIGLISTDATE) "
                                     "VALUES ('1 MAIN ST', 'Springfield, IL 62701', NULL);");
    const QStringList columns = Columns();
    frmMain& main = Main();
    main.InsertMissingCompsFields("  " + Path + "  ");
    Check(main);

    EXPECT_TRUE(DialogScript::Shown().isEmpty());
    EXPECT_EQ(Columns(), columns);
    auto rows = Rows();
    EXPECT_EQ(Text(*rows, "NEIGHBORHD"), "Springfield, IL 62701") << "no conversion";
    EXPECT_EQ(Text(*rows, "ORIGLISTDATE"), "<Null>");
    EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 1);
}

TEST_F(SchemaUpgradeTest, TheStartUpUpgradeAddsTheFieldsSilentlyAndConvertsNothing) {
    MakeOlderLayout();
    frmMain& main = Main();
    main.InsertMissingCompsFields("C:\\KVT\\DATA\\NONE.MDB"); // a missing file is skipped
    main.InsertMissingCompsFields(Path);

    EXPECT_TRUE(DialogScript::Shown().isEmpty());
    EXPECT_EQ(Columns().mid(15), ListingFields);
    auto rows = Rows();
    EXPECT_EQ(Text(*rows, "NEIGHBORHD"), "Springfield, IL 62701-3333");
    EXPECT_EQ(Text(*rows, "ORIGLISTPRICE"), "<Null>");
}

TEST_F(SchemaUpgradeTest, AFileWithoutCentralKeyIsRefusedUnchangedAndTheProgramGoesOn) {
    RunSql(Host("KVT/DATA/OLD.MDB"), "CREATE TABLE COMPS (ADDRESS TEXT(50));");
    frmMain& main = Main();
    const QString refusal =
        "'C:\\KVT\\DATA\\OLD.MDB' cannot be used: it is not a Ledgerly, because its listing "
        "table has no address field 'CentralKey'.  The file was left as it was.";
    DialogScript::Answer(vb::vbOK, refusal);
    Check(main);
    EXPECT_EQ(endCalls_, 0);
    ASSERT_EQ(DialogScript::Shown().size(), 1) << "no upgrade notice";
    EXPECT_EQ(DialogScript::Shown()[0].text, refusal);
    EXPECT_EQ(DialogScript::Shown()[0].style, vb::vbOKOnly | vb::vbExclamation);
    EXPECT_TRUE(main.adoLedgerly->ConnectionString.isEmpty());
    EXPECT_FALSE(main.adoLedgerly->recordset().IsOpen());
    EXPECT_EQ(Columns(), QStringList{"ADDRESS"});
}

// A file that cannot take the new fields: the user learns which file and why,
// nothing is converted, and the control is left unconnected.
class UnchangeableFileTest : public SchemaUpgradeTest {
protected:
    void ExpectRefusedNaming(const QString& reason) {
        frmMain& main = Main();
        DialogScript::Answer(vb::vbOK, Before);
        DialogScript::Answer(vb::vbOK, reason);
        Check(main);

        const auto shown = DialogScript::Shown();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(
            shown[1].text.startsWith("The New Listing Fields could not be added to '" + Path + "'"))
            << shown[1].text.toStdString();
        EXPECT_TRUE(main.adoLedgerly->ConnectionString.isEmpty());
        EXPECT_FALSE(main.adoLedgerly->recordset().IsOpen());
        EXPECT_EQ(endCalls_, 0);
    }

    void ExpectUnchanged() {
        EXPECT_EQ(Columns().size(), 15);
        auto rows = Rows();
        EXPECT_EQ(Text(*rows, "NEIGHBORHD"), "Springfield, IL 62701-3333");
    }
};

TEST_F(UnchangeableFileTest, AReadOnlyFile) {
    MakeOlderLayout();
    const QString host = Host("KVT/DATA/OLD.MDB");
    QFile::setPermissions(host, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ExpectRefusedNaming(": it is read-only.");
    ExpectUnchanged();
    QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(UnchangeableFileTest, AFileAnotherProgramHasLocked) {
    MakeOlderLayout();
    RunSql(Host("KVT/DATA/OLD.MDB"), "PRAGMA journal_mode=WAL;");
    vb::Database::SetBusyTimeout(50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Host("KVT/DATA/OLD.MDB").toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ExpectRefusedNaming(": another program is writing to it (the file is locked).");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ExpectUnchanged();
}

} // namespace
