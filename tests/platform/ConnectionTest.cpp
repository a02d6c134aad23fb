// The connection the import writer uses: INSERT with bound parameters that
// the database converts to each column's type, and the rows it refuses,
// each refusal leaving the table as it was and the connection usable.

#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/VbError.h"
#include "support/LedgerlyFiles.h"
#include "support/TestDrive.h"

using tarnwick::test::DriveTest;
using vb::Variant;

namespace {

constexpr long UnknownName = -2147217904, BadValue = -2147217887, Failure = -2147467259;

const QString Insert = "INSERT INTO COMPS (CENTRALKEY, ADDRESS, SELLINGPR, SALEDATE, "
                       "LISTCANCELDATE) VALUES (?,?,?,?,?)";

class ConnectionTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        tarnwick::test::RunSqlFile(Host("DATA/IMPORT.MDB"),
                                   TARNWICK_SOURCE_DIR "/data/newdata.sql");
        connection_.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\\\DATA\\IMPORT.MDB;"
                         "Mode=ReadWrite;Persist Security Info=False",
                         "", "");
    }

    long ErrorOf(const QString& sql, const QList<Variant>& parameters) {
        try {
            connection_.Execute(sql, parameters);
        } catch (const vb::VbError& error) {
            return error.number();
        }
        return 0;
    }

    int Rows() {
        vb::Recordset set;
        set.Open(connection_.database(), "SELECT * FROM COMPS");
        return set.RecordCount();
    }

    vb::Connection connection_;
};

} // namespace

TEST_F(ConnectionTest, TextParametersAreConvertedToTheColumnTypes) {
    connection_.Execute(Insert,
                        {"12 ELM ST", "12 Elm St", "150000.00", "01/31/2009", "1/1/1900 00:00:00"});
    connection_.Execute(Insert, {"3 OAK AVE", "3 Oak Ave", "0", "2009-01-31", "3/4/2009"});
    // Only the columns named: the others take the table's defaults or stay Null.
    connection_.Execute("INSERT INTO COMPS (CENTRALKEY, DAYSONMARKET) VALUES (?, ?)",
                        {"9 ASH CT", "30"});

    vb::Recordset set;
    set.Open(connection_.database(), "SELECT * FROM COMPS ORDER BY CENTRALKEY");
    ASSERT_EQ(set.RecordCount(), 3);
    EXPECT_EQ(set.Fields("CENTRALKEY").Value().Text(), "12 ELM ST");
    EXPECT_EQ(set.Fields("ADDRESS").Value().Text(), "12 Elm St");
    EXPECT_EQ(set.Fields("SELLINGPR").Value(), Variant(150000.0));
    EXPECT_EQ(set.Fields("SALEDATE").Value().Text(), "1/31/2009");
    EXPECT_EQ(set.Fields("LISTCANCELDATE").Value().Text(), "1/1/1900")
        << "the empty date, no time of day";
    set.MoveNext();
    EXPECT_EQ(set.Fields("SALEDATE").Value().Text(), "1/31/2009");
    EXPECT_EQ(set.Fields("LISTCANCELDATE").Value().Text(), "3/4/2009");
    set.MoveNext();
    EXPECT_EQ(set.Fields("DAYSONMARKET").Value(), Variant(30));
    EXPECT_EQ(set.Fields("SELECTED").Value().Text(), "3");
    EXPECT_EQ(set.Fields("ORIGLISTDATE").Value().Text(), "1/1/1900");
    EXPECT_TRUE(set.Fields("SELLINGPR").Value().IsNull());
}

TEST_F(ConnectionTest, RefusedRowsWriteNothingAndTheNextRowStillGoesIn) {
    connection_.Execute(Insert, {"12 ELM ST", "12 Elm St", "1", "1/1/1900", "1/1/1900"});
    struct Case {
        const char* what;
        QString sql;
        QList<Variant> parameters;
        long error;
    };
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

    connection_.Execute(Insert, {"1 A ST", "1 A St", "2", "1/1/1900", "1/1/1900"});
    EXPECT_EQ(Rows(), 2);
}

TEST_F(ConnectionTest, AClosedConnectionRefusesStatementsAndAMissingFileIsNotOpened) {
    connection_.Close();
    EXPECT_FALSE(connection_.IsOpen());
    EXPECT_EQ(ErrorOf(Insert, {"12 ELM ST", "x", "1", "1/1/1900", "1/1/1900"}), 3704);

    vb::Connection other;
    EXPECT_THROW(
        other.Open(
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\DATA\\NONE.MDB;Mode=ReadWrite"),
        vb::VbError);
    EXPECT_FALSE(other.IsOpen());
}
