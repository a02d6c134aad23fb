#pragma once
// What every fuzz target of the readers holds a reader to, whatever the bytes:
// an error is one of the reader's refusals and says where the file is wrong,
// and a grid that was read keeps its own shape. Anything else stops the run
// with the reason, and libFuzzer keeps the input.

#include "platform/TextGrid.h"
#include "platform/VbError.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace fuzzcheck {

[[noreturn]] inline void Fail(const QString& what) {
    std::fprintf(stderr, "\n*** %s\n", qPrintable(what));
    std::abort();
}

inline void Expect(bool holds, const QString& what) {
    if (!holds) Fail(what);
}

// The bytes as the reader gets them: libFuzzer's own buffer, which is exactly
// as long as the input, so a read past the data is a sanitizer report.
inline QByteArray Unowned(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

// A refusal must be one of the numbers the reader states, and its description
// must name the file and the line.
inline void ExpectRefusal(const vb::VbError& error, std::initializer_list<long> refusals,
                          const QString& fileName) {
    const QString seen =
        QStringLiteral("error %1: %2").arg(error.number()).arg(error.description());
    Expect(std::find(refusals.begin(), refusals.end(), error.number()) != refusals.end(),
           QStringLiteral("not one of the reader's refusals: ") + seen);
    Expect(error.description().contains(fileName, Qt::CaseInsensitive),
           QStringLiteral("the refusal does not name the file: ") + seen);
    Expect(error.description().contains(QStringLiteral("line"), Qt::CaseInsensitive),
           QStringLiteral("the refusal does not name the line: ") + seen);
}

// A grid read from a file up to 200,000 bytes long can hold millions of cells;
// every cell is looked at only in a small one, otherwise row 0 and the last row.
inline bool SmallEnoughToVisitEveryCell(const vb::TextGrid& grid) {
    return static_cast<qint64>(grid.Rows()) * grid.Cols() <= 65536;
}

inline void ForEachVisitedRow(const vb::TextGrid& grid, auto&& visit) {
    if (SmallEnoughToVisitEveryCell(grid)) {
        for (int row = 0; row < grid.Rows(); ++row)
            visit(row);
    } else {
        visit(0);
        visit(grid.Rows() - 1);
    }
}

} // namespace fuzzcheck
