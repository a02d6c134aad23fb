#pragma once
// The store behind the load log: per load the plan its rows share, and per
// row only its cells as read (UTF-8, one after another in one buffer) and
// whether it was written. A line is made from these when it is asked for.

#include "ListingWriter.h"
#include "LoadPlan.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

namespace listing {

struct LoadLog::Impl {
    struct Block {
        std::shared_ptr<const LoadPlan> plan;
        qsizetype firstLine = 0; // the block's first line in the whole log
        int firstRow = 1;        // the grid row of the block's first row
        QByteArray cells;        // each cell: its length in bytes (7 bits a byte), then its bytes
        std::vector<qsizetype> rowStarts;
        std::vector<bool> written;
        qsizetype Rows() const { return static_cast<qsizetype>(rowStarts.size()); }
    };

    // A new block for one load; its rows are numbered from 1.
    void StartBlock(std::shared_ptr<const LoadPlan> plan);
    // The next row of the current block: its cells as read, one per entry.
    void AddRow(const QStringList& cells, bool written);
    // Every row of the current block becomes "Record NOT Written" (the load was rolled back).
    void MarkBlockNotWritten();
    // The load is over: a Clear from now on empties the whole log.
    void FinishBlock() { loading = false; }
    // Every line goes. A load still running (the log may be cleared while it
    // pumps events) goes on in a new block from its next row.
    void Clear();

    qsizetype LineCount() const { return lineCount; }
    QString Line(qsizetype index) const;
    qsizetype MemoryBytes() const;

private:
    QStringList CellsOf(const Block& block, qsizetype row) const;

    std::vector<Block> blocks;
    qsizetype lineCount = 0;
    bool loading = false;

    // The row whose lines were made last: a list shows a row's lines together.
    mutable const Block* cachedBlock = nullptr;
    mutable qsizetype cachedRow = -1;
    mutable QStringList cachedCells;
    mutable QStringList cachedValues;
};

} // namespace listing
