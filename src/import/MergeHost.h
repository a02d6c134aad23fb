#pragma once
// What the merge window needs of the main window. The main window belongs to
// the workbench, which builds on this subsystem, so it hands these over
// through this interface when it opens the merge window.

#include <QString>

namespace vb {
class DataControl;
class DataGrid;
} // namespace vb

class MergeHost {
public:
    virtual ~MergeHost() = default;

    // Connects the control to the file and checks its listing table as every
    // Ledgerly is checked (an older file gets the listing fields it lacks);
    // the control then selects every field. A file that is no Ledgerly (no
    // key field) or could not be upgraded is left unconnected, its
    // connection string empty, the user told why; one that cannot be opened
    // raises.
    virtual void Check4NewListingFields(vb::DataControl& control, const QString& folder,
                                        const QString& fileName) = 0;
    // Copies the empty template to the path, replacing a file there.
    virtual void CopyNewData(const QString& path) = 0;
    // The widths of the ten listing columns.
    virtual void SetGridColumnWidths(vb::DataGrid& grid) = 0;
    // The open Ledgerly's folder and file name.
    virtual QString CurrDataDir() const = 0;
    virtual QString CurrLedgerly() const = 0;
    // The main window selects its records again and shows their marks and buttons.
    virtual void ReselectRecords() = 0;
};
