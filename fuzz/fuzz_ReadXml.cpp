// Any bytes through the XML reader: the whole input is the file (the reader
// has no setting to choose). Beyond its refusal (5, XML that is not
// well-formed), what a read grid must keep: row 0 holds the names the reader
// answers, one per column, each distinct and a bare element name (no
// attributes, no markup). Entities that expand without bound end the run at
// libFuzzer's memory limit.

#include "import/ListingReaders.h"
#include "platform/TextGrid.h"
#include "platform/VbError.h"
#include "ReaderChecks.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using fuzzcheck::Expect;

namespace {

const QString FileName = QStringLiteral("LISTINGS.XML");

void ExpectSoundGrid(const vb::TextGrid& grid, const QStringList& names) {
    Expect(grid.Rows() >= 1 && grid.Cols() == names.size(),
           QStringLiteral("%1 rows and %2 columns for %3 names")
               .arg(grid.Rows())
               .arg(grid.Cols())
               .arg(names.size()));
    Expect(QSet<QString>(names.begin(), names.end()).size() == names.size(),
           QStringLiteral("a name twice: ") + names.join(QLatin1Char(' ')));
    for (int col = 0; col < names.size(); ++col) {
        static const QRegularExpression notInAName(QStringLiteral("[\\s<>/=\"']"));
        Expect(!names[col].isEmpty() && !names[col].contains(notInAName),
               QStringLiteral("not an element name in column %1: %2").arg(col).arg(names[col]));
        Expect(grid.Text(0, col) == names[col],
               QStringLiteral("header cell %1 holds %2, the name is %3")
                   .arg(col)
                   .arg(grid.Text(0, col), names[col]));
    }
    // The cells written can be read back (the sanitizers watch the grid's store).
    fuzzcheck::ForEachVisitedRow(grid, [&](int row) {
        for (int col = 0; col < grid.Cols(); ++col)
            (void)grid.Text(row, col);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file = fuzzcheck::Unowned(data, size);
    vb::TextGrid grid;
    grid.SetRows(1);
    grid.SetCols(1);
    QStringList names;
    try {
        listing::ReadXml(file, QStringLiteral("C:\\IMPORT\\") + FileName, grid, names);
        ExpectSoundGrid(grid, names);
    } catch (const vb::VbError& error) {
        fuzzcheck::ExpectRefusal(error, {vb::ErrNo::InvalidArgument}, FileName);
    }
    return 0;
}
