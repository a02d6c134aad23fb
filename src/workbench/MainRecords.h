#pragma once
// The record operations of the main window that other windows call.

#include <QString>

namespace vb {
class DataControl;
class DataGrid;
} // namespace vb

// The 18 fields every selection of the main window's data controls reads.
extern const QString MainSelectList;

// The criterion that finds a key through Find; its quotes and stars are
// doubled so that it stays one literal.
QString KeyCriterion(const QString& key);
// Points a data control at the current Ledgerly's listing table: the fields
// of the rows the clause selects ("" for every row).
void SelectListings(vb::DataControl& control, const QString& fields, const QString& clause);

// Sets the widths of the ten listing columns: 355, 2295 and eight times 975 twips.
void SetGridColumnWidths(vb::DataGrid& grid);
// Re-queries both data controls of the main window and stands on CurrentKey.
void RefreshMainData();
// Stands on CurrentKey and sets which record and audit buttons are enabled.
void SetRecordButtons();
