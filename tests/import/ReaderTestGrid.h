#pragma once
// What the reader tests share: a grid emptied as the wizard hands it over,
// the grid as text, a reading's refusal, and the fixture files.

#include "platform/TextGrid.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace readertest {

// The grid as "row: cell|cell|...", one text a row.
inline QStringList Dump(const vb::TextGrid& grid) {
    QStringList rows;
    for (int row = 0; row < grid.Rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.Cols(); ++col)
            cells << grid.Text(row, col);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Each data row's number: the line of the file it came from.
inline QList<long> RowLines(const vb::TextGrid& grid) {
    QList<long> lines;
    for (int row = 1; row < grid.Rows(); ++row)
        lines << grid.RowData(row);
    return lines;
}

// A grid emptied to one row and one column, as the wizard hands it over.
struct Grid {
    Grid() {
        cells.SetRows(1);
        cells.SetCols(1);
    }
    vb::TextGrid cells;
};

// The error a read raises: its number and description.
inline std::pair<long, QString> Refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const vb::VbError& error) {
        return {error.number(), error.description()};
    }
    return {0, {}};
}

// The text as UTF-16 little-endian bytes behind their byte-order mark.
inline QByteArray Utf16LittleEndian(const QString& text) {
    return QByteArray("\xFF\xFE") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

inline QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(FIXTURES_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace readertest
