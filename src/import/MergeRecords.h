#pragma once
// The merge of Ledgerly files, without any window: the listing records of
// one or two sources copied into a destination Ledgerly, matched by
// CENTRALKEY as the destination's unique key compares keys (its index, held
// in memory: no search of the destination per record).
//
//  - The sources are merged in order, each record from the first to the
//    last; a key stored by an earlier record (of the first source, say)
//    meets the policy like any other.
//  - A key that is not there yet becomes a new record: the source's
//    non-Null fields, the destination's defaults in the rest.
//  - A key that is there: "Overwrite all" gives the stored record every
//    non-Null field of the source record (its other fields stay), "Skip all"
//    leaves it, "Ask first" asks, naming the stored key.
//  - Values are converted for the destination's fields as a field write
//    converts them. Source fields the destination's table does not have are
//    left out (the caller asks first: FieldsMissingInDestination).
//  - A record that cannot be copied or saved (a value its field refuses, a
//    locked or full destination) stops the merge there; the records copied
//    before it stay, and the result says which record, why, and how many
//    were copied. Records are committed many at a time; when the file cannot
//    store such a unit (a full disk), its records are written again one at
//    a time, each committed on its own, up to the one that cannot be stored.

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

namespace vb {
class Database;
class Recordset;
} // namespace vb

namespace merge {

enum class Policy { OverwriteAll = 0, SkipAll = 1, AskFirst = 2 };

struct Source {
    QString name;           // "Source 1"
    QString path;           // as the user named it
    vb::Recordset* records; // every field of its listing table, standing anywhere
};

struct Request {
    QList<Source> sources;
    vb::Database* destination = nullptr;
    Policy policy = Policy::SkipAll;
    // "Ask first": whether the stored record of this key (as stored, trimmed)
    // takes the source record's values.
    std::function<bool(const QString& storedKey)> overwrite;
    // Called after each source record with the number done so far.
    std::function<void(int recordsDone)> progress;
};

struct Result {
    int copied = 0; // destination records added or overwritten, and stored
    bool stopped = false;
    // Where it stopped: the source record (empty when the failure was the
    // destination's own, between records) and why, in plain words.
    bool atRecord = false;
    // The destination file failed (locked, full, failing), not the record.
    bool notStored = false;
    QString key;
    int record = 0; // its place in its source, from 1
    QString sourceName;
    QString sourcePath;
    QString reason;
    QString advice;  // what the user can do about it
    QString details; // the error's number and own words, for "Show Details..."
};

// For each source, the fields its table has and the destination's does not
// ("CITY2, NOTES"); an empty text for a source that has none.
QStringList FieldsMissingInDestination(const QList<Source>& sources, vb::Database& destination);

Result MergeRecords(const Request& request);

} // namespace merge
