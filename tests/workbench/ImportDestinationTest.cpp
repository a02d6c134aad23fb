// What the import of a listing file relies on before any row is loaded: the
// destination database beside the current Ledgerly, named after the source;
// the "Database Already Exists" question before an import is built to replace
// an existing database there; and the source's date, read as a local calendar date.

#include "StartupDrive.h"

#include "import/frmOverwrite.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Replacement.h"
#include "platform/TextBox.h"
#include "platform/WinPath.h"
#include "support/OpeningScreen.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"
#include "workbench/ImportDestination.h"

#include <ctime>
#include <QAbstractButton>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

using vb::DialogScript;

namespace {

// The name expected for Listings.csv: the current data folder, then the source's name in capitals
// without its extension, then '.mdb'. The source's own folder, Z:\TMP, plays no part.
const QString Destination = QStringLiteral("C:\\KVT\\DATA\\LISTINGS.mdb");

class ImportDestinationTest : public tarnwick::test::StartupDrive {
protected:
    void SetUp() override {
        StartupDrive::SetUp();
        // Arranged before Start, which shows the opening screen and would otherwise wait on it.
        tarnwick::test::CloseOpeningScreen();
        main_ = &Start();
        // Drops what the start-up showed, so that an empty list later means the import asked
        // nothing.
        DialogScript::Reset();
        // Set after Start, to replace whatever folder the start-up left there.
        CurrDataDir = "C:\\KVT\\DATA";
    }

    // Answers the prompt with a button; what the prompt showed, and how many
    // listings the destination held while the user was asked.
    void AnswerPrompt(const QString& caption) {
        // The handler runs later, when the prompt appears, so it keeps its own copy of the
        // caption. Its findings go into the fixture's fields for the test to check afterwards.
        DialogScript::DriveForm("frmOverwrite", [this, caption](QWidget& window) {
            auto& prompt = static_cast<frmOverwrite&>(window);
            askedAbout_ = prompt.txtFilename->Text();
            // Read before the click, since the answer is what lets the import go on.
            rowsWhileAsked_ = StoredRows(Destination);
            // Leaves at once after the click, because the prompt and its list of buttons may not
            // outlive the answer.
            for (auto* button : prompt.findChildren<QAbstractButton*>())
                if (button->text() == caption) return button->click();
            ADD_FAILURE() << "no button " << caption.toStdString();
        });
    }

    frmMain* main_ = nullptr;
    QString askedAbout_;
    // No row count is negative, so the check for 5 rows fails if the prompt never came.
    int rowsWhileAsked_ = -2;
};

} // namespace

TEST_F(ImportDestinationTest, TheDestinationLiesInTheCurrentDataFolderWithOrWithoutItsBackslash) {
    // The three spellings differ in what follows the folder: nothing, a backslash, two blanks.
    // They have to give the same destination.
    for (const char* folder : {"C:\\KVT\\DATA", "C:\\KVT\\DATA\\", "C:\\KVT\\DATA  "}) {
        SCOPED_TRACE(folder);
        CurrDataDir = folder;
        EXPECT_EQ(ImportDestination("Z:\\TMP\\Listings.csv"), Destination);
        EXPECT_EQ(CurrDataDir, folder) << "the current folder stays as stored";
    }
}

TEST_F(ImportDestinationTest, AnImportIsBuiltBesideAnExistingDatabaseOnlyAfterTheUserSaysOverwrite) {
    // The captions carry the '&' of their access keys, because the handler compares them with the
    // buttons' raw text.
    const struct {
        const char* button;
        int choice;
    } cases[] = {{"&Cancel", 2}, {"E&xit", 3}, {"&Overwrite", 1}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.button);
        // Made anew for each answer, so every pass starts from 5 rows.
        MakeLedgerly(Destination, 5);
        AnswerPrompt(test.button);
        // Starts null in each pass, so a replacement found afterwards can only come from this
        // call.
        std::shared_ptr<vb::Replacement> newLedgerly;
        EXPECT_EQ(ReadyImportDestination(*main_, Destination, newLedgerly), test.choice);
        EXPECT_EQ(askedAbout_, Destination);
        EXPECT_EQ(rowsWhileAsked_, 5) << "nothing copied before the answer";
        EXPECT_EQ(StoredRows(Destination), 5) << "the old Ledgerly stays until a load commits";
        EXPECT_EQ(OverwriteChoice, test.choice);
        EXPECT_EQ(vb::Forms::Find<frmOverwrite>(), nullptr) << "the prompt is unloaded";
        EXPECT_EQ(newLedgerly != nullptr, test.choice == 1);
        if (!newLedgerly) continue;
        EXPECT_EQ(StoredRows(newLedgerly->Path()), 0) << "the template, beside the destination";
        // The path is taken now because the replacement is released below and can't be asked for
        // it then.
        const QString beside = vb::ToHost(newLedgerly->Path());
        EXPECT_EQ(QFileInfo(beside).path(), QFileInfo(vb::ToHost(Destination)).path());
        // Releasing the test's pointer has to remove the uncommitted file, so nothing else may
        // still hold a reference to it.
        newLedgerly.reset();
        EXPECT_FALSE(QFile::exists(beside)) << "a new file never put in place goes";
    }
    EXPECT_EQ(endCalls_, 0) << "Exit is the caller's to carry out";
}

TEST_F(ImportDestinationTest, AMissingDestinationIsBuiltFromTheTemplateWithoutAQuestion) {
    std::shared_ptr<vb::Replacement> newLedgerly;
    // The result is 1, the same as for Overwrite, so a caller goes on alike in both cases.
    EXPECT_EQ(ReadyImportDestination(*main_, Destination, newLedgerly), 1);
    ASSERT_NE(newLedgerly, nullptr);
    EXPECT_EQ(StoredRows(newLedgerly->Path()), 0);
    // Just the replacement exists so far. The destination gets its name when a load commits.
    EXPECT_FALSE(QFile::exists(vb::ToHost(Destination)));
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

// The date of a listing file.
class FileDateTest : public ImportDestinationTest {
protected:
    void SetUp() override {
        ImportDestinationTest::SetUp();
        // An unset variable reads as empty, which TearDown takes as the sign to unset it again.
        zone_ = qgetenv("TZ");
        // West of Greenwich, a late evening is already the next day in UTC.
        qputenv("TZ", "America/Chicago");
        // The C library keeps the zone it read earlier until it is told to read TZ again.
        tzset();
    }
    // The zone belongs to the whole process, so it is put back before later tests run.
    void TearDown() override {
        if (zone_.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone_);
        tzset();
        ImportDestinationTest::TearDown();
    }
    QByteArray zone_;
};

TEST_F(FileDateTest, TheLastWriteIsReadAsALocalDateFromAFileThatCannotBeWritten) {
    WriteFile("IMPORTS/LISTINGS.CSV", "Address\r\n");
    const QString host = Host("IMPORTS/LISTINGS.CSV");
    QFile file(host);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // 21:30 in Chicago on 5 March is six hours behind UTC, where it is 03:30 on 6 March. A date
    // read in UTC would therefore be a day late.
    const QDateTime lateEvening(QDate(2024, 3, 5), QTime(21, 30), QTimeZone("America/Chicago"));
    // Setting the time needs an open file, so it comes before the file is closed and made
    // read-only.
    ASSERT_TRUE(file.setFileTime(lateEvening, QFileDevice::FileModificationTime));
    file.close();
    QFile::setPermissions(host, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    EXPECT_EQ(main_->GetFileDate("C:\\IMPORTS\\LISTINGS.CSV"), QDate(2024, 3, 5));
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
    // Makes the file writable again, so that no read-only file is left for the clean-up.
    QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(FileDateTest, ADateThatCannotBeReadIsReportedNamingTheFile) {
    DialogScript::Answer(vb::vbOK,
                         "The date of the file 'C:\\IMPORTS\\NONE.CSV' could not be read: its "
                         "folder does not exist.");
    const QDate date = main_->GetFileDate("C:\\IMPORTS\\NONE.CSV");
    // A null date lets the caller tell a failed read from a real date.
    EXPECT_TRUE(date.isNull()) << "no stand-in date: " << date.toString().toStdString();
}
