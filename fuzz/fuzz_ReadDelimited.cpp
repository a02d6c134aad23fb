// Any bytes through the delimited reader. The first byte chooses the header
// row (its lowest bit: on or off), the rest is the file. Beyond the refusals
// (9 for a line of too many pieces, 6 for one too long), what a read grid
// must keep: the delimiter is one of the five, column 0 stays empty, no line
// adds more than one row, no cell holds a line end, CR or NUL, no more
// columns than a line may have fields, and without a header row the names
// are "Field  1", "Field  2" ... for the first line's fields.

#include "import/ListingReaders.h"
#include "platform/TextGrid.h"
#include "platform/VbError.h"
#include "ReaderChecks.h"

#include <cstddef>
#include <cstdint>

using fuzzcheck::Expect;

namespace {

const QString FileName = QStringLiteral("LISTINGS.CSV");

// Field 255 of a line stands in column 255.
constexpr int MostColumns = 256;

void ExpectGeneratedNames(const vb::TextGrid& grid) {
    int col = 1;
    for (; col < grid.Cols() && !grid.Text(0, col).isEmpty(); ++col)
        Expect(grid.Text(0, col) == QStringLiteral("Field  %1").arg(col),
               QStringLiteral("header cell %1 without a header row: ").arg(col) +
                   grid.Text(0, col));
    for (; col < grid.Cols(); ++col)
        Expect(grid.Text(0, col).isEmpty(),
               QStringLiteral("header cell %1 after the generated names: ").arg(col) +
                   grid.Text(0, col));
}

void ExpectCellsOfOneLine(const vb::TextGrid& grid, int row) {
    for (int col = 0; col < grid.Cols(); ++col) {
        const QString text = grid.Text(row, col);
        const auto where = QStringLiteral(" in cell (%1, %2)").arg(row).arg(col);
        Expect(!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
                   !text.contains(QChar(0)),
               QStringLiteral("a line end, CR or NUL") + where);
        Expect(text.size() <= 32767, QStringLiteral("a field longer than a line may be") + where);
    }
}

void ExpectSoundGrid(const vb::TextGrid& grid, const QByteArray& file, bool headerRow,
                     QChar delimiter) {
    Expect(QStringLiteral(",~|\t;").contains(delimiter),
           QStringLiteral("delimiter U+%1").arg(delimiter.unicode(), 4, 16, QLatin1Char('0')));
    Expect(grid.Rows() >= 1 && grid.Cols() >= 1 && grid.Cols() <= MostColumns,
           QStringLiteral("%1 rows, %2 columns").arg(grid.Rows()).arg(grid.Cols()));
    // Every encoding's LF holds a byte 10, so the file has at most that many lines more.
    Expect(grid.Rows() - 1 <= file.count('\n') + 1, QStringLiteral("%1 data rows from %2 line ends")
                                                        .arg(grid.Rows() - 1)
                                                        .arg(file.count('\n')));
    for (int row = 0; row < grid.Rows(); ++row)
        Expect(grid.Text(row, 0).isEmpty(),
               QStringLiteral("column 0 of row %1 holds ").arg(row) + grid.Text(row, 0));
    if (!headerRow) ExpectGeneratedNames(grid);
    fuzzcheck::ForEachVisitedRow(grid, [&](int row) { ExpectCellsOfOneLine(grid, row); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool headerRow = data[0] & 1;
    const QByteArray file = fuzzcheck::Unowned(data + 1, size - 1);
    vb::TextGrid grid;
    grid.SetRows(1);
    grid.SetCols(1);
    try {
        const QChar delimiter = listing::ReadDelimited(
            file, QStringLiteral("C:\\IMPORT\\") + FileName, grid, headerRow);
        ExpectSoundGrid(grid, file, headerRow, delimiter);
    } catch (const vb::VbError& error) {
        fuzzcheck::ExpectRefusal(error, {vb::ErrNo::SubscriptOutOfRange, vb::ErrNo::Overflow},
                                 FileName);
    }
    return 0;
}
