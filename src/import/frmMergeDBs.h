#pragma once
// The merge window ("Merge Ledgerly(s)"): the listing records of one or two
// source Ledgerly files copied into a destination Ledgerly by key, a key the
// destination already has being overwritten, skipped or asked about.
//
// Three slots (0 "Source 1", 1 "Source 2", 2 "Destination"), each a file box,
// its "..." button, an editable grid of the file's records and two hidden
// data controls on the file: adoLedgerly, which the grid shows, and adoSQL,
// which the merge reads (sources) or writes through (destination). The
// merge itself is MergeRecords; the window chooses and connects the files,
// asks, shows the progress and reads the grids again.
//
// The main window opens it modally through the File menu's handler, with
// Host set, and unloads it by name once it has closed.

#include "platform/CommonDialog.h"
#include "platform/Form.h"

#include <array>
#include <QString>

class MergeHost;

namespace vb {
class CommandButton;
class DataControl;
class DataGrid;
class Frame;
class Label;
class OptionButton;
class ProgressBar;
class TextBox;
} // namespace vb

class frmMergeDBs : public vb::Form {
    Q_OBJECT
public:
    static constexpr int Slots = 3;
    static constexpr int Destination = 2;

    frmMergeDBs();

    // Set by the main window before the window is shown.
    MergeHost* Host = nullptr;

    std::array<vb::Label*, Slots> lblSlot;
    std::array<vb::TextBox*, Slots> txtFilename;
    std::array<vb::CommandButton*, Slots> cmdFileDialog;
    std::array<vb::DataGrid*, Slots> tdbgData;
    std::array<vb::DataControl*, Slots> adoLedgerly;
    std::array<vb::DataControl*, Slots> adoSQL;
    // "Copy" beside each source: 0 "Selected", 1 "All". Nothing reads them: every record is merged.
    std::array<vb::Frame*, 2> fraCopy;
    std::array<vb::OptionButton*, 2> optSource1;
    std::array<vb::OptionButton*, 2> optSource2;
    // "If Comp/Listing exists already?": 0 "Overwrite all", 1 "Skip all", 2 "Ask first".
    vb::Frame* fraExists;
    std::array<vb::OptionButton*, 3> optOverwrite;
    vb::Label* lblRequired;
    vb::CommandButton* cmdRefreshGrids;
    vb::ProgressBar* pbMerge;   // shown while merging
    vb::CommandButton* cmdCopy; // "&Merge"
    vb::CommandButton* cmdOK;
    vb::CommonDialog cdgChooseFile;

    // "&Merge" is enabled when the destination box and a source box name a file.
    void UpdateMergeButton();

    void txtFilename_GotFocus(int slot);
    void txtFilename_Change(int slot);
    void cmdFileDialog_Click(int slot);
    void cmdRefreshGrids_Click();
    void cmdCopy_Click();
    void cmdOK_Click();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;

private:
    // Connects both data controls of the slot to the file and shows it in
    // the grid; a file that cannot be used is named with the reason, the
    // slot is left unconnected and the box gets its remembered name back.
    bool ConnectSlot(int slot, const QString& path);
    // Leaves the slot unconnected with an empty grid.
    void EmptySlot(int slot);
    // Reads the slot's grid again from its file.
    void RefreshGrid(int slot);
    // Puts the remembered name back into the box (its Change follows it).
    void RestoreRemembered(int slot);
    // Saves every grid's pending edit; false when one was refused (the user was told).
    bool SaveGridEdits();
    // The slot's box names an existing file.
    bool NamesFile(int slot) const;
    // Checks before a merge; false when it must not run (the user was told why).
    bool ReadyToMerge();
    // The merge over the connected slots, with the progress bar up; tells how it ended.
    void RunMerge();

    std::array<QString, Slots> remembered_; // each box's text when it was last entered
    std::array<QString, Slots> connected_;  // the file each slot's data controls are on ("" none)
    bool restoring_ = false;                // a box's text being put back
};
