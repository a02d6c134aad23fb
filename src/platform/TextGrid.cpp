#include "TextGrid.h"

#include "HugePages.h"
#include "VbError.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace vb {

namespace {

// A growable array of plain values that never initialises what it adds and
// grows by half its size, so that a large grid wastes little room; realloc
// lets the C library move large blocks without copying them.
template <typename T> class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer&) = delete;
    PodBuffer& operator=(const PodBuffer&) = delete;
    ~PodBuffer() { std::free(data_); }

    qsizetype size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](qsizetype i) { return data_[i]; }
    const T& operator[](qsizetype i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    // Room for `count` more values at the end, not yet part of the array.
    T* Extend(qsizetype count) {
        if (size_ + count > capacity_)
            Reallocate(std::max(size_ + count, capacity_ + capacity_ / 2 + 16));
        return data_ + size_;
    }
    void Commit(qsizetype count) { size_ += count; }
    void push_back(const T& value) {
        *Extend(1) = value;
        ++size_;
    }
    void Truncate(qsizetype size) {
        size_ = size;
        // A grid cut down to a small part of what it held gives the room back.
        if (capacity_ > 4096 && size_ < capacity_ / 4) Reallocate(size_ + size_ / 2);
    }
    // Room for `capacity` values in all, made now.
    void Reserve(qsizetype capacity) {
        if (capacity > capacity_) Reallocate(capacity);
    }
    void Release() {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }
    qsizetype Bytes() const { return capacity_ * static_cast<qsizetype>(sizeof(T)); }

private:
    void Reallocate(qsizetype capacity) {
        if (capacity == 0) {
            Release();
            return;
        }
        const size_t bytes = static_cast<size_t>(capacity) * sizeof(T);
        void* grown = nullptr;
        if (bytes >= LargeBuffer) {
            // Large: a new block on huge pages, the values copied over.
            grown = AllocateOnHugePages(bytes);
            if (grown && data_)
                std::memcpy(grown, data_,
                            static_cast<size_t>(std::min(size_, capacity)) * sizeof(T));
            if (grown) std::free(data_);
        } else {
            grown = std::realloc(data_, bytes);
        }
        if (!grown) throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

// A cell's text is kept one byte a character when every character fits in
// one (Latin-1, which most listing text is), else as UTF-16.
constexpr std::uint32_t WideFlag = 0x80000000u;

struct Cell {
    std::uint32_t col; // the column, with WideFlag when the text is UTF-16
    std::uint32_t end; // where the text ends, in bytes from the row's first
};

struct Row {
    qsizetype firstByte;
    qsizetype firstCell;
    int row;
};

quint64 Key(int row, int col) {
    return (static_cast<quint64>(static_cast<std::uint32_t>(row)) << 32) |
           static_cast<std::uint32_t>(col);
}
int RowOf(quint64 key) {
    return static_cast<int>(key >> 32);
}
int ColOf(quint64 key) {
    return static_cast<int>(key & 0xffffffffu);
}

[[noreturn]] void RaiseOutside() {
    Raise(ErrNo::InvalidPropertyArrayIndex, QStringLiteral("Subscript out of range"));
}

} // namespace

// The rows that hold cells are kept in the buffers in row order, one after
// another: a row's cells in the order of their columns, their texts in
// `bytes`. A row without cells takes no room. `beside` holds the cells
// written out of that order and is read first.
struct TextGrid::Store {
    int rowCount = 0;
    int colCount = 0;
    PodBuffer<Row> rows;
    PodBuffer<Cell> cells;
    PodBuffer<char> bytes;
    QHash<quint64, QString> beside;
    // Each row's number, for the rows up to the last one given one.
    PodBuffer<long> rowData;

    qsizetype CellsEnd(qsizetype entry) const {
        return entry + 1 < rows.size() ? rows[entry + 1].firstCell : cells.size();
    }

    // The entry of a row, or -1. Rows are kept in order and each at most
    // once, so row r is entry r of a grid filled from the top, or before it.
    qsizetype FindRow(int row) const {
        const qsizetype below = std::min<qsizetype>(row + 1, rows.size());
        if (below > 0 && rows[below - 1].row == row) return below - 1;
        const Row* found = std::lower_bound(rows.data(), rows.data() + below, row,
                                            [](const Row& kept, int r) { return kept.row < r; });
        return found != rows.data() + below && found->row == row ? found - rows.data() : -1;
    }

    // The cell of a column in a kept row, or null.
    const Cell* Find(qsizetype entry, int col) const {
        if (entry < 0) return nullptr;
        const Cell* first = cells.data() + rows[entry].firstCell;
        const Cell* last = cells.data() + CellsEnd(entry);
        const Cell* found = std::lower_bound(
            first, last, static_cast<std::uint32_t>(col),
            [](const Cell& cell, std::uint32_t c) { return (cell.col & ~WideFlag) < c; });
        return found != last && (found->col & ~WideFlag) == static_cast<std::uint32_t>(col)
                   ? found
                   : nullptr;
    }

    QString Decode(qsizetype entry, const Cell* cell) const {
        const std::uint32_t start = cell == cells.data() + rows[entry].firstCell ? 0 : cell[-1].end;
        const char* text = bytes.data() + rows[entry].firstByte + start;
        const qsizetype length = cell->end - start;
        if (!(cell->col & WideFlag)) return QString::fromLatin1(text, length);
        QString wide(length / 2, Qt::Uninitialized);
        std::memcpy(wide.data(), text, static_cast<size_t>(length));
        return wide;
    }

    bool LastRowKept() const { return !rows.empty() && rows.back().row == rowCount - 1; }

    // Whether a write to the cell can go into the buffers: the cell is in
    // the last row and no cell after it in that row is kept.
    bool CanAppend(int row, int col) const {
        if (row != rowCount - 1) return false;
        if (!LastRowKept() || cells.size() == rows.back().firstCell) return true;
        return (cells.back().col & ~WideFlag) <= static_cast<std::uint32_t>(col);
    }

    // Readies the last row for a text of `length` characters in the column:
    // the text written there before goes (the same column written again
    // replaces it). Answers false when nothing is to be kept: an empty cell is
    // no cell.
    bool StartCell(int col, qsizetype length) {
        if (!beside.isEmpty()) beside.remove(Key(rowCount - 1, col));
        if (!LastRowKept()) {
            if (length == 0) return false; // the row holds nothing
            rows.push_back({bytes.size(), cells.size(), rowCount - 1});
        }
        const Row& row = rows.back();
        if (cells.size() > row.firstCell &&
            (cells.back().col & ~WideFlag) == static_cast<std::uint32_t>(col)) {
            cells.Truncate(cells.size() - 1);
            const std::uint32_t start = cells.size() > row.firstCell ? cells.back().end : 0;
            bytes.Truncate(row.firstByte + start);
        }
        if (length == 0) return false;
        if (bytes.size() - row.firstByte + 2 * length > std::numeric_limits<std::uint32_t>::max())
            Raise(ErrNo::Overflow);
        return true;
    }

    void EndCell(int col, std::uint32_t flag) {
        cells.push_back({static_cast<std::uint32_t>(col) | flag,
                         static_cast<std::uint32_t>(bytes.size() - rows.back().firstByte)});
    }

    void Append(int col, QStringView text) {
        const qsizetype length = text.size();
        if (!StartCell(col, length)) return;
        char* narrow = bytes.Extend(length);
        const char16_t* source = text.utf16();
        char16_t high = 0;
        for (qsizetype i = 0; i < length; ++i) {
            high = static_cast<char16_t>(high | source[i]);
            narrow[i] = static_cast<char>(source[i]);
        }
        std::uint32_t flag = 0;
        if (high > 0xff) {
            std::memcpy(bytes.Extend(2 * length), source, static_cast<size_t>(2 * length));
            flag = WideFlag;
            bytes.Commit(2 * length);
        } else {
            bytes.Commit(length);
        }
        EndCell(col, flag);
    }

    void Append(int col, QLatin1StringView text) {
        const qsizetype length = text.size();
        if (!StartCell(col, length)) return;
        std::memcpy(bytes.Extend(length), text.data(), static_cast<size_t>(length));
        bytes.Commit(length);
        EndCell(col, 0);
    }

    // Drops the kept rows from `row` on.
    void TruncateRows(int row) {
        const Row* found = std::lower_bound(rows.data(), rows.data() + rows.size(), row,
                                            [](const Row& kept, int r) { return kept.row < r; });
        const qsizetype entry = found - rows.data();
        if (entry == rows.size()) return;
        cells.Truncate(rows[entry].firstCell);
        bytes.Truncate(rows[entry].firstByte);
        rows.Truncate(entry);
    }

    // Drops the kept cells of columns from `col` on: in each row they are
    // the last cells, so the rows close up in one pass.
    void TruncateCols(int col) {
        qsizetype rowTo = 0;
        qsizetype cellTo = 0;
        qsizetype byteTo = 0;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const Row from = rows[r];
            const qsizetype endCell = CellsEnd(r);
            qsizetype kept = from.firstCell;
            while (kept < endCell &&
                   (cells[kept].col & ~WideFlag) < static_cast<std::uint32_t>(col))
                ++kept;
            if (kept == from.firstCell) continue; // nothing left in the row
            const qsizetype keptBytes = cells[kept - 1].end;
            std::memmove(cells.data() + cellTo, cells.data() + from.firstCell,
                         static_cast<size_t>(kept - from.firstCell) * sizeof(Cell));
            std::memmove(bytes.data() + byteTo, bytes.data() + from.firstByte,
                         static_cast<size_t>(keptBytes));
            rows[rowTo++] = {byteTo, cellTo, from.row};
            cellTo += kept - from.firstCell;
            byteTo += keptBytes;
        }
        rows.Truncate(rowTo);
        cells.Truncate(cellTo);
        bytes.Truncate(byteTo);
    }

    void DropBeside(int fromRow, int fromCol) {
        for (auto it = beside.begin(); it != beside.end();) {
            if (RowOf(it.key()) >= fromRow || ColOf(it.key()) >= fromCol)
                it = beside.erase(it);
            else
                ++it;
        }
    }
};

TextGrid::TextGrid() : store_(std::make_unique<Store>()) {}
TextGrid::~TextGrid() = default;

int TextGrid::Rows() const {
    return store_->rowCount;
}

int TextGrid::Cols() const {
    return store_->colCount;
}

void TextGrid::SetRows(int rows) {
    if (rows < 0) Raise(ErrNo::InvalidPropertyValue);
    Store& s = *store_;
    if (rows < s.rowCount) {
        s.TruncateRows(rows);
        if (!s.beside.isEmpty()) s.DropBeside(rows, s.colCount);
        if (s.rowData.size() > rows) s.rowData.Truncate(rows);
    }
    s.rowCount = rows;
}

void TextGrid::SetCols(int cols) {
    if (cols < 0) Raise(ErrNo::InvalidPropertyValue);
    Store& s = *store_;
    if (cols < s.colCount) {
        s.TruncateCols(cols);
        if (!s.beside.isEmpty()) s.DropBeside(s.rowCount, cols);
    }
    s.colCount = cols;
}

void TextGrid::AddRow() {
    if (store_->rowCount == std::numeric_limits<int>::max()) Raise(ErrNo::Overflow);
    ++store_->rowCount;
}

void TextGrid::AddCol() {
    if (store_->colCount == std::numeric_limits<int>::max()) Raise(ErrNo::Overflow);
    ++store_->colCount;
}

void TextGrid::ClearCells() {
    Store& s = *store_;
    s.rows.Release();
    s.cells.Release();
    s.bytes.Release();
    s.beside = {};
}

QString TextGrid::Text(int row, int col) const {
    const Store& s = *store_;
    if (row < 0 || row >= s.rowCount || col < 0 || col >= s.colCount) RaiseOutside();
    if (!s.beside.isEmpty())
        if (auto it = s.beside.constFind(Key(row, col)); it != s.beside.constEnd()) return *it;
    const qsizetype entry = s.FindRow(row);
    const Cell* cell = s.Find(entry, col);
    return cell ? s.Decode(entry, cell) : QString();
}

void TextGrid::SetText(int row, int col, QStringView text) {
    Store& s = *store_;
    if (row < 0 || row >= s.rowCount || col < 0 || col >= s.colCount) RaiseOutside();
    if (s.CanAppend(row, col)) {
        s.Append(col, text);
    } else if (text.isEmpty() && !s.Find(s.FindRow(row), col)) {
        s.beside.remove(Key(row, col));
    } else {
        s.beside.insert(Key(row, col), text.toString());
    }
}

void TextGrid::AppendToLastRow(int col, QStringView text) {
    SetText(store_->rowCount - 1, col, text);
}

void TextGrid::AppendToLastRow(int col, QLatin1StringView text) {
    Store& s = *store_;
    const int row = s.rowCount - 1;
    if (row < 0 || col < 0 || col >= s.colCount) RaiseOutside();
    if (s.CanAppend(row, col))
        s.Append(col, text);
    else
        SetText(row, col, QString(text));
}

long TextGrid::RowData(int row) const {
    const Store& s = *store_;
    if (row < 0 || row >= s.rowCount) RaiseOutside();
    return row < s.rowData.size() ? s.rowData[row] : 0;
}

void TextGrid::SetRowData(int row, long value) {
    Store& s = *store_;
    if (row < 0 || row >= s.rowCount) RaiseOutside();
    if (row >= s.rowData.size()) {
        if (value == 0) return;
        const qsizetype added = row + 1 - s.rowData.size();
        std::fill_n(s.rowData.Extend(added), added, 0L);
        s.rowData.Commit(added);
    }
    s.rowData[row] = value;
}

void TextGrid::Reserve(int rows, qsizetype cells, qsizetype textBytes) {
    Store& s = *store_;
    s.rows.Reserve(rows);
    s.rowData.Reserve(rows);
    s.cells.Reserve(cells);
    s.bytes.Reserve(textBytes);
}

qsizetype TextGrid::MemoryBytes() const {
    const Store& s = *store_;
    qsizetype total = static_cast<qsizetype>(sizeof(Store)) + s.rows.Bytes() + s.cells.Bytes() +
                      s.bytes.Bytes() + s.rowData.Bytes();
    // The hash keeps a key and a string header per slot, and an offset byte;
    // each string its characters behind a header of its own.
    total += s.beside.capacity() * static_cast<qsizetype>(1 + sizeof(quint64) + sizeof(QString));
    for (const QString& text : s.beside)
        if (!text.isNull())
            total += text.capacity() * static_cast<qsizetype>(sizeof(QChar)) + 2 * sizeof(void*);
    return total;
}

} // namespace vb
