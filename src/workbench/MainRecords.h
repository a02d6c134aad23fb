#pragma once
// The record operations of the main window that other windows call.

#include <QString>

namespace vb {
class DataGrid;
}

// The 18 fields every selection of the main window's data controls reads.
extern const QString MainSelectList;

// Sets the widths of the ten listing columns: 355, 2295 and eight times 975 twips.
void SetGridColumnWidths(vb::DataGrid& grid);
// Re-queries both data controls of the main window and stands on CurrentKey.
void RefreshMainData();
// Stands on CurrentKey and sets which record and audit buttons are enabled.
void SetRecordButtons();
