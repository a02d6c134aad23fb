// Any bytes through the delimited reader. The first byte's lowest bit chooses
// the header row (on or off), the rest is the file. Beyond the refusals (9 for
// a record of too many pieces, 6 for one too long), what a read grid must
// keep: the delimiter is one of the five, column 0 stays empty, no line adds
// more than one row, no cell holds a CR or NUL or more characters than a
// record may, each data row knows the line its record begins on (rising from
// row to row, within the file's lines), and without a header row the names
// are "Field  1", "Field  2" ... for the first record's fields.
//
// And what readings must share. The same file with the header row the other
// way: the same records in the same rows, but for the first record, which is
// either the header or data row 1 (or, when it holds no field, nothing in
// either). The reader's steps taken one by one (read a record, clean it,
// write it) against the whole reading. A file of 7-bit text: the same grid
// when it comes as UTF-8 behind its byte-order mark or as UTF-16 (the first
// byte's next two bits choose which, or none).

#include "import/DelimitedReader.h"
#include "import/ListingReaders.h"
#include "import/SourceText.h"
#include "platform/TextGrid.h"
#include "platform/VbError.h"
#include "ReaderChecks.h"

#include <cstddef>
#include <cstdint>

using fuzzcheck::Outcome;

namespace {

const QString FileName = QStringLiteral("LISTINGS.CSV");

struct Reading : Outcome {
    QChar delimiter;
};

Reading ReadFile(const QByteArray& file, bool headerRow) {
    Reading reading;
    fuzzcheck::Read(reading, {vb::ErrNo::SubscriptOutOfRange, vb::ErrNo::Overflow}, FileName,
                    [&](vb::TextGrid& grid) {
                        reading.delimiter = listing::ReadDelimited(
                            file, QStringLiteral("C:\\IMPORT\\") + FileName, grid, headerRow);
                    });
    return reading;
}

void ExpectGeneratedNames(const vb::TextGrid& grid) {
    int col = 1;
    for (; col < grid.Cols() && !grid.Text(0, col).isEmpty(); ++col)
        REQUIRE(grid.Text(0, col) == QStringLiteral("Field  %1").arg(col),
                QStringLiteral("header cell %1 without a header row: ").arg(col) +
                    grid.Text(0, col));
    for (; col < grid.Cols(); ++col)
        REQUIRE(grid.Text(0, col).isEmpty(),
                QStringLiteral("header cell %1 after the generated names: ").arg(col) +
                    grid.Text(0, col));
}

void ExpectCellsOfOneRecord(const vb::TextGrid& grid, int row) {
    for (int col = 0; col < grid.Cols(); ++col) {
        const QString text = grid.Text(row, col);
        REQUIRE(!text.contains(QLatin1Char('\r')) && !text.contains(QChar(0)) &&
                    text.size() <= 32767,
                QStringLiteral("cell (%1, %2) holds a CR or NUL, or more than a record: %3")
                    .arg(row)
                    .arg(col)
                    .arg(text.left(80)));
    }
}

// Each data row's line: from 1 (2 behind a header row), rising, within the file.
void ExpectRowLines(const vb::TextGrid& grid, const QByteArray& file) {
    long before = 0;
    for (int row = 1; row < grid.Rows(); ++row) {
        const long line = grid.RowData(row);
        REQUIRE(line > before && line <= file.count('\n') + 1,
                QStringLiteral("row %1 begins on line %2 (the row before on %3) of a file of %4 "
                               "line ends")
                    .arg(row)
                    .arg(line)
                    .arg(before)
                    .arg(file.count('\n')));
        before = line;
    }
}

void ExpectSoundGrid(const Reading& reading, const QByteArray& file, bool headerRow) {
    const vb::TextGrid& grid = *reading.grid;
    REQUIRE(
        QStringLiteral(",~|\t;").contains(reading.delimiter),
        QStringLiteral("delimiter U+%1").arg(reading.delimiter.unicode(), 4, 16, QLatin1Char('0')));
    REQUIRE(grid.Rows() >= 1 && grid.Cols() >= 1,
            QStringLiteral("%1 rows, %2 columns").arg(grid.Rows()).arg(grid.Cols()));
    // Every encoding's LF holds a byte 10, so the file has at most that many lines more.
    REQUIRE(grid.Rows() - 1 <= file.count('\n') + 1,
            QStringLiteral("%1 data rows from %2 line ends")
                .arg(grid.Rows() - 1)
                .arg(file.count('\n')));
    for (int row = 0; row < grid.Rows(); ++row)
        REQUIRE(grid.Text(row, 0).isEmpty(),
                QStringLiteral("column 0 of row %1 holds ").arg(row) + grid.Text(row, 0));
    if (!headerRow) ExpectGeneratedNames(grid);
    fuzzcheck::ForEachVisitedRow(grid.Rows(), grid.Cols(),
                                 [&](int row) { ExpectCellsOfOneRecord(grid, row); });
    // UTF-16 holds a byte 10 in other characters too, which no line count can tell from LF.
    if (listing::DecodeSource(file).encoding != listing::SourceEncoding::Utf16LittleEndian &&
        listing::DecodeSource(file).encoding != listing::SourceEncoding::Utf16BigEndian)
        ExpectRowLines(grid, file);
}

// The reader's steps one by one, as the wizard can take them: a record read,
// cleaned and written, until the end of the file.
Reading ReadStepByStep(const QByteArray& file, bool headerRow) {
    Reading reading;
    fuzzcheck::Read(
        reading, {vb::ErrNo::SubscriptOutOfRange, vb::ErrNo::Overflow}, FileName,
        [&](vb::TextGrid& grid) {
            listing::SourceCursor source(listing::DecodeSource(file).text);
            listing::DelimitedReader reader(grid, QStringLiteral("C:\\IMPORT\\") + FileName);
            const QString& text = source.Text();
            reader.DetectDelimiter(QStringView(text).first(
                text.contains(QLatin1Char('\n')) ? text.indexOf(QLatin1Char('\n')) : text.size()));
            reading.delimiter = reader.Delimiter();
            if (!headerRow) return; // only the header row's way is stepped
            reader.ParseLineToGrid(reader.CleanLine(reader.ReadRecord(source)), true);
            while (!source.AtEnd())
                reader.ParseLineToGrid(reader.CleanLine(reader.ReadRecord(source)), false);
        });
    return reading;
}

// The steps give the whole reading's grid, where the first line tells the
// delimiter (a first record that runs on past its line may tell another).
void ExpectSameSteps(const Reading& whole, const Reading& steps, const QByteArray& file) {
    if (whole.refused || steps.refused || whole.delimiter != steps.delimiter) return;
    const vb::TextGrid& a = *whole.grid;
    const vb::TextGrid& b = *steps.grid;
    const QString readings = QStringLiteral("the whole reading (left) and its steps");
    REQUIRE(a.Rows() == b.Rows(), QStringLiteral("%1: %2 rows against %3 (file of %4 bytes)")
                                      .arg(readings)
                                      .arg(a.Rows())
                                      .arg(b.Rows())
                                      .arg(file.size()));
    fuzzcheck::ForEachVisitedRow(a.Rows(), std::max(a.Cols(), b.Cols()), [&](int row) {
        fuzzcheck::ExpectSameRowAndLine(a, b, row, readings);
    });
}

// With the header row on, the first line is row 0; off, it is data row 1 and
// every later line one row further down.
void ExpectSameLines(const Reading& on, const Reading& off) {
    fuzzcheck::ExpectSameRefusal(on, off, QStringLiteral("header row on and off"));
    if (on.refused) return;
    const vb::TextGrid& a = *on.grid;
    const vb::TextGrid& b = *off.grid;
    REQUIRE(on.delimiter == off.delimiter,
            QStringLiteral("another delimiter without a header row"));
    const int shift = b.Rows() - a.Rows();
    REQUIRE(shift == 0 || shift == 1,
            QStringLiteral("%1 rows with a header row, %2 without").arg(a.Rows()).arg(b.Rows()));
    const QString readings = QStringLiteral("header row on (left) and off");
    if (shift == 1)
        fuzzcheck::ExpectSameRow(a, 0, b, 1, 1, readings);
    else
        for (int col = 0; col < a.Cols(); ++col)
            REQUIRE(a.Text(0, col).isEmpty(),
                    QStringLiteral("a header in cell (0, %1) from a line that is no data row")
                        .arg(col));
    fuzzcheck::ForEachVisitedRow(a.Rows(), std::max(a.Cols(), b.Cols()), [&](int row) {
        if (row > 0) fuzzcheck::ExpectSameRow(a, row, b, row + shift, 1, readings);
    });
}

void ExpectSameGrid(const Reading& first, const Reading& second, const QString& readings) {
    fuzzcheck::ExpectSameRefusal(first, second, readings);
    if (first.refused) return;
    const vb::TextGrid& a = *first.grid;
    const vb::TextGrid& b = *second.grid;
    REQUIRE(first.delimiter == second.delimiter && a.Rows() == b.Rows() && a.Cols() == b.Cols(),
            QStringLiteral("%1: %2 x %3 against %4 x %5")
                .arg(readings)
                .arg(a.Rows())
                .arg(a.Cols())
                .arg(b.Rows())
                .arg(b.Cols()));
    fuzzcheck::ForEachVisitedRow(
        a.Rows(), a.Cols(), [&](int row) { fuzzcheck::ExpectSameRowAndLine(a, b, row, readings); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool headerRow = data[0] & 1;
    const int otherEncoding = (data[0] >> 1) & 3;
    const QByteArray file = fuzzcheck::Unowned(data + 1, size - 1);

    const Reading reading = ReadFile(file, headerRow);
    if (!reading.refused) ExpectSoundGrid(reading, file, headerRow);

    const Reading turned = ReadFile(file, !headerRow);
    ExpectSameLines(headerRow ? reading : turned, headerRow ? turned : reading);

    const Reading& withHeader = headerRow ? reading : turned;
    ExpectSameSteps(withHeader, ReadStepByStep(file, true), file);

    if (otherEncoding != 0 && fuzzcheck::SevenBit(file)) {
        const auto encoding = static_cast<fuzzcheck::Encoding>(otherEncoding - 1);
        ExpectSameGrid(reading, ReadFile(fuzzcheck::ReEncoded(file, encoding), headerRow),
                       QStringLiteral("7-bit text, and as ") + fuzzcheck::EncodingName(encoding));
    }
    return 0;
}
