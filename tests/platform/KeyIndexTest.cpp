// A table's keys held in memory compare as the key column's collation
// compares them, as its unique index does: NOCASE ignores the case of A to Z
// only, RTRIM trailing blanks, BINARY nothing; quotes and stars are
// themselves; Null keys are none.

#include "platform/KeyIndex.h"
#include "platform/Database.h"
#include "support/SqlFile.h"
#include "support/TestDrive.h"

#include <QDir>

using tarnwick::test::DriveTest;

namespace {

// Three columns hold the same five values and differ only in collation, so a difference between
// their answers comes from the collation alone.
class KeyIndexTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // The folder has to exist first, as SQLite creates a database file but not the folder it
        // goes in.
        QDir().mkpath(Host("DATA"));
        // A doubled quote in SQL text stands for one, so the stored key is O'NEIL RD. The order of
        // the inserts matters too, because the tests expect row numbers counted from 1.
        tarnwick::test::RunSql(
            Host("DATA/K.MDB"),
            "CREATE TABLE COMPS (NOCASEKEY TEXT(50) COLLATE NOCASE UNIQUE, "
            "EXACTKEY TEXT(50) UNIQUE, TRIMMEDKEY TEXT(50) COLLATE RTRIM UNIQUE);"
            "INSERT INTO COMPS VALUES ('12 ELM ST', '12 ELM ST', '12 ELM ST');"
            "INSERT INTO COMPS VALUES ('O''NEIL RD', 'O''NEIL RD', 'O''NEIL RD');"
            "INSERT INTO COMPS VALUES ('5 ASH*', '5 ASH*', '5 ASH*');"
            "INSERT INTO COMPS VALUES ('ÉCOLE ST', 'ÉCOLE ST', 'ÉCOLE ST');"
            "INSERT INTO COMPS VALUES (NULL, NULL, NULL);");
        database_ = vb::Database::Open("C:\\DATA\\K.MDB");
    }

    std::shared_ptr<vb::Database> database_;
};

} // namespace

TEST_F(KeyIndexTest, KeysAreTheSameWhenTheColumnsCollationSaysSo) {
    // "5 ASH ST" would match if the star were a wildcard, and "O''NEIL RD" if doubled quotes were
    // folded into one. The empty key is not found although a Null row exists.
    const struct {
        const char* key;
        bool noCase, exact, trimmed;
    } cases[] = {
        {"12 ELM ST", true, true, true},     {"12 elm st", true, false, false},
        {"12 ELM ST  ", false, false, true}, {"O'NEIL RD", true, true, true},
        {"O''NEIL RD", false, false, false}, {"5 ASH*", true, true, true},
        {"5 ASH ST", false, false, false},   {"5 ASH", false, false, false},
        {"école st", false, false, false}, // only A to Z have a case here
        {"ÉCOLE st", true, false, false},    {"", false, false, false},
    };
    const vb::KeyIndex noCase(*database_, "COMPS", "NOCASEKEY");
    const vb::KeyIndex exact(*database_, "COMPS", "EXACTKEY");
    const vb::KeyIndex trimmed(*database_, "COMPS", "TRIMMEDKEY");
    // Five rows were inserted and the last holds only Nulls.
    EXPECT_EQ(noCase.Count(), 4) << "a Null key is none";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(noCase.Contains(c.key), c.noCase);
        EXPECT_EQ(exact.Contains(c.key), c.exact);
        EXPECT_EQ(trimmed.Contains(c.key), c.trimmed);
    }
    EXPECT_EQ(noCase.RowOf("o'neil rd"), 2) << "the row that holds it";
    EXPECT_FALSE(noCase.RowOf("9 NONE").has_value());
}

TEST_F(KeyIndexTest, AKeyAddedMeanwhileIsFoundWithOrWithoutItsRowAndIsNewOnlyOnce) {
    vb::KeyIndex keys(*database_, "COMPS", "NOCASEKEY");
    keys.Add("7 Birch Ln");
    EXPECT_TRUE(keys.Contains("7 BIRCH LN"));
    // An empty answer from RowOf therefore does not prove that a key is missing; Contains does
    // that.
    EXPECT_FALSE(keys.RowOf("7 BIRCH LN").has_value()) << "added without its row";
    keys.Add("8 Pine Ct", 42);
    EXPECT_EQ(keys.RowOf("8 PINE CT"), 42);

    // AddNew tells whether the key was new under the column's collation, so it checks and adds in
    // one call.
    EXPECT_TRUE(keys.AddNew("9 Oak Ave"));
    EXPECT_FALSE(keys.AddNew("9 OAK AVE")) << "the same key";
    EXPECT_FALSE(keys.AddNew("12 elm st"));
    EXPECT_EQ(keys.RowOf("12 ELM ST"), 1) << "a key that is there keeps its row";
    // Four keys came from the table and three were added: 7 Birch Ln, 8 Pine Ct and 9 Oak Ave. The
    // two refused ones add nothing.
    EXPECT_EQ(keys.Count(), 7);
}
