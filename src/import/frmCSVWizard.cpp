/*
 * Fills a grid from a listing source, lets the user pair its columns with destination fields, and
 * hands grid and pairs to the import. Activation clears the grid, reads SourceFile as XML or
 * delimited text, and lists the headers in row 0 as source fields; the pairs gather as text lines
 * in lbMappings. "Load DB" applies those lines to MasterFieldArray first and then writes the rows.
 * A reading that fails leaves its error in sourceError_, which blocks the load until a later
 * reading succeeds. While rows are written, loading_ keeps activation, the close box and most
 * buttons from disturbing the grid.
 */
#include "frmCSVWizard.h"

#include "DelimitedReader.h"
#include "GroupedNumber.h"
#include "ListingReaders.h"
#include "MapFile.h"
#include "SourceText.h"
#include "XmlReader.h"

#include "platform/Buttons.h"
#include "platform/CommonDialog.h"
#include "platform/FailureWords.h"
#include "platform/FlexGrid.h"
#include "platform/Hourglass.h"
#include "platform/LineListBox.h"
#include "platform/ListBox.h"
#include "platform/MsgBox.h"
#include "platform/ProgressBar.h"
#include "platform/ProgressWindow.h"
#include "platform/Replacement.h"
#include "platform/Runtime.h"
#include "platform/Twips.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {
// The window's own client area: the mapping lists, their buttons and the
// source grid. The advanced view is as wide and tall enough for what lies
// below: the header-row box, the load log and its "Clear" button.
constexpr double ClientWidth = 12165;
constexpr double ClientHeight = 7065;
// The log's top (7440) plus its height (3375), as PlaceControls sets them, and a margin of 120
// below: 10935 twips. Move or resize ListBox1 there and this sum must follow.
constexpr double AdvancedClientHeight = 7440 + 3375 + 120;
// How often a running load lets the window repaint and take clicks.
constexpr int PumpMilliseconds = 100;

// Runs its work when the scope ends, however it ends: a reader refused
// part-way still shows what it read; a load that raises still ends.
class OnScopeEnd {
public:
    // The work must not throw: it runs in a destructor, where an exception that escapes ends the
    // program. It must not be an empty function either, since calling one throws.
    explicit OnScopeEnd(std::function<void()> done) : done_(std::move(done)) {}
    ~OnScopeEnd() { done_(); }
    OnScopeEnd(const OnScopeEnd&) = delete;
    OnScopeEnd& operator=(const OnScopeEnd&) = delete;

private:
    std::function<void()> done_;
};

// Sorting means that an item's index says nothing about its grid column or its place in
// MasterFieldArray, so the handlers pass on the item's text.
vb::ListBox* SortedList(QWidget* parent, const QString& name) {
    auto* list = new vb::ListBox(parent, name);
    list->setSorted(true);
    return list;
}

vb::CommandButton* Button(QWidget* parent, const QString& name, const QString& caption) {
    return new vb::CommandButton(parent, name, caption);
}
} // namespace

// C++ initialises members in the order the class declares them, whatever the order of this list.
// The class must therefore declare DataGridView1 before reader_, whose initialiser already uses
// the grid's cells.
frmCSVWizard::frmCSVWizard()
    : vb::Form(QStringLiteral("frmCSVWizard")),
      // Made in the order Tab walks them.
      lbSourceFields(SortedList(Client(), QStringLiteral("lbSourceFields"))),
      btnAddMapping(
          Button(Client(), QStringLiteral("btnAddMapping"), QStringLiteral("Add Map Item"))),
      lbDestFields(SortedList(Client(), QStringLiteral("lbDestFields"))),
      btnRemoveMapItem(
          Button(Client(), QStringLiteral("btnRemoveMapItem"), QStringLiteral("Remove Item"))),
      lbMappings(SortedList(Client(), QStringLiteral("lbMappings"))),
      btnLoadMappings(
          Button(Client(), QStringLiteral("btnLoadMappings"), QStringLiteral("Load Map"))),
      btnSaveMappings(
          Button(Client(), QStringLiteral("btnSaveMappings"), QStringLiteral("Save Map"))),
      btnReset(Button(Client(), QStringLiteral("btnReset"), QStringLiteral("Reset Map"))),
      btnLoadDB(Button(Client(), QStringLiteral("btnLoadDB"), QStringLiteral("Load DB"))),
      btnCancel(Button(Client(), QStringLiteral("btnCancel"), QStringLiteral("Cancel"))),
      pbLoadStatus(new vb::ProgressBar(Client(), QStringLiteral("pbLoadStatus"))),
      DataGridView1(new vb::FlexGrid(Client(), QStringLiteral("DataGridView1"))),
      btnShowAdvanced1(Button(Client(), QStringLiteral("btnShowAdvanced1"), QStringLiteral("V"))),
      btnShowAdvanced2(Button(Client(), QStringLiteral("btnShowAdvanced2"), QStringLiteral("^"))),
      cbHeaderRow(
          new vb::CheckBox(Client(), QStringLiteral("cbHeaderRow"), QStringLiteral("Header Row"))),
      ListBox1(new vb::LineListBox(Client(), QStringLiteral("ListBox1"))),
      btnClear(Button(Client(), QStringLiteral("btnClear"), QStringLiteral("Clear"))),
      lbScratch(new vb::ListBox(Client(), QStringLiteral("lbScratch"))),
      dlgMaps(new vb::CommonDialog),
      reader_(std::make_unique<listing::DelimitedReader>(DataGridView1->Cells(), QString())) {
    setCaption(QStringLiteral("CSV Load Wizard"));
    SetClientSize(ClientWidth, ClientHeight);
    PlaceControls();
    pbLoadStatus->hide();
    // Which of the two arrow buttons is hidden is the record of the current view: AdvancedView and
    // btnLoadDB_Click read it from there, so exactly one of them must be hidden at a time.
    btnShowAdvanced2->hide();
    lbScratch->hide();
    cbHeaderRow->setValue(1);
    dlgMaps->DialogTitle = QStringLiteral("Load Map");
    dlgMaps->Filter = QStringLiteral("Map Files (*.map)|*.map");
    dlgMaps->DefaultExt = QStringLiteral("map");
    ConnectEvents();
}

frmCSVWizard::~frmCSVWizard() {
    // The dialog was made without a parent, so it is deleted by hand.
    delete dlgMaps;
}

void frmCSVWizard::PlaceControls() {
    vb::PlaceTwips(lbSourceFields, 120, 120, 1935, 3375);
    vb::PlaceTwips(btnAddMapping, 2160, 1560, 1215, 615);
    vb::PlaceTwips(lbDestFields, 3480, 120, 2415, 3375);
    vb::PlaceTwips(btnRemoveMapItem, 6000, 1560, 1095, 615);
    vb::PlaceTwips(lbMappings, 7200, 120, 3255, 3375);
    vb::PlaceTwips(btnLoadMappings, 10680, 120, 1095, 495);
    vb::PlaceTwips(btnSaveMappings, 10680, 650, 1095, 495);
    vb::PlaceTwips(btnReset, 10680, 1175, 1095, 495);
    vb::PlaceTwips(btnLoadDB, 10680, 2400, 1095, 495);
    vb::PlaceTwips(btnCancel, 10680, 3000, 1095, 495);
    vb::PlaceTwips(pbLoadStatus, 120, 3600, 11655, 375);
    vb::PlaceTwips(DataGridView1, 120, 4080, 11655, 2895);
    // Both arrows take the same spot, as one replaces the other.
    vb::PlaceTwips(btnShowAdvanced1, 11880, 6600, 255, 375);
    vb::PlaceTwips(btnShowAdvanced2, 11880, 6600, 255, 375);
    // Below the window's own height: the header row is assumed, and the log
    // read, only when the window is made taller.
    vb::PlaceTwips(cbHeaderRow, 240, 7440, 1335, 255);
    // The caption is read whole, whatever the face makes of its width.
    cbHeaderRow->resize(std::max(cbHeaderRow->width(), cbHeaderRow->sizeHint().width()),
                        cbHeaderRow->height());
    vb::PlaceTwips(ListBox1, 1920, 7440, 7335, 3375);
    vb::PlaceTwips(btnClear, 9360, 7440, 1335, 495);
    vb::PlaceTwips(lbScratch, 2160, 120, 375, 255);
}

void frmCSVWizard::ConnectEvents() {
    // Turns a handler of this class into the button's Click event. The button and the member
    // pointer are passed by value; the form itself is captured as a pointer.
    const auto on = [this](vb::CommandButton* button, void (frmCSVWizard::*handler)()) {
        vb::OnEvent(button, &vb::CommandButton::Click, this,
                    [this, handler] { (this->*handler)(); });
    };
    on(btnAddMapping, &frmCSVWizard::btnAddMapping_Click);
    on(btnRemoveMapItem, &frmCSVWizard::btnRemoveMapItem_Click);
    on(btnReset, &frmCSVWizard::btnReset_Click);
    on(btnLoadMappings, &frmCSVWizard::btnLoadMappings_Click);
    on(btnSaveMappings, &frmCSVWizard::btnSaveMappings_Click);
    on(btnLoadDB, &frmCSVWizard::btnLoadDB_Click);
    on(btnShowAdvanced1, &frmCSVWizard::btnShowAdvanced1_Click);
    on(btnShowAdvanced2, &frmCSVWizard::btnShowAdvanced2_Click);
    on(btnClear, &frmCSVWizard::btnClear_Click);
    on(btnCancel, &frmCSVWizard::btnCancel_Click);
}

// The order matters: the destination list is built from the fields set up just before it, and the
// source list from the headers that ReadSource leaves in the grid. lbMappings is not touched, so
// the user's pairs outlast a new activation.
void frmCSVWizard::Form_Activate() {
    // The grid a load is writing stays as it is until the load ends.
    if (loading_) return;
    dlgMaps->InitDir = DataFolder;
    InitDataGrid();
    ClearMasterMatrix();
    InitMasterFieldArray();
    LoadDestFields();
    try {
        ReadSource();
    } catch (const vb::VbError& error) {
        // The rows read so far stay in view; "Load DB" will write none of them.
        ShowFailure(error);
    }
    // Runs after a failed reading too, so the headers that did arrive are listed.
    LoadSourceFields();
}

void frmCSVWizard::Form_QueryUnload(int& cancel, int unloadMode) {
    // Other reasons for unloading go ahead, with cancel left as it came.
    if (unloadMode != vb::vbFormControlMenu) return;
    // The close box rests while a load runs; otherwise it hides the wizard,
    // which keeps its mappings for as long as the program runs.
    cancel = 1;
    if (!loading_) Hide();
}

void frmCSVWizard::InitDataGrid() {
    // Shrinks to the header row and one column before clearing, so no row of an earlier source
    // remains.
    DataGridView1->setRows(1);
    DataGridView1->setCols(1);
    DataGridView1->Clear();
}

void frmCSVWizard::ClearMasterMatrix() {
    masterMatrixRow_ = 1;
    masterMatrixCol_ = 1;
}

void frmCSVWizard::InitMasterFieldArray() {
    listing::InitMasterFields(MasterFieldArray);
}

void frmCSVWizard::LoadDestFields() {
    lbDestFields->Clear();
    // A field without a display name is kept out of the list, so the user cannot pick it.
    for (const listing::DestinationField& row : MasterFieldArray)
        if (!row.displayName.isEmpty()) lbDestFields->AddItem(row.displayName);
}

// A column without a header is named by its position counted from 0: headers "Price" and "" give
// "Price" and "Field 1". A grid that received nothing still has one column and gives "Field 0".
void frmCSVWizard::LoadSourceFields() {
    lbSourceFields->Clear();
    for (int col = 0; col < DataGridView1->Cols(); ++col) {
        const QString header = DataGridView1->TextMatrix(0, col);
        lbSourceFields->AddItem(header.isEmpty() ? QStringLiteral("Field %1").arg(col) : header);
    }
}

bool frmCSVWizard::IsMapped(const QString& text) const {
    return listing::IsMapped(lbMappings->Items(), text);
}

// With no pairs it tells the user and leaves MasterFieldArray as it was. It does not stop the
// caller: btnLoadDB_Click goes on to LoadDB, whose summary has a case of its own for a missing
// mapping.
void frmCSVWizard::LoadMasterFieldArrayMap() {
    if (lbMappings->ListCount() == 0) {
        vb::MsgBox(QStringLiteral("There are no field mappings specified. Either set them up now "
                                  "or load an existing Map"));
        return;
    }
    listing::ApplyMappings(lbMappings->Items(), MasterFieldArray);
}

void frmCSVWizard::LoadMap(const QString& path) {
    // Read first: a file that cannot be read leaves the user's mapping as it was.
    QStringList lines;
    try {
        lines = listing::ReadMapFile(path);
    } catch (const vb::VbError& error) {
        // Raised again under the same error number, with a message that names the file.
        vb::Raise(error.number(),
                  vb::FailureMessage(
                      QStringLiteral("The map file '%1' could not be read").arg(path), error));
    }
    // Checked before the list is cleared, so a file without a mapping line costs the user nothing.
    if (lines.isEmpty())
        vb::Raise(vb::ErrNo::InvalidArgument,
                  QStringLiteral("The map file '%1' holds no mapping line (a source field, "
                                 "\" <-> \" and a destination field), so nothing was loaded "
                                 "from it.")
                      .arg(path));
    // The file's lines replace the present pairs; they are not added to them.
    lbMappings->Clear();
    lbMappings->AddItems(lines);
}

void frmCSVWizard::SaveMap(const QString& path) {
    try {
        listing::WriteMapFile(path, lbMappings->Items());
    } catch (const vb::VbError& error) {
        vb::Raise(error.number(),
                  vb::FailureMessage(
                      QStringLiteral("The map file '%1' could not be written").arg(path), error));
    }
}

// The dialog opens only while MapFile is empty. A name set beforehand, or chosen in an earlier
// call, is read without asking.
void frmCSVWizard::LoadMapFile() {
    if (MapFile.isEmpty()) {
        // An empty name after the dialog means nothing was chosen. The save button shares this
        // dialog, so a name left from it could pass for a choice made here.
        dlgMaps->FileName.clear();
        dlgMaps->ShowOpen();
        MapFile = dlgMaps->FileName;
    }
    if (!MapFile.isEmpty()) LoadMap(MapFile);
}

// Searches from the end, so with several items selected the one with the highest index wins; -1
// means none is selected.
int frmCSVWizard::GetSelectedIndex(const vb::ListBox& list) {
    for (int i = list.ListCount() - 1; i >= 0; --i)
        if (list.Selected(i)) return i;
    return -1;
}

void frmCSVWizard::AddMapItem(const QString& source, const QString& destination) {
    lbMappings->AddItem(listing::MappingLine(source, destination));
}

QString frmCSVWizard::KeepDigits(const QString& text) {
    return listing::KeepDigits(text);
}

bool frmCSVWizard::AdvancedView() const {
    // Asks isHidden and not isVisible: a button that was never hidden itself still counts as not
    // visible while its window is hidden, as in an unattended import.
    return !btnShowAdvanced2->isHidden();
}

// The file name's ending alone picks the reader: ".xml" in any case goes to ParseXML, anything
// else to ParseCSV. A failure is both kept for LoadDB and thrown on to the caller.
void frmCSVWizard::ReadSource() {
    const Hourglass hourglass;
    // A large file takes seconds: a small window shows how far the reading has come.
    constexpr int Steps = 1000;
    vb::ProgressWindow progressWindow(QStringLiteral("Reading '%1'").arg(SourceFile), Steps);
    // Scales the progress to 1000 steps. An XML file of 2,000,000 characters reports against
    // 6,000,000 for its three readings, so half-way through the second it stands at 3,000,000,
    // which is step 500. The lower bound of 1 on the total avoids a division by zero for an empty
    // file.
    readProgress_ = [&](qint64 done, qint64 total, int records) {
        // (An XML source's first readings look for its records and count none.)
        progressWindow.Step(
            static_cast<int>(done * Steps / std::max<qint64>(total, 1)),
            records == 0 ? QString()
                         : QStringLiteral("%1 %2 read")
                               .arg(listing::GroupedNumber(records),
                                    records == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
    };
    // The callback refers to progressWindow, a local. Being declared after it, this guard runs
    // before the window is destroyed, so readProgress_ never outlives what it points to.
    const OnScopeEnd done([this] { readProgress_ = {}; });
    // Forgets an earlier failure, so that a source read well this time can be loaded.
    sourceError_.reset();
    try {
        if (SourceFile.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            ParseXML(SourceFile);
        else
            ParseCSV(SourceFile);
    } catch (const vb::VbError& error) {
        sourceError_ = error;
        throw;
    }
}

void frmCSVWizard::LoadDB() {
    if (sourceError_) {
        // Part of a file is never loaded as if it were the whole.
        lastLoadStopped_ = true;
        ShowSourceNotRead();
        return;
    }
    // Must be set before the first row: onRow lets waiting clicks and window events run in the
    // middle of the load, and their handlers test this flag before they touch the grid or the
    // lists.
    loading_ = true;
    // Clears the flag also when the load raises; otherwise the buttons that go through RunIdle
    // would stay dead.
    const OnScopeEnd idle([this] { loading_ = false; });

    // Row 0 holds the headers, so the last row's index is also the number of data rows: a grid of
    // 501 rows gives 500. A grid of no rows gives -1, hence the bound on the bar's maximum.
    const int lastRow = DataGridView1->Rows() - 1;
    pbLoadStatus->setMin(0);
    pbLoadStatus->setValue(0);
    pbLoadStatus->setMax(std::max(lastRow, 0));
    // The wizard hidden (an unattended import): a small window shows the progress instead.
    std::unique_ptr<vb::ProgressWindow> progressWindow;
    if (!isVisible())
        progressWindow = std::make_unique<vb::ProgressWindow>(
            QStringLiteral("Importing '%1'").arg(SourceFile), lastRow);

    auto log = std::make_shared<listing::LoadLog>();
    // The list box gets the log while it is still empty; WriteListings fills the same object, and
    // the Refresh in onRow brings the new lines into view.
    ListBox1->AddLines(log);
    // The first row lets the window repaint at once, then every so often.
    QElapsedTimer sincePump;
    // The bar moves with each row reported, but repainting waits until 100 ms have passed since
    // the last time. With rows 40 ms apart, row 1 repaints because the timer has not started, rows
    // 2 and 3 (40 and 80 ms) return early, and row 4 (120 ms) repaints again.
    const auto onRow = [&](int row) {
        pbLoadStatus->setValue(row);
        if (sincePump.isValid() && sincePump.elapsed() < PumpMilliseconds) return;
        sincePump.start();
        ListBox1->Refresh();
        // The progress window lets the windows repaint itself, holding their input.
        if (progressWindow)
            progressWindow->Step(
                row, QStringLiteral("Row %1 of %2")
                         .arg(listing::GroupedNumber(row), listing::GroupedNumber(lastRow)));
        else
            QCoreApplication::processEvents();
    };

    listing::LoadRequest request;
    // The request points at the form's own cells and fields and copies neither, so both must stay
    // in place and unchanged until WriteListings returns.
    request.grid = &DataGridView1->Cells();
    request.fields = &MasterFieldArray;
    request.mappingLines = lbMappings->Items();
    request.destination = DestinationLedgerly;
    request.newLedgerly = NewLedgerly.get();
    request.sourceFileDate = SourceFileDate;
    const listing::LoadSummary summary = listing::WriteListings(request, *log, onRow);
    ListBox1->Refresh();
    // Closed before the summary appears, so that no progress window stands beside the message.
    // onRow refers to it, so this must come after WriteListings.
    progressWindow.reset();
    lastLoadStopped_ = summary.stopped;
    // loading_ is still set while the message is up, because its guard ends with this method; the
    // wizard's guarded buttons stay idle until the user answers.
    ShowSummary(summary);
}

// Does nothing when the last reading succeeded.
void frmCSVWizard::ShowSourceNotRead() const {
    if (!sourceError_) return;
    ShowFailure(*sourceError_, QStringLiteral("No listing was imported."));
}

void frmCSVWizard::ShowFailure(const vb::VbError& error, const QString& outcome) {
    // The outcome, when given, follows the error's own text after a blank line.
    QString prompt = error.description();
    if (!outcome.isEmpty()) prompt += QStringLiteral("\r\n\r\n") + outcome;
    vb::MsgBoxDetails(prompt, vb::FailureDetails(error), vb::vbOKOnly | vb::vbExclamation);
}

void frmCSVWizard::ShowSummary(const listing::LoadSummary& summary) {
    // The information icon is kept for a load with nothing left to look at. One refused row among
    // 500, or one mapping line that found no use, is enough for the exclamation mark.
    const bool allWritten = !summary.stopped && !summary.noMapping && summary.refused.isEmpty() &&
                            summary.unusedLines.isEmpty();
    vb::MsgBoxDetails(listing::SummaryPrompt(summary, SourceFile, DestinationLedgerly),
                      listing::SummaryDetails(summary),
                      vb::vbOKOnly | (allWritten ? vb::vbInformation : vb::vbExclamation));
}

// The gate for handlers that change lists, files or the database: a click during a load is
// dropped, not queued, and a VbError ends in a message instead of leaving the event handler. Other
// exceptions pass through.
void frmCSVWizard::RunIdle(const std::function<void()>& work) {
    if (loading_) return;
    try {
        work();
    } catch (const vb::VbError& error) {
        ShowFailure(error);
    }
}

void frmCSVWizard::btnAddMapping_Click() {
    RunIdle([this] {
        const int source = GetSelectedIndex(*lbSourceFields);
        const int destination = GetSelectedIndex(*lbDestFields);
        if (source < 0 || destination < 0) {
            vb::MsgBox(QStringLiteral("To Map fields, you must select one Source Field and one "
                                      "Dest Field and THEN press the Add Map Item Button"));
            return;
        }
        // The texts are read before the items are removed below, since both indexes refer to the
        // lists as they stand now.
        AddMapItem(lbSourceFields->List(source), lbDestFields->List(destination));
        // Each source and each destination is mapped once.
        lbSourceFields->RemoveItem(source);
        lbDestFields->RemoveItem(destination);
    });
}

void frmCSVWizard::btnRemoveMapItem_Click() {
    RunIdle([this] {
        const int selected = GetSelectedIndex(*lbMappings);
        if (selected < 0) return;
        QString source, destination;
        // Splits the line back into the two texts that AddMapItem joined, while the item is still
        // in the list.
        listing::SplitMappingLine(lbMappings->List(selected), source, destination);
        lbMappings->RemoveItem(selected);
        lbSourceFields->AddItem(source);
        lbDestFields->AddItem(destination);
    });
}

void frmCSVWizard::btnReset_Click() {
    RunIdle([this] {
        // Both lists are rebuilt from what is in memory, MasterFieldArray and the grid's headers;
        // the source file is not read again.
        LoadDestFields();
        LoadSourceFields();
        lbMappings->Clear();
    });
}

void frmCSVWizard::btnLoadMappings_Click() {
    RunIdle([this] { LoadMapFile(); });
}

void frmCSVWizard::btnSaveMappings_Click() {
    RunIdle([this] {
        if (lbMappings->ListCount() == 0) {
            vb::MsgBox(QStringLiteral("There are no mappings to save"));
            return;
        }
        // Cleared so that an empty name afterwards means no file was chosen, and nothing is
        // written.
        dlgMaps->FileName.clear();
        dlgMaps->ShowSave();
        if (!dlgMaps->FileName.isEmpty()) SaveMap(dlgMaps->FileName);
    });
}

void frmCSVWizard::btnLoadDB_Click() {
    RunIdle([this] {
        pbLoadStatus->show();
        // Has to come before LoadDB, which passes MasterFieldArray on to the import. If either
        // call raises, RunIdle shows the error and the Hide below is skipped; a source that was
        // not read makes LoadDB return normally, so the simple view still closes.
        LoadMasterFieldArrayMap();
        LoadDB();
        // The simple view closes and the start-up goes on to open the Ledgerly;
        // the advanced view stays with its log.
        if (!btnShowAdvanced1->isHidden()) Hide();
    });
}

void frmCSVWizard::btnShowAdvanced1_Click() {
    SetClientSize(ClientWidth, AdvancedClientHeight);
    // Called after the resize, because it measures the window's new height.
    KeepOnScreen();
    btnShowAdvanced1->hide();
    btnShowAdvanced2->show();
}

void frmCSVWizard::KeepOnScreen() {
    // The taller view moves up as far as it must to stand whole on the screen.
    if (!isVisible() || !screen()) return;
    const QRect available = screen()->availableGeometry();
    // The window's height with its title bar and borders, which the client height leaves out.
    const int frameHeight = height() + frameGeometry().height() - geometry().height();
    // The lowest top edge that still shows the whole window. On a screen area from 0 to 1040, a
    // frame 900 high may start at 140 at most, so a window at 300 moves to 140. A frame of 1100
    // would give -60; the bound makes it 0, which keeps the title bar in view and the clamp's
    // limits in order. The 1 is added because QRect::bottom is the last row inside.
    const int lowest = std::max(available.top(), available.bottom() + 1 - frameHeight);
    const int top = std::clamp(pos().y(), available.top(), lowest);
    if (top != pos().y()) move(pos().x(), top);
}

void frmCSVWizard::btnShowAdvanced2_Click() {
    SetClientSize(ClientWidth, ClientHeight);
    btnShowAdvanced2->hide();
    btnShowAdvanced1->show();
}

void frmCSVWizard::btnClear_Click() {
    RunIdle([this] { ListBox1->Clear(); });
}

// Does not go through RunIdle, so it also works in the middle of a load.
void frmCSVWizard::btnCancel_Click() {
    // Ends the program at once: no window's shut-down, no setting written;
    // a load under way is not committed.
    vb::End();
}

QString frmCSVWizard::Delimiter() const {
    return QString(reader_->Delimiter());
}

void frmCSVWizard::OpenSource(const QString& path) {
    // The delimiter belongs to the reader, which is replaced below, so it is carried over to the
    // new one.
    const QChar delimiter = reader_->Delimiter();
    // Reading comes first: if the file cannot be read, the old cursor and reader both stay. The
    // cursor serves ReadLine, which returns records from it one call at a time.
    openFile_ = std::make_unique<listing::SourceCursor>(
        listing::DecodeSource(listing::ReadListingFile(path)).text);
    reader_ = std::make_unique<listing::DelimitedReader>(DataGridView1->Cells(), path);
    reader_->SetDelimiter(delimiter);
}

void frmCSVWizard::ParseCSV(const QString& path) {
    // Read before anything is replaced, so a file that cannot be read leaves the present reader
    // and cursor alone.
    QByteArray bytes = listing::ReadListingFile(path);
    const QChar delimiter = reader_->Delimiter();
    reader_ = std::make_unique<listing::DelimitedReader>(DataGridView1->Cells(), path);
    reader_->SetDelimiter(delimiter);
    // Drops a source opened by OpenSource; ReadLine returns an empty string until it is called
    // again.
    openFile_.reset();
    // The reader writes to the cells directly, so the grid control has to be told that they
    // changed.
    const OnScopeEnd done([this] { DataGridView1->CellsChanged(); });
    const bool headerRow = cbHeaderRow->Value() == 1;
    if (!headerRow) ClearMasterMatrix();
    reader_->ReadBytes(std::move(bytes), headerRow, readProgress_);
}

QString frmCSVWizard::ReadLine() {
    if (!openFile_) return {};
    return reader_->ReadRecord(*openFile_);
}

void frmCSVWizard::DetectDelimiter(const QString& line) {
    reader_->DetectDelimiter(line);
}

QString frmCSVWizard::CleanLine(const QString& line) {
    return reader_->CleanLine(line);
}

int frmCSVWizard::CountFields(const QString& line) {
    return reader_->CountFields(line, quoteFlag_);
}

void frmCSVWizard::ParseLineToGrid(const QString& line, bool header) {
    reader_->ParseLineToGrid(line, header);
    DataGridView1->CellsChanged();
}

// Gathers names without filling the grid. Called for several files before ParseXML, it builds one
// list of columns for them all.
void frmCSVWizard::CollectXMLFieldNames(const QString& path) {
    const listing::XmlDocument document(listing::ReadListingFile(path), path);
    AddScratchNames(listing::CollectXmlLayout(document).names);
}

void frmCSVWizard::AddScratchNames(const QStringList& names) {
    // Each name once, compared with regard to case.
    const QStringList held = lbScratch->Items();
    // Takes in the new names as well, so one that comes twice in the same call is added once. The
    // list is not sorted: names stay in order of arrival, which becomes the order of the columns.
    QSet<QString> known(held.begin(), held.end());
    QStringList added;
    for (const QString& name : names)
        if (!known.contains(name)) {
            known.insert(name);
            added << name;
        }
    lbScratch->AddItems(added);
}

// Names already in lbScratch stay columns: with "Price" and "Beds" held and a file of "Beds" and
// "Baths", the grid gets Price, Beds, Baths, and Price stays empty for this file's rows. Only the
// names are replaced; the record kinds and the plan remain those of this file.
void frmCSVWizard::ParseXML(const QString& path) {
    const listing::XmlDocument document(listing::ReadListingFile(path), path);
    listing::XmlLayout layout = listing::CollectXmlLayout(document, readProgress_);
    AddScratchNames(layout.names);
    // The grid's columns are the names of the list.
    layout.names = lbScratch->Items();
    // Set up after the layout is found, so a file refused in the first readings leaves the grid
    // untouched.
    const OnScopeEnd done([this] { DataGridView1->CellsChanged(); });
    listing::ReadXmlRecords(document, layout, DataGridView1->Cells(), readProgress_);
}
