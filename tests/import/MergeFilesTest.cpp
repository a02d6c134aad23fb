// The merge window's files: choosing them (the dialog's start, a cancelled
// dialog, a missing source, a new destination, a file that is no Ledgerly,
// an older layout upgraded), what Merge refuses (a typed destination naming
// no file, a file merged into itself, fields the destination lacks), a
// failure part-way, grid edits saved before the files are read, the windows
// held while the merge runs, and the open Ledgerly shown again afterwards.

#include "MergeWindow.h"

#include "common/modINI.h"
#include "common/modSettings.h"
#include "import/frmMergeDBs.h"
#include "platform/Buttons.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/ProgressBar.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "support/FullDisk.h"
#include "support/LedgerlyFiles.h"
#include "support/SqlFile.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <optional>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <sqlite3.h>
#include <sys/mount.h>

using tarnwick::test::Destination;
using tarnwick::test::MergeWindow;
using tarnwick::test::Source1;
using tarnwick::test::Source2;
using vb::DialogScript;

namespace {

// Works the merge window's controls as a user would and then reads the database files to see what
// was stored. SetUp gives every test two sources and a destination, and a test remakes the ones
// that need other records. The answers to dialogs are queued in DialogScript before the click that
// brings them up, because the click does not return until they have been dealt with. What happens
// in the window is checked inside the function handed to Merge, and most of what is stored after
// it. FullDestinationTest builds on the same files and adds a large source and a destination on a
// disk with little room.
class MergeFilesTest : public MergeWindow {
protected:
    void SetUp() override {
        MergeWindow::SetUp();
        // The three files share no key, so a plain merge adds every source record: two from Source
        // 1, one from Source 2. Tests that need a clash make their own files.
        MakeLedgerly(Source1, "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ORIGLISTPRICE) VALUES "
                              "('10 ELM ST', '10 Elm St', 'Springfield', 100000),"
                              "('11 ELM ST', '11 Elm St', 'Springfield', 110000)");
        MakeLedgerly(Source2, "INSERT INTO COMPS (CENTRALKEY, ADDRESS, ORIGLISTPRICE) VALUES "
                              "('20 OAK AVE', '20 Oak Ave', 200000)");
        MakeLedgerly(Destination, "INSERT INTO COMPS (CENTRALKEY, ADDRESS) VALUES "
                                  "('30 ASH ST', '30 Ash St')");
    }

    QStringList Keys(const QString& path) const {
        // Sorted by key, so that the expected lists do not depend on the order in which the merge
        // stored the records.
        return Rows(path, "SELECT CENTRALKEY FROM COMPS ORDER BY CENTRALKEY");
    }
    static int GridRows(frmMergeDBs& window, int slot) {
        // Counts what the grid shows, which can differ from what the file holds until the grid is
        // read again.
        return window.tdbgData[slot]->model()->rowCount();
    }
    // Types into a cell of a slot's grid and leaves the cell, as the user does.
    static void TypeIntoCell(frmMergeDBs& window, int slot, int row, int column,
                             const QString& text) {
        vb::DataGrid* grid = window.tdbgData[slot];
        // Lets pending layout finish first; the cell's rectangle is asked for next, and a stale
        // one would send the click to another place.
        QCoreApplication::processEvents();
        const QPoint cell = grid->visualRect(grid->model()->index(row, column)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::keyClick(grid, Qt::Key_F2);
        // The line edit is there only while a cell is being edited, so finding none means F2 did
        // not open it. The ASSERT then returns from this helper alone, and the calling test goes
        // on with a failure recorded.
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "the cell is open";
        // Selects the old text so that the typed text replaces it instead of being added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        // Return ends the editing of the cell but does not save the record: a test below still
        // finds the recordset in adEditInProgress after this.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(MergeFilesTest, TheDialogStartsAtTheOpenLedgerlyOrTheBoxsFileAndACancelKeepsTheSlot) {
    Merge([&](frmMergeDBs& window) {
        EXPECT_EQ(window.Caption(), "Merge Ledgerly(s)");
        EXPECT_TRUE(window.optSource1[1]->Value() && window.optSource2[1]->Value())
            << "\"All\" at the start";
        EXPECT_FALSE(window.pbMerge->isVisible());
        Choose(window, 0, Source1);
        EXPECT_EQ(window.cdgChooseFile.DialogTitle, "Source 1");
        EXPECT_EQ(window.cdgChooseFile.Filter, "Ledgerlys (*.mdb)|*.mdb");
        // Asked after the first choice, this still tells where the dialog began: the box was empty
        // when the button was clicked.
        EXPECT_EQ(window.cdgChooseFile.InitDir, CurrDataDir) << "an empty box: the open Ledgerly";
        EXPECT_EQ(window.cdgChooseFile.FileName, Source1) << "the chosen path";
        EXPECT_EQ(window.txtFilename[0]->Text(), Source1);
        EXPECT_EQ(GridRows(window, 0), 2);

        // Slot 0 already holds Source 1 here, so the cancel has a box text, a grid and an open
        // recordset that it could wrongly clear. All three are checked.
        DialogScript::CancelFile();
        window.cmdFileDialog[0]->click();
        EXPECT_EQ(window.cdgChooseFile.InitDir, "C:\\MERGE\\") << "the box's folder";
        EXPECT_EQ(window.txtFilename[0]->Text(), Source1) << "the slot keeps its file";
        EXPECT_EQ(GridRows(window, 0), 2);
        EXPECT_EQ(window.adoSQL[0]->recordset().RecordCount(), 2);

        Choose(window, 1, Source2);
        EXPECT_EQ(window.cdgChooseFile.DialogTitle, "Source 2");
        Choose(window, 2, Destination);
        EXPECT_EQ(window.cdgChooseFile.DialogTitle, "Destination");
        EXPECT_EQ(GridRows(window, 2), 1);
    });
    EXPECT_EQ(Boxes(), QStringList()) << "no box on the way";
    // The default passed is an empty string, so a position that was never recorded cannot pass for
    // "0".
    EXPECT_EQ(INIRead(IniFile, "FORMS", "FRMMERGEDBSTOP", ""), "0") << "placed top left, recorded";
    EXPECT_EQ(INIRead(IniFile, "FORMS", "FRMMERGEDBSLEFT", ""), "0");
}

TEST_F(MergeFilesTest, AMissingSourceIsRefusedOkShowsTheDialogAgainAndCancelEnds) {
    const QString missing = "C:\\MERGE\\NONE.MDB";
    Merge([&](frmMergeDBs& window) {
        // One click uses all three answers: the dialog names the missing file, OK on the refusal
        // brings the dialog back, and the second dialog names Source 1.
        DialogScript::ChooseFile(missing);
        DialogScript::Answer(vb::vbOK, "Please choose an existing database to copy from.");
        DialogScript::ChooseFile(Source1);
        window.cmdFileDialog[0]->click();
        EXPECT_EQ(window.txtFilename[0]->Text(), Source1);
        EXPECT_EQ(GridRows(window, 0), 2);

        // Slot 1 was never filled, so after Cancel the box shows the missing name over an empty
        // grid and a closed recordset.
        DialogScript::ChooseFile(missing);
        DialogScript::Answer(vb::vbCancel, "Please choose an existing database to copy from.");
        window.cmdFileDialog[1]->click();
        EXPECT_EQ(window.txtFilename[1]->Text(), missing) << "the box names it, the slot is empty";
        EXPECT_EQ(GridRows(window, 1), 0);
        EXPECT_FALSE(window.adoSQL[1]->recordset().IsOpen());
    });
    const QList<vb::ShownDialog> shown = DialogScript::Shown();
    // The list starts with the merge window itself. The first click adds a dialog, the refusal and
    // a second dialog (1 to 3), the second click a dialog and its refusal (4 and 5).
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[2].title, "File Does Not Exist");
    EXPECT_EQ(shown[2].style, vb::vbOKCancel | vb::vbCritical);
    EXPECT_EQ(shown[3].text, "Source 1") << "OK shows the dialog again";
    EXPECT_EQ(shown[3].kind, vb::DialogKind::OpenFile);
}

TEST_F(MergeFilesTest, ANewDestinationIsMadeFromTheTemplateAndTakesTheRecords) {
    const QString fresh = "C:\\KVT\\DATA\\NEW.MDB";
    Merge([&](frmMergeDBs& window) {
        Choose(window, 2, fresh);
        // The file is there as soon as it is chosen, before any merge, and it holds the table
        // COMPS but no records.
        EXPECT_EQ(Keys(fresh), QStringList()) << "an empty Ledgerly";
        EXPECT_EQ(GridRows(window, 2), 0);
        EXPECT_TRUE(window.adoSQL[2]->recordset().IsOpen());
        // Slot 0 stays empty: one source, in either slot, is enough to merge.
        Choose(window, 1, Source2);
        window.cmdCopy->click();
        EXPECT_EQ(GridRows(window, 2), 1);
    });
    // The insert for Source 2 names neither SELECTED nor LASTLISTDATE, so the 3 and the 1900-01-01
    // come from the fields' defaults and not from a value given in this test.
    EXPECT_EQ(Rows(fresh, "SELECT CENTRALKEY, ORIGLISTPRICE, SELECTED, LASTLISTDATE FROM COMPS"),
              QStringList{"20 OAK AVE|200000.0|3|1900-01-01"});
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(MergeFilesTest, MergeRefusesADestinationNamingNoFileAndAFileMergedIntoItself) {
    const QString typed = "C:\\KVT\\DATA\\TYPED.MDB";
    // The same file as Source 1, named through the drive of the whole file system.
    QString sameFile = "Z:" + Host("MERGE/S1.MDB");
    // Turns the host's path into a drive path with backslashes. The case below also puts it in
    // capitals, so neither the text nor the letter case matches Source 1 and comparing the two
    // names as strings would not find them equal.
    sameFile.replace('/', '\\');
    struct Case {
        const char* name;
        QString destination;
        QString says;
    } const cases[] = {
        {"a typed name", typed,
         "The destination '" + typed + "' does not exist.  Nothing was merged."},
        {"Source 1 by another path", sameFile.toUpper(),
         "'" + sameFile.toUpper() +
             "' is both Source 1 and the destination: a Ledgerly cannot be merged into itself."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one script; without this, answers or boxes of the case before would be
        // counted in the next.
        DialogScript::Reset();
        Merge([&](frmMergeDBs& window) {
            Choose(window, 0, Source1);
            // Typed over a chosen one (typing alone does not enable "&Merge").
            Choose(window, 2, Destination);
            window.txtFilename[2]->setText(c.destination);
            // The text set in the box is followed by the grid at once: a name without a file
            // empties it, while the other path opens Source 1 and shows its two records.
            EXPECT_EQ(GridRows(window, 2), c.destination == typed ? 0 : 2);
            ASSERT_TRUE(window.cmdCopy->isEnabled());
            DialogScript::Answer(vb::vbOK, c.says);
            window.cmdCopy->click();
        });
        EXPECT_EQ(Keys(Source1), (QStringList{"10 ELM ST", "11 ELM ST"}));
        // Choosing a new name in the dialog makes a file, but typing one must not, and the refused
        // merge must not leave one behind either.
        EXPECT_FALSE(QFile::exists(Host("KVT/DATA/TYPED.MDB")));
    }
}

TEST_F(MergeFilesTest, AFileThatIsNoLedgerlyIsNamedWithTheReasonAndTheBoxGetsItsNameBack) {
    WriteFile("MERGE/NOTES.MDB", "These are notes, not a database.");
    MakeDatabase("C:\\MERGE\\OTHER.MDB", "CREATE TABLE LISTINGS (ADDRESS TEXT(50));");
    // A listing table without the key, holding a listing that must not be touched.
    MakeDatabase("C:\\MERGE\\NOKEY.MDB", "CREATE TABLE COMPS (ADDRESS TEXT(50), CITY TEXT(20));"
                                         "INSERT INTO COMPS VALUES ('9 Elm St', 'Troy');");
    const struct {
        const char* path;
        QString says;
    } cases[] = {
        {"C:\\MERGE\\NOTES.MDB",
         "'C:\\MERGE\\NOTES.MDB' cannot be used as Source 1: it is not a Ledgerly, or it is "
         "damaged."},
        {"C:\\MERGE\\OTHER.MDB",
         "'C:\\MERGE\\OTHER.MDB' cannot be used as Source 1: it has no table COMPS."},
        {"C:\\MERGE\\NOKEY.MDB",
         "'C:\\MERGE\\NOKEY.MDB' cannot be used: it is not a Ledgerly, because its listing table "
         "has no address field 'CentralKey'.  The file was left as it was."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DialogScript::Reset();
        Merge([&](frmMergeDBs& window) {
            // A good file goes in first, so that the refusal has something to return to; in an
            // empty slot the name coming back could not be told from nothing happening.
            Choose(window, 0, Source1);
            DialogScript::ChooseFile(c.path);
            DialogScript::Answer(vb::vbOK);
            window.cmdFileDialog[0]->click();
            EXPECT_EQ(window.txtFilename[0]->Text(), Source1);
            EXPECT_EQ(GridRows(window, 0), 2);
            EXPECT_EQ(window.adoSQL[0]->recordset().RecordCount(), 2);
            EXPECT_TRUE(window.IsLoaded()) << "the program goes on";
        });
        EXPECT_EQ(endCalls_, 0);
        // The answer above was queued without a text, so this is where the message is compared, in
        // full, and where a second box would show up.
        EXPECT_EQ(Boxes(), QStringList{c.says});
    }
    // SELECT * would also show fields an upgrade had added: any extra one would make the row
    // longer than its two values.
    EXPECT_EQ(Rows("C:\\MERGE\\NOKEY.MDB", "SELECT * FROM COMPS"), QStringList{"9 Elm St|Troy"})
        << "nothing added to it";
}

TEST_F(MergeFilesTest, AnOlderLayoutSourceIsUpgradedWhenChosenAndMergedAsAnyOther) {
    // The old layout keeps the place in one text and the price in OTHERAREA1. The upgrade splits
    // 'Springfield, IL 62701' into CITY, ST and ZIP and turns '125000' into the number in
    // ORIGLISTPRICE.
    MakeDatabase("C:\\MERGE\\OLD.MDB",
                 QString(tarnwick::test::OlderLayoutSql) +
                     "INSERT INTO COMPS (CENTRALKEY, ADDRESS, NEIGHBORHD, OTHERAREA1) VALUES "
                     "('40 BIRCH LN', '40 Birch Ln', 'Springfield, IL 62701', '125000');");
    Merge([&](frmMergeDBs& window) {
        DialogScript::ChooseFile("C:\\MERGE\\OLD.MDB");
        // Two boxes need an OK: one says that fields will be added, the other that they were.
        DialogScript::Answer(vb::vbOK);
        DialogScript::Answer(vb::vbOK);
        window.cmdFileDialog[0]->click();
        EXPECT_EQ(GridRows(window, 0), 1);
        Choose(window, 2, Destination);
        window.cmdCopy->click();
    });
    EXPECT_EQ(Boxes(),
              (QStringList{"New Listing Fields will be added to your database for compatibility.",
                           "The New Listing Fields were added successfully."}));
    EXPECT_EQ(Rows("C:\\MERGE\\OLD.MDB", "SELECT CITY, ST, ORIGLISTPRICE, SELECTED FROM COMPS"),
              QStringList{"Springfield|IL|125000.0|<Null>"})
        << "the source was upgraded, its old rows read Null in the new fields";
    // SELECTED is Null in the upgraded source but 3 here: a Null is not copied over, so the new
    // record keeps the destination's default.
    EXPECT_EQ(
        Rows(Destination, "SELECT CENTRALKEY, CITY, ZIP, ORIGLISTPRICE, SELECTED FROM COMPS "
                          "ORDER BY CENTRALKEY"),
        (QStringList{"30 ASH ST|<Null>|<Null>|0.0|3", "40 BIRCH LN|Springfield|62701|125000.0|3"}));
}

TEST_F(MergeFilesTest, SourceFieldsTheDestinationLacksAreNamedAndCancelChangesNothing) {
    // An older destination, upgraded when chosen, has no DAYSONMARKET.
    MakeDatabase("C:\\MERGE\\OLDDEST.MDB",
                 QString(tarnwick::test::OlderLayoutSql) +
                     "INSERT INTO COMPS (CENTRALKEY, ADDRESS) VALUES ('30 ASH ST', '30 Ash St');");
    // Gives both records of Source 1 a value in the field the destination lacks, so that merging
    // really would lose something.
    tarnwick::test::RunSql(Host("MERGE/S1.MDB"), "UPDATE COMPS SET DAYSONMARKET = 45");
    const QString says = "The destination 'C:\\MERGE\\OLDDEST.MDB' has no field of these names, "
                         "so their values cannot be copied:\r\n\r\nSource 1 ('C:\\MERGE\\S1.MDB'): "
                         "DAYSONMARKET\r\n\r\nMerge without them?";
    Merge([&](frmMergeDBs& window) {
        Choose(window, 0, Source1);
        DialogScript::ChooseFile("C:\\MERGE\\OLDDEST.MDB");
        DialogScript::Answer(vb::vbOK);
        DialogScript::Answer(vb::vbOK);
        window.cmdFileDialog[2]->click();

        // The same question is put twice, once for each click. Cancel leaves the window and its
        // slots as they were, so the second click can go ahead without choosing the files again.
        DialogScript::Answer(vb::vbCancel, says);
        window.cmdCopy->click();
        EXPECT_EQ(Keys("C:\\MERGE\\OLDDEST.MDB"), QStringList{"30 ASH ST"}) << "Cancel";

        DialogScript::Answer(vb::vbOK, says);
        window.cmdCopy->click();
    });
    EXPECT_EQ(DialogScript::Shown().last().style, vb::vbOKCancel | vb::vbQuestion);
    // The old record reads Null in CITY and ORIGLISTPRICE, which the upgrade added, while the
    // copied ones carry their values. Only DAYSONMARKET was given up.
    EXPECT_EQ(Rows("C:\\MERGE\\OLDDEST.MDB",
                   "SELECT CENTRALKEY, CITY, ORIGLISTPRICE FROM COMPS ORDER BY CENTRALKEY"),
              (QStringList{"10 ELM ST|Springfield|100000.0", "11 ELM ST|Springfield|110000.0",
                           "30 ASH ST|<Null>|<Null>"}));
}

TEST_F(MergeFilesTest, AFailurePartWayStopsAtTheRecordKeepsWhatWasCopiedAndReadsTheGridsAgain) {
    // SQLite keeps what it is given: a city longer than CITY's 20 characters
    // stands in the third record of Source 1.
    const QString longCity = "Springfield Township North";
    // The city has 26 characters. '13 ELM ST' stands after it with a city that fits, so its
    // absence from the destination shows that the merge stops at the bad record and does not just
    // pass over it.
    tarnwick::test::RunSql(Host("MERGE/S1.MDB"),
                           "INSERT INTO COMPS (CENTRALKEY, CITY) VALUES ('12 ELM ST', '" +
                               longCity + "'), ('13 ELM ST', 'Troy')");
    // A table made without the key's NOT NULL, whose 40th of 70 records has
    // no address: new records go in many at a time, and the ones before it
    // still stay.
    QFile schema(TARNWICK_SOURCE_DIR "/data/newdata.sql");
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    // Without the constraint the source can hold a Null key, which the destination, made with it,
    // refuses. Records 1 to 39 come before the bad one and 41 to 70 after it.
    MakeDatabase("C:\\MERGE\\NOKEY.MDB",
                 QString::fromUtf8(schema.readAll()).replace("NOT NULL UNIQUE", "") +
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70) "
                     "INSERT INTO COMPS (CENTRALKEY) SELECT CASE i WHEN 40 THEN NULL ELSE "
                     "printf('%02d BIRCH LN', i) END FROM n;");
    QStringList birches;
    // The numbers are padded to two digits as printf('%02d') does in the source, so "01 BIRCH LN"
    // to "39 BIRCH LN" are expected. With the destination's own "30 ASH ST" that makes 40 keys,
    // sorted as Keys returns them.
    for (int i = 1; i < 40; ++i)
        birches << QStringLiteral("%1 BIRCH LN").arg(i, 2, 10, QLatin1Char('0'));
    birches << "30 ASH ST";
    birches.sort();

    // The count goes in through %1 in each case: 2, 39 or 0 records, which is always one less than
    // the number of the record named as failing.
    const QString copied =
        "\r\n\r\n%1 copied into '" + Destination + "' before it; the rest was not merged.";
    sqlite3* locker = nullptr;
    const struct Case {
        const char* name;
        QString source;
        bool lockDestination;
        QString says;
        QStringList stored;
    } cases[] = {
        {"a value the destination refuses",
         Source1,
         false,
         "The merge stopped at the record '12 ELM ST' (record 3 of Source 1, "
         "'C:\\MERGE\\S1.MDB'): '" +
             longCity + "' in CITY is longer than the field's 20 characters." +
             copied.arg("2 records were") +
             "\r\n\r\nCorrect the value in the source and merge again.",
         {"10 ELM ST", "11 ELM ST", "30 ASH ST"}},
        {"a record the table refuses", "C:\\MERGE\\NOKEY.MDB", false,
         "The merge stopped at a record without an address (record 40 of Source 1, "
         "'C:\\MERGE\\NOKEY.MDB'): the address is missing, and the Ledgerly needs it." +
             copied.arg("39 records were") + "\r\n\r\nFill it in and try again.",
         birches},
        {"a destination another program keeps locked",
         Source1,
         true,
         "The merge stopped at the record '10 ELM ST' (record 1 of Source 1, "
         "'C:\\MERGE\\S1.MDB'), which could not be stored in '" +
             Destination + "': another program is writing to it (the file is locked)." +
             copied.arg("0 records were") +
             "\r\n\r\nWait until the other program has finished with it, or close that "
             "program, and try again.",
         {"30 ASH ST"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, because the records copied before a failure stay and would
        // change the next case's result.
        MakeLedgerly(Destination,
                     "INSERT INTO COMPS (CENTRALKEY, ADDRESS) VALUES ('30 ASH ST', '30 Ash St')");
        DialogScript::Reset();
        // The program's connections wait this long for another's lock.
        if (c.lockDestination) vb::Database::SetBusyTimeout(50);
        Merge([&](frmMergeDBs& window) {
            Choose(window, 0, c.source);
            Choose(window, 2, Destination);
            if (c.lockDestination) {
                // A connection of the test's own, opened by the host's path, plays the other
                // program. It takes the lock after both files are chosen, so that the merge meets
                // it and not the choosing.
                ASSERT_EQ(sqlite3_open(Host("KVT/DATA/DEST.MDB").toUtf8().constData(), &locker),
                          SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
                          SQLITE_OK);
            }
            DialogScript::Answer(vb::vbOK, c.says);
            window.cmdCopy->click();
            // Null in the cases that lock nothing. Rolling back and closing here keeps the lock
            // from outliving the case.
            if (locker) {
                sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(locker);
                locker = nullptr;
            }
            // Three, 40 and one: the stored records including the destination's own, not the
            // number copied.
            EXPECT_EQ(GridRows(window, 2), c.stored.size()) << "the grid shows what is stored";
        });
        // The wait is a setting of the whole class, so the 50 of the locked case would otherwise
        // stay in force for the tests that run later.
        vb::Database::SetBusyTimeout(2000);
        EXPECT_EQ(Boxes(), QStringList{c.says});
        if (c.lockDestination) {
            // The number stands only behind "Show Details...".
            ASSERT_FALSE(DialogScript::Shown().isEmpty());
            EXPECT_TRUE(DialogScript::Shown().last().details.startsWith("Error 3218: "))
                << DialogScript::Shown().last().details.toStdString();
        }
        EXPECT_EQ(Keys(Destination), c.stored);
    }
}

// A destination on a disk that fills up during the merge: the records go in
// many to a commit, the disk has no room for the commit, and yet every
// record before the one it cannot store stays; the message names that
// record and counts what was stored.
class FullDestinationTest : public MergeFilesTest {
protected:
    // Must be more than the small disk can take, or nothing fails and the check that fewer were
    // kept does not hold. It also has to stay within the four digits of the keys, whose text order
    // is then their number order.
    static constexpr int Records = 1500;
    const QString many_ = "C:\\MERGE\\MANY.MDB";
    const QString full_ = "C:\\FULL\\DEST.MDB";

    void SetUp() override {
        MergeFilesTest::SetUp();
        MakeLedgerly(many_,
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < %1) INSERT INTO COMPS (CENTRALKEY, "
                                    "ADDRESS, CITY, ORIGLISTPRICE) SELECT printf('%04d "
                                    "MAPLE DR', i), printf('%04d Maple Dr', i), "
                                    "'Springfield', 100000 + i FROM n;")
                         .arg(Records));
        // Made while there is still room; the disk is limited later, by the function given to the
        // helper or by the mount.
        MakeLedgerly(full_);
    }

    // Merges the source into the destination on the full disk (made by
    // `fullDisk` before the destination is chosen) and checks what stayed.
    void MergeAndExpectEveryRecordBeforeTheFailingOne(const std::function<void()>& fullDisk) {
        // The order matters: the limit has to be in place before the destination is opened, and
        // the large source is read before that.
        Merge([&](frmMergeDBs& window) {
            Choose(window, 0, many_);
            fullDisk();
            Choose(window, 2, full_);
            // Only a part of the message can be given here, since the record at which the disk
            // fills is not known yet. The whole text is compared after the merge.
            DialogScript::Answer(vb::vbOK, "the disk is full");
            window.cmdCopy->click();
        });
        const QStringList stored = Keys(full_);
        // The number is taken from the file, as it depends on how many pages fit. The two bounds
        // rule out a run that stored nothing and one that never filled the disk.
        const int kept = static_cast<int>(stored.size());
        ASSERT_GT(kept, 0) << "the records before the failure stay";
        ASSERT_LT(kept, Records) << "the disk was to fill up";
        QStringList first;
        // Rebuilds the first keys from the number kept, so a record missing in the middle shows up
        // even though the count would agree.
        for (int i = 1; i <= kept; ++i)
            first << QStringLiteral("%1 MAPLE DR").arg(i, 4, 10, QLatin1Char('0'));
        EXPECT_EQ(stored, first) << "the first records, with no gap";
        // Ties the message to the file: with 700 records kept it must name '0701 MAPLE DR', record
        // 701, and say that 700 were copied.
        EXPECT_EQ(Boxes(),
                  QStringList{QStringLiteral(
                                  "The merge stopped at the record '%1 MAPLE DR' (record %2 of "
                                  "Source 1, 'C:\\MERGE\\MANY.MDB'), which could not be stored in "
                                  "'C:\\FULL\\DEST.MDB': the disk is full.\r\n\r\n%3 records were "
                                  "copied into 'C:\\FULL\\DEST.MDB' before it; the rest was not "
                                  "merged.\r\n\r\nFree some room on the disk and try again.")
                                  .arg(kept + 1, 4, 10, QLatin1Char('0'))
                                  .arg(kept + 1)
                                  .arg(kept)});
        EXPECT_EQ(endCalls_, 0);
    }
};

TEST_F(FullDestinationTest, UnderSQLitesFileLayerEveryRecordBeforeTheFailingOneStays) {
    // Empty until the helper calls the function, so the source is chosen without the limit. Being
    // declared out here, the limit lasts until the test ends, past the reading of the stored keys.
    std::optional<tarnwick::test::FullDisk> disk;
    // Room for a few dozen pages of the log: not for the whole commit.
    MergeAndExpectEveryRecordBeforeTheFailingOne([&] { disk.emplace(Host("FULL"), 96 * 1024); });
}

// The same on a real small file system mounted on a folder of the drive
// (only the superuser may mount one; others skip).
TEST_F(FullDestinationTest, OnARealSmallFileSystemEveryRecordBeforeTheFailingOneStays) {
    const QByteArray folder = QFile::encodeName(Host("FULL"));
    // Read before the mount, because a file system mounted on the folder hides what was in it. The
    // bytes are written back onto the small one below.
    const QByteArray kept = ReadFile("FULL/DEST.MDB");
    if (::mount("tarnwick-test", folder.constData(), "tmpfs", 0, "size=160k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here (not the superuser)";
    // Declared after the mount has succeeded, so it undoes only a mount that was made, and does so
    // however the test ends. MNT_DETACH takes the folder out of the tree even if a file there is
    // still open.
    struct Unmount {
        QByteArray folder;
        ~Unmount() { ::umount2(folder.constData(), MNT_DETACH); }
    } const unmount{folder};
    WriteFile("FULL/DEST.MDB", kept);
    // Nothing is left for the function to do: the disk has been small since the mount.
    MergeAndExpectEveryRecordBeforeTheFailingOne([] {});
}

TEST_F(MergeFilesTest, TheWindowsTakeNoInputWhileMergingButTheQuestionAndShowTheProgress) {
    // '30 ash st' is the destination's '30 ASH ST' in other letter case, so it brings up the one
    // question. Two records here and two in Source 1 make the 4 expected of the bar.
    MakeLedgerly(Source2, "INSERT INTO COMPS (CENTRALKEY) VALUES ('20 OAK AVE'), ('30 ash st')");
    Merge([&](frmMergeDBs& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Choose(window, 0, Source1);
        Choose(window, 1, Source2);
        Choose(window, 2, Destination);
        // Option 2 asks before overwriting; without it no question would come up and the checks
        // below would not run.
        window.optOverwrite[2]->click();
        EXPECT_FALSE(window.pbMerge->isVisible());
        // The function runs while the question is on the screen, in the middle of the merge, which
        // is the only moment to see the bar, the pointer and the held windows. The ASSERT on the
        // cursor comes before its shape is read, as it may be null.
        DialogScript::Answer(vb::vbNo, "30 ASH ST already exists", [&] {
            EXPECT_TRUE(window.pbMerge->isVisible());
            EXPECT_EQ(window.pbMerge->Max(), 4) << "over both sources' records";
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor)
                << "the ordinary pointer over the question";
            // A click on the window or on the main window's menu does nothing.
            QTest::mouseClick(window.cmdOK, Qt::LeftButton);
            QTest::mouseClick(window.cmdRefreshGrids, Qt::LeftButton);
            EXPECT_TRUE(window.isVisible());
        });
        window.cmdCopy->click();
        EXPECT_FALSE(window.pbMerge->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no hourglass after the merge";
        EXPECT_TRUE(window.IsLoaded()) << "the click during the merge was not kept for later";
        // A click that had been queued instead of dropped would be delivered here and close the
        // window.
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.IsLoaded());
    });
    EXPECT_EQ(Keys(Destination),
              (QStringList{"10 ELM ST", "11 ELM ST", "20 OAK AVE", "30 ASH ST"}));
}

TEST_F(MergeFilesTest, GridEditsAreSavedBeforeTheMergeAndWhenTheWindowCloses) {
    Merge([&](frmMergeDBs& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Choose(window, 0, Source1);
        Choose(window, 2, Destination);
        // Column 3 is "Orig List $": a pending edit in the source's grid goes to the merge.
        TypeIntoCell(window, 0, 1, 3, "115000");
        // The cell was left but the record is not saved yet, so the file still says 110000. The
        // merge has to save it before reading, or the old price would be copied.
        EXPECT_EQ(window.adoLedgerly[0]->recordset().EditMode(), vb::adEditInProgress);
        window.cmdCopy->click();
        EXPECT_EQ(window.adoLedgerly[0]->recordset().EditMode(), vb::adEditNone);

        // The destination's own grid: a key already taken is refused when the window closes ...
        TypeIntoCell(window, 2, 2, 1, "10 ELM ST");
        // The grid lists the records as stored and not by key: row 0 is '30 ASH ST' and row 2 is
        // '11 ELM ST', which is given the key of the row above it.
        DialogScript::Answer(vb::vbOK, "could not be saved: another record already has the same "
                                       "address.");
        window.cmdOK->click();
        EXPECT_TRUE(window.IsLoaded()) << "the window stays on the refused edit";
        // ... Escape drops it, and another edit is saved as the window closes.
        QTest::keyClick(window.tdbgData[2], Qt::Key_Escape);
        TypeIntoCell(window, 2, 0, 2, "3/15/2024");
        window.cmdOK->click();
    });
    // The source's edited price arrived, the refused key left '11 ELM ST' as it was, and the date
    // typed as 3/15/2024 is stored with the year first.
    EXPECT_EQ(Rows(Destination, "SELECT CENTRALKEY, ORIGLISTPRICE, ORIGLISTDATE FROM COMPS "
                                "ORDER BY CENTRALKEY"),
              (QStringList{"10 ELM ST|100000.0|1900-01-01", "11 ELM ST|115000.0|1900-01-01",
                           "30 ASH ST|0.0|2024-03-15"}));
}

TEST_F(MergeFilesTest, TheOpenLedgerlyAsDestinationIsSelectedAgainWhenTheWindowCloses) {
    ASSERT_EQ(main_->adoLedgerly->recordset().RecordCount(), 1);
    Merge([&](frmMergeDBs& window) {
        Choose(window, 0, Source1);
        Choose(window, 2, Mine);
        window.cmdCopy->click();
        // The file has three records by now, but the main window still works on the set it
        // selected before the merge.
        EXPECT_EQ(main_->adoLedgerly->recordset().RecordCount(), 1) << "until the window closes";
    });
    // Its own record and the two of Source 1. Both recordsets of the main window and the count in
    // the tab's caption have to follow, or the window would show a mixture of old and new.
    EXPECT_EQ(main_->adoLedgerly->recordset().RecordCount(), 3);
    EXPECT_EQ(main_->adoSQL->recordset().RecordCount(), 3);
    EXPECT_TRUE(main_->tdgViewer->TabCaption(0).endsWith("/3"));
}
