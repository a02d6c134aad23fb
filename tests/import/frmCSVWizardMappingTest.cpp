// The import wizard as the user works it: the controls where the window puts
// them, the sorted field lists, mapping and unmapping, the map files through
// the "Load Map" dialog, the two views, "Load DB" with its log and summary,
// and the keys.

#include "import/frmCSVWizard.h"
#include "platform/Buttons.h"
#include "platform/CommonDialog.h"
#include "platform/DialogScript.h"
#include "platform/FlexGrid.h"
#include "platform/LineListBox.h"
#include "platform/ListBox.h"
#include "platform/MsgBox.h"
#include "platform/ProgressBar.h"
#include "platform/Twips.h"
#include "support/PageLimit.h"
#include "support/TestDrive.h"

#include <QFile>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

using tarnwick::test::DriveTest;
using vb::DialogScript;

namespace {

// This is the database path as the wizard sees it. SetUp and StoredRows reach the same file
// through Host("KVT/DATA/LISTINGS.mdb"), so both spellings have to change together.
const QString Destination = QStringLiteral("C:\\KVT\\DATA\\LISTINGS.mdb");

// The fixture gives a test its own copy of the template database and helpers that work the form
// through its list boxes and buttons. The usual order is WizardOn, then Map, then a DialogScript
// answer, then the click that raises the box. The answer comes before the click because click()
// returns only after the handler, box included, has run.
class frmCSVWizardMappingTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // QFile::copy does not create missing folders, so a placeholder goes into KVT/DATA before
        // the copy.
        WriteFile("KVT/DATA/.keep", "");
        // QFile::copy returns false rather than overwrite an existing file. A fatal failure here
        // makes GoogleTest skip the test body, so no test runs without its database.
        ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, Host("KVT/DATA/LISTINGS.mdb")));
    }

    // The wizard on a source, as the open step hands it over and its activation reads it.
    // `message`: a box the reading shows.
    frmCSVWizard& WizardOn(const QByteArray& listing, const QString& name = "LISTINGS.CSV",
                           const QString& message = {}) {
        // The listing is written under the drive's root and then named to the wizard as a C: path:
        // "IMPORTS/LISTINGS.CSV" becomes "C:\IMPORTS\LISTINGS.CSV". The extension in `name`
        // matters, since it decides whether the source is read as XML or as delimited text.
        WriteFile("IMPORTS/" + name, listing);
        frmCSVWizard& wizard = vb::Forms::Get<frmCSVWizard>();
        // These properties have to be set before Show, because showing the form is what reads the
        // source. DataFolder is also where the "Load Map" dialog is expected to start.
        wizard.SourceFile = "C:\\IMPORTS\\" + name;
        wizard.SourceFileDate = QDate(2009, 4, 30);
        wizard.DestinationLedgerly = Destination;
        wizard.DataFolder = "C:\\KVT\\DATA";
        // The driver stands in for the user of the modal form and does nothing, so Show returns
        // and the test goes on with the form it has. Tests that need the window on screen call
        // show() themselves afterwards.
        DialogScript::DriveForm("frmCSVWizard", [](QWidget&) {});
        // A reading that is refused shows its box inside Show, so its answer has to be queued
        // first.
        if (!message.isEmpty()) DialogScript::Answer(vb::vbOK, message);
        wizard.Show(vb::vbModal); // activates it: the source is read
        return wizard;
    }

    // Copies the rows in the order the list shows them, so a comparison with a QStringList checks
    // the sorting as well as the content. An empty list box gives an empty result.
    static QStringList Items(const vb::ListBox& list) {
        QStringList items;
        for (int i = 0; i < list.ListCount(); ++i)
            items << list.List(i);
        return items;
    }
    // Finds the item by its exact, case-sensitive text and makes its row current. The old
    // selection is cleared first so that it cannot count beside the new one. ASSERT_GE returns
    // from this helper alone, not from the test that called it.
    static void Select(vb::ListBox& list, const QString& item) {
        list.clearSelection();
        const int index = Items(list).indexOf(item);
        ASSERT_GE(index, 0) << item.toStdString();
        list.setCurrentRow(index);
    }
    // Maps through the button, so the wizard's own click handling is what gets tested. Both
    // selections must stand before the click, and a name already mapped is no longer in its list
    // to be selected.
    static void Map(frmCSVWizard& wizard, const QString& source, const QString& destination) {
        Select(*wizard.lbSourceFields, source);
        Select(*wizard.lbDestFields, destination);
        wizard.btnAddMapping->click();
    }

    // Counts the rows through a connection of its own, so the result is what the file holds and
    // not what the wizard believes it wrote. The .mdb file is opened as an SQLite database,
    // read-only. If the file or table cannot be read, the statement stays null, sqlite3_step does
    // not return SQLITE_ROW, and the result is -1, which no test can mistake for an empty table.
    int StoredRows() const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(Host("KVT/DATA/LISTINGS.mdb").toUtf8(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM COMPS", -1, &statement, nullptr);
        const int rows =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        // The statement goes first: sqlite3_close refuses to close a connection that still has one
        // open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }
};

// The small listing carries the awkward cases: a header in lower case, an address padded with
// spaces, a quoted price with a comma inside it, and a price that is no number. The first row can
// therefore be stored with the price 150000, while the second is refused once the price is mapped.
constexpr char Listings[] = "Address,price sold,City\r\n"
                            "  1 Elm St ,\"$150,000\",Springfield\r\n"
                            "2 Oak Ave,N/A,Shelbyville\r\n";

} // namespace

TEST_F(frmCSVWizardMappingTest, EveryControlStandsWhereTheWindowPutsItWithItsCaption) {
    frmCSVWizard& wizard = WizardOn(Listings);
    wizard.show();
    // Positions and sizes are in twips. The two view buttons share one place because they take
    // turns being shown.
    const struct {
        QWidget* control;
        double left, top, width, height;
        const char* caption;
    } controls[] = {
        {wizard.lbSourceFields, 120, 120, 1935, 3375, ""},
        {wizard.btnAddMapping, 2160, 1560, 1215, 615, "Add Map Item"},
        {wizard.lbDestFields, 3480, 120, 2415, 3375, ""},
        {wizard.btnRemoveMapItem, 6000, 1560, 1095, 615, "Remove Item"},
        {wizard.lbMappings, 7200, 120, 3255, 3375, ""},
        {wizard.btnLoadMappings, 10680, 120, 1095, 495, "Load Map"},
        {wizard.btnSaveMappings, 10680, 650, 1095, 495, "Save Map"},
        {wizard.btnReset, 10680, 1175, 1095, 495, "Reset Map"},
        {wizard.btnLoadDB, 10680, 2400, 1095, 495, "Load DB"},
        {wizard.btnCancel, 10680, 3000, 1095, 495, "Cancel"},
        {wizard.pbLoadStatus, 120, 3600, 11655, 375, ""},
        {wizard.DataGridView1, 120, 4080, 11655, 2895, ""},
        {wizard.btnShowAdvanced1, 11880, 6600, 255, 375, "V"},
        {wizard.btnShowAdvanced2, 11880, 6600, 255, 375, "^"},
        {wizard.ListBox1, 1920, 7440, 7335, 3375, ""},
        {wizard.btnClear, 9360, 7440, 1335, 495, "Clear"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        const QRect at = c.control->geometry();
        // At 96 dpi a pixel is 15 twips, so the tolerance is one pixel. It is needed because not
        // every value falls on a whole pixel: 650 twips is 43.3 pixels, and 43 pixels read back as
        // 645.
        EXPECT_NEAR(vb::PixelsToTwips(at.x()), c.left, 15);
        EXPECT_NEAR(vb::PixelsToTwips(at.y()), c.top, 15);
        EXPECT_NEAR(vb::PixelsToTwips(at.width()), c.width, 15);
        EXPECT_NEAR(vb::PixelsToTwips(at.height()), c.height, 15);
        // The cast gives null for the lists, the grid and the progress bar, so the empty captions
        // in the table are not compared with anything.
        if (auto* button = qobject_cast<vb::CommandButton*>(c.control)) {
            EXPECT_EQ(button->Caption(), c.caption);
            // Read whole: wrapped where the button is too narrow for one line.
            for (const QString& line : button->text().split('\n'))
                EXPECT_LT(button->fontMetrics().horizontalAdvance(line), button->width())
                    << line.toStdString();
        }
    }
    EXPECT_EQ(wizard.Caption(), "CSV Load Wizard");
    // isVisibleTo asks whether the control would show whenever the wizard does, so the answer
    // depends on the control's own state and not on whether the window is on screen.
    EXPECT_FALSE(wizard.pbLoadStatus->isVisibleTo(&wizard)) << "hidden until Load DB";
    EXPECT_FALSE(wizard.btnShowAdvanced2->isVisibleTo(&wizard));
    EXPECT_TRUE(wizard.btnShowAdvanced1->isVisibleTo(&wizard));
    EXPECT_EQ(wizard.dlgMaps->DialogTitle, "Load Map");
    EXPECT_EQ(wizard.dlgMaps->Filter, "Map Files (*.map)|*.map");
    EXPECT_EQ(wizard.dlgMaps->DefaultExt, "map");
    EXPECT_EQ(wizard.dlgMaps->InitDir, "C:\\KVT\\DATA")
        << "the map dialog starts in the data folder";
}

// Three headers give four source names: delimited text leaves grid column 0 without a header, and
// that column is listed by its number as "Field 0".
TEST_F(frmCSVWizardMappingTest, TheFieldListsAreSortedWithoutRegardToCaseAndNameEmptyHeaders) {
    frmCSVWizard& wizard = WizardOn(Listings);
    EXPECT_EQ(Items(*wizard.lbSourceFields),
              (QStringList{"Address", "City", "Field 0", "price sold"}));
    EXPECT_EQ(Items(*wizard.lbDestFields),
              (QStringList{"Address", "City", "Contract Date", "Current Listing Date",
                           "Current Listing Price", "Days On Market", "Listing Cancel Date",
                           "Original Listing Date", "Original Listing Price", "Sale Date",
                           "Selling Price", "State", "Zip"}));
}

// The price is mapped first, yet "Address <-> Address" stands above it, so the mappings are kept
// sorted and not in the order they were added.
TEST_F(frmCSVWizardMappingTest, AMappingTakesBothNamesOutOfTheirListsAndRemovingPutsThemBack) {
    frmCSVWizard& wizard = WizardOn(Listings);
    Map(wizard, "price sold", "Selling Price");
    Map(wizard, "Address", "Address");
    EXPECT_EQ(Items(*wizard.lbMappings),
              (QStringList{"Address <-> Address", "price sold <-> Selling Price"}));
    EXPECT_FALSE(Items(*wizard.lbSourceFields).contains("price sold"));
    EXPECT_FALSE(Items(*wizard.lbDestFields).contains("Selling Price"));
    // Nothing is left selected that the user did not choose.
    EXPECT_EQ(frmCSVWizard::GetSelectedIndex(*wizard.lbSourceFields), -1);
    EXPECT_EQ(frmCSVWizard::GetSelectedIndex(*wizard.lbDestFields), -1);

    Select(*wizard.lbMappings, "price sold <-> Selling Price");
    wizard.btnRemoveMapItem->click();
    EXPECT_EQ(Items(*wizard.lbMappings), QStringList{"Address <-> Address"});
    // With "Address" still mapped, "Selling Price" returns to a list of twelve. Nine names sort
    // before it, from "City" to "Sale Date", which gives index 9.
    EXPECT_EQ(Items(*wizard.lbSourceFields), (QStringList{"City", "Field 0", "price sold"}));
    // Back in its sorted place among the twelve not mapped.
    EXPECT_EQ(Items(*wizard.lbDestFields).indexOf("Selling Price"), 9);

    // One mapping is still in place here, so the full counts of 4 and 13 show that Reset gives
    // back its two names as well as emptying the mappings.
    wizard.btnReset->click();
    EXPECT_TRUE(Items(*wizard.lbMappings).isEmpty());
    EXPECT_EQ(wizard.lbSourceFields->ListCount(), 4);
    EXPECT_EQ(wizard.lbDestFields->ListCount(), 13);
}

TEST_F(frmCSVWizardMappingTest, AddMapItemWithoutBothSelectionsOnlyExplains) {
    frmCSVWizard& wizard = WizardOn(Listings);
    Select(*wizard.lbSourceFields, "City");
    // One selection of the two is left out on purpose. The click must then change neither list:
    // City stays among the four source names.
    wizard.lbDestFields->clearSelection();
    DialogScript::Answer(vb::vbOK, "To Map fields, you must select one Source Field and one Dest "
                                   "Field and THEN press the Add Map Item Button");
    wizard.btnAddMapping->click();
    EXPECT_EQ(wizard.lbMappings->ListCount(), 0);
    EXPECT_EQ(wizard.lbSourceFields->ListCount(), 4);
    EXPECT_EQ(DialogScript::Shown().last().title, "Tarnwick") << "no title of its own";
}

TEST_F(frmCSVWizardMappingTest, AMapSavedAndLoadedAgainGivesTheSameLines) {
    frmCSVWizard& wizard = WizardOn(Listings);
    // With nothing mapped, Save stops at this message before asking for a file, so no file choice
    // is queued for it.
    DialogScript::Answer(vb::vbOK, "There are no mappings to save");
    wizard.btnSaveMappings->click();

    Map(wizard, "price sold", "Selling Price");
    Map(wizard, "City", "City");
    DialogScript::ChooseFile("C:\\KVT\\DATA\\MLS.map", vb::DialogKind::SaveFile);
    wizard.btnSaveMappings->click();
    // The file holds one mapping to a line, each ended by CR LF, in the sorted order of the list:
    // City was mapped second and is written first.
    EXPECT_EQ(ReadFile("KVT/DATA/MLS.map"), "City <-> City\r\nprice sold <-> Selling Price\r\n");

    // The reset empties the list, so the lines compared below can only have come from the file.
    wizard.btnReset->click();
    DialogScript::ChooseFile("C:\\KVT\\DATA\\MLS.map");
    wizard.btnLoadMappings->click();
    EXPECT_EQ(Items(*wizard.lbMappings),
              (QStringList{"City <-> City", "price sold <-> Selling Price"}));
    EXPECT_EQ(wizard.MapFile, "C:\\KVT\\DATA\\MLS.map");
    // Chosen once, it loads again without asking.
    wizard.btnLoadMappings->click();
    // Loading over the two lines already there leaves two and not four: a load does not pile up
    // duplicates.
    EXPECT_EQ(wizard.lbMappings->ListCount(), 2);
}

TEST_F(frmCSVWizardMappingTest, AMapThatCannotBeReadOrMapsNothingLeavesTheMappingAsItWas) {
    frmCSVWizard& wizard = WizardOn(Listings);
    Map(wizard, "Address", "Address");
    // This file exists and can be read, but neither its text line nor its empty line contains a
    // mapping. It covers the second way a map can fail.
    WriteFile("KVT/DATA/JUNK.map", "no arrows here\r\n\r\n");
    const struct {
        const char* map;
        const char* message;
    } cases[] = {{"C:\\KVT\\DATA\\GONE.map",
                  "The map file 'C:\\KVT\\DATA\\GONE.map' could not be read: the file does not "
                  "exist."},
                 {"C:\\KVT\\DATA\\JUNK.map", "C:\\KVT\\DATA\\JUNK.map"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        // Setting MapFile directly makes "Load Map" use that path without opening the file dialog,
        // so the message box is all that has to be answered.
        wizard.MapFile = c.map;
        DialogScript::Answer(vb::vbOK, c.message);
        wizard.btnLoadMappings->click();
        EXPECT_EQ(Items(*wizard.lbMappings), QStringList{"Address <-> Address"});
        EXPECT_TRUE(DialogScript::Shown().last().details.startsWith("Error "));
    }
}

// Every control a view shows stands whole inside the window; those of the
// other view lie wholly outside it.
void ExpectViewInside(frmCSVWizard& wizard, bool advanced) {
    // A child's geometry is given in its parent's coordinates, so it can be compared with the
    // client rectangle as it stands. That holds for direct children only, which is why the search
    // below does not go deeper.
    const QRect client = wizard.Client()->rect();
    const QWidget* advancedOnly[] = {wizard.cbHeaderRow, wizard.ListBox1, wizard.btnClear};
    for (QWidget* control : wizard.Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden is true only for a control hidden itself, not for one whose window is not
        // shown. This passes over the progress bar before a load and whichever view button is
        // resting.
        if (control->isHidden()) continue;
        SCOPED_TRACE(control->objectName().toStdString());
        const bool ofAdvanced = std::find(std::begin(advancedOnly), std::end(advancedOnly),
                                          control) != std::end(advancedOnly);
        // In the simple view these controls are not hidden; the window is just too short to reach
        // them. A control cut by the edge fails either way: it intersects the client area but is
        // not contained in it.
        if (ofAdvanced && !advanced)
            EXPECT_FALSE(client.intersects(control->geometry()));
        else
            EXPECT_TRUE(client.contains(control->geometry()))
                << "at " << control->geometry().x() << "," << control->geometry().y() << " "
                << control->geometry().width() << "x" << control->geometry().height() << " in "
                << client.width() << "x" << client.height();
    }
}

TEST_F(frmCSVWizardMappingTest, TheAdvancedViewStaysOpenAfterLoadDBAndTheSimpleViewCloses) {
    frmCSVWizard& wizard = WizardOn(Listings);
    wizard.show();
    ExpectViewInside(wizard, false);
    wizard.btnShowAdvanced1->click();
    ExpectViewInside(wizard, true);
    EXPECT_TRUE(wizard.btnShowAdvanced1->isHidden());
    EXPECT_FALSE(wizard.btnShowAdvanced2->isHidden());

    // Opened low on the screen, the taller view moves up to stand whole on it.
    wizard.btnShowAdvanced2->click();
    const QRect screen = wizard.screen()->availableGeometry();
    // Puts the simple view just above the lower screen edge. With a screen bottom of 767 and a
    // frame 500 high, the top is 267 and the last row 766, so a window that grew downwards without
    // moving would run off the screen.
    wizard.move(wizard.pos().x(), screen.bottom() - wizard.frameGeometry().height());
    wizard.btnShowAdvanced1->click();
    EXPECT_LE(wizard.frameGeometry().bottom(), screen.bottom());
    // The top is checked too, since moving up too far would push the title bar off the screen.
    EXPECT_GE(wizard.frameGeometry().top(), screen.top());

    Map(wizard, "Address", "Address");
    Map(wizard, "price sold", "Selling Price");
    DialogScript::Answer(vb::vbOK); // the summary
    wizard.btnLoadDB->click();
    EXPECT_TRUE(wizard.isVisible()) << "the advanced view keeps its log";
    EXPECT_TRUE(wizard.pbLoadStatus->isVisible());
    // The bar counts data rows without the header, and it reaches its maximum although the second
    // row was refused: Value follows rows handled, not rows stored.
    EXPECT_EQ(wizard.pbLoadStatus->Max(), 2);
    EXPECT_EQ(wizard.pbLoadStatus->Value(), 2);
    EXPECT_EQ(StoredRows(), 1) << "N/A leaves the second row no price";
    const vb::ShownDialog summary = DialogScript::Shown().last();
    EXPECT_FALSE(summary.details.isEmpty() && summary.text.isEmpty());

    ExpectViewInside(wizard, true); // with the bar shown
    // The second load runs from the simple view with the same mappings. It stores nothing new, and
    // the window closes all the same, so refused rows alone do not keep it open.
    wizard.btnShowAdvanced2->click();
    ExpectViewInside(wizard, false);
    DialogScript::Answer(vb::vbOK); // every row is refused now: their keys are stored
    wizard.btnLoadDB->click();
    EXPECT_FALSE(wizard.isVisible()) << "the simple view closes";
    EXPECT_TRUE(DialogScript::Shown().last().details.contains("Line 3, row 2 (2 Oak Ave)"))
        << DialogScript::Shown().last().details.toStdString();
}

TEST_F(frmCSVWizardMappingTest, TheLogReadsLineForLineAsTheLoadWritesIt) {
    frmCSVWizard& wizard = WizardOn(Listings);
    Map(wizard, "Address", "Address");
    Map(wizard, "price sold", "Selling Price");
    DialogScript::Answer(vb::vbOK);
    wizard.btnLoadDB->click();
    QStringList log;
    for (qsizetype i = 0; i < wizard.ListBox1->ListCount(); ++i)
        log << wizard.ListBox1->List(i);
    // One mapped source field fills two columns: Address goes into both CENTRALKEY and ADDRESS.
    // The "loaded with" lines show the value as read, padding included, while the VALUES lines
    // show it as stored: "  1 Elm St " is trimmed, and "$150,000" becomes 150000.
    const QStringList firstRow = {"",
                                  "Row  1",
                                  "",
                                  "CENTRALKEY loaded with   1 Elm St ",
                                  "SELLINGPR loaded with $150,000",
                                  "",
                                  "INSERT INTO COMPS",
                                  "(",
                                  "CENTRALKEY,",
                                  "ADDRESS,",
                                  "SELLINGPR",
                                  ") ",
                                  "VALUES",
                                  "(",
                                  "\"1 Elm St\",",
                                  "\"1 Elm St\",",
                                  "150000",
                                  ")",
                                  "Record Written"};
    // The expected block is 19 lines, so two rows need at least 38. The check is fatal because
    // log.last() below must not be called on an empty list.
    ASSERT_GE(log.size(), firstRow.size() * 2);
    EXPECT_EQ(log.mid(0, firstRow.size()), firstRow);
    EXPECT_EQ(log.last(), "Record NOT Written") << "N/A leaves no number";

    wizard.btnClear->click();
    EXPECT_EQ(wizard.ListBox1->ListCount(), 0);
}

TEST_F(frmCSVWizardMappingTest, ASourceNotReadWholeIsNeverLoadedInPart) {
    QByteArray listing = "Address,Price\r\n1 Elm St,1\r\n";
    // 255 commas make 256 fields, and the reading refuses that line. It stands third, after a
    // header and one good row, so there is something a partial load could have stored.
    listing += QByteArray(255, ',') + "\r\n";
    frmCSVWizard& wizard =
        WizardOn(listing, "LISTINGS.CSV", "Line 3 of 'C:\\IMPORTS\\LISTINGS.CSV'");
    EXPECT_EQ(wizard.DataGridView1->Rows(), 2) << "the rows before the refusal are shown";
    Map(wizard, "Address", "Address");
    // "Load DB" gives the same message as the reading did and writes nothing, although the row
    // before the refused line is complete and its address is mapped.
    DialogScript::Answer(vb::vbOK, "Line 3 of 'C:\\IMPORTS\\LISTINGS.CSV'");
    wizard.btnLoadDB->click();
    EXPECT_EQ(StoredRows(), 0);
    EXPECT_TRUE(wizard.LastLoadStopped());
}

TEST_F(frmCSVWizardMappingTest, EscapeNeitherClosesNorCancelsAndTabReachesEveryListAndButton) {
    frmCSVWizard& wizard = WizardOn(Listings);
    wizard.show();
    wizard.lbSourceFields->setFocus();
    // Escape is sent to the focused list and then to the window itself, because either could have
    // handled the key.
    QTest::keyClick(wizard.lbSourceFields, Qt::Key_Escape);
    QTest::keyClick(&wizard, Qt::Key_Escape);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(endCalls_, 0);

    // The focus chain is a ring, so walking it 40 steps from the first list gathers the widgets
    // that follow. It also contains widgets Tab would skip, which is why the focus policy is
    // checked separately below.
    QSet<QWidget*> reached;
    QWidget* at = wizard.lbSourceFields;
    for (int i = 0; i < 40; ++i) {
        reached.insert(at);
        at = at->nextInFocusChain();
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             wizard.lbSourceFields, wizard.btnAddMapping, wizard.lbDestFields,
             wizard.btnRemoveMapItem, wizard.lbMappings, wizard.btnLoadMappings,
             wizard.btnSaveMappings, wizard.btnReset, wizard.btnLoadDB, wizard.btnCancel}) {
        EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
    }

    // Arrows select, Space presses.
    wizard.lbSourceFields->setFocus();
    wizard.lbSourceFields->setCurrentRow(0);
    // Down moves from row 0 to row 1, and that must count as a selection for GetSelectedIndex,
    // just as a click would. Add Map Item then has both selections it needs when Space presses it.
    QTest::keyClick(wizard.lbSourceFields, Qt::Key_Down);
    EXPECT_EQ(frmCSVWizard::GetSelectedIndex(*wizard.lbSourceFields), 1);
    wizard.lbDestFields->setCurrentRow(0);
    wizard.btnAddMapping->setFocus();
    QTest::keyClick(wizard.btnAddMapping, Qt::Key_Space);
    EXPECT_EQ(wizard.lbMappings->ListCount(), 1);
}

TEST_F(frmCSVWizardMappingTest, AFailedLoadKeepsTheAdvancedViewOpenToTryAgain) {
    QByteArray listing = "Address\r\n";
    for (int row = 1; row <= 400; ++row)
        listing += QByteArray::number(row) + " Long Winding Road Past The Old Mill\r\n";
    // The text replaced occurs once, in the header, because the rows end in "Mill". The header
    // then names two fields while the rows have one, and the last check shows that all 400 such
    // rows are still accepted.
    listing.replace("Address\r\n", "Address,City\r\n");
    frmCSVWizard& wizard = WizardOn(listing);
    wizard.show();
    wizard.btnShowAdvanced1->click();
    Map(wizard, "Address", "Address");
    DialogScript::Answer(vb::vbOK, "No listing was imported.");
    {
        // The limit lasts as long as this block, so it holds for the first load and is gone before
        // the second.
        const tarnwick::test::PageLimit fullDisk;
        wizard.btnLoadDB->click();
    }
    const vb::ShownDialog told = DialogScript::Shown().last();
    EXPECT_TRUE(told.text.contains("could not be written: the disk is full. No listing was "
                                   "imported.\r\n\r\nFree some room on the disk and try again."))
        << told.text.toStdString();
    // The box tells the user what happened in plain words; the error number belongs in the details
    // only.
    EXPECT_FALSE(told.text.contains("Error")) << told.text.toStdString();
    EXPECT_TRUE(told.details.startsWith("Error 61: ")) << told.details.toStdString();
    EXPECT_TRUE(wizard.LastLoadStopped());
    EXPECT_TRUE(wizard.isVisible());
    // None of the 400 rows may remain after the failure. A row left behind would have its key
    // stored already, and the second try would refuse it.
    EXPECT_EQ(StoredRows(), 0);

    DialogScript::Answer(vb::vbOK, "all were imported");
    // The second try needs no new reading and no new mapping: the wizard still holds both from
    // before the failure.
    wizard.btnLoadDB->click();
    EXPECT_FALSE(wizard.LastLoadStopped());
    EXPECT_EQ(StoredRows(), 400);
}

TEST_F(frmCSVWizardMappingTest, WhileALoadRunsLoadDBTheMapButtonsAndTheCloseBoxRest) {
    QByteArray listing = "Address,City\r\n";
    // So many rows keep the load running long enough for the window to handle events in the middle
    // of it.
    for (int row = 1; row <= 20000; ++row)
        listing += QByteArray::number(row) + " Elm St,Springfield\r\n";
    frmCSVWizard& wizard = WizardOn(listing);
    wizard.show();
    wizard.btnShowAdvanced1->click();
    Map(wizard, "Address", "Address");

    // What the user does while the window repaints during the load.
    bool sawLoading = false;
    // A zero timer fires the next time events are processed. The test itself never returns to an
    // event loop before "Load DB" is clicked, so the clicks arrive while that click is still being
    // handled. `sawLoading` proves it, and without it the checks below could pass with nothing
    // tried.
    QTimer::singleShot(0, &wizard, [&] {
        sawLoading = wizard.Loading();
        wizard.btnLoadDB->click();
        wizard.btnReset->click();
        wizard.btnLoadMappings->click();
        wizard.close();
    });
    // A single answer is queued, and no file choice, so the "Load DB" and "Load Map" clicks made
    // during the load must raise no dialog of their own.
    DialogScript::Answer(vb::vbOK, "all were imported"); // one load, one summary
    wizard.btnLoadDB->click();

    EXPECT_TRUE(sawLoading) << "the load let the window take clicks";
    EXPECT_TRUE(wizard.isVisible()) << "the close box rested";
    EXPECT_EQ(Items(*wizard.lbMappings), QStringList{"Address <-> Address"});
    EXPECT_EQ(StoredRows(), 20000);
    // The flag must fall again after the load, or the buttons and the close box would go on
    // resting.
    EXPECT_FALSE(wizard.Loading());
}

TEST_F(frmCSVWizardMappingTest, AnXmlSourceInAnyCaseIsReadAsXmlAndAnyOtherAsDelimitedText) {
    const QByteArray xml = "<Listings><Listing><Address>1 Elm St</Address><City>Springfield"
                           "</City></Listing></Listings>";
    for (const char* name : {"LISTINGS.XML", "listings.xml", "listings.Xml"}) {
        SCOPED_TRACE(name);
        frmCSVWizard& wizard = WizardOn(xml, name);
        // XML elements bring their own names, so there is no "Field 0" here and the address stands
        // in column 0 of the first data row.
        EXPECT_EQ(Items(*wizard.lbSourceFields), (QStringList{"Address", "City"}));
        EXPECT_EQ(wizard.DataGridView1->TextMatrix(1, 0), "1 Elm St");
    }
    // The same XML under a .TXT name shows that the extension decides and not the content. The
    // text has no comma, so it is a single field, and with the unnamed column 0 the grid has two
    // columns.
    frmCSVWizard& wizard = WizardOn(xml, "LISTINGS.TXT");
    EXPECT_EQ(wizard.DataGridView1->Cols(), 2) << "one delimited field in column 1";
}
