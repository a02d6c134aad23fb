/*
 * Finds the mapping lines that contributed nothing to a load and says why. Each line is first
 * given a verdict by lookups alone; only a line that wins a place in the list has its reason put
 * into words, by repeating those lookups. The judge keeps references to the plan, header and
 * fields, so they must outlive it and stay unchanged between the two steps. Repeats add to the
 * count of a listed line, or to one total once the list is full.
 */
#include "UnusedLines.h"

#include <QHash>

#include <algorithm>

namespace listing {

namespace {

QString Quoted(QStringView text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    quoted += text;
    quoted += QLatin1Char('"');
    return quoted;
}

enum class Verdict { Feeds, NoArrow, NotADestination, MappedLater, NoSuchField, FeedsAnother };

// Judges lines without making any text, so that a huge map costs little;
// the words are made only for the lines listed.
class LineJudge {
public:
    LineJudge(const LoadPlan& plan, const QStringList& header, const MasterFields& fields)
        : plan_(plan), header_(header), fields_(fields) {}

    // The checks run from the line's own form towards the plan, and the first to fail decides.
    // Later checks lean on earlier ones: fields_ is indexed with row only once row is known not to
    // be 0.
    Verdict Judge(QStringView line) const {
        QStringView source;
        QStringView destination;
        if (!SplitMappingLine(line, source, destination)) return Verdict::NoArrow;
        const int row = RowOf(destination);
        if (row == 0) return Verdict::NotADestination;
        if (fields_[row].source != source) return Verdict::MappedLater;
        if (!std::any_of(header_.cbegin(), header_.cend(),
                         [source](const QString& name) { return name == source; }))
            return Verdict::NoSuchField;
        return TakenBy(source, row) == row ? Verdict::Feeds : Verdict::FeedsAnother;
    }

    QString Reason(QStringView line, Verdict verdict) const {
        QStringView source;
        QStringView destination;
        // The result can be ignored: a line that does not split already has the verdict NoArrow,
        // and that case reads neither view.
        SplitMappingLine(line, source, destination);
        switch (verdict) {
        case Verdict::Feeds:
            break;
        case Verdict::NoArrow:
            return QStringLiteral("it is not a mapping line (it has no \"<->\")");
        case Verdict::NotADestination: {
            QString reason =
                QStringLiteral("%1 is not a destination field").arg(Quoted(destination));
            QString sameButCase;
            // The verdict means that RowOf found no exact match, so a hit here differs from the
            // written name in case alone.
            for (int r = FirstDestination; r <= LastDestination; ++r)
                if (fields_[r].displayName.compare(destination, Qt::CaseInsensitive) == 0)
                    sameButCase = fields_[r].displayName;
            if (!sameButCase.isEmpty())
                reason += QStringLiteral(" (the name must be written exactly %1)")
                              .arg(Quoted(sameButCase));
            return reason;
        }
        case Verdict::MappedLater:
            return QStringLiteral("a later line maps %1 from %2")
                .arg(Quoted(destination), Quoted(fields_[RowOf(destination)].source));
        case Verdict::NoSuchField:
            return QStringLiteral("this file has no field %1").arg(Quoted(source));
        case Verdict::FeedsAnother:
            return QStringLiteral("the field %1 feeds %2 instead")
                .arg(Quoted(source),
                     Quoted(fields_[TakenBy(source, RowOf(destination))].displayName));
        }
        return {};
    }

private:
    // The destination row whose display name is exactly the text, 0 when none is.
    int RowOf(QStringView destination) const {
        int row = 0;
        // The loop has no early exit, so the last row wins if two share a display name.
        for (int r = FirstDestination; r <= LastDestination; ++r)
            if (fields_[r].displayName == destination) row = r;
        return row;
    }

    // The row the source's column feeds: `row` when one of its columns feeds
    // it, else the last other row one of them feeds (0 when none).
    int TakenBy(QStringView source, int row) const {
        int takenBy = 0;
        // A header may repeat a name, so one match does not settle it. If two columns called Price
        // feed rows 4 and 7, asking for row 7 first notes 4, then returns 7.
        for (const LoadPlan::Entry& entry : plan_.entries) {
            if (header_[entry.gridColumn] != source) continue;
            if (entry.destination == row) return row;
            takenBy = entry.destination;
        }
        return takenBy;
    }

    const LoadPlan& plan_;
    const QStringList& header_;
    const MasterFields& fields_;
};

} // namespace

UnusedLines UnusedMappingLines(const LoadPlan& plan, const QStringList& header,
                               const MasterFields& fields, const QStringList& mappingLines,
                               qsizetype mostListed) {
    // Both markers are negative, so neither can be mistaken for an index into unused.listed.
    constexpr qsizetype Fed = -1;
    constexpr qsizetype NotListed = -2;
    const LineJudge judge(plan, header, fields);
    UnusedLines unused;
    // Only listed lines are remembered, which keeps this map within mostListed entries. A fed or
    // unlisted line that returns after a different one is judged again.
    QHash<QString, qsizetype> listedAt;
    // A sorted list holds a repeated line together: it goes where the line before went.
    const QString* previous = nullptr;
    qsizetype at = Fed;
    for (const QString& line : mappingLines) {
        if (!previous || line != *previous) {
            previous = &line;
            const auto listed = listedAt.constFind(line);
            if (listed != listedAt.constEnd()) {
                at = *listed;
            } else {
                const Verdict verdict = judge.Judge(line);
                if (verdict == Verdict::Feeds) {
                    at = Fed;
                } else if (unused.listed.size() < mostListed) {
                    at = unused.listed.size();
                    // The count starts at 0 because the step after the branches adds this first
                    // occurrence too.
                    unused.listed.append({line, judge.Reason(line, verdict), 0});
                    listedAt.insert(line, at);
                } else {
                    at = NotListed;
                }
            }
        }
        if (at >= 0)
            ++unused.listed[at].times;
        else if (at == NotListed)
            ++unused.more;
    }
    return unused;
}

} // namespace listing
