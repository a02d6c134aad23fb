#pragma once
// The plan of a file's records: which blocks are the records (the first
// reading), how the fields of a name told apart find their columns (the
// naming reading); the filling reading follows it.

#include "XmlWalk.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace listing {

namespace xmlreading {

// The fields of one name (in one block path, when paths tell it apart) and
// the attributes that tell them apart, in order.
struct Group {
    QStringList attributes;
    QHash<QString, int> classes; // by the attributes' values: a class
    int onlyClass = -1;          // the class of all, when no attribute tells
};

} // namespace xmlreading

struct XmlRecordPlan {
    xmlreading::ElementNames names;
    bool documentIsRecord = false;
    QList<bool> recordKind;     // by name
    QList<int> told;            // by name: -1, or its number among the names told apart
    QList<bool> byPath;         // by number told apart
    QHash<quint64, int> groups; // by name and path (-1 when paths do not tell): a group
    QList<xmlreading::Group> groupList;
    QHash<quint64, QString> columns; // by class and number in the record: the column name
    xmlreading::Paths paths;

    bool HasRecords() const { return documentIsRecord || recordKind.contains(true); }
    bool IsRecord(int name, qsizetype depth) const {
        return documentIsRecord ? depth == 0 : name < recordKind.size() && recordKind[name];
    }
    int Told(int name) const { return name < told.size() ? told[name] : -1; }
};

} // namespace listing
