#include "DelimitedReader.h"

#include "GroupedNumber.h"
#include "SourceText.h"

#include "platform/TextGrid.h"
#include "platform/VbError.h"

#include <algorithm>

namespace listing {

namespace {

constexpr qsizetype LongestRecord = 32767;
constexpr qsizetype MostPieces = 255;
constexpr char16_t Quote = u'"';
constexpr char16_t LineEnd = u'\n';

// One field of a record as split: its column, its value, and where it
// stands in the text (from its first character to the delimiter or line end
// after it).
struct SplitField {
    int column;
    QStringView value;
    qsizetype from;
    qsizetype to;
    bool strayQuotesRemoved = false;
};

// Splits one record of a text into its fields as the grid receives them:
// field k in column k from 1, an empty field right after a field's
// delimiter skipped (its column counted, nothing written), nothing after a
// delimiter that ends the record. The text ends where the record may end at
// the latest: the end of the file, or of one record. A record read from the
// file still holds the one delimiter that may end it, which the splitter
// then drops; a record cleaned already does not.
class Splitter {
public:
    using Outcome = SplitOutcome;

    Splitter(QStringView text, QChar delimiter, int expectedFields, QString& scratch,
             EndingDelimiter ending)
        : t_(text.utf16()), n_(text.size()), d_(delimiter.unicode()), expected_(expectedFields),
          drop_(ending == EndingDelimiter::Dropped), scratch_(scratch) {}

    // Calls field(SplitField) for each field written and skipped(column) for
    // each empty field skipped. A value may stand in the scratch text: it is
    // good until the next field.
    template <class Field, class Skipped>
    Outcome Run(qsizetype start, Field&& field, Skipped&& skipped) {
        int column = 1;
        ended_ = 0;
        filled_ = 0;
        const auto counted = [&](const SplitField& split) {
            if (!split.value.isEmpty()) filled_ = ended_ + 1;
            field(split);
        };
        for (qsizetype p = start;;) {
            if (p < n_ && t_[p] == Quote) {
                const Outcome outcome = Quoted(start, p, column, counted);
                if (outcome != Outcome::Split) return outcome;
                p = after_;
            } else {
                p = Unquoted(p, column, counted);
            }
            if (p >= n_ || t_[p] != d_) {
                end_ = p;
                return Outcome::Split;
            }
            if (EndsRecord(p)) {
                end_ = p + 1;
                return Outcome::Split;
            }
            ++ended_;
            ++p;
            if (p < n_ && t_[p] == d_) { // an empty field follows: its column is skipped
                if (EndsRecord(p)) {
                    end_ = p + 1;
                    return Outcome::Split;
                }
                ++column;
                skipped(column);
                ++ended_;
                ++p;
            }
            ++column;
            if (p >= n_ || t_[p] == LineEnd) { // nothing after the last delimiter
                end_ = p;
                return Outcome::Split;
            }
        }
    }

    // Where the record ends: the index of the line end after it, or the text's end.
    qsizetype End() const { return end_; }
    // The fields up to the last one that holds text.
    int FilledFields() const { return filled_; }
    // The delimiters that ended a field.
    int Ended() const { return ended_; }
    qsizetype UnclosedLineEnd() const { return unclosedLineEnd_; }

private:
    qsizetype Find(char16_t c, qsizetype from) const {
        const char16_t* found = std::find(t_ + from, t_ + n_, c);
        return found == t_ + n_ ? -1 : found - t_;
    }
    qsizetype LineEndFrom(qsizetype from) const {
        const qsizetype found = Find(LineEnd, from);
        return found < 0 ? n_ : found;
    }
    QStringView View(qsizetype from, qsizetype to) const {
        return QStringView(t_ + from, to - from);
    }
    // Whether the delimiter at p is the one that ends the record, and goes.
    bool EndsRecord(qsizetype p) const {
        return drop_ && (p + 1 == n_ || t_[p + 1] == LineEnd);
    }

    // An unquoted field from p to the next delimiter or line end.
    template <class Field> qsizetype Unquoted(qsizetype p, int column, const Field& field) {
        qsizetype e = p;
        bool quotes = false;
        while (e < n_ && t_[e] != d_ && t_[e] != LineEnd) {
            quotes |= t_[e] == Quote;
            ++e;
        }
        QStringView value = View(p, e);
        bool removed = false;
        if (quotes) {
            if (value.endsWith(QChar(Quote))) {
                value.chop(1); // a quote at its end goes
            } else if (e < n_ && t_[e] == d_ && !EndsRecord(e)) {
                // Quotes inside a field that a delimiter follows are strays.
                scratch_.clear();
                for (const QChar c : value)
                    if (c != QChar(Quote)) scratch_ += c;
                value = scratch_;
                removed = true;
            }
        }
        field(SplitField{column, value, p, e, removed});
        return e;
    }

    // A quoted field from the quote at p; after_ is where it ends.
    template <class Field>
    Outcome Quoted(qsizetype recordStart, qsizetype p, int column, const Field& field) {
        const qsizetype fieldStart = p;
        qsizetype lineEnd = -1; // of the line the field begins on, once needed
        bool assembled = false; // whether the value is being put together in the scratch text
        qsizetype kept = p + 1; // the text from here on is not in the scratch text yet
        for (qsizetype from = p + 1;;) {
            const qsizetype q = Find(Quote, from);
            if (lineEnd < 0 && (q < 0 || q > from)) lineEnd = LineEndFrom(fieldStart);
            if (q < 0) {
                // No quote closes it: it ends at the end of its own line, read
                // as if the text ended there (as it does for the record alone).
                if (lineEnd < n_) {
                    unclosedLineEnd_ = lineEnd;
                    return Outcome::Unclosed;
                }
                after_ = lineEnd;
                const bool dropped = lineEnd > kept && t_[lineEnd - 1] == d_ && EndsRecord(lineEnd - 1);
                Emit(column, assembled, kept, fieldStart, dropped ? lineEnd - 1 : lineEnd, field);
                return Outcome::Split;
            }
            if (q > lineEnd && q - recordStart > LongestRecord) return Outcome::RunsOn;
            if (q + 1 < n_ && t_[q + 1] == Quote) { // "" stands for one quote
                if (!assembled) scratch_.clear();
                scratch_.append(View(kept, q + 1));
                assembled = true;
                kept = from = q + 2;
                continue;
            }
            if (q + 1 == n_ || t_[q + 1] == d_ || t_[q + 1] == LineEnd) { // the closing quote
                after_ = q + 1;
                Emit(column, assembled, kept, fieldStart, q, field);
                return Outcome::Split;
            }
            if (QuoteIsText(fieldStart, q)) {
                from = q + 1;
                continue;
            }
            // The quote closes the quotes, and the field goes on to the next
            // delimiter as the file writes it.
            qsizetype e = q + 1;
            while (e < n_ && t_[e] != d_ && t_[e] != LineEnd)
                ++e;
            after_ = e;
            field(SplitField{column, View(fieldStart, e), fieldStart, e});
            return Outcome::Split;
        }
    }

    // The value of a quoted field that ends at `to`, its closing quote (if
    // any) at `to`; after_ is already where the field ends.
    template <class Field>
    void Emit(int column, bool assembled, qsizetype kept, qsizetype fieldStart, qsizetype to,
              const Field& field) {
        if (!assembled) {
            field(SplitField{column, View(fieldStart + 1, to), fieldStart, after_});
            return;
        }
        scratch_.append(View(kept, to));
        field(SplitField{column, QStringView(scratch_), fieldStart, after_});
    }

    // Whether the quote at q, inside the quoted field that begins at
    // fieldStart and followed by other text, is a quote of the text.
    bool QuoteIsText(qsizetype fieldStart, qsizetype q) {
        // A later quote of the same field on the same line gets the same answer.
        if (cachedField_ == fieldStart && q < cachedUntil_) return cachedText_;
        qsizetype j = q + 1;
        for (; j < n_ && t_[j] != LineEnd; ++j) {
            if (t_[j] == Quote) {
                if (j + 1 < n_ && t_[j + 1] == Quote) {
                    ++j;
                    continue;
                }
                if (j + 1 == n_ || t_[j + 1] == d_ || t_[j + 1] == LineEnd)
                    return Remember(fieldStart, j, true); // the field's closing quote follows
            } else if (t_[j] == d_ && j + 1 < n_ && t_[j + 1] == Quote) {
                return Remember(fieldStart, j, false); // another quoted field begins first
            }
        }
        if (j >= n_) return Remember(fieldStart, j, false); // no line follows
        // The line ends first: the quote is text when closing the field here
        // would leave the record short of the first record's fields (empty
        // fields at the end not counted in either).
        qsizetype last = j;
        while (last > q + 1 && t_[last - 1] == d_)
            --last;
        const qsizetype delimiters = View(q + 1, last).count(QChar(d_));
        return Remember(fieldStart, j, expected_ > 0 && ended_ + 1 + delimiters < expected_);
    }

    bool Remember(qsizetype fieldStart, qsizetype until, bool text) {
        cachedField_ = fieldStart;
        cachedUntil_ = until;
        cachedText_ = text;
        return text;
    }

    const char16_t* t_;
    qsizetype n_;
    char16_t d_;
    int expected_;
    bool drop_;
    QString& scratch_;
    qsizetype end_ = 0;
    qsizetype after_ = 0;
    int ended_ = 0;
    int filled_ = 0;
    qsizetype unclosedLineEnd_ = 0;
    qsizetype cachedField_ = -1;
    qsizetype cachedUntil_ = -1;
    bool cachedText_ = false;
};

// Of comma, tilde, vertical bar, tab and semicolon the one the text holds
// most of; on a tie the later one in that order, so a text with none of them
// gets the semicolon.
QChar CommonestDelimiter(QStringView text) {
    const QChar candidates[] = {QLatin1Char(','), QLatin1Char('~'), QLatin1Char('|'),
                                QLatin1Char('\t'), QLatin1Char(';')};
    qsizetype counts[5] = {};
    for (const QChar c : text)
        for (int i = 0; i < 5; ++i)
            if (c == candidates[i]) ++counts[i];
    const qsizetype most = *std::max_element(std::begin(counts), std::end(counts));
    QChar delimiter;
    for (int i = 0; i < 5; ++i)
        if (counts[i] == most) delimiter = candidates[i];
    return delimiter;
}

// A record without the one delimiter that may end it.
QStringView WithoutEndingDelimiter(QStringView record, QChar delimiter) {
    return record.endsWith(delimiter) ? record.chopped(1) : record;
}

} // namespace

DelimitedReader::DelimitedReader(vb::TextGrid& grid, QString fileName)
    : grid_(grid), fileName_(std::move(fileName)) {}

QString DelimitedReader::GeneratedName(int column) {
    // The number is written with its sign position: a blank before it.
    return QStringLiteral("Field  ") + QString::number(column);
}

void DelimitedReader::DetectDelimiter(QStringView line) {
    delimiter_ = CommonestDelimiter(line);
}

void DelimitedReader::DetectFromFirstRecord(QStringView text) {
    // The first line tells the delimiter; when a quoted field runs on past it,
    // the whole first record, read with that delimiter, tells it again.
    const qsizetype firstLineEnd = text.indexOf(QChar(LineEnd));
    DetectDelimiter(text.first(firstLineEnd < 0 ? text.size() : firstLineEnd));
    for (int again = 0; again < 3 && !text.isEmpty(); ++again) {
        const QChar detected =
            CommonestDelimiter(text.first(RecordEnd(text, 0, EndingDelimiter::Dropped)));
        if (detected == delimiter_) break;
        delimiter_ = detected;
    }
}

qsizetype DelimitedReader::RecordEnd(QStringView text, qsizetype start,
                                     EndingDelimiter ending) const {
    const qsizetype lineEnd = [&] {
        const qsizetype found = text.indexOf(QChar(LineEnd), start);
        return found < 0 ? text.size() : found;
    }();
    // Only a quoted field runs on past its line.
    if (!text.sliced(start, lineEnd - start).contains(QChar(Quote))) return lineEnd;
    const auto noField = [](const SplitField&) {};
    const auto noSkip = [](int) {};
    Splitter splitter(text, delimiter_, expectedFields_, scratch_, ending);
    switch (splitter.Run(start, noField, noSkip)) {
    case SplitOutcome::Split:
        return splitter.End();
    case SplitOutcome::Unclosed: {
        // Read again as if the file ended with the unclosed field's line.
        Splitter again(text.first(splitter.UnclosedLineEnd()), delimiter_, expectedFields_,
                       scratch_, ending);
        again.Run(start, noField, noSkip);
        return again.End();
    }
    case SplitOutcome::RunsOn:
        break;
    }
    RefuseRunningOn();
}

void DelimitedReader::RefuseRunningOn() const {
    vb::Raise(vb::ErrNo::Overflow,
              QStringLiteral("Line %1 of '%2' begins a record of more than 32,767 characters: a "
                             "quoted field in it runs on over the lines after it. A record may "
                             "hold at most 32,767 characters; a quote that does not belong there "
                             "may start the field.")
                  .arg(recordLine_)
                  .arg(fileName_));
}

QString DelimitedReader::ReadRecord(SourceCursor& source) {
    if (source.AtEnd()) return {};
    recordLine_ = source.LineNumber();
    const qsizetype start = source.Position();
    const qsizetype end = RecordEnd(source.Text(), start, EndingDelimiter::Dropped);
    source.MovePast(end);
    return source.Text().mid(start, end - start);
}

void DelimitedReader::CheckLimits(QStringView record) const {
    const bool tooLong = record.size() > LongestRecord;
    // A record of fewer characters cannot hold more pieces.
    const qsizetype pieces =
        !tooLong && record.size() >= MostPieces ? record.count(delimiter_) + 1 : 0;
    if (!tooLong && pieces <= MostPieces) return;
    const qsizetype lines = record.count(QChar(LineEnd)) + 1;
    const QString where =
        lines == 1 ? QStringLiteral("Line %1 of '%2' holds").arg(recordLine_).arg(fileName_)
                   : QStringLiteral("The record that begins on line %1 of '%2' runs over %3 lines "
                                    "and holds")
                         .arg(recordLine_)
                         .arg(fileName_, GroupedNumber(lines));
    if (tooLong)
        vb::Raise(vb::ErrNo::Overflow,
                  QStringLiteral("%1 %2 characters; a record may hold at most 32,767.")
                      .arg(where, GroupedNumber(record.size())));
    vb::Raise(vb::ErrNo::SubscriptOutOfRange,
              QStringLiteral("%1 %2 fields between its delimiters; a record may hold at most 255.")
                  .arg(where, GroupedNumber(pieces)));
}

QString DelimitedReader::CleanLine(const QString& record) const {
    CheckLimits(record);
    const QStringView whole = WithoutEndingDelimiter(record, delimiter_);
    if (!whole.contains(QChar(Quote))) return whole.toString();
    // Each unquoted field whose stray quotes go is written without them.
    QString cleaned;
    qsizetype copied = 0; // the part of `whole` before this is in `cleaned`
    Splitter splitter(whole, delimiter_, expectedFields_, scratch_,
                      EndingDelimiter::DroppedAlready);
    splitter.Run(
        0,
        [&](const SplitField& field) {
            if (!field.strayQuotesRemoved) return;
            if (cleaned.isNull()) cleaned.reserve(whole.size());
            cleaned += whole.sliced(copied, field.from - copied);
            cleaned += field.value;
            copied = field.to;
        },
        [](int) {});
    if (cleaned.isNull()) return whole.toString();
    cleaned += whole.sliced(copied);
    return cleaned;
}

int DelimitedReader::CountFields(QStringView record, bool& hasQuote) const {
    hasQuote = record.contains(QChar(Quote));
    const QStringView whole = WithoutEndingDelimiter(record, delimiter_);
    Splitter splitter(whole.first(RecordEnd(whole, 0, EndingDelimiter::DroppedAlready)),
                      delimiter_, expectedFields_, scratch_, EndingDelimiter::DroppedAlready);
    splitter.Run(0, [](const SplitField&) {}, [](int) {});
    return splitter.Ended();
}

void DelimitedReader::ParseLineToGrid(QStringView record, bool header) {
    if (record.isEmpty()) return;
    qsizetype end = RecordEnd(record, 0, EndingDelimiter::DroppedAlready);
    if (header)
        WriteHeader(record.first(end));
    else
        WriteData(record.first(end), 0, end, EndingDelimiter::DroppedAlready);
}

void DelimitedReader::WriteHeader(QStringView record) {
    if (record.isEmpty()) return;
    grid_.ClearCells();
    const auto widen = [&](int column) {
        if (column >= grid_.Cols()) grid_.SetCols(column + 1);
    };
    Splitter splitter(record, delimiter_, expectedFields_, scratch_,
                      EndingDelimiter::DroppedAlready);
    splitter.Run(
        0,
        [&](const SplitField& field) {
            widen(field.column);
            grid_.SetText(0, field.column, field.value);
        },
        widen);
    expectedFields_ = splitter.FilledFields();
}

SplitOutcome DelimitedReader::WriteData(QStringView text, qsizetype start, qsizetype& end,
                                       EndingDelimiter ending) {
    const int colsBefore = grid_.Cols();
    grid_.AddRow();
    grid_.SetRowData(grid_.Rows() - 1, recordLine_);
    Splitter splitter(text, delimiter_, expectedFields_, scratch_, ending);
    const SplitOutcome outcome = splitter.Run(
        start,
        [&](const SplitField& field) {
            if (field.column >= grid_.Cols()) grid_.SetCols(field.column + 1);
            grid_.AppendToLastRow(field.column, field.value);
        },
        [](int) {});
    if (outcome != SplitOutcome::Split) {
        DropLastRow(colsBefore);
        if (outcome == SplitOutcome::Unclosed) end = splitter.UnclosedLineEnd();
        return outcome;
    }
    end = splitter.End();
    lastFilledFields_ = splitter.FilledFields();
    return outcome;
}

void DelimitedReader::DropLastRow(int colsBefore) {
    grid_.SetRows(grid_.Rows() - 1);
    grid_.SetCols(colsBefore);
}

void DelimitedReader::ReadIntoGrid(SourceCursor& source) {
    recordLine_ = source.LineNumber();
    const QStringView text = source.Text();
    const qsizetype start = source.Position();
    // An empty line, or one that only the delimiter ending a record holds, adds no row.
    const auto lineEndAt = [&](qsizetype at) {
        return at == text.size() || text[at] == QChar(LineEnd);
    };
    if (lineEndAt(start)) {
        source.MovePast(start);
        return;
    }
    if (text[start] == delimiter_ && lineEndAt(start + 1)) {
        source.MovePast(start + 1);
        return;
    }
    const int colsBefore = grid_.Cols();
    qsizetype end = 0;
    switch (WriteData(text, start, end, EndingDelimiter::Dropped)) {
    case SplitOutcome::Split:
        break;
    case SplitOutcome::Unclosed:
        // Read again as if the file ended with the unclosed field's line.
        WriteData(text.first(end), start, end, EndingDelimiter::Dropped);
        break;
    case SplitOutcome::RunsOn:
        RefuseRunningOn();
    }
    try {
        CheckLimits(text.sliced(start, end - start));
    } catch (const vb::VbError&) {
        DropLastRow(colsBefore); // the rows before a refused record stay, not it
        throw;
    }
    source.MovePast(end);
}

void DelimitedReader::Read(SourceCursor& source, bool headerRow, const ReadProgress& progress) {
    const QString& text = source.Text();
    DetectFromFirstRecord(text);
    if (headerRow) {
        WriteHeader(WithoutEndingDelimiter(CheckedRecord(source), delimiter_));
    } else {
        // The first record is data, and its fields give the columns their names.
        const SourceCursor atFirst = source;
        bool hasQuote = false;
        const int fields = CountFields(CheckedRecord(source), hasQuote) + 1;
        for (int column = 1; column <= fields; ++column) {
            grid_.AddCol();
            grid_.SetText(0, grid_.Cols() - 1, GeneratedName(column));
        }
        source = atFirst;
        lastFilledFields_ = 0;
        if (!source.AtEnd()) ReadIntoGrid(source);
        expectedFields_ = lastFilledFields_;
    }
    // Every record read is written, the last one too; empty lines add no row.
    for (int records = 1; !source.AtEnd(); ++records) {
        if (progress && records % RecordsBetweenProgress == 0)
            progress(source.Position(), text.size(), grid_.Rows() - 1);
        ReadIntoGrid(source);
    }
    if (progress) progress(text.size(), text.size(), grid_.Rows() - 1);
}

QStringView DelimitedReader::CheckedRecord(SourceCursor& source) {
    recordLine_ = source.LineNumber();
    const qsizetype start = source.Position();
    const qsizetype end =
        source.AtEnd() ? start : RecordEnd(source.Text(), start, EndingDelimiter::Dropped);
    source.MovePast(end);
    const QStringView record = QStringView(source.Text()).sliced(start, end - start);
    CheckLimits(record);
    return record;
}

} // namespace listing
