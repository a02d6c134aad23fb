// Failures put in words for the user: each one the layer raises (made here
// the way the program meets it) gets plain words and advice, never the
// database engine's words or a bare number; the number and the layer's own
// description are kept for the details.

#include "platform/FailureWords.h"
#include "platform/Database.h"
#include "platform/Printer.h"
#include "platform/Recordset.h"
#include "platform/TextLines.h"
#include "platform/VbError.h"
#include "platform/VbFile.h"
#include "support/PageLimit.h"
#include "support/SqlFile.h"
#include "support/TestDrive.h"

#include <functional>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>

using tarnwick::test::DriveTest;

namespace {

// Each case yields a VbError, by driving the layer into a real failure where that can be arranged
// and by building the error directly where it cannot, and ExpectPlain then holds its words, advice
// and details to the same rules. Raised turns a step that throws into a value the tables can hold.
// SetUp makes this one-record file on the test drive. The raw sqlite connection in other_ plays a
// second program; its lock lasts until it is closed, so it has to be closed before another case
// uses the file.
const QString Ledgerly = QStringLiteral("C:\\DATA\\T.MDB");

class FailureWordsTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        QDir().mkpath(Host("DATA"));
        MakeLedgerly("T.MDB");
        // The busy and locked cases wait this long before they fail, so the value is kept small.
        // It is a setting of the class, not of one database, which is why TearDown puts 2000 back.
        vb::Database::SetBusyTimeout(50);
    }
    void TearDown() override {
        // Still open only when a test ended before its loop closed it. It goes before the base
        // class tears down the drive that holds the file.
        if (other_) sqlite3_close(other_);
        vb::Database::SetBusyTimeout(2000);
        DriveTest::TearDown();
    }

    // A small Ledgerly of one record in C:\DATA, not yet opened by the layer.
    QString MakeLedgerly(const QString& name) {
        // The file is written without the layer, so the layer does not count it as open. NOCASE
        // with UNIQUE makes '1 main st' collide with '1 MAIN ST', and NOT NULL makes a record
        // without a key fail.
        tarnwick::test::RunSql(Host("DATA/" + name),
                               "CREATE TABLE COMPS (CENTRALKEY TEXT(50) COLLATE NOCASE NOT NULL "
                               "UNIQUE, SALEDATE DATE, REMARKS MEMO);"
                               "INSERT INTO COMPS (CENTRALKEY) VALUES ('1 MAIN ST');");
        return "C:\\DATA\\" + name;
    }

    // Another program opens a Ledgerly and runs a statement that keeps it busy.
    void OtherProgramRuns(const QString& name, const char* sql) {
        // This overwrites other_, so an earlier connection must have been closed by then.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Host("DATA/" + name)).constData(), &other_),
                  SQLITE_OK);
        // The transaction begun here is never committed; it holds its lock for as long as the
        // connection stays open.
        ASSERT_EQ(sqlite3_exec(other_, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // The error a step raises; none fails the test.
    static vb::VbError Raised(const std::function<void()>& step) {
        // Only a VbError is turned into a value; any other exception goes on to the test.
        try {
            step();
        } catch (const vb::VbError& error) {
            return error;
        }
        ADD_FAILURE() << "the step raised no error";
        // The test has failed already; this only gives the caller an error to go on with.
        return vb::VbError(0, QStringLiteral("none"));
    }

    static void Execute(const QString& sql) { vb::Database::Open(Ledgerly)->Execute(sql); }

    // The error of a two-page printout to a PDF file of the drive (none: no
    // printer), the printer stopping at a page when one is given.
    vb::VbError Printed(const QString& pdf, int stopsAtPage = 0) {
        // An empty name takes the variable away, which is the case of no printer. This has to be
        // settled before the printer below is built.
        if (pdf.isEmpty())
            qunsetenv("TARNWICK_PRINT_TO");
        else
            qputenv("TARNWICK_PRINT_TO", Host(pdf).toUtf8());
        // 0 means that the printer does not stop at any page.
        vb::Printer::FailOnPage(stopsAtPage);
        vb::Printer printer;
        const vb::VbError error = Raised([&] {
            printer.Print(QStringLiteral("one"));
            printer.NewPage();
            printer.Print(QStringLiteral("two"));
            printer.EndDoc();
        });
        // Both settings outlive the printer object, so they are undone here, or the next printout
        // would stop at the same page.
        vb::Printer::FailOnPage(0);
        qunsetenv("TARNWICK_PRINT_TO");
        return error;
    }

    sqlite3* other_ = nullptr;
};

// What every explanation must hold to: words a user reads, advice, and the
// number with the layer's description behind the details.
void ExpectPlain(const vb::VbError& error, const QString& words) {
    const QString told = vb::FailureInWords(error);
    EXPECT_EQ(told.toStdString(), words.toStdString()) << error.description().toStdString();
    // Compared without regard to case, so the words may not hold "Error" or "SQLite" either.
    for (const char* inner : {"constraint", "sqlite", "SQL", "error"})
        EXPECT_FALSE(told.contains(QLatin1String(inner), Qt::CaseInsensitive)) << inner;
    // Two digits in a row are taken for an error number; a single digit may pass.
    EXPECT_FALSE(told.contains(QRegularExpression("\\d{2,}"))) << told.toStdString();
    const QString advice = vb::FailureAdvice(error);
    // The first letter is looked at only after endsWith has found a full stop, so empty advice
    // fails without being indexed.
    EXPECT_TRUE(advice.endsWith('.') && advice[0].isUpper()) << advice.toStdString();
    EXPECT_FALSE(advice.contains(QString::number(error.number())));
    // Error 76, for example, gives "Error 76: Path not found".
    EXPECT_EQ(vb::FailureDetails(error),
              QStringLiteral("Error %1: %2").arg(error.number()).arg(error.description()));
}

} // namespace

TEST_F(FailureWordsTest, FailuresOfTheLedgerlyAreToldInPlainWords) {
    // The table holds functions, not errors: some cases lock or limit the database, so each
    // failure is made only when its turn comes.
    const struct {
        const char* kind;
        std::function<vb::VbError()> make;
        long number;
        const char* words;
    } cases[] = {
        {"duplicate key",
         [] {
             // The key differs from the stored one in case alone.
             return Raised([] { Execute("INSERT INTO COMPS (CENTRALKEY) VALUES ('1 main st')"); });
         },
         vb::ErrNo::ProviderFailure, "another record already has the same address"},
        {"missing key",
         [] { return Raised([] { Execute("INSERT INTO COMPS (REMARKS) VALUES ('x')"); }); },
         vb::ErrNo::ProviderFailure, "the address is missing, and the Ledgerly needs it"},
        {"file missing", [] { return Raised([] { vb::Database::Open("C:\\DATA\\NONE.MDB"); }); },
         vb::ErrNo::ProviderFailure, "the file does not exist"},
        {"not a Ledgerly",
         [this] {
             WriteFile("DATA/NOTES.MDB", "a letter, not a database");
             return Raised([] { vb::Database::Open("C:\\DATA\\NOTES.MDB"); });
         },
         vb::ErrNo::ProviderFailure, "it is not a Ledgerly, or it is damaged"},
        {"read-only",
         [this] {
             const QString path = MakeLedgerly("KEPT.MDB");
             // Leaves the owner the right to read, so the file opens and it is the DELETE that
             // fails.
             QFile::setPermissions(Host("DATA/KEPT.MDB"), QFile::ReadOwner);
             return Raised([&] { vb::Database::Open(path)->Execute("DELETE FROM COMPS"); });
         },
         vb::ErrNo::ProviderFailure, "it is read-only"},
        {"in use by another program",
         [this] {
             const QString path = MakeLedgerly("BUSY.MDB");
             // The exclusive lock is there before the layer opens the file, so Open itself fails.
             OtherProgramRuns("BUSY.MDB", "BEGIN EXCLUSIVE; SELECT * FROM COMPS");
             return Raised([&] { vb::Database::Open(path); });
         },
         vb::ErrNo::FileInUse, "another program is using it"},
        {"locked",
         [this] {
             // Here the layer opens the file first and the other program locks it afterwards, so
             // it is the write that fails, with another number and other words than the case
             // above.
             const auto database = vb::Database::Open(Ledgerly);
             OtherProgramRuns("T.MDB", "BEGIN IMMEDIATE");
             return Raised([&] { database->Execute("DELETE FROM COMPS"); });
         },
         vb::ErrNo::DatabaseLocked, "another program is writing to it (the file is locked)"},
        {"disk full",
         [] {
             // The limit is in force while this object lives, so it is declared before the step
             // that opens the database and writes. The 20000 characters of the record need more
             // room than it leaves.
             const tarnwick::test::PageLimit fullDisk;
             return Raised([] {
                 Execute(QStringLiteral("INSERT INTO COMPS (CENTRALKEY, REMARKS) VALUES ('2 "
                                        "MAIN ST', '%1')")
                             .arg(QString(20000, 'x')));
             });
         },
         vb::ErrNo::DiskFull, "the disk is full"},
        {"unknown field", [] { return Raised([] { Execute("UPDATE COMPS SET NOPE = 1"); }); },
         vb::ErrNo::SqlUnknownName, "the Ledgerly lacks a field Tarnwick needs"},
        {"unknown table", [] { return Raised([] { Execute("DELETE FROM LISTINGS"); }); },
         -2147217865, "it has no table LISTINGS"},
        {"value a field refuses",
         [] {
             vb::Recordset set;
             // Opened outside Raised, so that only the assignment below can supply the expected
             // error.
             set.Open(vb::Database::Open(Ledgerly), "SELECT * FROM COMPS");
             return Raised([&] { set.Fields("SALEDATE") = vb::Variant("soon"); });
         },
         vb::ErrNo::MultipleStepFailed, "'soon' in SALEDATE is not a date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Made inside the trace, so a step that raises nothing is reported with the name of its
        // case.
        const vb::VbError error = c.make();
        EXPECT_EQ(error.number(), c.number) << error.description().toStdString();
        ExpectPlain(error, QString::fromUtf8(c.words));
        // Ends the other program's lock before the next case: the disk full case writes to the
        // same T.MDB that the locked case has just held.
        if (other_) {
            sqlite3_close(other_);
            other_ = nullptr;
        }
    }
}

TEST_F(FailureWordsTest, FailuresOfFilesTheAppraisalProgramAndThePrinterAreToldInPlainWords) {
    // Kept for the whole test, so that the Ledgerly counts as open when a case copies a file over
    // it.
    const auto open = vb::Database::Open(Ledgerly);
    WriteFile("MAPS/KEPT.MAP", "A <-> Address\r\n");
    // One file serves two cases: writing to it is refused, and a PDF path that runs through it
    // treats a file as a folder.
    QFile::setPermissions(Host("MAPS/KEPT.MAP"), QFile::ReadOwner);
    // Unlike the table of the other test, this one holds finished errors: all of them are made, in
    // this order, before the loop starts.
    const struct {
        const char* kind;
        vb::VbError error;
        const char* words;
    } cases[] = {
        {"copy of a missing file",
         Raised([] { vb::FileCopy("C:\\DATA\\NONE.MDB", "C:\\DATA\\NEW.MDB"); }),
         "the file does not exist"},
        {"folder missing", Raised([] { vb::FileCopy(Ledgerly, "C:\\NOWHERE\\NEW.MDB"); }),
         "its folder does not exist"},
        {"copy over the open Ledgerly",
         Raised([] { vb::FileCopy("C:\\MAPS\\KEPT.MAP", Ledgerly); }), "Tarnwick has it open"},
        {"read-only map file",
         Raised([] { vb::WriteTextLines("C:\\MAPS\\KEPT.MAP", {"x"}, vb::TextEncoding::Ansi); }),
         "it is read-only"},
        {"permission denied", vb::VbError(vb::ErrNo::PermissionDenied),
         "permission to use it is denied"},
        {"drive not there", vb::VbError(vb::ErrNo::DeviceUnavailable),
         "its drive is not available"},
        {"disk failing", vb::VbError(vb::ErrNo::DeviceIO), "the disk could not be read or written"},
        {"appraisal program gone", vb::VbError(vb::ErrNo::DdeNoAnswer),
         "the appraisal program is no longer running"},
        {"appraisal program refusing", vb::VbError(vb::ErrNo::DdeRefused),
         "the appraisal program refused it"},
        {"appraisal program slow", vb::VbError(vb::ErrNo::DdeTimeout),
         "the appraisal program did not answer in time"},
        {"no printer", Printed({}), "no printer is installed"},
        {"printing to a PDF in a missing folder", Printed("NOWHERE/A.PDF"),
         "its folder does not exist"},
        {"printing to a PDF through a file", Printed("MAPS/KEPT.MAP/A.PDF"),
         "it is a folder, or its path runs through a file"},
        {"printer stopping in the middle", Printed("DATA/A.PDF", 2),
         "the printer stopped before the end of the job"},
        {"printer queue refusing the job",
         vb::VbError(vb::ErrNo::PrinterError, "The printer 'Office' did not accept the "
                                              "job: lp: Error - no such queue."),
         "the printer did not take the job"},
        {"unknown database failure",
         vb::VbError(vb::ErrNo::ProviderFailure, "database disk image is malformed"),
         "the Ledgerly could not be read or written"},
        {"unknown failure", vb::VbError(9999), "an unexpected problem occurred"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Only the words, advice and details are checked here; the table gives no number to
        // compare.
        ExpectPlain(c.error, QString::fromUtf8(c.words));
    }
}
