#pragma once
// The flex grid: a read-only table of text cells with a row count and a
// column count, cells addressed from 0 by TextMatrix. Row 0 is the fixed
// row, shown grey as the column header that stays while the rows scroll.
//
// The cells live in a compact grid of texts (TextGrid) that the view reads
// on demand, so a grid of 200,000 rows costs the text it holds. A reader
// fills the grid in bulk through Cells() and then calls CellsChanged(),
// also after it raised an error part-way, so that the view shows what it
// wrote; the members below keep the view in step themselves.

#include "Control.h"
#include "TextGrid.h"

#include <QTableView>

namespace vb {

class TextGridModel;

class FlexGrid : public QTableView, public Control {
    Q_OBJECT
public:
    FlexGrid(QWidget* parent, const QString& name);
    ~FlexGrid() override;

    QString TypeName() const override { return QStringLiteral("MSFLEXGRID"); }
    QWidget* Widget() override { return this; }

    // Counts below 0 raise 380; rows and columns taken away lose their cells.
    int Rows() const { return cells_.Rows(); }
    void setRows(int rows);
    int Cols() const { return cells_.Cols(); }
    void setCols(int cols);

    // A cell outside the grid raises 381.
    QString TextMatrix(int row, int col) const { return cells_.Text(row, col); }
    void setTextMatrix(int row, int col, const QString& text);

    // A row added at the end, its cells from column 0 on taking the item's
    // texts separated by tabs (texts beyond the last column are dropped).
    void AddItem(const QString& item = {});
    // A column added at the end.
    void AddCol();
    // Every cell emptied; the counts stay.
    void Clear();

    // The number the program keeps with a row (0 until set; 381 outside).
    long RowData(int row) const { return cells_.RowData(row); }
    void setRowData(int row, long value) { cells_.SetRowData(row, value); }

    // The cells, for filling in bulk; CellsChanged() then shows them.
    TextGrid& Cells() { return cells_; }
    void CellsChanged();

    TextGridModel* model() const { return model_; }

private:
    void FitColumns();

    TextGrid cells_;
    TextGridModel* model_;
};

} // namespace vb
