/*
 * Reads numbered lists and keeps them for the whole process. A call opens the section, compares
 * its version with the one stored beside the kept list, and then answers that list, extends it or
 * reads it anew.
 */
#include "INIList.h"

#include "modINI.h"

#include <QHash>

namespace {

struct KeptList {
    vb::ProfileVersion version;
    INIListValues list;
};

constexpr int MaxLists = 16;

// By file, section and prefix.
QHash<QString, KeptList>& Kept() {
    static QHash<QString, KeptList> lists;
    return lists;
}

INIListValues ReadFrom(const INISection& keys, const QString& prefix, qsizetype from) {
    INISection::Numbered read = keys.List(prefix, from);
    return {std::move(read.values), read.tooLong};
}

} // namespace

INIListValues INIListRead(const QString& file, const QString& section, const QString& prefix) {
    const INISection keys(file, section);
    if (keys.Version().reading == 0) return {};
    // Null characters part the three names, so that AB with C and A with BC stay different lists.
    const QString name = file + QChar() + section + QChar() + prefix;
    QHash<QString, KeptList>& lists = Kept();
    auto kept = lists.find(name);
    if (kept != lists.end() && keys.OnlyAddedSince(kept->version)) {
        // Every key read before reads the same: an added key can only continue the list.
        INIListValues& list = kept->list;
        // With 3 values kept, reading goes on at key 4; a list cut by a long value cannot grow
        // past it.
        if (kept->version != keys.Version() && !list.cutByLongValue) {
            INIListValues more = ReadFrom(keys, prefix, list.values.size() + 1);
            list.values += more.values;
            list.cutByLongValue = more.cutByLongValue;
        }
        kept->version = keys.Version();
        return list;
    }
    if (lists.size() >= MaxLists && kept == lists.end()) lists.clear();
    KeptList& fresh = lists[name];
    fresh = {keys.Version(), ReadFrom(keys, prefix, 1)};
    return fresh.list;
}
