#pragma once
// What one load writes, worked out once from the source's header row and the
// mappings: which grid columns feed which listing fields (the entries), and
// the columns of the insert every row shares (the entries' fields with the
// address copy and the original listing date added). From a row's cells the
// plan gives that row's values, for the writer and again for its log.

#include "FieldMapping.h"

#include "platform/VbDate.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace listing {

struct LoadPlan {
    struct Entry {
        int gridColumn = 0;
        int destination = 0; // the row of the destination field table
        QString field;
        FieldType type = FieldType::Text;
    };
    enum class From {
        Entry,   // the entry's own value
        Address, // ADDRESS: a copy of the key
        ListedOn // ORIGLISTDATE: counted back from the days on market
    };
    struct Column {
        QString field;
        FieldType type = FieldType::Text;
        From from = From::Entry;
        int entry = 0; // the entry the value comes from
    };

    QList<Entry> entries; // in grid column order
    QList<Column> columns;
    QStringList columnNames;
    int keyEntry = -1;  // the entry of the key (Address); -1 when it is not mapped
    int keyColumn = -1; // the key's own column
    int saleEntry = -1;
    int contractEntry = -1;
    // "Original Listing Date" and "Days On Market" both give ORIGLISTDATE:
    // every row names it twice, and the table refuses every row.
    bool listedOnTwice = false;
    vb::Date sourceFileDate;

    // The log's lines for one row: "", "Row  n", "", one per entry, the
    // statement's 9 fixed lines and two per column, and the outcome.
    qsizetype LinesPerRow() const { return 11 + entries.size() + 2 * columns.size(); }
};

// A grid column feeds the highest destination row whose display name some
// mapping line contains and whose mapped source is the column's header text.
LoadPlan MakeLoadPlan(const QStringList& header, const MasterFields& fields,
                      const QStringList& mappingLines, const vb::Date& sourceFileDate);

// A row's values, one per column of the plan, from its cells as read (one per entry).
QStringList RowValues(const LoadPlan& plan, const QStringList& cells);

// A refusal that names a column of the plan, with the cell the value came
// from as the file holds it: "... in LASTLISTPRICE is not a number; the
// file's "List Price" reads "N/A"". Other refusals come back as they are.
QString WithSourceCell(const LoadPlan& plan, const QStringList& header, const QStringList& cells,
                       const QString& refusal);

} // namespace listing
