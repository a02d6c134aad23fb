/*
 * Copies records from one or two source Ledgerlys into a destination Ledgerly and shows all three
 * in editable grids. A slot index ties together each file's text box, two data controls, grid,
 * connected_ path and remembered_ text. A box's Change event connects or empties its slot, so
 * setting the text is enough to switch files. A merge runs in a fixed order: grid edits are saved,
 * ReadyToMerge checks and connects the files, RunMerge passes the sources to merge::MergeRecords,
 * and changed grids are read again. Host opens and creates the files, so it must be set before a
 * slot is used.
 */
#include "frmMergeDBs.h"

#include "MergeHost.h"
#include "MergeRecords.h"

#include "common/modCommon.h"
#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/FailureWords.h"
#include "platform/Hourglass.h"
#include "platform/InputHold.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/ProgressBar.h"
#include "platform/Recordset.h"
#include "platform/Runtime.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "platform/VbColor.h"
#include "platform/VbError.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <QFileInfo>
#include <QFont>
#include <QScopedValueRollback>

namespace {

// Sizes and places are in twips, 1440 to the inch. At 96 dots per inch 15 twips make a pixel, so
// this client area is 771 by 555 pixels.
constexpr double ClientWidth = 11565;
constexpr double ClientHeight = 8325;
// The data controls lie below the client area.
constexpr double ControlLefts[] = {120, 2520, 4920};

// Indexed by slot, in the order of the control arrays. The destination comes last, so loops that
// run while source < Destination visit just the two sources.
const char* const SlotNames[] = {"Source 1", "Source 2", "Destination"};

QString SlotName(int slot) {
    return QString::fromLatin1(SlotNames[slot]);
}

// The grid's columns: the field and its caption.
const std::pair<const char*, const char*> GridColumns[] = {{"SELECTED", "  "},
                                                           {"CENTRALKEY", "Address"},
                                                           {"ORIGLISTDATE", "Orig List Dt"},
                                                           {"ORIGLISTPRICE", "Orig List $"},
                                                           {"LASTLISTDATE", "Curr List Dt"},
                                                           {"LASTLISTPRICE", "Curr List $"},
                                                           {"CONTRACTDATE", "Cont Dt"},
                                                           {"LISTCANCELDATE", "List Canc Dt"},
                                                           {"SALEDATE", "Sale Dt"},
                                                           {"SELLINGPR", "Sale $"}};

// The file a path names on the host, however the path is written; "" when
// there is no such file.
QString HostFile(const QString& path) {
    // canonicalFilePath resolves links and relative parts, so two spellings of one file give the
    // same text. Qt returns an empty string for a file that does not exist.
    try {
        return QFileInfo(vb::ToHost(path)).canonicalFilePath();
    } catch (const vb::VbError&) {
        return {}; // a drive the platform does not know holds nothing
    }
}

// Two missing files both give "", so the emptiness test keeps them from counting as the same file.
bool SameFile(const QString& a, const QString& b) {
    const QString file = HostFile(a);
    return !file.isEmpty() && file == HostFile(b);
}

// Names a record for the stop message. A key of blanks alone counts as no address, so the user
// does not see a pair of empty quotes.
QString RecordWords(const merge::Result& result) {
    return result.key.trimmed().isEmpty()
               ? QStringLiteral("a record without an address")
               : QStringLiteral("the record '%1'").arg(result.key.trimmed());
}

QString Records(int count) {
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}

} // namespace

// Builds the controls slot by slot, then connects their events last, so none of the texts and
// option values set while building reaches this form's handlers.
frmMergeDBs::frmMergeDBs() : vb::Form(QStringLiteral("frmMergeDBs")) {
    setCaption(QStringLiteral("Merge Ledgerly(s)"));
    SetClientSize(ClientWidth, ClientHeight);
    QWidget* client = Client();

    // Left, top, width and height of each slot's label, in the order PlaceTwips takes them. All
    // the arrays here hold one entry per slot, so a change in the slot order must be made in each
    // of them.
    const double labelPlaces[Slots][4] = {
        {525, 240, 1170, 345}, {615, 2715, 1080, 345}, {240, 5265, 1455, 345}};
    const double slotTops[Slots] = {240, 2715, 5265};
    const double gridTops[Slots] = {720, 3180, 5745};
    const char* const labels[Slots] = {"*Source 1:", "Source 2:", "*Destination:"};
    // The listing grid's narrow face, in which the column widths hold whole dates and prices.
    QFont gridFont(QStringLiteral("Arial Narrow"));
    gridFont.setPointSizeF(9);
    for (int slot = 0; slot < Slots; ++slot) {
        lblSlot[slot] =
            new vb::Label(client, QStringLiteral("lblSlot"), QString::fromLatin1(labels[slot]));
        vb::PlaceTwips(lblSlot[slot], labelPlaces[slot][0], labelPlaces[slot][1],
                       labelPlaces[slot][2], labelPlaces[slot][3]);
        txtFilename[slot] = new vb::TextBox(client, QStringLiteral("txtFilename"));
        vb::PlaceTwips(txtFilename[slot], 1800, slotTops[slot], 5175, 360);
        cmdFileDialog[slot] =
            new vb::CommandButton(client, QStringLiteral("cmdFileDialog"), QStringLiteral("..."));
        vb::PlaceTwips(cmdFileDialog[slot], 7080, slotTops[slot], 375, 375);

        // Each slot opens its file through two data controls. adoLedgerly feeds the grid and takes
        // its edits. adoSQL serves the merge: RunMerge reads a source's rows from it and takes the
        // destination's connection from it. The grid's current row and pending edit are therefore
        // apart from the rows being merged.
        adoLedgerly[slot] = new vb::DataControl(client, QStringLiteral("adoLedgerly"));
        vb::PlaceTwips(adoLedgerly[slot], ControlLefts[slot], 9120, 2295, 375);
        adoSQL[slot] = new vb::DataControl(client, QStringLiteral("adoSQL"));
        vb::PlaceTwips(adoSQL[slot], ControlLefts[slot], 9600, 2295, 375);

        vb::DataGrid* grid = new vb::DataGrid(client, QStringLiteral("tdbgData"));
        tdbgData[slot] = grid;
        vb::PlaceTwips(grid, 240, gridTops[slot], 11205, 1860);
        grid->setFont(gridFont);
        grid->setRecordSelectorWidth(688);
        grid->setDataSource(adoLedgerly[slot]);
        for (const auto& [field, caption] : GridColumns)
            grid->AddColumn(QString::fromLatin1(field), QString::fromLatin1(caption), 975);
        // Because rows can be edited in place, a grid may hold an unsaved edit at any moment. That
        // is why changing a file, refreshing, merging and closing all go through SaveRow first.
        grid->setAllowUpdate(true);
        grid->setRecordNameField(QStringLiteral("CENTRALKEY"));
    }

    for (int source = 0; source < 2; ++source) {
        fraCopy[source] = new vb::Frame(client, QStringLiteral("fraCopy"), QStringLiteral("Copy"));
        vb::PlaceTwips(fraCopy[source], 8400, source == 0 ? 120 : 2640, 3015, 495);
        std::array<vb::OptionButton*, 2>& options = source == 0 ? optSource1 : optSource2;
        const QString name =
            source == 0 ? QStringLiteral("optSource1") : QStringLiteral("optSource2");
        options[0] = new vb::OptionButton(fraCopy[source], name, QStringLiteral("Selected"));
        vb::PlaceTwips(options[0], 720, 210, 1215, 255);
        options[1] = new vb::OptionButton(fraCopy[source], name, QStringLiteral("All"));
        vb::PlaceTwips(options[1], 2160, 210, 735, 255);
        options[1]->setValue(true);
    }

    fraExists = new vb::Frame(client, QStringLiteral("fraExists"),
                              QStringLiteral("If Comp/Listing exists already?"));
    vb::PlaceTwips(fraExists, 7560, 5040, 3855, 615);
    const char* const policies[] = {"Overwrite all", "Skip all", "Ask first"};
    const double policyLefts[] = {120, 1560, 2760};
    const double policyWidths[] = {1395, 1155, 1035};
    for (int policy = 0; policy < 3; ++policy) {
        optOverwrite[policy] = new vb::OptionButton(fraExists, QStringLiteral("optOverwrite"),
                                                    QString::fromLatin1(policies[policy]));
        vb::PlaceTwips(optOverwrite[policy], policyLefts[policy], 300, policyWidths[policy], 255);
    }
    // "Skip all" is the choice at start, and it is also what RunMerge falls back to when neither
    // of the other two options is set.
    optOverwrite[1]->setValue(true);
    // The three captions share a frame laid out for a smaller face than this
    // machine's: a narrow one keeps "Overwrite all" whole.
    QFont narrow = fraExists->font();
    narrow.setFamily(QStringLiteral("Arial Narrow"));
    fraExists->setFont(narrow);

    lblRequired =
        new vb::Label(client, QStringLiteral("lblRequired"), QStringLiteral("* Required"));
    vb::PlaceTwips(lblRequired, 240, 7680, 825, 240);
    lblRequired->setForeColor(vb::vbRed);
    // The caption is read whole, on one line, whatever the face makes of its width.
    lblRequired->resize(
        std::max(lblRequired->width(),
                 lblRequired->fontMetrics().horizontalAdvance(lblRequired->text()) + 2),
        std::max(lblRequired->height(), lblRequired->fontMetrics().height()));
    cmdRefreshGrids = new vb::CommandButton(client, QStringLiteral("cmdRefreshGrids"),
                                            QStringLiteral("&Refresh Grids"));
    vb::PlaceTwips(cmdRefreshGrids, 1440, 7800, 1800, 400);
    pbMerge = new vb::ProgressBar(client, QStringLiteral("pbMerge"));
    vb::PlaceTwips(pbMerge, 3480, 7860, 5160, 285);
    pbMerge->setVisible(false);
    cmdCopy = new vb::CommandButton(client, QStringLiteral("cmdCopy"), QStringLiteral("&Merge"));
    vb::PlaceTwips(cmdCopy, 8880, 7800, 1200, 400);
    cmdCopy->setEnabled(false);
    cmdOK = new vb::CommandButton(client, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    vb::PlaceTwips(cmdOK, 10200, 7800, 1200, 400);

    // The handlers capture slot by value. They run long after this loop has ended, when a
    // reference to its counter would be dangling.
    for (int slot = 0; slot < Slots; ++slot) {
        vb::OnEvent(txtFilename[slot], &vb::TextBox::GotFocus, this,
                    [this, slot] { txtFilename_GotFocus(slot); });
        vb::OnEvent(txtFilename[slot], &vb::TextBox::Change, this,
                    [this, slot] { txtFilename_Change(slot); });
        vb::OnEvent(cmdFileDialog[slot], &vb::CommandButton::Click, this,
                    [this, slot] { cmdFileDialog_Click(slot); });
    }
    vb::OnEvent(cmdRefreshGrids, &vb::CommandButton::Click, this,
                [this] { cmdRefreshGrids_Click(); });
    vb::OnEvent(cmdCopy, &vb::CommandButton::Click, this, [this] { cmdCopy_Click(); });
    vb::OnEvent(cmdOK, &vb::CommandButton::Click, this, [this] { cmdOK_Click(); });
}

// Takes up the window position that Form_Unload saves, and starts with no remembered names, so a
// failed first connection puts a box back to empty.
void frmMergeDBs::Form_Load() {
    FormTopLeft(*this);
    remembered_.fill(QString());
}

// Needs a destination and at least one source, but looks only at whether the boxes hold text.
// Whether the files exist and can be opened is left to ReadyToMerge when the button is pressed.
void frmMergeDBs::UpdateMergeButton() {
    cmdCopy->setEnabled(!txtFilename[Destination]->Text().isEmpty() &&
                        (!txtFilename[0]->Text().isEmpty() || !txtFilename[1]->Text().isEmpty()));
}

// Tells that the box names an existing file, not that the slot is connected to it; connected_
// tells that. The two can differ, for instance after a failed refresh.
bool frmMergeDBs::NamesFile(int slot) const {
    const QString path = txtFilename[slot]->Text();
    return !path.isEmpty() && FileExists(path);
}

// Keeps the text from before the user starts typing, for RestoreRemembered to put back if the new
// file cannot be used.
void frmMergeDBs::txtFilename_GotFocus(int slot) {
    remembered_[slot] = txtFilename[slot]->Text();
}

// Runs on each change of the text, whether typed or set by code. While a path is being typed it
// mostly names no file, so the slot is emptied at the first differing character and connected once
// the text names an existing file.
void frmMergeDBs::txtFilename_Change(int slot) {
    vb::TextBox& box = *txtFilename[slot];
    const QString path = UTrim(box.Text());
    if (path != box.Text()) {
        // Typing goes on where it was; the Change of the new text follows it.
        const int at = box.cursorPosition();
        box.setText(path);
        // UTrim may return a shorter text. With the cursor at 9 and 8 characters left, the
        // position is held to 8, the end of the text.
        box.setCursorPosition(std::min(at, static_cast<int>(path.size())));
        return;
    }
    // restoring_ is set while the box is being put back below, and that Change must not ask for
    // the save again. An equal path means the slot already has this file, or that both are empty,
    // so nothing is reopened.
    if (restoring_ || path == connected_[slot]) return;

    // The slot's grid lets go of its file only once its pending edit is
    // saved; an edit the database refuses keeps the slot on its file.
    if (!connected_[slot].isEmpty() && !tdbgData[slot]->SaveRow()) {
        // The rollback object clears the flag when this block is left, by whatever way.
        const QScopedValueRollback restoring(restoring_, true);
        box.setText(connected_[slot]);
        return;
    }
    if (path.isEmpty() || !FileExists(path)) {
        if (!connected_[slot].isEmpty()) {
            EmptySlot(slot);
            UpdateMergeButton();
        }
        return;
    }
    ConnectSlot(slot, path);
}

// Lets go of the file in both data controls, then refreshes the grid, which now has no rows to
// show. The box's text is left alone; callers that want the old name back call RestoreRemembered
// afterwards.
void frmMergeDBs::EmptySlot(int slot) {
    for (vb::DataControl* control : {adoLedgerly[slot], adoSQL[slot]}) {
        control->ConnectionString.clear();
        control->recordset().Close();
    }
    connected_[slot].clear();
    tdbgData[slot]->Refresh();
}

// Opens the file in both of the slot's data controls and returns true only when both succeeded. On
// failure the slot is emptied and the box gets its remembered text back, which may connect the
// earlier file again through the Change event. False therefore means that this path is not in use,
// not that the slot is empty. A pending grid edit must be saved before the call, since the old
// file is closed here.
bool frmMergeDBs::ConnectSlot(int slot, const QString& path) {
    QString file = path;
    const QString folder = FilePart(file, QStringLiteral("D"));
    const QString name = FilePart(file, QStringLiteral("F"));
    if (!connected_[slot].isEmpty()) EmptySlot(slot);
    try {
        for (vb::DataControl* control : {adoLedgerly[slot], adoSQL[slot]}) {
            Host->Check4NewListingFields(*control, folder, name);
            // Not upgraded (read-only, locked): the user was told why.
            if (control->ConnectionString.isEmpty()) {
                // The first control may already be open when the second fails, so both are
                // emptied. This must come before RestoreRemembered, whose Change event compares
                // the text with connected_ and may open the earlier file.
                EmptySlot(slot);
                RestoreRemembered(slot);
                return false;
            }
        }
    } catch (const vb::VbError& error) {
        vb::Err().Set(error);
        EmptySlot(slot);
        vb::MsgBox(QStringLiteral("'%1' cannot be used as %2: %3.")
                       .arg(path, SlotName(slot), vb::FailureInWords(error)),
                   vb::vbOKOnly | vb::vbExclamation);
        RestoreRemembered(slot);
        return false;
    }
    // Set only after both controls are open, so a path in connected_ stands for a fully connected
    // slot.
    connected_[slot] = path;
    tdbgData[slot]->Refresh();
    Host->SetGridColumnWidths(*tdbgData[slot]);
    return true;
}

void frmMergeDBs::RestoreRemembered(int slot) {
    // This test also ends the chain of retries. If the remembered file fails as well, the box
    // already holds its name and nothing is set again.
    if (txtFilename[slot]->Text() == remembered_[slot]) return;
    txtFilename[slot]->setText(remembered_[slot]);
    UpdateMergeButton();
}

void frmMergeDBs::cmdFileDialog_Click(int slot) {
    vb::TextBox& box = *txtFilename[slot];
    // Taken here too, as the box need not have had the focus. It stands outside the loop, so
    // cancelling a second dialog still brings back the text from before the first one.
    remembered_[slot] = box.Text();
    for (;;) {
        QString current = box.Text();
        const bool empty = current.isEmpty();
        const QString folder = empty ? Host->CurrDataDir() : FilePart(current, QStringLiteral("D"));
        const QString file = empty ? Host->CurrLedgerly() : FilePart(current, QStringLiteral("F"));
        const QString chosen = ChooseFile(cdgChooseFile, SlotName(slot), folder, file,
                                          QStringLiteral("Ledgerlys (*.mdb)|*.mdb"));
        // The slot follows the box: a chosen file it cannot use gives the box
        // its remembered name back, and so does a cancelled dialog.
        if (chosen.isEmpty())
            RestoreRemembered(slot);
        else
            box.setText(chosen);
        // Read again from the box, because the Change event may have refused the chosen file and
        // put the remembered name back.
        const QString path = box.Text();
        if (path.isEmpty()) {
            UpdateMergeButton();
            return;
        }
        // A source must exist already. OK in the message opens the dialog again, starting from the
        // name just chosen; Cancel leaves that name in the box.
        if (slot != Destination && !FileExists(path)) {
            if (vb::MsgBox(QStringLiteral("Please choose an existing database to copy from."),
                           vb::vbOKCancel | vb::vbCritical,
                           QStringLiteral("File Does Not Exist")) == vb::vbOK)
                continue;
            UpdateMergeButton();
            return;
        }
        // A destination that does not exist is created at the chosen path. Its name was set before
        // the file existed, so the Change event could not connect it.
        if (slot == Destination && !FileExists(path)) {
            try {
                Host->CopyNewData(path);
            } catch (const vb::VbError& error) {
                vb::Err().Set(error);
                vb::MsgBox(QStringLiteral("A new Ledgerly could not be made at '%1': %2.")
                               .arg(path, vb::FailureInWords(error)),
                           vb::vbOKOnly | vb::vbExclamation);
                RestoreRemembered(slot);
                return;
            }
        }
        // An existing file has normally been connected by the Change event already, and then this
        // is skipped. It does the work for a destination created just above.
        if (connected_[slot] != path) ConnectSlot(slot, path);
        UpdateMergeButton();
        return;
    }
}

// Stops at the first grid whose edit is refused; grids before it stay saved. Callers must give up
// their work on false, or that edit could be lost when the grid is read again.
bool frmMergeDBs::SaveGridEdits() {
    for (vb::DataGrid* grid : tdbgData)
        if (!grid->SaveRow()) return false;
    return true;
}

// Reads a slot's file again for its grid. Only adoLedgerly is reopened; adoSQL is brought up to
// date in RunMerge when its data has changed. When the reading fails the box keeps its name while
// connected_ becomes empty, so the next refresh or merge tries a full ConnectSlot.
void frmMergeDBs::RefreshGrid(int slot) {
    const QString path = txtFilename[slot]->Text();
    if (path != connected_[slot]) {
        ConnectSlot(slot, path);
        return;
    }
    QString file = path;
    try {
        Host->Check4NewListingFields(*adoLedgerly[slot], FilePart(file, QStringLiteral("D")),
                                     FilePart(file, QStringLiteral("F")));
    } catch (const vb::VbError& error) {
        vb::Err().Set(error);
        EmptySlot(slot);
        vb::MsgBox(QStringLiteral("'%1' could not be read again: %2.")
                       .arg(path, vb::FailureInWords(error)),
                   vb::vbOKOnly | vb::vbExclamation);
        return;
    }
    if (adoLedgerly[slot]->ConnectionString.isEmpty()) {
        EmptySlot(slot);
        return;
    }
    tdbgData[slot]->Refresh();
    Host->SetGridColumnWidths(*tdbgData[slot]);
}

void frmMergeDBs::cmdRefreshGrids_Click() {
    if (!SaveGridEdits()) return;
    for (int slot = 0; slot < Slots; ++slot)
        if (NamesFile(slot)) RefreshGrid(slot);
}

// Checks everything that can be checked before the first write and tells the user why a merge
// cannot start. The destination's existence comes first, because the comparison with the sources
// relies on it. True also means that each slot naming a file is connected to it, which RunMerge
// needs.
bool frmMergeDBs::ReadyToMerge() {
    const QString destination = txtFilename[Destination]->Text();
    if (!FileExists(destination)) {
        vb::MsgBox(
            QStringLiteral("The destination '%1' does not exist.  Nothing was merged.\r\n\r\n"
                           "To merge into a new, empty Ledgerly, choose its name with the "
                           "\"...\" button beside the destination box, which creates it.")
                .arg(destination),
            vb::vbOKOnly | vb::vbExclamation);
        return false;
    }
    // Files are compared, not texts, so a source written differently from the destination is still
    // caught.
    for (int source = 0; source < Destination; ++source)
        if (NamesFile(source) && SameFile(txtFilename[source]->Text(), destination)) {
            vb::MsgBox(QStringLiteral("'%1' is both %2 and the destination: a Ledgerly cannot be "
                                      "merged into itself.  Nothing was merged.")
                           .arg(destination, SlotName(source)),
                       vb::vbOKOnly | vb::vbExclamation);
            return false;
        }
    // Each file is merged as its box names it now.
    for (int slot = 0; slot < Slots; ++slot)
        if (NamesFile(slot) && connected_[slot] != txtFilename[slot]->Text() &&
            !ConnectSlot(slot, txtFilename[slot]->Text()))
            return false;
    return true;
}

void frmMergeDBs::cmdCopy_Click() {
    // Every grid's edit is in its file before the files are read.
    if (!SaveGridEdits() || !ReadyToMerge()) return;
    // Returns nothing, as it reports a stopped merge itself. The grids are refreshed afterwards in
    // either case, since records may have been copied before the stop.
    RunMerge();
    // The grids show what the files hold now; a file nothing changed is shown as it was read.
    for (int slot = 0; slot < Slots; ++slot)
        if (NamesFile(slot) && (connected_[slot] != txtFilename[slot]->Text() ||
                                adoLedgerly[slot]->recordset().ChangedSinceRead()))
            RefreshGrid(slot);
}

// Gathers the sources that have records, asks about fields the destination lacks, then merges
// under a progress bar and reports a stop. ReadyToMerge must have succeeded just before: the
// destination's connection is used here without a test.
void frmMergeDBs::RunMerge() {
    QList<merge::Source> sources;
    int records = 0;
    for (int source = 0; source < Destination; ++source) {
        if (!NamesFile(source)) continue;
        vb::Recordset& rows = adoSQL[source]->recordset();
        // An edit saved through the grid, or by another program, since it was read.
        if (rows.ChangedSinceRead()) rows.Requery();
        if (rows.RecordCount() == 0) continue;
        // Only a pointer to the rows is kept. The data control owns them, so the slot must stay
        // connected until the merge has ended.
        sources.append({SlotName(source), txtFilename[source]->Text(), &rows});
        records += rows.RecordCount();
    }
    if (sources.isEmpty()) return;
    vb::Database& destination = *adoSQL[Destination]->recordset().ActiveConnection();

    // One entry per source, in the order of sources, and empty when the destination has all of its
    // fields. Cancelling the question below leaves before any record is merged.
    const QStringList missing = merge::FieldsMissingInDestination(sources, destination);
    QStringList lacking;
    for (int i = 0; i < sources.size(); ++i)
        if (!missing[i].isEmpty())
            lacking << QStringLiteral("%1 ('%2'): %3")
                           .arg(sources[i].name, sources[i].path, missing[i]);
    if (!lacking.isEmpty() &&
        vb::MsgBox(QStringLiteral("The destination '%1' has no field of these names, so their "
                                  "values cannot be copied:\r\n\r\n%2\r\n\r\nMerge without them?")
                       .arg(txtFilename[Destination]->Text(), lacking.join(QStringLiteral("\r\n"))),
                   vb::vbOKCancel | vb::vbQuestion) != vb::vbOK)
        return;

    merge::Request request;
    request.sources = sources;
    request.destination = &destination;
    request.policy = optOverwrite[0]->Value()   ? merge::Policy::OverwriteAll
                     : optOverwrite[2]->Value() ? merge::Policy::AskFirst
                                                : merge::Policy::SkipAll;
    // Shared by the two callbacks below. progress notes each count it is given but moves the bar
    // only when the hold is due, so the bar can lag. If it was last drawn at 40 and record 57
    // raises a question, overwrite first moves it to 57.
    int done = 0;
    request.overwrite = [&](const QString& storedKey) {
        // The bar stands where the merge is while the question waits.
        pbMerge->setValue(done);
        // Lives until the answer has been turned into the return value, so it covers the whole
        // time the box is open.
        const NormalPointer pointer;
        return vb::MsgBox(storedKey +
                              QStringLiteral(" already exists in the destination database. "
                                             "Overwrite ") +
                              QStringLiteral("destination with source information?") +
                              QStringLiteral("\r\n") +
                              QStringLiteral("If you choose No, the source record will not be ") +
                              QStringLiteral("copied to the destination."),
                          vb::vbYesNo | vb::vbCritical, QStringLiteral("Overwrite?")) == vb::vbYes;
    };

    // Declared outside the block so that it outlives it. The block's end releases the input hold
    // and the hourglass before a message is shown.
    merge::Result result;
    {
        const Hourglass hourglass;
        pbMerge->setMin(0);
        // The bar covers all sources together: with 120 and 30 records it runs to 150.
        pbMerge->setMax(records);
        pbMerge->setValue(0);
        pbMerge->setVisible(true);
        // The windows stay painted and take no command until the merge ends.
        vb::InputHold hold;
        request.progress = [&](int recordsDone) {
            done = recordsDone;
            // Most calls can end here, which keeps a long merge from spending its time on
            // painting.
            if (!hold.Due()) return;
            pbMerge->setValue(done);
            hold.Pump();
        };
        result = merge::MergeRecords(request);
        pbMerge->setValue(records);
        pbMerge->setVisible(false);
    }
    // A merge that ran to its end shows no message; the refreshed grids show its result.
    if (!result.stopped) return;

    const QString destinationPath = txtFilename[Destination]->Text();
    QString where;
    // Three cases: a failure tied to no record, a record the destination would not store, and a
    // record that failed otherwise. The second reads, for example, "stopped at the record '12 OAK
    // ST' (record 5 of Source 1, ...), which could not be stored in ...".
    if (!result.atRecord)
        where = QStringLiteral("The merge stopped: the records could not be stored in '%1': %2.")
                    .arg(destinationPath, result.reason);
    else if (result.notStored)
        // The reason is the destination's: it follows the destination's name.
        where = QStringLiteral("The merge stopped at %1 (record %2 of %3, '%4'), which could not "
                               "be stored in '%5': %6.")
                    .arg(RecordWords(result))
                    .arg(result.record)
                    .arg(result.sourceName, result.sourcePath, destinationPath, result.reason);
    else
        where = QStringLiteral("The merge stopped at %1 (record %2 of %3, '%4'): %5.")
                    .arg(RecordWords(result))
                    .arg(result.record)
                    .arg(result.sourceName, result.sourcePath, result.reason);
    // The verb follows the count: 1 gives "1 record was copied", while 0 and 7 give "0 records
    // were" and "7 records were".
    QString message =
        where + QStringLiteral("\r\n\r\n%1 copied into '%2' before it; the rest was not merged.")
                    .arg(Records(result.copied) +
                             (result.copied == 1 ? QStringLiteral(" was") : QStringLiteral(" were")),
                         destinationPath);
    if (!result.advice.isEmpty()) message += QStringLiteral("\r\n\r\n") + result.advice;
    vb::MsgBoxDetails(message, result.details, vb::vbOKOnly | vb::vbExclamation);
}

void frmMergeDBs::cmdOK_Click() {
    Unload();
}

void frmMergeDBs::Form_QueryUnload(int& cancel, int unloadMode) {
    (void)unloadMode;
    // A grid's edit is saved before the window goes; one the database
    // refuses keeps the window open on it.
    for (vb::DataGrid* grid : tdbgData) {
        // The tests run from left to right, so the row and edit state are asked only of an open
        // recordset. An empty slot has nothing to save and does not hold up the closing.
        vb::Recordset& rows = grid->DataSource()->recordset();
        if (rows.IsOpen() && rows.CurrentIndex() >= 0 && rows.EditMode() != vb::adEditNone &&
            !grid->SaveRow()) {
            // A nonzero cancel keeps the window open. Grids earlier in the loop have already been
            // saved by then.
            cancel = 1;
            return;
        }
    }
}

void frmMergeDBs::Form_Unload(int& cancel) {
    (void)cancel;
    SaveFormPosition(*this);
    // The window position is saved even without a Host; the rest needs one.
    if (!Host) return;
    QString folder = Host->CurrDataDir();
    // When the destination is the Ledgerly the Host has open, its records may have changed here,
    // so the Host selects them again. The comparison is by file, so the box may spell the path
    // differently. This happens on closing whether or not a merge was run, as grid edits change
    // the file too.
    if (NamesFile(Destination) &&
        SameFile(txtFilename[Destination]->Text(), CkRSlash(folder) + Host->CurrLedgerly()))
        Host->ReselectRecords();
}
