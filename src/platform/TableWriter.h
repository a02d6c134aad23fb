#pragma once
// Rows written into one table through prepared statements kept for reuse:
// new rows, many in one statement, and changes to the row of a rowid; and
// the row that holds a key, found through the key column's index. Values
// are already converted for their columns (ConvertedForColumn) and stand in
// a StoredRow, row after row. A statement stands or falls whole; a failure
// raises the platform's error (a value or a row the table refuses, a
// locked, read-only or full file).

#include "Database.h"
#include "StoredValue.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace vb {

class TableWriter {
public:
    TableWriter(Database& database, const QString& table);

    // Adds `rows` rows naming the same columns; `values` holds rows times columns values.
    void Insert(const QStringList& columns, const StoredRow& values, int rows);
    // Writes the columns of the row of a rowid.
    void Update(qint64 row, const QStringList& columns, const StoredRow& values);
    // The row whose column holds the key, as the column compares (its index finds it).
    std::optional<qint64> RowOf(const QString& column, const QString& key);
    // The text a row holds in a column; "" for Null or no such row.
    QString Text(qint64 row, const QString& column);

private:
    // The text of the last insert's statement, kept with the columns and
    // rows it was made for: most inserts name the same ones, and making the
    // text of a statement of many rows costs more than finding it.
    struct Kept {
        QStringList columns;
        int rows = 0;
        QString sql;
    };

    Database& database_;
    QString table_;
    Kept insert_;
};

} // namespace vb
