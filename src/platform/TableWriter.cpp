/*
 * Builds the SQL that inserts, updates and looks up rows of one table, and runs it on statements
 * the database prepares. Insert and Update share Run, which resets, binds and steps; RowOf and
 * Text read a single result themselves and reset around it. Names go into the SQL quoted, values
 * only as parameters.
 */
#include "TableWriter.h"

#include <functional>
#include <sqlite3.h>

namespace vb {

namespace {

// A quote inside a name is doubled, as SQL asks: a"b becomes "a""b".
QString Quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString QuotedList(const QStringList& names, const QString& after = {}) {
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& name : names)
        quoted << Quoted(name) + after;
    return quoted.join(QLatin1Char(','));
}

// Runs a statement once with its parameters bound; raises its failure.
// Every parameter is bound anew each time, so the statement is only reset,
// its bindings left in place (clearing thousands of them costs).
void Run(Statement& statement, const std::function<void(sqlite3_stmt*)>& bind) {
    // SQLite refuses to bind to a statement that was stepped and not reset, which is how a Step
    // that raised leaves it.
    sqlite3_reset(statement.Handle());
    bind(statement.Handle());
    statement.Step();
    sqlite3_reset(statement.Handle());
}

} // namespace

TableWriter::TableWriter(Database& database, const QString& table)
    : database_(database), table_(table) {}

void TableWriter::Insert(const QStringList& columns, const StoredRow& values, int rows) {
    if (insert_.sql.isEmpty() || insert_.rows != rows || insert_.columns != columns) {
        const QString marks =
            QLatin1Char('(') +
            QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
            QLatin1Char(')');
        // Two columns and three rows give VALUES (?,?),(?,?),(?,?), which is why the values stand
        // row after row. `rows` must be at least 1, as SQL takes no empty VALUES.
        insert_ = {columns, rows,
                   QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                       .arg(Quoted(table_), QuotedList(columns),
                            QStringList(rows, marks).join(QLatin1Char(',')))};
    }
    Run(database_.Prepare(insert_.sql), [&](sqlite3_stmt* statement) { values.BindTo(statement); });
}

void TableWriter::Update(qint64 row, const QStringList& columns, const StoredRow& values) {
    // The plain marks take the numbers from 1 and the rowid the next one: ?4 after three columns.
    // A rowid that no row has changes nothing and raises nothing.
    Statement& update =
        database_.Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                              .arg(Quoted(table_), QuotedList(columns, QStringLiteral("=?")))
                              .arg(columns.size() + 1));
    Run(update, [&](sqlite3_stmt* statement) {
        values.BindTo(statement);
        sqlite3_bind_int64(statement, static_cast<int>(columns.size()) + 1, row);
    });
}

std::optional<qint64> TableWriter::RowOf(const QString& column, const QString& key) {
    Statement& find = database_.Prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2=?1 LIMIT 1")
                                            .arg(Quoted(table_), Quoted(column)));
    find.Reset();
    // Bound without a copy, so these bytes must live until the step is done.
    const QByteArray text = key.toUtf8();
    sqlite3_bind_text(find.Handle(), 1, text.constData(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
    std::optional<qint64> row;
    if (find.Step()) row = sqlite3_column_int64(find.Handle(), 0);
    find.Reset();
    return row;
}

QString TableWriter::Text(qint64 row, const QString& column) {
    Statement& read = database_.Prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?1").arg(Quoted(column), Quoted(table_)));
    read.Reset();
    sqlite3_bind_int64(read.Handle(), 1, row);
    QString text;
    // The type is asked before the text is read, since reading may convert the value.
    if (read.Step() && sqlite3_column_type(read.Handle(), 0) != SQLITE_NULL)
        text =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read.Handle(), 0)),
                              sqlite3_column_bytes(read.Handle(), 0));
    read.Reset();
    return text;
}

} // namespace vb
