#pragma once
// The mapping lines that feed no column of a load, each with the reason in
// plain words, for the load's summary. A map may repeat a line any number of
// times: each line is named once, with how often it occurs.

#include "FieldMapping.h"
#include "LoadPlan.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace listing {

struct UnusedLine {
    QString line;
    QString reason;
    qsizetype times = 1; // how many times the mapping lines hold it
};

struct UnusedLines {
    QList<UnusedLine> listed; // in the order the lines first occur
    qsizetype more = 0;       // lines that fed nothing beyond those listed, each occurrence counted
};

// At most `mostListed` distinct lines are listed with their reasons; every
// line that fed nothing beyond them is only counted.
UnusedLines UnusedMappingLines(const LoadPlan& plan, const QStringList& header,
                               const MasterFields& fields, const QStringList& mappingLines,
                               qsizetype mostListed);

} // namespace listing
