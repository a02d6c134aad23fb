#pragma once
// The reader of a delimited listing file (.csv, .txt): the delimiter is
// taken from the first line, stray quotes are removed from each line, and
// each line's fields go into a row of the source grid, field k in column k.
//
// Quoting: a field that begins with a double quote runs to its closing
// quote; inside it "" stands for one quote and does not end the field, and
// the delimiter is text. The character after a closing quote is taken to be
// the delimiter and dropped. A field without a closing quote runs to the end
// of its line. A quote inside an unquoted field that a delimiter follows is
// a stray and removed; in the last field of a line it stays.

#include <QChar>
#include <QString>
#include <QStringView>

namespace vb {
class TextGrid;
}

namespace listing {

class SourceLines;

class DelimitedReader {
public:
    // `fileName` names the file in refusals.
    DelimitedReader(vb::TextGrid& grid, QString fileName);

    // Reads every line into the grid, which holds one row and one column;
    // without a header row the columns get generated names.
    void Read(SourceLines& lines, bool headerRow);

    // The delimiter of the file: of comma, tilde, vertical bar, tab and
    // semicolon the one the line holds most of, a later one in that order
    // winning a tie (a line with none gets the semicolon).
    void DetectDelimiter(QStringView line);
    QChar Delimiter() const { return delimiter_; }
    void SetDelimiter(QChar delimiter) { delimiter_ = delimiter; }

    // The line with stray quotes removed and one delimiter that ends the line
    // dropped. Refuses a line of more than 32,767 characters (6) or of more
    // than 255 pieces between delimiters (9), naming the line.
    QString CleanLine(const QString& line) const;
    // The delimiters that end a field of the line (its fields less one);
    // `hasQuote` tells whether the line holds a double quote.
    int CountFields(QStringView line, bool& hasQuote) const;
    // Writes the line's fields into row 0 (header, cleared first) or into a
    // new last row; an empty line writes nothing.
    void ParseLineToGrid(QStringView line, bool header);

    // The number of the line being read, for refusals.
    void SetLineNumber(int lineNumber) { lineNumber_ = lineNumber; }

    // "Field  1": the word, and the number with its sign position.
    static QString GeneratedName(int column);

private:
    vb::TextGrid& grid_;
    QString fileName_;
    QChar delimiter_ = QLatin1Char(';');
    int lineNumber_ = 0;
    QString unquoted_; // reused for fields whose doubled quotes are made single
};

} // namespace listing
