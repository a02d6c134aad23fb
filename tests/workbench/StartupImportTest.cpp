// A listing file chosen at start-up becomes a new Ledgerly in the data
// folder: unattended with the map beside the source or one chosen when asked,
// or through the wizard shown when "Create Map" is ticked; an existing
// destination passes the overwrite prompt first; a source that cannot be read
// whole or a destination that fails loads nothing and the dialog comes back;
// an import over an existing Ledgerly replaces it only once it is whole.

#include "StartupDrive.h"

#include "import/frmCSVWizard.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/ListBox.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/Runtime.h"
#include "support/CopyOfThisProgram.h"
#include "support/OpeningScreen.h"
#include "support/PageLimit.h"
#include "support/SqlFile.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>

using tarnwick::test::PressGo;
using tarnwick::test::QueryRows;
using vb::DialogScript;

namespace {

const QString Source = QStringLiteral("C:\\IMPORTS\\LISTINGS.CSV");
// The destination takes the source's base name, with the extension in small letters. CurrLedgerly
// holds the same name in capitals, so the tests compare that with LISTINGS.MDB.
const QString Destination = QStringLiteral("C:\\KVT\\DATA\\LISTINGS.mdb");

// Three rows; the third repeats the first's address in other letters.
constexpr char Listings[] = "Address,Price Sold,Sold Date,City\r\n"
                            "1 Elm St,\"$150,000\",01312009,Springfield\r\n"
                            "2 Oak Ave,200000,2009-02-01,Shelbyville\r\n"
                            "1 ELM ST,99,01312009,Ogdenville\r\n";
// On each line the listing file's field stands left of the arrow and the Ledgerly's field right of
// it. Price Sold thus feeds Selling Price.
constexpr char Map[] = "Address <-> Address\r\n"
                       "City <-> City\r\n"
                       "Price Sold <-> Selling Price\r\n"
                       "Sold Date <-> Sale Date\r\n";

class StartupImportTest : public tarnwick::test::StartupDrive {
protected:
    void SetUp() override {
        StartupDrive::SetUp();
        WriteFile("IMPORTS/LISTINGS.CSV", Listings);
    }

    // The boxes shown with a details part: the load's summaries.
    static QList<vb::ShownDialog> Summaries() {
        // A message box counts as a summary when it has a details part. Plain questions and
        // refusals have none and are left out.
        QList<vb::ShownDialog> summaries;
        for (const vb::ShownDialog& shown : DialogScript::Shown())
            if (shown.kind == vb::DialogKind::MessageBox && !shown.details.isEmpty())
                summaries << shown;
        return summaries;
    }

    // The destination and the files beside it that are named after it, hidden ones too.
    QStringList DataFolderFiles() const {
        // The second pattern catches the file a load is still building, whose name starts with a
        // dot, as in .LISTINGS.mdb.*-wal. Such names count as hidden, so QDir::Hidden is needed
        // for them to be listed at all.
        return QDir(Host("KVT/DATA"))
            .entryList({QStringLiteral("LISTINGS*"), QStringLiteral(".LISTINGS*")},
                       QDir::Files | QDir::Hidden);
    }

    // Queues the answer to the overwrite prompt, so it has to be called before Start. The button
    // is found by its caption, ampersand included. The return leaves the loop at once, so the list
    // is not walked further after the click has closed the prompt.
    static void ClickOverwrite() {
        DialogScript::DriveForm("frmOverwrite", [](QWidget& prompt) {
            for (auto* button : prompt.findChildren<QAbstractButton*>())
                if (button->text() == "&Overwrite") return button->click();
        });
    }

    // A missing button fails the test, but the ASSERT returns from this helper alone and the
    // caller carries on with its next step.
    static void Click(QWidget& window, const char* name) {
        auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // Picks the first entry whose text matches exactly. Reaching the end of the loop means there
    // was none, which is reported as a failure and leaves the selection as it was.
    static void Select(vb::ListBox& list, const QString& item) {
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == item) return list.setCurrentRow(i);
        ADD_FAILURE() << "no entry " << item.toStdString();
    }
};

} // namespace

// Three rows go in and two come out: 1 ELM ST differs from 1 Elm St in capitals alone, so it
// counts as the same address. The summary has to name the refused row.
TEST_F(StartupImportTest, WithoutCreateMapTheMapBesideTheSourceLoadsTheRowsUnattended) {
    WriteFile("IMPORTS/LISTINGS.map", Map);
    PressGo();
    DialogScript::ChooseFile(Source);
    DialogScript::Answer(vb::vbOK); // the summary
    frmMain& main = Start();

    EXPECT_EQ(StoredRows(Destination), 2) << "the repeated address is refused";
    EXPECT_EQ(CurrLedgerly, "LISTINGS.MDB");
    EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 2);
    const auto summaries = Summaries();
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_TRUE(summaries[0].details.contains("Line 4, row 3 (1 ELM ST)"))
        << summaries[0].details.toStdString();
    EXPECT_TRUE(summaries[0].details.contains("1 ELM ST"));
    EXPECT_FALSE(vb::Forms::Find<frmCSVWizard>()->isVisible()) << "the wizard is never shown";
    EXPECT_EQ(endCalls_, 0);
}

TEST_F(StartupImportTest, AMapThatRepeatsItsLinesNamesAnUnusedLineOnceWithHowOftenItOccurs) {
    // The whole map three times over, with a line for a field the file lacks each time.
    QByteArray map;
    // Gives 15 lines: the four usable mappings and the unusable one, three times each. The file
    // has no Sq Ft column, so that mapping has nothing to read from.
    for (int i = 0; i < 3; ++i)
        map += QByteArray(Map) + "Sq Ft <-> Zip\r\n";
    WriteFile("IMPORTS/LISTINGS.map", map);
    PressGo();
    DialogScript::ChooseFile(Source);
    DialogScript::Answer(vb::vbOK); // the summary
    Start();

    // Shows the stored form of each value: "$150,000" becomes 150000.0, and both 01312009 and
    // 2009-02-01 end up as year-month-day dates. The first spelling of the repeated address is the
    // one kept, along with its city Springfield rather than Ogdenville.
    EXPECT_EQ(QueryRows(Host("KVT/DATA/LISTINGS.mdb"),
                        "SELECT CENTRALKEY, CITY, SELLINGPR, SALEDATE FROM COMPS ORDER BY rowid"),
              QStringList({"1 Elm St|Springfield|150000.0|2009-01-31",
                           "2 Oak Ave|Shelbyville|200000.0|2009-02-01"}));
    const auto summaries = Summaries();
    ASSERT_EQ(summaries.size(), 1);
    const QString details = summaries[0].details;
    EXPECT_EQ(details.count("Sq Ft <-> Zip"), 1) << details.toStdString();
    EXPECT_TRUE(details.contains("The mapping \"Sq Ft <-> Zip\" (3 times) was not used: this "
                                 "file has no field \"Sq Ft\"."))
        << details.toStdString();
    // The repeated lines that feed a field are not named.
    EXPECT_FALSE(details.contains("<-> Address")) << details.toStdString();

    // The mapping list holds every line of the map, in its sorted place.
    const vb::ListBox& mappings = *vb::Forms::Find<frmCSVWizard>()->lbMappings;
    // The wizard's window exists even in an unattended import, so its list can be read after the
    // start-up. Repeats are kept there, unlike in the summary, which folds them into one line with
    // a count.
    QStringList listed;
    for (int i = 0; i < mappings.ListCount(); ++i)
        listed << mappings.List(i);
    QStringList expected;
    for (const char* line : {"Address <-> Address", "City <-> City", "Price Sold <-> Selling Price",
                             "Sold Date <-> Sale Date", "Sq Ft <-> Zip"})
        expected << line << line << line;
    EXPECT_EQ(listed, expected);
}

TEST_F(StartupImportTest, WithoutAMapBesideTheSourceTheUserIsAskedForOne) {
    WriteFile("MAPS/MLS.MAP", Map);
    PressGo();
    DialogScript::ChooseFile(Source);
    DialogScript::ChooseFile("C:\\MAPS\\MLS.MAP"); // the map dialog
    DialogScript::Answer(vb::vbOK);
    Start();
    EXPECT_EQ(StoredRows(Destination), 2);
    const auto shown = DialogScript::Shown();
    ASSERT_GE(shown.size(), 3);
    // The map dialog is the third one, after the opening screen and the choice of the listing
    // file. The size check above keeps this index within the list.
    EXPECT_EQ(shown[2].kind, vb::DialogKind::OpenFile);
    EXPECT_EQ(shown[2].text, "Load Map");
}

TEST_F(StartupImportTest, ACancelledMapChoiceLoadsNothingAndOpensTheEmptyLedgerly) {
    PressGo();
    DialogScript::ChooseFile(Source);
    DialogScript::CancelFile();
    DialogScript::Answer(vb::vbOK, "There are no field mappings specified. Either set them up now "
                                   "or load an existing Map");
    DialogScript::Answer(vb::vbOK); // the summary says nothing was mapped
    Start();
    // Zero and not -1: the new Ledgerly was made and can be read, though without a mapping no row
    // went into it.
    EXPECT_EQ(StoredRows(Destination), 0);
    EXPECT_EQ(CurrLedgerly, "LISTINGS.MDB");
}

TEST_F(StartupImportTest, WithCreateMapTheUserMapsInTheWizardAndLoadDBClosesIt) {
    PressGo(true);
    DialogScript::ChooseFile(Source);
    // Runs while the wizard is open inside Start. The cast relies on the form's name to guarantee
    // its class.
    DialogScript::DriveForm("frmCSVWizard", [](QWidget& window) {
        auto& wizard = static_cast<frmCSVWizard&>(window);
        EXPECT_EQ(wizard.SourceFile, Source);
        EXPECT_EQ(wizard.DestinationLedgerly, Destination);
        EXPECT_TRUE(wizard.MapFile.isEmpty()) << "no map beside the source";
        // Each mapping needs an entry selected in both lists before the add button is pressed.
        // City and Sold Date stay unmapped, which does not keep the rows from loading.
        for (const auto& [source, destination] :
             {std::pair{"Address", "Address"}, {"Price Sold", "Selling Price"}}) {
            Select(*wizard.lbSourceFields, source);
            Select(*wizard.lbDestFields, destination);
            Click(wizard, "btnAddMapping");
        }
        // Loading closes the wizard, which lets the start-up go on to the summary and then open
        // the new Ledgerly.
        Click(wizard, "btnLoadDB");
    });
    DialogScript::Answer(vb::vbOK); // the summary
    Start();
    EXPECT_EQ(StoredRows(Destination), 2);
    EXPECT_EQ(CurrLedgerly, "LISTINGS.MDB");
}

TEST_F(StartupImportTest, AnExistingDestinationIsAskedAboutBeforeAnythingIsLoaded) {
    WriteFile("IMPORTS/LISTINGS.map", Map);
    // Five rows stand for the old Ledgerly and two for the import, so the count tells which one is
    // in place. Cancel and Exit must both leave five, and differ in whether the program goes on.
    const struct {
        const char* button;
        int rowsAfter;
        bool ends;
    } cases[] = {{"&Cancel", 5, false}, {"E&xit", 5, true}, {"&Overwrite", 2, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.button);
        // Builds the destination afresh on each pass, so no case depends on what an earlier one
        // left there.
        MakeLedgerly(Destination, 5);
        PressGo();
        DialogScript::ChooseFile(Source);
        DialogScript::DriveForm("frmOverwrite", [&](QWidget& prompt) {
            for (auto* button : prompt.findChildren<QAbstractButton*>())
                if (button->text() == test.button) return button->click();
        });
        // The two choices that go on need one more answer each: overwriting ends in the load's
        // summary, while Cancel brings the file dialog back, which is then cancelled. Exit needs
        // none, because Start throws ProgramEnded.
        if (QString(test.button) == "&Overwrite") DialogScript::Answer(vb::vbOK);
        if (QString(test.button) == "&Cancel") DialogScript::CancelFile();
        if (test.ends)
            EXPECT_THROW(Start(), vb::ProgramEnded);
        else
            Start();
        EXPECT_EQ(StoredRows(Destination), test.rowsAfter);
        EndRun();
        DialogScript::Reset();
    }
}

TEST_F(StartupImportTest, ASourceThatCannotBeReadWholeLoadsNothingAndTheDialogComesBack) {
    WriteFile("IMPORTS/LISTINGS.map", Map);
    QByteArray listings = "Address,Price Sold\r\n1 Elm St,1\r\n";
    // 255 commas split a line into 256 pieces, one of them after the last comma. The line before
    // it is good, so the refusal comes when there is already a row that could have been loaded.
    listings += QByteArray(255, ',') + "\r\n"; // 256 pieces: refused
    WriteFile("IMPORTS/LISTINGS.CSV", listings);
    PressGo();
    DialogScript::ChooseFile(Source);
    DialogScript::Answer(vb::vbOK, "Line 3 of 'C:\\IMPORTS\\LISTINGS.CSV'");
    DialogScript::CancelFile(); // the dialog again
    Start();
    // StoredRows gives -1 when the file cannot be opened, whereas an empty Ledgerly would give 0.
    // The check therefore tells "nothing made" from "made but empty".
    EXPECT_EQ(StoredRows(Destination), -1) << "not even the first row, nor an empty Ledgerly";
    EXPECT_EQ(DataFolderFiles(), QStringList{}) << "nothing left beside it";
    EXPECT_EQ(CurrLedgerly, "KVT.MDB");
}

TEST_F(StartupImportTest, AListingFileThatDoesNotExistIsRefusedInTheDialogWithoutMakingAnything) {
    PressGo();
    DialogScript::ChooseFile("C:\\IMPORTS\\NONE.CSV");
    DialogScript::Answer(vb::vbOK, "C:\\IMPORTS\\NONE.CSV\r\nFile not found.");
    DialogScript::CancelFile();
    Start();
    EXPECT_FALSE(QFile::exists(Host("KVT/DATA/NONE.mdb")));
    EXPECT_EQ(CurrLedgerly, "KVT.MDB");
    // A missing listing file must be refused outright, not met with the offer to create a file.
    for (const QString& box : Boxes())
        EXPECT_FALSE(box.contains("Create a new")) << box.toStdString();
}

TEST_F(StartupImportTest, ADestinationThatFillsUpKeepsTheOldLedgerlyAndTheDialogComesBack) {
    QByteArray listings = "Address,City\r\n";
    for (int row = 1; row <= 400; ++row)
        listings +=
            QByteArray::number(row) + " Long Winding Road Past The Old Mill,Springfield\r\n";
    WriteFile("IMPORTS/LISTINGS.CSV", listings);
    WriteFile("IMPORTS/LISTINGS.map", "Address <-> Address\r\nCity <-> City\r\n");
    // A new destination, and one the user said to overwrite.
    for (const int rowsBefore : {-1, 5}) {
        SCOPED_TRACE(rowsBefore);
        if (rowsBefore >= 0) MakeLedgerly(Destination, rowsBefore);
        PressGo();
        DialogScript::ChooseFile(Source);
        if (rowsBefore >= 0) ClickOverwrite();
        DialogScript::Answer(vb::vbOK, "the disk is full");
        DialogScript::CancelFile(); // the dialog again
        {
            // The limit lasts just for this block. It has to be gone before the checks below and
            // before the next pass, which writes a Ledgerly of its own.
            const tarnwick::test::PageLimit fullDisk;
            Start();
        }
        EXPECT_EQ(StoredRows(Destination), rowsBefore) << "the old Ledgerly as it was";
        // Hidden files count too, so a half-built new Ledgerly left in the folder would fail this
        // check in either case.
        EXPECT_EQ(DataFolderFiles(), rowsBefore >= 0 ? QStringList{"LISTINGS.mdb"} : QStringList{})
            << "no new file left beside it";
        EXPECT_EQ(CurrLedgerly, "KVT.MDB") << "the dialog's fallback, not the failed destination";
        const QStringList boxes = Boxes();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes[0].contains("No listing was imported")) << boxes[0].toStdString();
        EndRun();
        DialogScript::Reset();
    }
}

// Not a test by itself: the program that OverwritingImportKilledTest ends with
// kill -9 while it overwrites the Ledgerly with a large import.
TEST(OverwritingImport, DISABLED_RunsUntilKilled) {
    // This runs as a plain TEST, without the StartupDrive fixture. The drive and the listing files
    // are those its parent prepared, found through the environment variables passed to it.
    vb::SetEndHook([] {});
    PressGo();
    DialogScript::ChooseFile(Source);
    DialogScript::DriveForm("frmOverwrite", [](QWidget& prompt) {
        for (auto* button : prompt.findChildren<QAbstractButton*>())
            if (button->text() == "&Overwrite") return button->click();
    });
    DialogScript::Answer(vb::vbOK); // the summary, should the load end first
    // Said before the window is made, because the next call returns only after the import, and the
    // parent has to look on while that is running.
    tarnwick::test::SayReadyAsCopy();
    vb::Forms::Get<frmMain>();
    tarnwick::test::RunAsCopyUntilInputCloses();
}

TEST_F(StartupImportTest, AnOverwritingImportKilledMidLoadLeavesTheOldLedgerlyWhole) {
    QByteArray listings = "Address,City\r\n";
    // The import must be large for two reasons: its rows have to spill from memory to disk before
    // the commit, and it has to last long enough to be caught in the middle.
    for (int row = 1; row <= 200000; ++row)
        listings += QByteArray::number(row) + " Long Winding Road,Springfield\r\n";
    WriteFile("IMPORTS/LISTINGS.CSV", listings);
    WriteFile("IMPORTS/LISTINGS.map", "Address <-> Address\r\nCity <-> City\r\n");
    MakeLedgerly(Destination, 5);

    tarnwick::test::CopyOfThisProgram program;
    // With the same drive variable the child works on this test's C: drive, so its files can be
    // watched from here.
    QProcessEnvironment variables;
    for (const char* name : {"TARNWICK_DRIVE_C", "TARNWICK_DDE_DIR", "TARNWICK_INSTANCE_NAME"})
        variables.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    // A fatal failure inside Start would return from that call alone. The wrapper ends this test
    // as well, so that it does not go on without a running program.
    ASSERT_NO_FATAL_FAILURE(
        program.Start(QStringLiteral("OverwritingImport.DISABLED_RunsUntilKilled"), variables));
    // Mid-load: rows the load's one transaction has not committed reach the
    // new file's log once they outgrow its page cache.
    QElapsedTimer waited;
    waited.start();
    bool loading = false;
    // The wait ends in one of three ways: the load is seen, 30 seconds pass, or the child stops by
    // itself. The last two leave loading false and fail the check below.
    while (!loading && waited.elapsed() < 30000 && program.Process().state() == QProcess::Running) {
        for (const QFileInfo& file :
             QDir(Host("KVT/DATA")).entryInfoList({".LISTINGS.mdb.*-wal"}, QDir::Files | QDir::Hidden))
            loading = loading || file.size() > 0;
        QThread::msleep(2);
    }
    ASSERT_TRUE(loading) << "the load was not seen running: "
                         << DataFolderFiles().join(' ').toStdString();
    // The load writes to a hidden file beside the destination, so a reader still finds the five
    // old rows in the real one.
    EXPECT_EQ(StoredRows(Destination), 5) << "the old Ledgerly is untouched while the load runs";
    ::kill(static_cast<pid_t>(program.Process().processId()), SIGKILL);
    // Sending the signal does not wait for the process to go. Without this line the next read
    // could happen while the child still holds its files.
    ASSERT_TRUE(program.Process().waitForFinished(10000));

    EXPECT_EQ(StoredRows(Destination), 5) << "the old Ledgerly whole after the kill";

    // The next import puts the new listings in place and clears what the
    // killed one left beside the destination.
    WriteFile("IMPORTS/LISTINGS.CSV", Listings);
    // The short list and its full map replace the large ones, so the two rows expected below can
    // come from this second import alone.
    WriteFile("IMPORTS/LISTINGS.map", Map);
    PressGo();
    DialogScript::ChooseFile(Source);
    ClickOverwrite();
    DialogScript::Answer(vb::vbOK); // the summary
    Start();
    EXPECT_EQ(StoredRows(Destination), 2);
    // Closes the windows before the folder is listed. An open database may keep SQLite's side
    // files next to it, and LISTINGS* would match those.
    EndRun();
    EXPECT_EQ(DataFolderFiles(), QStringList{"LISTINGS.mdb"});
}

TEST_F(StartupImportTest, TheWizardsCloseBoxOpensTheNewLedgerlyAndCancelEndsTheProgram) {
    PressGo(true);
    DialogScript::ChooseFile(Source);
    DialogScript::DriveForm("frmCSVWizard", [](QWidget& wizard) { wizard.close(); });
    Start();
    EXPECT_EQ(CurrLedgerly, "LISTINGS.MDB") << "the open step goes on with the destination";
    // Closing the wizard loads no rows, yet the destination was already made, so it opens as an
    // empty Ledgerly with 0 listings.
    EXPECT_EQ(StoredRows(Destination), 0);
    EndRun();
    DialogScript::Reset();

    PressGo(true);
    DialogScript::ChooseFile(Source);
    // The destination exists now: the prompt asks first.
    DialogScript::DriveForm("frmOverwrite", [](QWidget& prompt) {
        for (auto* button : prompt.findChildren<QAbstractButton*>())
            if (button->text() == "&Overwrite") return button->click();
    });
    // Unlike the close box, the Cancel button ends the whole program, which the test sees as an
    // exception out of Start.
    DialogScript::DriveForm("frmCSVWizard", [](QWidget& wizard) { Click(wizard, "btnCancel"); });
    EXPECT_THROW(Start(), vb::ProgramEnded);
    // One end call for both runs together shows that the close box in the first run did not end
    // the program.
    EXPECT_EQ(endCalls_, 1);
}
