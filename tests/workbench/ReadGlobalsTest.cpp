// The settings the start-up reads from KVT.INI: their defaults, the folders
// completed with a backslash, the listing table, the current Ledgerly as
// stored or the default one, and switches that only the exact text "0" turns
// off.

#include "common/modSettings.h"
#include "support/TestDrive.h"
#include "workbench/Globals.h"

using tarnwick::test::DriveTest;

namespace {

// Each test writes a KVT.INI on the test drive with Settings, runs ReadGlobals and compares the
// global variables it fills. The globals outlive a single test, so SetUp overwrites them first and
// a value that ReadGlobals fails to set shows up as "stale".
class ReadGlobalsTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // What an earlier read left must not show through.
        AppDir = DataDir = DataFile = TableName = CurrDataDir = CurrLedgerly = LaunchQelSetting =
            "stale";
        // Both switches default to on, so they start as off here; a read that skipped them would
        // fail the checks that expect true.
        AddZeroes = Show500Warning = false;
    }
    void Settings(const QByteArray& text) { WriteFile("Appraise/KVT.INI", text); }
};

} // namespace

TEST_F(ReadGlobalsTest, AMissingOrEmptySettingsFileGivesTheDefaults) {
    // The case without a file has to run first, because nothing in the loop removes KVT.INI once
    // Settings has written it.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "empty KVT.INI" : "no KVT.INI");
        if (present) Settings("");
        ReadGlobals();
        EXPECT_EQ(IniFile, "C:\\Appraise\\KVT.INI");
        EXPECT_EQ(AppDir, "C:\\KVT\\");
        EXPECT_EQ(DataDir, "C:\\KVT\\DATA\\");
        EXPECT_EQ(DataFile, "KVT.MDB");
        EXPECT_EQ(TableName, "COMPS");
        EXPECT_EQ(CurrDataDir, "C:\\KVT\\DATA\\");
        EXPECT_EQ(CurrLedgerly, "KVT.MDB");
        EXPECT_EQ(LaunchQelSetting, "0");
        EXPECT_TRUE(AddZeroes);
        EXPECT_TRUE(Show500Warning);
    }
}

TEST_F(ReadGlobalsTest, StoredFoldersAreCompletedButTheCurrentFolderIsKeptAsStored) {
    // APPDIR lacks the final backslash and gets one, DATADIR already has it and must not get a
    // second, and CURRDATADIR stays without. The quotes in LAUNCHQEL protect the blanks inside
    // them, so the expected YES shows that the value is trimmed and upper-cased after the quotes
    // are removed.
    Settings("[DIRECTORIES]\r\nAPPDIR=D:\\PROG\r\nDATADIR=D:\\PROG\\LEDGERLYS\\\r\n"
             "DATAFILE=MAIN.MDB\r\nTABLE=COMPS\r\nCURRDATADIR=C:\\MINE\r\nCURRLEDGERLY=A.MDB\r\n"
             "[CONFIG]\r\nLAUNCHQEL=\" yes \"\r\n");
    ReadGlobals();
    EXPECT_EQ(AppDir, "D:\\PROG\\");
    EXPECT_EQ(DataDir, "D:\\PROG\\LEDGERLYS\\");
    EXPECT_EQ(DataFile, "MAIN.MDB");
    EXPECT_EQ(TableName, "COMPS");
    EXPECT_EQ(CurrDataDir, "C:\\MINE");
    EXPECT_EQ(CurrLedgerly, "A.MDB");
    EXPECT_EQ(LaunchQelSetting, "YES");
}

TEST_F(ReadGlobalsTest, AnEmptyTableSettingNamesComps) {
    const struct {
        const char* file;
        const char* table;
    } cases[] = {
        {"[DIRECTORIES]\r\nTABLE=\r\n", "COMPS"},
        {"[DIRECTORIES]\r\nTABLE=   \r\n", "COMPS"},
        {"[DIRECTORIES]\r\nTABLE=\" \"\r\n", "COMPS"},
        // What the shut-down leaves when it wrote into a missing or damaged file.
        {"[DIRECTORIES]\r\nCURRDATADIR=C:\\KVT\\DATA\\\r\nCURRLEDGERLY=KVT.MDB\r\n", "COMPS"},
        {"\x01garbage\xFF\r\n[DIRECTORIES\r\nTABLE=LOST\r\n", "COMPS"}, // a damaged header
        {"[DIRECTORIES]\r\nTABLE=LISTINGS\r\n", "LISTINGS"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        Settings(test.file);
        ReadGlobals();
        // SetUp does not run between the cases, so TableName still holds the previous result when
        // the next read starts. The last case, LISTINGS, shows that a stored name does replace
        // COMPS.
        EXPECT_EQ(TableName, test.table);
    }
}

TEST_F(ReadGlobalsTest, OnlyMdbFilePathOneStartsFromTheDefaultLedgerly) {
    const struct {
        const char* value;
        bool fromDefault;
    } cases[] = {{"1", true},  {"\" 1 \"", true}, {"0", false},
                 {"2", false}, {"yes", false},    {"", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.value);
        Settings(QByteArray("[DIRECTORIES]\r\nDATADIR=C:\\DEFAULT\r\nDATAFILE=D.MDB\r\n"
                            "CURRDATADIR=C:\\LAST\\\r\nCURRLEDGERLY=L.MDB\r\n[CONFIG]\r\n"
                            "MDBFILEPATH=") +
                 test.value + "\r\n");
        ReadGlobals();
        EXPECT_EQ(CurrDataDir, test.fromDefault ? "C:\\DEFAULT\\" : "C:\\LAST\\");
        EXPECT_EQ(CurrLedgerly, test.fromDefault ? "D.MDB" : "L.MDB");
    }
}

TEST_F(ReadGlobalsTest, OnlyTheExactTextZeroTurnsASwitchOff) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"0", false},    {"\" 0 \"", false}, {"1", true}, {"00", true},
                 {"false", true}, {"no", true},       {"", true},  {"O", true}};
    for (const char* key : {"ADDZEROES", "500REC"}) {
        for (const auto& test : cases) {
            SCOPED_TRACE(testing::Message() << key << "=" << test.value);
            // Only one switch is written per file, so the other is absent and must come out on.
            // The value is compared as trimmed text, not as a number: "00" leaves the switch on
            // although it equals zero, and a quoted " 0 " turns it off.
            Settings(QByteArray("[CONFIG]\r\n") + key + "=" + test.value + "\r\n");
            ReadGlobals();
            const bool& setting = QByteArray(key) == "ADDZEROES" ? AddZeroes : Show500Warning;
            const bool& other = QByteArray(key) == "ADDZEROES" ? Show500Warning : AddZeroes;
            EXPECT_EQ(setting, test.on);
            EXPECT_TRUE(other) << "absent: on";
        }
    }
}
