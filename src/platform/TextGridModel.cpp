/*
 * Presents a grid to a Qt view with its first row as the horizontal header. Texts are read live
 * from the grid, but the counts the view sees are cached in rows_ and cols_. After the grid
 * changes, FollowCounts must be called for its size, CellChanged for a text, or Reset for
 * everything; the grid has to outlive the model.
 */
#include "TextGridModel.h"

#include "TextGrid.h"

#include <algorithm>

namespace vb {

TextGridModel::TextGridModel(const TextGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), rows_(RowsShown()), cols_(grid.Cols()) {}

int TextGridModel::RowsShown() const {
    // A grid of 0 rows would give -1; a grid of 1 row is a header alone and also gives 0.
    return std::max(grid_.Rows() - 1, 0);
}

QString TextGridModel::Cell(int row, int col) const {
    // Checked against the grid's present counts, not the cached ones: a view may still ask for a
    // row the grid has lost, and Text would raise 381.
    if (row < 0 || row >= grid_.Rows() || col < 0 || col >= grid_.Cols()) return {};
    return grid_.Text(row, col);
}

void TextGridModel::FollowCounts() {
    const int rows = RowsShown();
    if (rows > rows_) {
        // Both ends are inclusive: growing from 3 rows to 5 announces 3 to 4. Qt needs rows_ to
        // change between begin and end.
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    const int cols = grid_.Cols();
    if (cols > cols_) {
        beginInsertColumns({}, cols_, cols - 1);
        cols_ = cols;
        endInsertColumns();
    } else if (cols < cols_) {
        beginRemoveColumns({}, cols, cols_ - 1);
        cols_ = cols;
        endRemoveColumns();
    }
    // The fixed row comes and goes with the first row.
    if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

void TextGridModel::CellChanged(int row, int col) {
    if (col < 0 || col >= cols_) return;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else if (row > 0 && row <= rows_)
        emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::DisplayRole});
}

void TextGridModel::Reset() {
    beginResetModel();
    rows_ = RowsShown();
    cols_ = grid_.Cols();
    endResetModel();
}

int TextGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return Cell(index.row() + 1, index.column());
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Empty text rather than no value, so the rows carry no numbers.
    if (orientation == Qt::Vertical) return QString();
    return Cell(0, section);
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace vb
