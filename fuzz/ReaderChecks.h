#pragma once
// What every fuzz target of the readers holds a reader to, whatever the bytes:
// an error is one of the reader's refusals and says where the file is wrong,
// a grid that was read keeps its own shape, and two readings that must agree
// do. Anything else stops the run with the reason, and libFuzzer keeps the
// input.

#include "platform/TextGrid.h"
#include "platform/VbError.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace fuzzcheck {

[[noreturn]] inline void Fail(const QString& what) {
    std::fprintf(stderr, "\n*** %s\n", qPrintable(what));
    std::abort();
}

} // namespace fuzzcheck

// Fails with the message, which is only built when the condition does not hold.
#define REQUIRE(condition, message)                                                                \
    do {                                                                                           \
        if (!(condition)) fuzzcheck::Fail(message);                                                \
    } while (false)

namespace fuzzcheck {

// The bytes as the reader gets them: libFuzzer's own buffer, which is exactly
// as long as the input, so a read past the data is a sanitizer report.
inline QByteArray Unowned(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

// What one reading gave: a grid, or a refusal (with the rows read before it).
struct Outcome {
    std::unique_ptr<vb::TextGrid> grid = std::make_unique<vb::TextGrid>();
    bool refused = false;
    long number = 0;
    QString description;

    Outcome() {
        grid->SetRows(1);
        grid->SetCols(1);
    }
};

// Runs `read` into the outcome's grid. A refusal must be one of the numbers
// the reader states, and its description must name the file and the line.
inline void Read(Outcome& outcome, std::initializer_list<long> refusals, const QString& fileName,
                 auto&& read) {
    try {
        read(*outcome.grid);
    } catch (const vb::VbError& error) {
        outcome.refused = true;
        outcome.number = error.number();
        outcome.description = error.description();
        const QString seen =
            QStringLiteral("error %1: %2").arg(error.number()).arg(error.description());
        REQUIRE(std::find(refusals.begin(), refusals.end(), error.number()) != refusals.end(),
                QStringLiteral("not one of the reader's refusals: ") + seen);
        REQUIRE(error.description().contains(fileName, Qt::CaseInsensitive),
                QStringLiteral("the refusal does not name the file: ") + seen);
        REQUIRE(error.description().contains(QStringLiteral("line"), Qt::CaseInsensitive),
                QStringLiteral("the refusal does not name the line: ") + seen);
    }
}

// Two readings of the same text refuse alike or read alike.
inline void ExpectSameRefusal(const Outcome& a, const Outcome& b, const QString& readings) {
    REQUIRE(a.refused == b.refused && a.number == b.number,
            QStringLiteral("%1: error %2 against error %3 (%4 / %5)")
                .arg(readings)
                .arg(a.refused ? a.number : 0)
                .arg(b.refused ? b.number : 0)
                .arg(a.description, b.description));
}

// A cell's text, "" outside the grid (a column one grid has and the other lacks).
inline QString CellOrEmpty(const vb::TextGrid& grid, int row, int col) {
    return row < grid.Rows() && col < grid.Cols() ? grid.Text(row, col) : QString();
}

inline void ExpectSameRow(const vb::TextGrid& a, int rowA, const vb::TextGrid& b, int rowB,
                          int fromCol, const QString& readings) {
    for (int col = fromCol; col < std::max(a.Cols(), b.Cols()); ++col)
        REQUIRE(CellOrEmpty(a, rowA, col) == CellOrEmpty(b, rowB, col),
                QStringLiteral("%1: cell (%2, %3) holds \"%4\", cell (%5, %3) \"%6\"")
                    .arg(readings)
                    .arg(rowA)
                    .arg(col)
                    .arg(CellOrEmpty(a, rowA, col))
                    .arg(rowB)
                    .arg(CellOrEmpty(b, rowB, col)));
}

// The same row, and the same line of the file for a data row.
inline void ExpectSameRowAndLine(const vb::TextGrid& a, const vb::TextGrid& b, int row,
                                 const QString& readings) {
    ExpectSameRow(a, row, b, row, 0, readings);
    REQUIRE(row == 0 || a.RowData(row) == b.RowData(row),
            QStringLiteral("%1: row %2 begins on line %3 against %4")
                .arg(readings)
                .arg(row)
                .arg(a.RowData(row))
                .arg(b.RowData(row)));
}

// A grid read from a file of 256 KB can hold millions of cells, and the checks
// are to cost less than the reading: every row is looked at only in a small
// grid, otherwise the first rows and the last.
inline void ForEachVisitedRow(int rows, int cols, auto&& visit) {
    if (static_cast<qint64>(rows) * cols <= 4096) {
        for (int row = 0; row < rows; ++row)
            visit(row);
    } else {
        for (int row : {0, 1, 2, rows - 1})
            if (row < rows) visit(row);
    }
}

// The same file written in another encoding of the same text: its byte-order
// mark, then every character of a 7-bit text in that encoding.
enum class Encoding { Utf8, Utf16LE, Utf16BE };

inline bool SevenBit(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

inline QByteArray ReEncoded(const QByteArray& sevenBit, Encoding encoding) {
    QByteArray bytes;
    switch (encoding) {
    case Encoding::Utf8:
        return QByteArray("\xEF\xBB\xBF") + sevenBit;
    case Encoding::Utf16LE:
        bytes = QByteArray("\xFF\xFE");
        for (char byte : sevenBit)
            bytes.append(byte).append('\0');
        return bytes;
    case Encoding::Utf16BE:
        bytes = QByteArray("\xFE\xFF");
        for (char byte : sevenBit)
            bytes.append('\0').append(byte);
        return bytes;
    }
    return bytes;
}

inline QString EncodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8 with its mark");
    case Encoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    }
    return {};
}

} // namespace fuzzcheck
