#pragma once
// The cells of a grid of texts (the source grid of the listing import): a
// row count, a column count and a text in each cell, addressed from 0.
//
// The cells are kept compactly: a row holds only the cells written into it,
// one after another in one buffer, so memory grows with the text a file
// holds, not with rows times columns (200,000 rows of 24 columns is normal).
// A cell never written reads "". Writing a cell of the last row at or after
// the last cell written in it is the fast path the readers use; any other
// write is kept beside the buffer.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <memory>

namespace vb {

class TextGrid {
public:
    TextGrid();
    ~TextGrid();
    TextGrid(const TextGrid&) = delete;
    TextGrid& operator=(const TextGrid&) = delete;

    int Rows() const;
    int Cols() const;
    // Rows or columns added are empty; those taken away lose their cells.
    // A count below 0 raises 380.
    void SetRows(int rows);
    void SetCols(int cols);
    // One row or column more, at the end.
    void AddRow();
    void AddCol();
    // Every cell emptied; the counts stay.
    void ClearCells();

    // "" for a cell never written. Outside the grid: 381.
    QString Text(int row, int col) const;
    void SetText(int row, int col, QStringView text);
    // The same write for a reader filling the last row from left to right,
    // also straight from Latin-1 bytes.
    void AppendToLastRow(int col, QStringView text);
    void AppendToLastRow(int col, QLatin1StringView text);

    // A number kept with each row for the program's own use (a reader keeps
    // the line of the file a row came from); 0 until set. It stays while the
    // row does, also when the cells are cleared. Outside the grid: 381.
    long RowData(int row) const;
    void SetRowData(int row, long value);

    // Room made at once for a grid about to be filled (rows that hold cells,
    // cells that hold text, and the bytes of their texts), so that a large
    // grid is not moved as it grows. The counts stay as they are.
    void Reserve(int rows, qsizetype cells, qsizetype textBytes);

    // The bytes the cells take, for measuring.
    qsizetype MemoryBytes() const;

private:
    struct Store;
    std::unique_ptr<Store> store_;
};

} // namespace vb
