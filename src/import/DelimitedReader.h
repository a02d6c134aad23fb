#pragma once
// The reader of a delimited listing file (.csv, .txt): the delimiter is
// taken from the first line, then each record (a line, or more than one
// when a quoted field holds line ends) goes into a row of the source grid,
// field k in column k, with stray quotes removed.
//
// Quoting: a field that begins with a double quote is quoted. Inside it the
// delimiter and line ends are text, and "" stands for one quote. A quote
// followed by the delimiter, a line end or the end of the file closes it. A
// quote followed by other text is a quote of the text when the field's
// closing quote follows later on the same line before another quoted field
// begins; when that line ends first, it is text if the record so far holds
// fewer fields than the first record (the field goes on on the next line),
// and otherwise it closes the quotes: the field then goes on to the next
// delimiter and keeps its text as the file writes it ("As is" sale). A
// quoted field that no quote closes before the end of the file ends at the
// end of its own line, and the next line starts the next record.
//
// Unquoted fields: a quote inside a field that a delimiter follows is a
// stray and removed (12" wide gives 12 wide); in the record's last field it
// stays. One quote at the end of an unquoted field goes. One delimiter at
// the end of a record goes.

#include "ReadProgress.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

namespace vb {
class TextGrid;
}

namespace listing {

class SourceCursor;

// Whether a record still holds the one delimiter that may end it (as read
// from the file) or not (cleaned already).
enum class EndingDelimiter { Dropped, DroppedAlready };

// How the splitting of a record ended.
enum class SplitOutcome {
    Split,    // the record was split
    Unclosed, // a quoted field that began on an earlier line never closes: the
              // record is read again with the text ending at that field's line
    RunsOn    // a quoted field runs on past the most a record may hold
};

class DelimitedReader {
public:
    // `fileName` names the file in refusals.
    DelimitedReader(vb::TextGrid& grid, QString fileName);

    // Reads every record into the grid, which holds one row and one column;
    // without a header row the columns get generated names. Each data row's
    // RowData is the line its record begins on.
    void Read(SourceCursor& source, bool headerRow, const ReadProgress& progress = {});
    // The same for the bytes of a file: read as they are when they are all
    // ASCII (below 128), which spares decoding the whole file, else decoded
    // first (see SourceText.h). The bytes are let go once decoded.
    void ReadBytes(QByteArray bytes, bool headerRow, const ReadProgress& progress = {});

    // The delimiter of the file: of comma, tilde, vertical bar, tab and
    // semicolon the one the line holds most of, a later one in that order
    // winning a tie (a line with none gets the semicolon).
    void DetectDelimiter(QStringView line);
    QChar Delimiter() const { return delimiter_; }
    void SetDelimiter(QChar delimiter) { delimiter_ = delimiter; }

    // The next record of the source (its lines joined by LF where a quoted
    // field runs on), "" at the end. Refuses a quoted field that runs on past
    // the most a record may hold (6), naming the line the record begins on.
    QString ReadRecord(SourceCursor& source);

    // The record with stray quotes removed and one delimiter that ends it
    // dropped. Refuses a record of more than 32,767 characters (6) or of more
    // than 255 pieces between delimiters (9), naming its line.
    QString CleanLine(const QString& record);
    // The delimiters that end a field of the record (its fields less one);
    // `hasQuote` tells whether it holds a double quote.
    int CountFields(QStringView record, bool& hasQuote);
    // Writes the record's fields into row 0 (header, cleared first) or into
    // a new last row; an empty record writes nothing.
    void ParseLineToGrid(QStringView record, bool header);

    // "Field  1": the word, and the number with its sign position.
    static QString GeneratedName(int column);

private:
    // A walk over one text (UTF-16, or the bytes of an ASCII file).
    template <class C> class Walk;

    vb::TextGrid& grid_;
    QString fileName_;
    QChar delimiter_ = QLatin1Char(';');
    // How many fields the first record holds up to its last one that holds
    // text: a quote followed by text at the end of a line that leaves a
    // record shorter than this is text.
    int expectedFields_ = 0;
    int recordLine_ = 0; // the line the record being read begins on
    // Reused for fields whose doubled quotes are made single or strays dropped.
    QString scratch_;
    QByteArray byteScratch_;
};

} // namespace listing
