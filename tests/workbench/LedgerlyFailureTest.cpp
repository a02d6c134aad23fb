// A Ledgerly that cannot be opened, upgraded or made: the user is told which
// file and why, the window never works on half a connection, and the
// Ledgerly that was open (and the one remembered) stays.

#include "StartupDrive.h"

#include "common/modINI.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "support/LedgerlyFiles.h"
#include "support/OpeningScreen.h"
#include "support/SqlFile.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>

using tarnwick::test::PressGo;
using vb::DialogScript;

namespace {

const QString Mine = QStringLiteral("C:\\KVT\\DATA\\MINE.MDB");
const QString Broken = QStringLiteral("C:\\KVT\\DATA\\BROKEN.MDB");
// Kept as a constant because the file is compared with it later, byte for byte, to show that a
// failed opening wrote nothing.
const QByteArray NoDatabase = "these bytes are no database at all, just text";

// With an empty source the brackets hold nothing after the colon, which is the caption of a window
// without a Ledgerly.
QString CaptionFor(const QString& source) {
    return "Tarnwick - Version 3.0.54   [Data Source: " + source + "]";
}

// The window is not started in SetUp, since several failures happen during the start-up itself.
// Each test queues its choices and answers first and then starts the window.
class LedgerlyFailureTest : public tarnwick::test::StartupDrive {
protected:
    void SetUp() override {
        StartupDrive::SetUp();
        MakeLedgerly(Mine, 3);
        WriteFile("KVT/DATA/BROKEN.MDB", NoDatabase);
    }

    // The one box shown: it names what failed and why, then what to do; the
    // number only in its details.
    void ExpectReported(const QString& whatAndWhy) {
        // The list of shown dialogs also holds file dialogs and forms, so the message boxes are
        // picked out before they are counted.
        QList<vb::ShownDialog> boxes;
        for (const vb::ShownDialog& shown : DialogScript::Shown())
            if (shown.kind == vb::DialogKind::MessageBox) boxes << shown;
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run.
        ASSERT_EQ(boxes.size(), 1);
        const QStringList parts = boxes[0].text.split("\r\n\r\n");
        ASSERT_EQ(parts.size(), 2) << boxes[0].text.toStdString();
        EXPECT_EQ(parts[0], whatAndWhy);
        // Asks for a sentence of some length that ends in a full stop, without tying the tests to
        // its wording.
        EXPECT_TRUE(parts[1].size() > 20 && parts[1].endsWith('.'))
            << "what to do: " << parts[1].toStdString();
        EXPECT_FALSE(boxes[0].text.contains("Error")) << boxes[0].text.toStdString();
        // Fits details such as 'Error 53: File not found'. The sign is optional because an error
        // number may be negative.
        EXPECT_TRUE(boxes[0].details.contains(QRegularExpression("^Error -?\\d+: \\S")))
            << boxes[0].details.toStdString();
        EXPECT_EQ(boxes[0].style, vb::vbOKOnly | vb::vbExclamation);
    }

    // True when nothing is left of a connection: no connection string, both recordsets closed, no
    // rows in the grid and no source in the caption. A window that failed halfway would miss at
    // least one of these.
    bool Unconnected(frmMain& main) {
        return main.adoLedgerly->ConnectionString.isEmpty() &&
               !main.adoLedgerly->recordset().IsOpen() && !main.adoSQL->recordset().IsOpen() &&
               main.tdbgData->model()->rowCount() == 0 && main.Caption() == CaptionFor("");
    }
};

} // namespace

TEST_F(LedgerlyFailureTest, AStartUpLedgerlyThatCannotBeOpenedIsReportedAndNotRemembered) {
    // Puts a remembered name into the settings, so that the check at the end can show the failed
    // choice did not replace it.
    INIWrite(Ini, "DIRECTORIES", "CURRLEDGERLY", "MINE.MDB");
    PressGo();
    // The broken file is chosen in the dialog that follows the opening screen, and the next answer
    // closes the report about it.
    DialogScript::ChooseFile(Broken);
    DialogScript::Answer(vb::vbOK);
    frmMain& main = Start();

    ExpectReported("The Ledgerly '" + Broken +
                   "' could not be opened: it is not a Ledgerly, or it is damaged.");
    EXPECT_TRUE(Unconnected(main));
    EXPECT_TRUE(main.LedgerlyChosen) << "the window opens: File > Open is there";
    EXPECT_EQ(ReadFile("KVT/DATA/BROKEN.MDB"), NoDatabase);

    Show(main);
    EXPECT_TRUE(main.isVisible());
    // The current Ledgerly is written to the settings when the run ends, so the setting is read
    // after this.
    EndRun();
    EXPECT_EQ(Setting("DIRECTORIES", "CURRLEDGERLY"), "MINE.MDB");
}

TEST_F(LedgerlyFailureTest, OpeningAFileThatIsNoLedgerlyKeepsTheOpenOne) {
    frmMain& main = StartOn(Mine);
    DialogScript::ChooseFile(Broken);
    DialogScript::Answer(vb::vbOK);
    main.mnuFileItem[2]->trigger();

    ExpectReported("The Ledgerly '" + Broken +
                   "' could not be opened: it is not a Ledgerly, or it is damaged.");
    EXPECT_EQ(main.Caption(), CaptionFor(Mine));
    EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 3);
    // The grid is checked besides the recordset, since it could have been emptied while the
    // connection stayed.
    EXPECT_EQ(main.tdbgData->model()->rowCount(), 3);
    EXPECT_EQ(CurrDataDir, "C:\\KVT\\DATA\\");
    EXPECT_EQ(CurrLedgerly, "MINE.MDB");
}

TEST_F(LedgerlyFailureTest, AFileWithoutTheKeyFieldIsRefusedAtStartUpAndByOpenAndNothingEnds) {
    // A sound database with a COMPS table but no CentralKey column. It can be opened as a file, so
    // the refusal has to come from looking at its fields.
    const QString noKey = "C:\\KVT\\DATA\\NOKEY.MDB";
    tarnwick::test::RunSql(Host("KVT/DATA/NOKEY.MDB"), "CREATE TABLE COMPS (ADDRESS TEXT(50));"
                                                       "INSERT INTO COMPS VALUES ('9 Elm St');");
    const QString refusal = "'" + noKey +
                            "' cannot be used: it is not a Ledgerly, because its listing table "
                            "has no address field 'CentralKey'.";
    // At start-up, with no Ledgerly open yet, the dialog comes back for another choice.
    PressGo();
    // The queue follows the order on screen: the first choice, the box refusing it, then the
    // choice made when the dialog comes back.
    DialogScript::ChooseFile(noKey);
    DialogScript::Answer(vb::vbOK, refusal);
    DialogScript::ChooseFile(Mine);
    frmMain& main = Start();
    Show(main);
    QStringList dialogs;
    for (const vb::ShownDialog& shown : DialogScript::Shown())
        dialogs << shown.text;
    // The opening screen comes first, and 'Open Database' stands on both sides of the refusal,
    // which shows that the user was asked again.
    EXPECT_EQ(dialogs, (QStringList{"frmSplash1", "Open Database",
                                    refusal + "  The file was left as it was.", "Open Database"}));
    EXPECT_EQ(main.Caption(), CaptionFor(Mine));

    // File > Open: the open Ledgerly stays.
    DialogScript::Reset();
    // The same file and refusal, but with a Ledgerly already open there is no second dialog, so no
    // further choice is queued.
    DialogScript::ChooseFile(noKey);
    DialogScript::Answer(vb::vbOK, refusal);
    main.mnuFileItem[2]->trigger();
    EXPECT_EQ(main.Caption(), CaptionFor(Mine));
    EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 3);
    EXPECT_EQ(main.tdbgData->model()->rowCount(), 3);
    EXPECT_EQ(CurrLedgerly, "MINE.MDB");

    EXPECT_EQ(endCalls_, 0);
    EXPECT_TRUE(main.isVisible());
    // Read straight from the file: its one row and one column show that the key field was not
    // added to make it fit.
    EXPECT_EQ(tarnwick::test::QueryRows(Host("KVT/DATA/NOKEY.MDB"), "SELECT * FROM COMPS"),
              QStringList{"9 Elm St"})
        << "left as it was";
    EndRun();
    EXPECT_EQ(Setting("DIRECTORIES", "CURRLEDGERLY"), "MINE.MDB");
}

TEST_F(LedgerlyFailureTest, ALedgerlyAnotherProgramKeepsLockedIsInUseNotDamaged) {
    const QString host = Host("KVT/DATA/LOCKED.MDB");
    // The table has its key field, so the lock is what keeps this Ledgerly from opening.
    tarnwick::test::RunSql(host, "CREATE TABLE COMPS (CENTRALKEY TEXT(50));");
    frmMain& main = StartOn(Mine);
    // Shortened so that the attempt on the locked file gives up soon. The setting belongs to the
    // class and not to one connection, so 2000 is set again below for later tests.
    vb::Database::SetBusyTimeout(50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(host).constData(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from reading as well as writing. A second
    // connection in this process stands for the other program.
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN EXCLUSIVE; SELECT * FROM COMPS", nullptr, nullptr, nullptr),
        SQLITE_OK);
    DialogScript::ChooseFile("C:\\KVT\\DATA\\LOCKED.MDB");
    DialogScript::Answer(vb::vbOK);
    main.mnuFileItem[2]->trigger();
    // Ends the lock as soon as the menu command has returned, before the results are checked.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    vb::Database::SetBusyTimeout(2000);

    ExpectReported("The Ledgerly 'C:\\KVT\\DATA\\LOCKED.MDB' could not be opened: another program "
                   "is using it.");
    EXPECT_EQ(DialogScript::Shown().last().text.split("\r\n\r\n").value(1),
              "Close the other program that uses it and try again.");
    const QString told = DialogScript::Shown().last().text;
    // These words would send the user after damage that is not there, when waiting or closing the
    // other program is enough.
    for (const char* misleading : {"format", "damaged", "corrupt", "backup"})
        EXPECT_FALSE(told.contains(misleading, Qt::CaseInsensitive)) << misleading;
    EXPECT_EQ(endCalls_, 0);
    EXPECT_EQ(main.Caption(), CaptionFor(Mine)) << "the open Ledgerly stays";
}

TEST_F(LedgerlyFailureTest, NewWithoutTheTemplateIsReportedAndTheOpenLedgerlyStays) {
    frmMain& main = StartOn(Mine);
    // Removed once the window is up, so that New is what meets the missing template and not the
    // start-up.
    ASSERT_TRUE(QFile::remove(Host("KVT/newdata.mdb")));
    const struct {
        QString path;
        bool asked;
    } cases[] = {{"C:\\KVT\\DATA\\NEW.MDB", false}, {Mine, true}};
    // For a new name the failure comes straight after the file dialog. For Mine the overwrite
    // question comes in between, so one more answer has to be queued ahead of the OK.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path.toStdString());
        DialogScript::Reset();
        DialogScript::ChooseFile(test.path);
        if (test.asked) DialogScript::Answer(vb::vbYes, "Overwrite ");
        DialogScript::Answer(vb::vbOK);
        main.mnuFileItem[1]->trigger();

        const QString failure = DialogScript::Shown().last().text;
        EXPECT_TRUE(failure.startsWith("A new Ledgerly could not be made at '" + test.path +
                                       "' from the template 'C:\\KVT\\newdata.mdb': the file does "
                                       "not exist.\r\n\r\n"))
            << failure.toStdString();
        EXPECT_EQ(DialogScript::Shown().last().details, "Error 53: File not found");
        EXPECT_EQ(main.Caption(), CaptionFor(Mine));
        EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 3);
        // Even after a Yes the old rows must still be there, which holds only if the open Ledgerly
        // is not given up before its successor exists.
        EXPECT_EQ(StoredRows(Mine), 3);
    }
    // The failed attempt must not leave an empty or partial file under the new name.
    EXPECT_FALSE(QFile::exists(Host("KVT/DATA/NEW.MDB")));
}

TEST_F(LedgerlyFailureTest, ALedgerlyThatCannotTakeTheListingFieldsLeavesTheWindowEmpty) {
    const QString old = Host("KVT/DATA/OLD.MDB");
    tarnwick::test::RunSql(old, QString(tarnwick::test::OlderLayoutSql) +
                                    "INSERT INTO COMPS (CENTRALKEY) VALUES ('1 MAIN ST');");
    // Read-only, the file can be opened and its old layout seen, but the missing fields cannot be
    // written to it.
    QFile::setPermissions(old, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    PressGo();
    DialogScript::ChooseFile("C:\\KVT\\DATA\\OLD.MDB");
    // The first box announces the new fields and the second tells that adding them failed. Each
    // answer names a part of its box's text.
    DialogScript::Answer(vb::vbOK, "New Listing Fields will be added");
    DialogScript::Answer(vb::vbOK, "could not be added");
    frmMain& main = Start();
    // Write permission is given back before the checks, so that it is restored even when one of
    // them fails.
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner);

    // The opening screen, the file dialog, the announcement and the failure make four. A fifth
    // would be a second report of the same cause.
    EXPECT_EQ(DialogScript::Shown().size(), 4) << "the told reason only, no second failure";
    EXPECT_TRUE(Unconnected(main));
    EXPECT_EQ(endCalls_, 0);
}

TEST_F(LedgerlyFailureTest, ADamagedFixedDatabaseIsReportedAndTheStartUpGoesOn) {
    // Damaged before Start, because the listing fields of this database are checked during the
    // start-up, whichever Ledgerly is chosen.
    WriteFile("KVT/DATA/COMMENTS.MDB", NoDatabase);
    DialogScript::Answer(vb::vbOK);
    tarnwick::test::CloseOpeningScreen();
    Start();
    ExpectReported("The listing fields of 'C:\\KVT\\DATA\\COMMENTS.MDB' could not be checked: it "
                   "is not a Ledgerly, or it is damaged.");
    ASSERT_EQ(DialogScript::Shown().size(), 2);
    // The opening screen is the second entry, so the report came before it and did not stop the
    // start-up.
    EXPECT_EQ(DialogScript::Shown()[1].text, "frmSplash1");
}
