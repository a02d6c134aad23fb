#include "Connection.h"

#include "StoredValue.h"
#include "VbError.h"

#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace vb {

namespace {

constexpr long ObjectClosed = 3704;

QString Quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// "[NAME]" and " NAME " both name NAME.
QString Unbracketed(const QString& name) {
    QString bare = name.trimmed();
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2).trimmed();
    return bare;
}

// Splits a list at the commas outside quotes; a blank list has no items.
QStringList SplitList(const QString& list) {
    if (list.trimmed().isEmpty()) return {};
    QStringList items;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(',')) {
            items << list.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    items << list.mid(start).trimmed();
    return items;
}

[[noreturn]] void RaiseClosed() {
    Raise(ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

} // namespace

void Connection::Open(const QString& connectionString, const QString& userId,
                      const QString& password) {
    (void)userId;
    (void)password;
    const QString source = DataSourceOf(connectionString);
    if (source.isEmpty())
        Raise(ErrNo::ProviderFailure, QStringLiteral("The connection names no data source."));
    database_ = Database::Open(source);
}

void Connection::Close() {
    database_.reset();
}

std::shared_ptr<Database> Connection::database() const {
    if (!database_) RaiseClosed();
    return database_;
}

void Connection::Execute(const QString& sql, const QList<Variant>& parameters) {
    static const QRegularExpression insert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\\[[^\\]]+\\]|\\w+)\\s*\\(([^)]*)\\)\\s*VALUES\\s*"
                       "\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!database_) RaiseClosed();
    if (const auto match = insert.match(sql); match.hasMatch()) {
        Insert(Unbracketed(match.captured(1)), SplitList(match.captured(2)),
               SplitList(match.captured(3)), parameters);
        return;
    }
    if (!parameters.isEmpty())
        Raise(ErrNo::ProviderFailure,
              QStringLiteral("Parameters are taken only by INSERT INTO ... VALUES (?, ...)."));
    database_->Execute(sql);
}

void Connection::Insert(const QString& table, const QStringList& columns, const QStringList& values,
                        const QList<Variant>& parameters) {
    if (columns.isEmpty())
        Raise(ErrNo::ProviderFailure,
              QStringLiteral("Syntax error in INSERT INTO statement: no columns."));
    if (columns.size() != values.size())
        Raise(ErrNo::ProviderFailure,
              QStringLiteral("Number of query values and destination fields are not the same."));

    QList<ColumnType> types;
    QStringList names;
    QSet<QString> seen;
    for (const QString& column : columns) {
        const QString name = Unbracketed(column);
        if (seen.contains(name.toUpper()))
            Raise(ErrNo::ProviderFailure,
                  QStringLiteral("Duplicate output destination '%1'.").arg(name));
        seen.insert(name.toUpper());
        bool found = false;
        types << database_->TypeOf(table, name, &found);
        // A table the database does not know is left for SQLite to refuse by its name.
        if (!found && !database_->ColumnsOf(table).isEmpty())
            Raise(ErrNo::SqlUnknownName,
                  QStringLiteral("The INSERT INTO statement contains the following unknown field "
                                 "name: '%1'.")
                      .arg(name));
        names << Quoted(name);
    }

    // Every "?" takes the next parameter, converted for its column.
    QList<Variant> stored;
    QList<ColumnType> storedTypes;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i] != QLatin1String("?")) continue;
        if (stored.size() >= parameters.size())
            Raise(ErrNo::SqlUnknownName,
                  QStringLiteral("No value given for one or more required parameters."));
        stored << ConvertedForColumn(parameters[stored.size()], Unbracketed(columns[i]), types[i]);
        storedTypes << types[i];
    }
    if (stored.size() != parameters.size())
        Raise(ErrNo::ProviderFailure,
              QStringLiteral("More parameters were given than the statement takes."));

    Statement& statement = database_->Prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Quoted(table), names.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    statement.Reset();
    for (qsizetype i = 0; i < stored.size(); ++i)
        BindStored(statement.Handle(), static_cast<int>(i) + 1, stored[i], storedTypes[i]);
    statement.Step();
    statement.Reset();
}

} // namespace vb
