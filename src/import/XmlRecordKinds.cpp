#include "XmlRecordKinds.h"

#include "XmlRecordPlan.h"

#include <algorithm>
#include <utility>

namespace listing::xmlreading {

void ChooseRecords(const Survey& survey, const ElementNames& names, XmlRecordPlan& plan,
                   XmlLayout& layout) {
    const int count = names.Count();
    QList<int> held(count); // by kind: the field names its blocks hold
    for (const quint64 pair : survey.holds.Pairs())
        ++held[High(pair)];
    const qsizetype fieldNames = survey.fieldNames.size();
    const auto holdsHalf = [&](int kind) {
        return kind != survey.root && survey.facts[kind].blocks > 0 && 2 * held[kind] >= fieldNames;
    };
    QList<bool> candidate(count);
    for (int kind = 0; kind < count; ++kind)
        candidate[kind] = survey.facts[kind].repeats && holdsHalf(kind);
    // The outer of two nested candidates wins, when all the inner one's blocks
    // stand inside the outer one's: any others are listings of their own.
    QList<bool> record = candidate;
    for (auto it = survey.inside.cbegin(); it != survey.inside.cend(); ++it)
        if (candidate[High(it.key())] && candidate[Low(it.key())] &&
            it.value() == survey.facts[Low(it.key())].blocks)
            record[Low(it.key())] = false;
    if (record.contains(true)) {
        // A lone block beside the records that holds at least half of their
        // names is a record too (the one sold listing among active ones); a
        // header block holds names of its own.
        QList<bool> inRecords(count);
        for (const quint64 pair : survey.holds.Pairs())
            if (record[High(pair)]) inRecords[Low(pair)] = true;
        const qsizetype recordNames = inRecords.count(true);
        QList<int> shared(count);
        for (const quint64 pair : survey.holds.Pairs())
            if (inRecords[Low(pair)]) ++shared[High(pair)];
        QList<bool> holdsRecords(count);
        QList<bool> enclosed(count); // inside a candidate, or around a record
        for (const quint64 pair : survey.under.Pairs())
            if (record[Low(pair)]) holdsRecords[High(pair)] = true;
        for (auto it = survey.inside.cbegin(); it != survey.inside.cend(); ++it) {
            if (candidate[High(it.key())]) enclosed[Low(it.key())] = true;
            if (record[Low(it.key())]) enclosed[High(it.key())] = true;
        }
        QList<int> beside;
        for (const quint64 pair : survey.under.Pairs()) {
            const int kind = Low(pair);
            if (holdsRecords[High(pair)] && !record[kind] && !survey.facts[kind].repeats &&
                !enclosed[kind] && holdsHalf(kind) && 2 * shared[kind] >= recordNames)
                beside.append(kind);
        }
        for (const int kind : std::as_const(beside))
            record[kind] = true;
    }
    QList<int> kinds;
    for (int kind = 0; kind < count; ++kind)
        if (record[kind]) kinds.append(kind);
    std::sort(kinds.begin(), kinds.end(), [&](int a, int b) {
        return survey.facts[a].firstBlock < survey.facts[b].firstBlock;
    });
    for (const int kind : std::as_const(kinds))
        layout.recordKinds.append(names.Name(kind));
    plan.recordKind = record;
    if (kinds.isEmpty()) {
        plan.documentIsRecord = true;
        layout.recordKinds.append(names.Name(survey.root));
    }
}

} // namespace listing::xmlreading
