#include "DelimitedReader.h"

#include "GroupedNumber.h"

#include "platform/TextGrid.h"
#include "platform/VbError.h"
#include "SourceText.h"

#include <algorithm>

namespace listing {

namespace {

constexpr qsizetype LongestLine = 32767;
constexpr qsizetype MostPieces = 255;
constexpr QChar Quote = QLatin1Char('"');

// The first `c` at or after `from`, or -1. (A plain loop: fields are short,
// and this is the readers' innermost step.)
inline qsizetype Find(QStringView text, QChar c, qsizetype from = 0) {
    const char16_t* data = text.utf16();
    const char16_t wanted = c.unicode();
    for (qsizetype i = from; i < text.size(); ++i)
        if (data[i] == wanted) return i;
    return -1;
}

// Where the quoted field at the start of `text` closes (the index of its
// closing quote), or -1 when it does not; `doubled` tells whether "" stands
// inside it.
qsizetype ClosingQuote(QStringView text, bool& doubled) {
    doubled = false;
    for (qsizetype at = 1;;) {
        at = Find(text, Quote, at);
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
    scratch.clear();
    for (qsizetype i = 0; i < inside.size(); ++i) {
        scratch += inside[i];
        if (inside[i] == Quote && i + 1 < inside.size() && inside[i + 1] == Quote) ++i;
    }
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
    for (qsizetype at; (at = Find(rest, delimiter)) >= 0;) {
        QStringView text;
        if (rest.startsWith(Quote)) {
            bool doubled = false;
            const qsizetype close = ClosingQuote(rest, doubled);
            if (close < 0) {
                text = Unquoted(rest.sliced(1), doubled, scratch);
                rest = {};
            } else {
                text = Unquoted(rest.sliced(1, close - 1), doubled, scratch);
                // The closing quote and the character after it, taken to be the delimiter.
                if (close + 1 < rest.size()) ++ended;
                rest = rest.sliced(std::min(close + 2, rest.size()));
            }
        } else {
            text = rest.first(at);
            rest = rest.sliced(at + 1);
            ++ended;
            // A stray quote at the end of an unquoted field goes.
            if (text.endsWith(Quote)) text.chop(1);
        }
        field(column, text);
        if (rest.startsWith(delimiter)) {
            ++column;
            skipped(column);
            rest = rest.sliced(1);
            ++ended;
        }
        ++column;
    }
    if (!rest.isEmpty()) {
        // The last field: one leading and one trailing quote go.
        const bool quoted = rest.startsWith(Quote);
        if (quoted) rest = rest.sliced(1);
        if (rest.endsWith(Quote)) rest.chop(1);
        field(column, Unquoted(rest, quoted && Find(rest, Quote) >= 0, scratch));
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
                      .arg(fileName_, GroupedNumber(line.size())));
    qsizetype pieces = 1;
    bool quotes = false;
    for (const QChar c : line) {
        if (c == delimiter_)
            ++pieces;
        else if (c == Quote)
            quotes = true;
    }
    if (pieces > MostPieces)
        vb::Raise(vb::ErrNo::SubscriptOutOfRange,
                  QStringLiteral("Line %1 of '%2' holds %3 fields between its delimiters; a line "
                                 "may hold at most 255.")
                      .arg(lineNumber_)
                      .arg(fileName_, GroupedNumber(pieces)));

    // One delimiter that ends the line goes: it only stands before an empty last piece.
    const bool endsWithDelimiter = line.endsWith(delimiter_);
    const QStringView whole = endsWithDelimiter ? QStringView(line).chopped(1) : QStringView(line);
    const auto unchanged = [&] { return endsWithDelimiter ? whole.toString() : line; };
    if (!quotes) return unchanged();

    // The line is walked field by field as the grid will receive it: an
    // unquoted field that a delimiter follows loses a quote that neither opens
    // nor closes it; a quoted field, and the last field, stay as they are.
    // The text is copied only once a field changes.
    QString cleaned;
    qsizetype copied = 0; // the part of `whole` before this is in `cleaned`
    for (qsizetype start = 0;;) {
        const QStringView rest = whole.sliced(start);
        const qsizetype at = Find(rest, delimiter_);
        if (at < 0) break;
        if (rest.startsWith(Quote)) {
            bool doubled = false;
            const qsizetype close = ClosingQuote(rest, doubled);
            if (close < 0) break; // it runs to the end of the line
            start += std::min(close + 2, rest.size());
            continue;
        }
        const QStringView field = rest.first(at);
        if (!field.endsWith(Quote) && Find(field, Quote) >= 0) {
            if (cleaned.isNull()) cleaned.reserve(whole.size());
            cleaned += whole.sliced(copied, start - copied);
            for (const QChar c : field)
                if (c != Quote) cleaned += c;
            copied = start + at;
        }
        start += at + 1;
    }
    if (cleaned.isNull()) return unchanged();
    cleaned += whole.sliced(copied);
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
