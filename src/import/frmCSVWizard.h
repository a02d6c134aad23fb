#pragma once
// The import wizard ("CSV Load Wizard"): turns a listing file into the
// listings of a new Ledgerly. It holds the source grid the readers fill, the
// thirteen destination fields a source field can feed, the mapping list the
// user builds or loads from a .map file, and the load's log and progress bar.
//
// The start-up open step sets the public variables, then shows the wizard
// modally (the user maps and presses "Load DB") or runs the same steps itself
// with the wizard hidden. The reading, mapping and writing are done by the
// window-free code of this folder; the window shows and steps them.

#include "FieldMapping.h"
#include "ListingWriter.h"
#include "ReadProgress.h"

#include "platform/Form.h"
#include "platform/VbError.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vb {
class CheckBox;
class CommandButton;
class CommonDialog;
class FlexGrid;
class LineListBox;
class ListBox;
class ProgressBar;
class Replacement;
} // namespace vb

namespace listing {
class DelimitedReader;
class SourceCursor;
} // namespace listing

class frmCSVWizard : public vb::Form {
    Q_OBJECT
public:
    frmCSVWizard();
    ~frmCSVWizard() override;

    // Set before the wizard does any work.
    QString SourceFile;               // the listing file (Windows form)
    QDate SourceFileDate;             // its last-write date, for the Days On Market date
    QString DestinationLedgerly;      // the Ledgerly the listings are imported into
    // The new Ledgerly made from the template beside DestinationLedgerly,
    // which takes its place when the first load has committed; until then
    // the old file stays as it was. None: loads go into DestinationLedgerly.
    std::shared_ptr<vb::Replacement> NewLedgerly;
    bool ShowDetailedMapping = false; // the opening screen's "Create Map": show the wizard
    QString MapFile;                  // the mapping file to load; "" asks for one
    QString DataFolder;               // the open Ledgerly's folder: where the map dialog starts

    vb::ListBox* lbSourceFields;
    vb::CommandButton* btnAddMapping;
    vb::ListBox* lbDestFields;
    vb::CommandButton* btnRemoveMapItem;
    vb::ListBox* lbMappings;
    vb::CommandButton* btnLoadMappings;
    vb::CommandButton* btnSaveMappings;
    vb::CommandButton* btnReset;
    vb::CommandButton* btnLoadDB;
    vb::CommandButton* btnCancel;
    vb::ProgressBar* pbLoadStatus;
    vb::FlexGrid* DataGridView1;         // the source grid
    vb::CommandButton* btnShowAdvanced1; // "V": the advanced view
    vb::CommandButton* btnShowAdvanced2; // "^": the simple view
    vb::CheckBox* cbHeaderRow;           // "Header Row", ticked at start
    vb::LineListBox* ListBox1;           // the load log
    vb::CommandButton* btnClear;
    vb::ListBox* lbScratch;    // hidden: the element names of an XML source
    vb::CommonDialog* dlgMaps; // "Load Map", for opening and for saving

    listing::MasterFields MasterFieldArray;

    // The source grid emptied to one row and one column.
    void InitDataGrid();
    // The record matrix emptied and its counters set to 1 (nothing reads it).
    void ClearMasterMatrix();
    void InitMasterFieldArray();
    // The destination list: the display names of the destination field table.
    void LoadDestFields();
    // The source list: one entry per grid column, "Field" and the column
    // number with one leading blank for an empty header cell.
    void LoadSourceFields();
    bool IsMapped(const QString& text) const;
    // The mapping lines into the destination field table; without any line a
    // message asks for a mapping.
    void LoadMasterFieldArrayMap();
    // Reads a mapping file into the mapping list. A file that cannot be read,
    // or holds no mapping line, leaves the list as it was and raises an
    // error naming the file.
    void LoadMap(const QString& path);
    void SaveMap(const QString& path);
    // Loads MapFile, asking for it first when it is empty.
    void LoadMapFile();
    // Writes the grid's rows into DestinationLedgerly and shows the summary.
    void LoadDB();

    // Fill the source grid from a delimited file or an XML file (Windows-form
    // paths); a file that cannot be read or is refused raises the platform's
    // error naming the file (and the line).
    void ParseCSV(const QString& path);
    void ParseXML(const QString& path);
    // The reader the source's extension calls for (XML in any case: ParseXML;
    // anything else: ParseCSV), under the hourglass. A source that could not
    // be read whole is remembered: LoadDB then writes nothing.
    void ReadSource();

    // The highest selected entry of a list, -1 when none.
    static int GetSelectedIndex(const vb::ListBox& list);
    void AddMapItem(const QString& source, const QString& destination);
    static QString KeepDigits(const QString& text);

    // Why the source was not read whole, and that nothing was imported.
    void ShowSourceNotRead() const;
    // The box for a failure the wizard or its readers met: their descriptions
    // already name the file and say why in words; the number goes behind the
    // details. `outcome` follows in a paragraph of its own.
    static void ShowFailure(const vb::VbError& error, const QString& outcome = {});

    // How the last load ended: true when the destination failed and nothing
    // was stored (also when the source could not be read whole).
    bool LastLoadStopped() const { return lastLoadStopped_; }
    // Whether a load is running (the map buttons, "Load DB" and the close box rest then).
    bool Loading() const { return loading_; }
    // Whether the advanced view ("^" showing) is on.
    bool AdvancedView() const;

    // The delimiter of the delimited file read last.
    QString Delimiter() const;
    // Whether the line CountFields looked at last holds a double quote.
    bool QuoteFlag() const { return quoteFlag_; }

    // The reader's steps, as ParseCSV takes them: on the file opened last (by
    // ParseCSV or OpenSource) and the window's source grid.
    void OpenSource(const QString& path);
    QString ReadLine();
    void DetectDelimiter(const QString& line);
    QString CleanLine(const QString& line);
    int CountFields(const QString& line);
    void ParseLineToGrid(const QString& line, bool header);
    // Adds the XML file's element names to lbScratch.
    void CollectXMLFieldNames(const QString& path);

protected:
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void PlaceControls();
    void ConnectEvents();
    void btnAddMapping_Click();
    void btnRemoveMapItem_Click();
    void btnReset_Click();
    void btnLoadMappings_Click();
    void btnSaveMappings_Click();
    void btnLoadDB_Click();
    void btnShowAdvanced1_Click();
    void btnShowAdvanced2_Click();
    // Moves the window up when its bottom lies below the screen's.
    void KeepOnScreen();
    void btnClear_Click();
    void btnCancel_Click();
    // Runs a button's work unless a load is running; a failure it raises
    // (a map file that cannot be read or written) is shown by name and reason.
    void RunIdle(const std::function<void()>& work);

    void ShowSummary(const listing::LoadSummary& summary);

    // Names added to lbScratch that it does not hold yet.
    void AddScratchNames(const QStringList& names);

    std::unique_ptr<listing::DelimitedReader> reader_;
    std::unique_ptr<listing::SourceCursor> openFile_;
    std::optional<vb::VbError> sourceError_; // why the source was not read whole
    listing::ReadProgress readProgress_;     // while ReadSource reads the source
    bool quoteFlag_ = false;
    bool loading_ = false;
    bool lastLoadStopped_ = false;
    int masterMatrixRow_ = 1;
    int masterMatrixCol_ = 1;
};
