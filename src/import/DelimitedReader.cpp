#include "DelimitedReader.h"

#include "GroupedNumber.h"
#include "SourceText.h"

#include "platform/TextGrid.h"
#include "platform/VbError.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace listing {

namespace {

constexpr qsizetype LongestRecord = 32767;
constexpr qsizetype MostPieces = 255;
constexpr char16_t Quote = u'"';
constexpr char16_t LineEnd = u'\n';

// The reader walks UTF-16 text, or the bytes of a file that is plain ASCII
// (most exports), which spares decoding the whole file.
template <class C> struct Chars;
template <> struct Chars<char16_t> {
    using View = QStringView;
    using Scratch = QString;
    static void Append(QString& to, QStringView text) { to.append(text); }
    static QStringView ViewOf(const QString& text) { return text; }
};
template <> struct Chars<char> {
    using View = QLatin1StringView;
    using Scratch = QByteArray;
    static void Append(QByteArray& to, QLatin1StringView text) {
        to.append(text.data(), text.size());
    }
    static QLatin1StringView ViewOf(const QByteArray& text) {
        return QLatin1StringView(text.constData(), text.size());
    }
};
template <class C> using ViewOf = typename Chars<C>::View;
template <class C> using ScratchOf = typename Chars<C>::Scratch;

// The characters of a text, with the searches the reader makes in them.
template <class C> struct Text {
    const C* data = nullptr;
    qsizetype size = 0;

    Text First(qsizetype count) const { return {data, count}; }
    ViewOf<C> View(qsizetype from, qsizetype to) const { return {data + from, to - from}; }
    // The first c in [from, to), or -1.
    qsizetype Find(C c, qsizetype from, qsizetype to) const {
        if constexpr (sizeof(C) == 1) {
            const void* found = std::memchr(data + from, c, static_cast<size_t>(to - from));
            return found ? static_cast<const C*>(found) - data : -1;
        } else {
            const qsizetype found = QStringView(data + from, to - from).indexOf(QChar(c));
            return found < 0 ? -1 : from + found;
        }
    }
    qsizetype Find(C c, qsizetype from) const { return Find(c, from, size); }
    // Where the line that holds `from` ends: its LF, or the text's end.
    qsizetype LineEndFrom(qsizetype from) const {
        const qsizetype found = Find(C(LineEnd), from);
        return found < 0 ? size : found;
    }
    qsizetype Count(C c, qsizetype from, qsizetype to) const {
        return std::count(data + from, data + to, c);
    }
};

Text<char16_t> TextOf(QStringView text) {
    return {text.utf16(), text.size()};
}

// One field of a record as split: its column, its value, and where it
// stands in the text (from its first character to the delimiter or line end
// after it).
template <class C> struct SplitField {
    int column;
    ViewOf<C> value;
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
template <class C> class Splitter {
public:
    using Outcome = SplitOutcome;
    using Field = SplitField<C>;

    Splitter(Text<C> text, C delimiter, int expectedFields, ScratchOf<C>& scratch,
             EndingDelimiter ending)
        : t_(text.data), text_(text), n_(text.size), d_(delimiter), expected_(expectedFields),
          drop_(ending == EndingDelimiter::Dropped), scratch_(scratch) {}

    // Calls field(const SplitField&) for each field written and
    // skipped(column) for each empty field skipped. A value may stand in the
    // scratch text: it is good until the next field.
    template <class OnField, class OnSkipped>
    Outcome Run(qsizetype start, OnField&& field, OnSkipped&& skipped) {
        int column = 1;
        ended_ = 0;
        filled_ = 0;
        const auto counted = [&](const Field& split) {
            if (!split.value.isEmpty()) filled_ = ended_ + 1;
            field(split);
        };
        for (qsizetype p = start;;) {
            if (p < n_ && t_[p] == C(Quote)) {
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
            if (p >= n_ || t_[p] == C(LineEnd)) { // nothing after the last delimiter
                end_ = p;
                return Outcome::Split;
            }
        }
    }

    // Where the record ends: the index of the line end after it, or the text's end.
    qsizetype End() const { return end_; }
    // The delimiters that ended a field.
    int Ended() const { return ended_; }
    // The fields up to the last one that holds text.
    int FilledFields() const { return filled_; }
    qsizetype UnclosedLineEnd() const { return unclosedLineEnd_; }

private:
    // Whether the delimiter at p is the one that ends the record, and goes.
    bool EndsRecord(qsizetype p) const { return drop_ && (p + 1 == n_ || t_[p + 1] == C(LineEnd)); }

    // An unquoted field from p to the next delimiter or line end.
    template <class OnField> qsizetype Unquoted(qsizetype p, int column, const OnField& field) {
        qsizetype e = p;
        bool quotes = false;
        while (e < n_ && t_[e] != d_ && t_[e] != C(LineEnd)) {
            quotes |= t_[e] == C(Quote);
            ++e;
        }
        ViewOf<C> value = text_.View(p, e);
        bool removed = false;
        if (quotes) {
            if (t_[e - 1] == C(Quote)) {
                value.chop(1); // a quote at its end goes
            } else if (e < n_ && t_[e] == d_ && !EndsRecord(e)) {
                // Quotes inside a field that a delimiter follows are strays.
                scratch_.clear();
                for (qsizetype i = p; i < e; ++i)
                    if (t_[i] != C(Quote)) scratch_ += t_[i];
                value = Chars<C>::ViewOf(scratch_);
                removed = true;
            }
        }
        field(Field{column, value, p, e, removed});
        return e;
    }

    // A quoted field from the quote at p; after_ is where it ends.
    template <class OnField>
    Outcome Quoted(qsizetype recordStart, qsizetype p, int column, const OnField& field) {
        const qsizetype fieldStart = p;
        qsizetype lineEnd = -1; // of the line the field begins on, once needed
        bool assembled = false; // whether the value is being put together in the scratch text
        qsizetype kept = p + 1; // the text from here on is not in the scratch text yet
        for (qsizetype from = p + 1;;) {
            const qsizetype q = text_.Find(C(Quote), from);
            if (lineEnd < 0 && (q < 0 || q > from)) lineEnd = text_.LineEndFrom(fieldStart);
            if (q < 0) {
                // No quote closes it: it ends at the end of its own line, read
                // as if the text ended there (as it does for the record alone).
                if (lineEnd < n_) {
                    unclosedLineEnd_ = lineEnd;
                    return Outcome::Unclosed;
                }
                after_ = lineEnd;
                const bool dropped =
                    lineEnd > kept && t_[lineEnd - 1] == d_ && EndsRecord(lineEnd - 1);
                Emit(column, assembled, kept, fieldStart, dropped ? lineEnd - 1 : lineEnd, field);
                return Outcome::Split;
            }
            if (q > lineEnd && q - recordStart > LongestRecord) return Outcome::RunsOn;
            if (q + 1 < n_ && t_[q + 1] == C(Quote)) { // "" stands for one quote
                if (!assembled) scratch_.clear();
                Chars<C>::Append(scratch_, text_.View(kept, q + 1));
                assembled = true;
                kept = from = q + 2;
                continue;
            }
            if (q + 1 == n_ || t_[q + 1] == d_ || t_[q + 1] == C(LineEnd)) { // the closing quote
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
            while (e < n_ && t_[e] != d_ && t_[e] != C(LineEnd))
                ++e;
            after_ = e;
            field(Field{column, text_.View(fieldStart, e), fieldStart, e});
            return Outcome::Split;
        }
    }

    // The value of a quoted field that ends at `to`, its closing quote (if
    // any) at `to`; after_ is already where the field ends.
    template <class OnField>
    void Emit(int column, bool assembled, qsizetype kept, qsizetype fieldStart, qsizetype to,
              const OnField& field) {
        if (!assembled) {
            field(Field{column, text_.View(fieldStart + 1, to), fieldStart, after_});
            return;
        }
        Chars<C>::Append(scratch_, text_.View(kept, to));
        field(Field{column, Chars<C>::ViewOf(scratch_), fieldStart, after_});
    }

    // Whether the quote at q, inside the quoted field that begins at
    // fieldStart and followed by other text, is a quote of the text.
    bool QuoteIsText(qsizetype fieldStart, qsizetype q) {
        // A later quote of the same field on the same line gets the same answer.
        if (cachedField_ == fieldStart && q < cachedUntil_) return cachedText_;
        qsizetype j = q + 1;
        for (; j < n_ && t_[j] != C(LineEnd); ++j) {
            if (t_[j] == C(Quote)) {
                if (j + 1 < n_ && t_[j + 1] == C(Quote)) {
                    ++j;
                    continue;
                }
                if (j + 1 == n_ || t_[j + 1] == d_ || t_[j + 1] == C(LineEnd))
                    return Remember(fieldStart, j, true); // the field's closing quote follows
            } else if (t_[j] == d_ && j + 1 < n_ && t_[j + 1] == C(Quote)) {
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
        const qsizetype delimiters = text_.Count(d_, q + 1, last);
        return Remember(fieldStart, j, expected_ > 0 && ended_ + 1 + delimiters < expected_);
    }

    bool Remember(qsizetype fieldStart, qsizetype until, bool text) {
        cachedField_ = fieldStart;
        cachedUntil_ = until;
        cachedText_ = text;
        return text;
    }

    const C* t_;
    Text<C> text_;
    qsizetype n_;
    C d_;
    int expected_;
    bool drop_;
    ScratchOf<C>& scratch_;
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
template <class C> QChar CommonestDelimiter(Text<C> text) {
    const C candidates[] = {C(','), C('~'), C('|'), C('\t'), C(';')};
    qsizetype counts[5] = {};
    for (qsizetype i = 0; i < text.size; ++i)
        for (int k = 0; k < 5; ++k)
            if (text.data[i] == candidates[k]) ++counts[k];
    const qsizetype most = *std::max_element(std::begin(counts), std::end(counts));
    QChar delimiter;
    for (int k = 0; k < 5; ++k)
        if (counts[k] == most) delimiter = QChar(char16_t(candidates[k]));
    return delimiter;
}

// A record without the one delimiter that may end it.
QStringView WithoutEndingDelimiter(QStringView record, QChar delimiter) {
    return record.endsWith(delimiter) ? record.chopped(1) : record;
}

} // namespace

// A walk of the reader over one text, UTF-16 or ASCII bytes: where it
// stands, and the records it reads and writes into the grid.
template <class C> class DelimitedReader::Walk {
public:
    Walk(DelimitedReader& reader, Text<C> text, qsizetype position = 0, int line = 1)
        : r_(reader), text_(text), position_(position), line_(line) {}

    qsizetype Position() const { return position_; }
    int Line() const { return line_; }
    bool AtEnd() const { return position_ >= text_.size; }

    C Delimiter() const { return C(r_.delimiter_.unicode()); }
    ScratchOf<C>& Scratch() {
        if constexpr (sizeof(C) == 1)
            return r_.byteScratch_;
        else
            return r_.scratch_;
    }

    // Moves past what ends at `end` (the index of a line end, or the text's
    // end) and past that line end.
    void MovePast(qsizetype end) {
        line_ += static_cast<int>(text_.Count(C(LineEnd), position_, end));
        if (end < text_.size) ++line_;
        position_ = std::min(end + 1, text_.size);
    }

    // The first line tells the delimiter; when a quoted field runs on past
    // it, the whole first record, read with that delimiter, tells it again.
    void DetectDelimiter() {
        r_.delimiter_ = CommonestDelimiter(text_.First(text_.LineEndFrom(0)));
        r_.recordLine_ = line_;
        try {
            for (int again = 0; again < 3 && text_.size > 0; ++again) {
                const QChar detected =
                    CommonestDelimiter(text_.First(RecordEnd(0, EndingDelimiter::Dropped)));
                if (detected == r_.delimiter_) break;
                r_.delimiter_ = detected;
            }
        } catch (const vb::VbError&) {
            // A first record that runs on too long is refused by the reading itself.
        }
    }

    // Where the record that begins at `start` ends (the index of its line
    // end, or the text's end); refuses one that runs on too long.
    qsizetype RecordEnd(qsizetype start, EndingDelimiter ending) {
        const qsizetype lineEnd = text_.LineEndFrom(start);
        // Only a quoted field runs on past its line.
        if (text_.Find(C(Quote), start, lineEnd) < 0) return lineEnd;
        const auto noField = [](const SplitField<C>&) {};
        const auto noSkip = [](int) {};
        Splitter<C> splitter(text_, Delimiter(), r_.expectedFields_, Scratch(), ending);
        switch (splitter.Run(start, noField, noSkip)) {
        case SplitOutcome::Split:
            return splitter.End();
        case SplitOutcome::Unclosed: {
            // Read again as if the file ended with the unclosed field's line.
            Splitter<C> again(text_.First(splitter.UnclosedLineEnd()), Delimiter(),
                              r_.expectedFields_, Scratch(), ending);
            again.Run(start, noField, noSkip);
            return again.End();
        }
        case SplitOutcome::RunsOn:
            break;
        }
        RefuseRunningOn();
    }

    [[noreturn]] void RefuseRunningOn() const {
        vb::Raise(vb::ErrNo::Overflow,
                  QStringLiteral("Line %1 of '%2' begins a record of more than 32,767 characters: "
                                 "a quoted field in it runs on over the lines after it. A record "
                                 "may hold at most 32,767 characters; a quote that does not belong "
                                 "there may start the field.")
                      .arg(r_.recordLine_)
                      .arg(r_.fileName_));
    }

    // Refuses a record longer or of more pieces than a record may be.
    void CheckLimits(qsizetype start, qsizetype end) const {
        const qsizetype length = end - start;
        const bool tooLong = length > LongestRecord;
        // A record of fewer characters cannot hold more pieces.
        const qsizetype pieces =
            !tooLong && length >= MostPieces ? text_.Count(Delimiter(), start, end) + 1 : 0;
        if (!tooLong && pieces <= MostPieces) return;
        const qsizetype lines = text_.Count(C(LineEnd), start, end) + 1;
        const QString where =
            lines == 1
                ? QStringLiteral("Line %1 of '%2' holds").arg(r_.recordLine_).arg(r_.fileName_)
                : QStringLiteral("The record that begins on line %1 of '%2' runs over %3 lines "
                                 "and holds")
                      .arg(r_.recordLine_)
                      .arg(r_.fileName_, GroupedNumber(lines));
        if (tooLong)
            vb::Raise(vb::ErrNo::Overflow,
                      QStringLiteral("%1 %2 characters; a record may hold at most 32,767.")
                          .arg(where, GroupedNumber(length)));
        vb::Raise(vb::ErrNo::SubscriptOutOfRange,
                  QStringLiteral("%1 %2 fields between its delimiters; a record may hold at most "
                                 "255.")
                      .arg(where, GroupedNumber(pieces)));
    }

    // The next record, checked against the limits: [start, end).
    std::pair<qsizetype, qsizetype> CheckedRecord() {
        r_.recordLine_ = line_;
        const qsizetype start = position_;
        const qsizetype end = AtEnd() ? start : RecordEnd(start, EndingDelimiter::Dropped);
        MovePast(end);
        CheckLimits(start, end);
        return {start, end};
    }

    // Writes the fields of the record [start, end) into row 0, cleared first.
    void WriteHeader(qsizetype start, qsizetype end, EndingDelimiter ending) {
        vb::TextGrid& grid = r_.grid_;
        if (end == start) return;
        grid.ClearCells();
        const auto widen = [&](int column) {
            if (column >= grid.Cols()) grid.SetCols(column + 1);
        };
        Splitter<C> splitter(text_.First(end), Delimiter(), r_.expectedFields_, Scratch(), ending);
        splitter.Run(
            start,
            [&](const SplitField<C>& field) {
                widen(field.column);
                if constexpr (sizeof(C) == 1)
                    grid.SetText(0, field.column, QString(field.value));
                else
                    grid.SetText(0, field.column, field.value);
            },
            widen);
        r_.expectedFields_ = splitter.FilledFields();
    }

    // Splits the record at `start` into a new last row and sets `end` where
    // it ends; a record that is not split leaves no row (and for an unclosed
    // field `end` is where to read it again up to).
    SplitOutcome WriteData(Text<C> text, qsizetype start, qsizetype& end, EndingDelimiter ending) {
        vb::TextGrid& grid = r_.grid_;
        const int colsBefore = grid.Cols();
        grid.AddRow();
        grid.SetRowData(grid.Rows() - 1, r_.recordLine_);
        Splitter<C> splitter(text, Delimiter(), r_.expectedFields_, Scratch(), ending);
        const SplitOutcome outcome = splitter.Run(
            start,
            [&](const SplitField<C>& field) {
                if (field.column >= grid.Cols()) grid.SetCols(field.column + 1);
                grid.AppendToLastRow(field.column, field.value);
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

    // Takes back the last row written, and the columns it added.
    void DropLastRow(int colsBefore) {
        r_.grid_.SetRows(r_.grid_.Rows() - 1);
        r_.grid_.SetCols(colsBefore);
    }

    // Reads the next record into a new row: one walk over it.
    void ReadIntoGrid() {
        r_.recordLine_ = line_;
        const qsizetype start = position_;
        // An empty line, or one that only the delimiter ending a record holds, adds no row.
        const auto lineEndAt = [&](qsizetype at) {
            return at == text_.size || text_.data[at] == C(LineEnd);
        };
        if (lineEndAt(start)) {
            MovePast(start);
            return;
        }
        if (text_.data[start] == Delimiter() && lineEndAt(start + 1)) {
            MovePast(start + 1);
            return;
        }
        const int colsBefore = r_.grid_.Cols();
        qsizetype end = 0;
        switch (WriteData(text_, start, end, EndingDelimiter::Dropped)) {
        case SplitOutcome::Split:
            break;
        case SplitOutcome::Unclosed:
            // Read again as if the file ended with the unclosed field's line.
            WriteData(text_.First(end), start, end, EndingDelimiter::Dropped);
            break;
        case SplitOutcome::RunsOn:
            RefuseRunningOn();
        }
        try {
            CheckLimits(start, end);
        } catch (const vb::VbError&) {
            DropLastRow(colsBefore); // the rows before a refused record stay, not it
            throw;
        }
        MovePast(end);
    }

    // The whole reading: the delimiter, the header row or the generated
    // names, then every record.
    void ReadAll(bool headerRow, const ReadProgress& progress) {
        DetectDelimiter();
        vb::TextGrid& grid = r_.grid_;
        // Room for the whole file at once: a row a line at most, the first
        // record's fields in each (a cell holds a character and a delimiter
        // at least), and no more text than the file holds.
        const qsizetype lines = text_.Count(C(LineEnd), position_, text_.size) + 1;
        const qsizetype firstFields = text_.Count(Delimiter(), 0, text_.LineEndFrom(0)) + 1;
        const qsizetype rows = std::min<qsizetype>(lines, std::numeric_limits<int>::max());
        grid.Reserve(static_cast<int>(rows), std::min(rows * firstFields, text_.size / 2 + 1),
                     text_.size);
        if (headerRow) {
            const auto [start, end] = CheckedRecord();
            WriteHeader(start, end, EndingDelimiter::Dropped);
        } else {
            // The first record is data, and its fields give the columns their names.
            const qsizetype first = position_;
            const int firstLine = line_;
            const auto [start, end] = CheckedRecord();
            const int fields = CountFields(start, end, EndingDelimiter::Dropped) + 1;
            for (int column = 1; column <= fields; ++column) {
                grid.AddCol();
                grid.SetText(0, grid.Cols() - 1, GeneratedName(column));
            }
            position_ = first;
            line_ = firstLine;
            lastFilledFields_ = 0;
            if (!AtEnd()) ReadIntoGrid();
            r_.expectedFields_ = lastFilledFields_;
        }
        // Every record read is written, the last one too; empty lines add no row.
        for (int records = 1; !AtEnd(); ++records) {
            if (progress && records % RecordsBetweenProgress == 0)
                progress(position_, text_.size, grid.Rows() - 1);
            ReadIntoGrid();
        }
        if (progress) progress(text_.size, text_.size, grid.Rows() - 1);
    }

    // The delimiters that end a field of the record [start, end).
    int CountFields(qsizetype start, qsizetype end, EndingDelimiter ending) {
        Splitter<C> splitter(text_.First(end), Delimiter(), r_.expectedFields_, Scratch(), ending);
        splitter.Run(
            start, [](const SplitField<C>&) {}, [](int) {});
        return splitter.Ended();
    }

private:
    DelimitedReader& r_;
    Text<C> text_;
    qsizetype position_;
    int line_;
    int lastFilledFields_ = 0; // of the record written last
};

DelimitedReader::DelimitedReader(vb::TextGrid& grid, QString fileName)
    : grid_(grid), fileName_(std::move(fileName)) {}

QString DelimitedReader::GeneratedName(int column) {
    // The number is written with its sign position: a blank before it.
    return QStringLiteral("Field  ") + QString::number(column);
}

void DelimitedReader::DetectDelimiter(QStringView line) {
    delimiter_ = CommonestDelimiter(TextOf(line));
}

QString DelimitedReader::ReadRecord(SourceCursor& source) {
    if (source.AtEnd()) return {};
    recordLine_ = source.LineNumber();
    const qsizetype start = source.Position();
    Walk<char16_t> walk(*this, TextOf(source.Text()), start, recordLine_);
    const qsizetype end = walk.RecordEnd(start, EndingDelimiter::Dropped);
    source.MovePast(end);
    return source.Text().mid(start, end - start);
}

QString DelimitedReader::CleanLine(const QString& record) {
    Walk<char16_t> walk(*this, TextOf(record));
    walk.CheckLimits(0, record.size());
    const QStringView whole = WithoutEndingDelimiter(record, delimiter_);
    if (!whole.contains(QChar(Quote))) return whole.toString();
    // Each unquoted field whose stray quotes go is written without them.
    QString cleaned;
    qsizetype copied = 0; // the part of `whole` before this is in `cleaned`
    Splitter<char16_t> splitter(TextOf(whole), delimiter_.unicode(), expectedFields_, scratch_,
                                EndingDelimiter::DroppedAlready);
    splitter.Run(
        0,
        [&](const SplitField<char16_t>& field) {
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

int DelimitedReader::CountFields(QStringView record, bool& hasQuote) {
    hasQuote = record.contains(QChar(Quote));
    const QStringView whole = WithoutEndingDelimiter(record, delimiter_);
    Walk<char16_t> walk(*this, TextOf(whole));
    return walk.CountFields(0, walk.RecordEnd(0, EndingDelimiter::DroppedAlready),
                            EndingDelimiter::DroppedAlready);
}

void DelimitedReader::ParseLineToGrid(QStringView record, bool header) {
    if (record.isEmpty()) return;
    Walk<char16_t> walk(*this, TextOf(record));
    qsizetype end = walk.RecordEnd(0, EndingDelimiter::DroppedAlready);
    if (header)
        walk.WriteHeader(0, end, EndingDelimiter::DroppedAlready);
    else
        walk.WriteData(TextOf(record).First(end), 0, end, EndingDelimiter::DroppedAlready);
}

void DelimitedReader::Read(SourceCursor& source, bool headerRow, const ReadProgress& progress) {
    Walk<char16_t> walk(*this, TextOf(source.Text()), source.Position(), source.LineNumber());
    walk.ReadAll(headerRow, progress);
    source.MoveTo(walk.Position(), walk.Line());
}

void DelimitedReader::ReadBytes(QByteArray bytes, bool headerRow, const ReadProgress& progress) {
    if (!IsAscii(bytes)) {
        SourceCursor source(DecodeSource(bytes).text);
        bytes = QByteArray();
        Read(source, headerRow, progress);
        return;
    }
    // CR and NUL are dropped wherever they stand, as in any other text.
    char* data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype kept = 0;
    if (!std::memchr(data, '\0', static_cast<size_t>(size))) {
        // The usual file: a CR at the end of each line; the stretches between go whole.
        for (qsizetype from = 0; from < size;) {
            const void* cr = std::memchr(data + from, '\r', static_cast<size_t>(size - from));
            const qsizetype to = cr ? static_cast<const char*>(cr) - data : size;
            if (kept != from)
                std::memmove(data + kept, data + from, static_cast<size_t>(to - from));
            kept += to - from;
            from = to + 1;
        }
    } else {
        for (qsizetype i = 0; i < size; ++i)
            if (data[i] != '\r' && data[i] != '\0') data[kept++] = data[i];
    }
    bytes.truncate(kept);
    Walk<char> walk(*this, Text<char>{bytes.constData(), bytes.size()});
    walk.ReadAll(headerRow, progress);
}

} // namespace listing
