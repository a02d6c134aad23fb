#pragma once
// A table model over a grid of text cells, for the source grid's view. Row 0
// of the grid is the fixed row: it shows as the column header, which stays
// in place while the rows scroll, so the model's row r is the grid's row
// r + 1. Cells are read from the grid when the view asks for them; nothing
// is copied ahead.
//
// The model keeps the counts it last announced, so a grid changed behind its
// back (filled in bulk) reads as before, with cells the grid no longer has
// reading empty, until Reset.

#include <QAbstractTableModel>

namespace vb {

class TextGrid;

class TextGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TextGridModel(const TextGrid& grid, QObject* parent = nullptr);

    // Announces rows and columns added or taken away at the ends.
    void FollowCounts();
    // Announces a changed cell (row 0: the header).
    void CellChanged(int row, int col);
    // Reads everything afresh.
    void Reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int RowsShown() const;
    QString Cell(int row, int col) const;

    const TextGrid& grid_;
    int rows_ = 0;
    int cols_ = 0;
};

} // namespace vb
