#include "DelimitedReader.h"

#include "platform/TextGrid.h"
#include "platform/VbError.h"
#include "SourceText.h"

#include <QLocale>

#include <algorithm>

namespace listing {

namespace {

constexpr qsizetype LongestLine = 32767;
constexpr qsizetype MostPieces = 255;
constexpr QChar Quote = QLatin1Char('"');

QString Figure(qsizetype number) {
    return QLocale(QLocale::English).toString(number);
}

// Where the quoted field at the start of `text` closes (the index of its
// closing quote), or -1 when it does not; `doubled` tells whether "" stands
// inside it.
qsizetype ClosingQuote(QStringView text, bool& doubled) {
    doubled = false;
    for (qsizetype at = 1;;) {
        at = text.indexOf(Quote, at);
        if (at < 0) return -1;
        if (at + 1 < text.size() && text[at + 1] == Quote) {
            doubled = true;
            at += 2;
            continue;
        }
        return at;
    }
}

// The text of a quoted field, each "" made one quote.
QStringView Unquoted(QStringView inside, bool doubled, QString& scratch) {
    if (!doubled) return inside;
    scratch = inside.toString();
    scratch.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return scratch;
}

// Splits a cleaned line as the grid receives it: `field(column, text)` for
// each field written, `skipped(column)` for the empty field that a delimiter
// right after a field stands for. Answers the delimiters that ended a field.
template <class Field, class Skipped>
int SplitLine(QStringView rest, QChar delimiter, QString& scratch, Field&& field,
              Skipped&& skipped) {
    int column = 1;
    int ended = 0;
    // While a delimiter is left, the field before it (or a quoted one) is taken.
    while (rest.indexOf(delimiter) >= 0) {
        QStringView text;
        if (rest.startsWith(Quote)) {
            bool doubled = false;
            const qsizetype close = ClosingQuote(rest, doubled);
            if (close < 0) {
                text = Unquoted(rest.mid(1), doubled, scratch);
                rest = {};
            } else {
                text = Unquoted(rest.mid(1, close - 1), doubled, scratch);
                // The closing quote and the character after it, taken to be the delimiter.
                if (close + 1 < rest.size()) ++ended;
                rest = rest.mid(std::min(close + 2, rest.size()));
            }
        } else {
            const qsizetype at = rest.indexOf(delimiter);
            text = rest.left(at);
            rest = rest.mid(at + 1);
            ++ended;
            // A stray quote at the end of an unquoted field goes.
            if (text.endsWith(Quote)) text.chop(1);
        }
        field(column, text);
        if (rest.startsWith(delimiter)) {
            ++column;
            skipped(column);
            rest = rest.mid(1);
            ++ended;
        }
        ++column;
    }
    if (!rest.isEmpty()) {
        // The last field: one leading and one trailing quote go.
        const bool quoted = rest.startsWith(Quote);
        if (quoted) rest = rest.mid(1);
        if (rest.endsWith(Quote)) rest.chop(1);
        const bool doubled = quoted && rest.contains(QStringLiteral("\"\""));
        field(column, Unquoted(rest, doubled, scratch));
    }
    return ended;
}

} // namespace

DelimitedReader::DelimitedReader(vb::TextGrid& grid, QString fileName)
    : grid_(grid), fileName_(std::move(fileName)) {}

QString DelimitedReader::GeneratedName(int column) {
    // The number is written with its sign position: a blank before it.
    return QStringLiteral("Field  ") + QString::number(column);
}

void DelimitedReader::DetectDelimiter(QStringView line) {
    const QChar candidates[] = {QLatin1Char(','), QLatin1Char('~'), QLatin1Char('|'),
                                QLatin1Char('\t'), QLatin1Char(';')};
    qsizetype counts[5] = {};
    for (const QChar c : line)
        for (int i = 0; i < 5; ++i)
            if (c == candidates[i]) ++counts[i];
    const qsizetype most = *std::max_element(std::begin(counts), std::end(counts));
    // On a tie the later candidate wins; a line with none of them gets the semicolon.
    for (int i = 0; i < 5; ++i)
        if (counts[i] == most) delimiter_ = candidates[i];
}

QString DelimitedReader::CleanLine(const QString& line) const {
    if (line.size() > LongestLine)
        vb::Raise(vb::ErrNo::Overflow,
                  QStringLiteral("Line %1 of '%2' holds %3 characters; a line may hold at most "
                                 "32,767.")
                      .arg(lineNumber_)
                      .arg(fileName_, Figure(line.size())));
    const qsizetype pieces = line.count(delimiter_) + 1;
    if (pieces > MostPieces)
        vb::Raise(vb::ErrNo::SubscriptOutOfRange,
                  QStringLiteral("Line %1 of '%2' holds %3 fields between its delimiters; a line "
                                 "may hold at most 255.")
                      .arg(lineNumber_)
                      .arg(fileName_, Figure(pieces)));

    // One delimiter that ends the line goes: it only stands before an empty last piece.
    QStringView rest = line;
    if (rest.endsWith(delimiter_)) rest.chop(1);
    if (!rest.contains(Quote)) return rest.toString();

    // The line is walked field by field as the grid will receive it: an
    // unquoted field that a delimiter follows loses a quote that neither opens
    // nor closes it; a quoted field, and the last field, stay as they are.
    QString cleaned;
    cleaned.reserve(rest.size());
    for (;;) {
        const qsizetype at = rest.indexOf(delimiter_);
        if (at < 0) break;
        if (rest.startsWith(Quote)) {
            bool doubled = false;
            const qsizetype close = ClosingQuote(rest, doubled);
            if (close < 0) break; // it runs to the end of the line
            const qsizetype end = std::min(close + 2, rest.size());
            cleaned += rest.left(end);
            rest = rest.mid(end);
            continue;
        }
        const QStringView field = rest.left(at);
        if (!field.endsWith(Quote) && field.contains(Quote)) {
            for (const QChar c : field)
                if (c != Quote) cleaned += c;
        } else {
            cleaned += field;
        }
        cleaned += delimiter_;
        rest = rest.mid(at + 1);
    }
    cleaned += rest;
    return cleaned;
}

int DelimitedReader::CountFields(QStringView line, bool& hasQuote) const {
    hasQuote = line.contains(Quote);
    QString scratch;
    return SplitLine(
        line, delimiter_, scratch, [](int, QStringView) {}, [](int) {});
}

void DelimitedReader::ParseLineToGrid(QStringView line, bool header) {
    if (line.isEmpty()) return;
    if (header)
        grid_.ClearCells();
    else
        grid_.AddRow();
    const auto widen = [&](int column) {
        if (column >= grid_.Cols()) grid_.SetCols(column + 1);
    };
    SplitLine(
        line, delimiter_, unquoted_,
        [&](int column, QStringView text) {
            widen(column);
            if (header)
                grid_.SetText(0, column, text);
            else
                grid_.AppendToLastRow(column, text);
        },
        [&](int column) {
            if (header) widen(column);
        });
}

void DelimitedReader::Read(SourceLines& lines, bool headerRow) {
    const auto next = [&] {
        QString line = lines.Next();
        lineNumber_ = lines.LineNumber();
        return line;
    };
    QString line = next();
    DetectDelimiter(line);
    line = CleanLine(line);
    if (headerRow) {
        ParseLineToGrid(line, true);
        line = CleanLine(next());
    } else {
        bool hasQuote = false;
        const int fields = CountFields(line, hasQuote) + 1;
        for (int column = 1; column <= fields; ++column) {
            grid_.AddCol();
            grid_.SetText(0, grid_.Cols() - 1, GeneratedName(column));
        }
    }
    // Every line read is written, the last one too; empty lines add no row.
    for (;;) {
        ParseLineToGrid(line, false);
        if (lines.AtEnd()) break;
        line = CleanLine(next());
    }
}

} // namespace listing
