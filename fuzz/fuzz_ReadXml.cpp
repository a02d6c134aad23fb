// Any bytes through the XML reader: the whole input is the file (the reader
// has no setting to choose). Beyond its refusals (5: XML that is not
// well-formed, nested too deep, or records that cannot be told apart), each
// naming the file and the line, what a read grid must keep: row 0 holds the
// names the reader answers, one per column, each distinct, not empty and on
// one line without markup (an element name, maybe behind its block path and
// before attribute values and a number); each data row knows the line of its
// record's start tag, from 1 and never falling. Entities that expand without
// bound end the run at libFuzzer's memory limit.
//
// And a file of 7-bit text without NUL bytes or an encoding declaration reads
// the same as UTF-8 behind its byte-order mark or as UTF-16 (the input's size
// chooses which, or none), row lines included.

#include "import/ListingReaders.h"
#include "platform/TextGrid.h"
#include "platform/VbError.h"
#include "ReaderChecks.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

const QString FileName = QStringLiteral("LISTINGS.XML");

struct Reading : fuzzcheck::Outcome {
    QStringList names;
};

Reading ReadFile(const QByteArray& file) {
    Reading reading;
    fuzzcheck::Read(reading, {vb::ErrNo::InvalidArgument}, FileName, [&](vb::TextGrid& grid) {
        listing::ReadXml(file, QStringLiteral("C:\\IMPORT\\") + FileName, grid, reading.names);
    });
    return reading;
}

void ExpectSoundGrid(const Reading& reading) {
    const vb::TextGrid& grid = *reading.grid;
    const QStringList& names = reading.names;
    REQUIRE(grid.Rows() >= 1 && grid.Cols() == names.size(),
            QStringLiteral("%1 rows and %2 columns for %3 names")
                .arg(grid.Rows())
                .arg(grid.Cols())
                .arg(names.size()));
    REQUIRE(QSet<QString>(names.begin(), names.end()).size() == names.size(),
            QStringLiteral("a name twice: ") + names.join(QLatin1Char(' ')));
    static const QRegularExpression notInAName(QStringLiteral("[<>\\r\\n]"));
    for (int col = 0; col < names.size(); ++col) {
        REQUIRE(!names[col].isEmpty() && !names[col].contains(notInAName),
                QStringLiteral("not a column name in column %1: %2").arg(col).arg(names[col]));
        REQUIRE(grid.Text(0, col) == names[col],
                QStringLiteral("header cell %1 holds %2, the name is %3")
                    .arg(col)
                    .arg(grid.Text(0, col), names[col]));
    }
    long before = 1;
    for (int row = 1; row < grid.Rows(); ++row) {
        const long line = grid.RowData(row);
        REQUIRE(line >= before, QStringLiteral("row %1 begins on line %2, the row before on %3")
                                    .arg(row)
                                    .arg(line)
                                    .arg(before));
        before = line;
    }
    // The cells written can be read back (the sanitizers watch the grid's store).
    fuzzcheck::ForEachVisitedRow(grid.Rows(), grid.Cols(), [&](int row) {
        for (int col = 0; col < grid.Cols(); ++col)
            (void)grid.Text(row, col);
    });
}

void ExpectSameGrid(const Reading& first, const Reading& second, const QString& readings) {
    fuzzcheck::ExpectSameRefusal(first, second, readings);
    if (first.refused) return;
    const vb::TextGrid& a = *first.grid;
    const vb::TextGrid& b = *second.grid;
    REQUIRE(first.names == second.names && a.Rows() == b.Rows(),
            QStringLiteral("%1: %2 rows of %3 against %4 rows of %5")
                .arg(readings)
                .arg(a.Rows())
                .arg(first.names.join(QLatin1Char(' ')))
                .arg(b.Rows())
                .arg(second.names.join(QLatin1Char(' '))));
    fuzzcheck::ForEachVisitedRow(
        a.Rows(), a.Cols(), [&](int row) { fuzzcheck::ExpectSameRowAndLine(a, b, row, readings); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file = fuzzcheck::Unowned(data, size);
    const Reading reading = ReadFile(file);
    if (!reading.refused) ExpectSoundGrid(reading);

    const int otherEncoding = static_cast<int>(size % 4);
    if (otherEncoding != 0 && fuzzcheck::SevenBit(file) && !file.contains('\0') &&
        !file.contains("encoding")) {
        const auto encoding = static_cast<fuzzcheck::Encoding>(otherEncoding - 1);
        ExpectSameGrid(reading, ReadFile(fuzzcheck::ReEncoded(file, encoding)),
                       QStringLiteral("7-bit text, and as ") + fuzzcheck::EncodingName(encoding));
    }
    return 0;
}
