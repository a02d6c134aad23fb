#include "Connection.h"

#include "StoredValue.h"
#include "VbError.h"

#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace vb {

namespace {

constexpr long ObjectClosed = 3704;
constexpr long JetUnknownTable = -2147217865;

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

// The words a reason uses for a column: the key is the address the user knows.
QString ColumnWords(const QString& column) {
    return column.compare(QLatin1String("CENTRALKEY"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("the address")
               : column;
}

// "UNIQUE constraint failed: COMPS.CENTRALKEY" -> "CENTRALKEY" (the first column named).
QString ConstraintColumn(const QString& message) {
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    if (colon < 0) return {};
    QString column = message.mid(colon + 2).section(QLatin1Char(','), 0, 0).trimmed();
    return column.section(QLatin1Char('.'), -1);
}

// Failures of the database itself rather than of one row: the caller stops.
bool IsStop(int code) {
    switch (code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void RaiseUndone(const Database& database) {
    Raise(ErrNo::ProviderFailure,
          QStringLiteral("The changes to '%1' could not be saved and were undone.")
              .arg(database.Path()));
}

// An insert's columns, checked once for every row it writes. A statement the
// table refuses whatever its values (an unknown or doubled column, none at
// all) keeps its refusal and is never prepared.
struct InsertPlan {
    QString table;
    QString sql;
    QStringList parameterColumns; // the column of each "?", in order
    QList<ColumnType> parameterTypes;
    long refusalNumber = 0;
    QString refusal;
};

InsertPlan PlanInsert(Database& database, const QString& table, const QStringList& columns,
                      const QStringList& values) {
    InsertPlan plan;
    plan.table = table;
    const auto refuse = [&plan](long number, const QString& why) {
        plan.refusalNumber = number;
        plan.refusal = why;
        return plan;
    };
    if (columns.isEmpty())
        return refuse(ErrNo::ProviderFailure, QStringLiteral("no column is named"));
    if (columns.size() != values.size())
        Raise(ErrNo::ProviderFailure,
              QStringLiteral("Number of query values and destination fields are not the same."));
    if (database.ColumnsOf(table).isEmpty())
        return refuse(JetUnknownTable, QStringLiteral("the Ledgerly has no table %1").arg(table));

    QStringList names;
    QSet<QString> seen;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString name = Unbracketed(columns[i]);
        if (seen.contains(name.toUpper()))
            return refuse(ErrNo::ProviderFailure,
                          QStringLiteral("the column %1 is named twice").arg(name));
        seen.insert(name.toUpper());
        bool found = false;
        const ColumnType type = database.TypeOf(table, name, &found);
        if (!found)
            return refuse(ErrNo::SqlUnknownName,
                          QStringLiteral("the table %1 has no column %2").arg(table, name));
        names << Quoted(name);
        if (values[i] == QLatin1String("?")) {
            plan.parameterColumns << name;
            plan.parameterTypes << type;
        }
    }
    plan.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(Quoted(table), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    return plan;
}

// Why the table refused a row, from SQLite's code and words.
QString RefusalOf(int code, const QString& message, const InsertPlan& plan,
                  const QList<Variant>& parameters) {
    const QString column = ConstraintColumn(message);
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: {
        qsizetype at = -1;
        for (qsizetype i = 0; i < plan.parameterColumns.size() && at < 0; ++i)
            if (plan.parameterColumns[i].compare(column, Qt::CaseInsensitive) == 0) at = i;
        if (at >= 0 && at < parameters.size())
            return QStringLiteral("%1 '%2' is already in the Ledgerly")
                .arg(ColumnWords(column), parameters[at].Text().trimmed());
        return QStringLiteral("%1 is already in the Ledgerly").arg(ColumnWords(column));
    }
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("%1 is missing, and the Ledgerly needs it").arg(ColumnWords(column));
    default:
        break;
    }
    if ((code & 0xFF) == SQLITE_CONSTRAINT)
        return QStringLiteral("the row breaks a rule of the table %1").arg(plan.table);
    return QStringLiteral("the database refused the row (%1)").arg(message);
}

// Writes one row through a prepared insert: true when it is stored; false,
// with the reason and the platform's number, when the table refuses it.
// A failure of the database itself raises. Every parameter is bound anew
// for each row, so the statement is only reset, its bindings left; `row`
// holds the bound texts until the next row.
bool RunInsert(Database& database, Statement* statement, const InsertPlan& plan,
               const QList<Variant>& parameters, StoredRow& row, QString& refusal, long& number) {
    if (!plan.refusal.isEmpty()) {
        refusal = plan.refusal;
        number = plan.refusalNumber;
        return false;
    }
    if (parameters.size() < plan.parameterColumns.size())
        Raise(ErrNo::SqlUnknownName,
              QStringLiteral("No value given for one or more required parameters."));
    if (parameters.size() > plan.parameterColumns.size())
        Raise(ErrNo::ProviderFailure,
              QStringLiteral("More parameters were given than the statement takes."));

    sqlite3_stmt* handle = statement->Handle();
    sqlite3_reset(handle);
    row.Clear();
    Variant stored;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (!TryConvertForColumn(parameters[i], plan.parameterColumns[i], plan.parameterTypes[i],
                                 stored, refusal)) {
            number = ErrNo::MultipleStepFailed;
            return false;
        }
        row.Add(stored, plan.parameterTypes[i]);
    }
    row.BindTo(handle);

    sqlite3* db = database.Handle();
    const bool inTransaction = !sqlite3_get_autocommit(db);
    const int rc = sqlite3_step(handle);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(handle);
        return true;
    }
    const int code = sqlite3_extended_errcode(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_reset(handle);
    if (IsStop(code)) database.RaiseError(code, message);
    // SQLite undoes only the statement for a refused row; when it undid the
    // whole transaction the rows before are gone, and the caller must stop.
    if (inTransaction && sqlite3_get_autocommit(db)) RaiseUndone(database);
    refusal = RefusalOf(code, message, plan, parameters);
    number = ErrNo::ProviderFailure;
    return false;
}

} // namespace

struct PreparedInsert::Impl {
    Connection* connection = nullptr; // null once the connection is closed
    InsertPlan plan;
    std::unique_ptr<Statement> statement;
    StoredRow row; // the texts bound to the statement
};

PreparedInsert::~PreparedInsert() {
    if (impl_ && impl_->connection) impl_->connection->prepared_.removeOne(impl_.get());
}

bool PreparedInsert::Execute(const QList<Variant>& values, QString* refusal) {
    Connection* connection = impl_->connection;
    if (!connection || !connection->database_) RaiseClosed();
    Database& database = *connection->database_;
    // A transaction SQLite undid by itself: a row written now would stand alone.
    if (connection->transaction_ && sqlite3_get_autocommit(database.Handle()))
        RaiseUndone(database);
    QString why;
    long number = 0;
    if (RunInsert(database, impl_->statement.get(), impl_->plan, values, impl_->row, why, number))
        return true;
    if (refusal) *refusal = why;
    return false;
}

Connection::~Connection() {
    Close();
}

void Connection::Open(const QString& connectionString, const QString& userId,
                      const QString& password) {
    (void)userId;
    (void)password;
    const QString source = DataSourceOf(connectionString);
    if (source.isEmpty())
        Raise(ErrNo::ProviderFailure, QStringLiteral("The connection names no data source."));
    auto database = Database::Open(source);
    Close();
    database_ = std::move(database);
}

void Connection::Close() {
    // What was not committed is rolled back, and the prepared inserts let go
    // of their statements before the database is closed.
    transaction_.reset();
    for (PreparedInsert::Impl* prepared : std::as_const(prepared_)) {
        prepared->statement.reset();
        prepared->connection = nullptr;
    }
    prepared_.clear();
    database_.reset();
}

std::shared_ptr<Database> Connection::database() const {
    if (!database_) RaiseClosed();
    return database_;
}

void Connection::BeginTrans() {
    if (!database_) RaiseClosed();
    if (transaction_)
        Raise(ErrNo::ProviderFailure,
              QStringLiteral("A transaction is already open on '%1'.").arg(database_->Path()));
    transaction_ = std::make_unique<Transaction>(*database_);
}

void Connection::CommitTrans() {
    if (!database_) RaiseClosed();
    if (!transaction_)
        Raise(ErrNo::ProviderFailure,
              QStringLiteral("No transaction is open on '%1'.").arg(database_->Path()));
    const std::unique_ptr<Transaction> committing = std::move(transaction_);
    committing->Commit();
}

void Connection::RollbackTrans() {
    if (!database_) RaiseClosed();
    if (!transaction_)
        Raise(ErrNo::ProviderFailure,
              QStringLiteral("No transaction is open on '%1'.").arg(database_->Path()));
    transaction_.reset();
}

bool Connection::InTransaction() const {
    return database_ && transaction_ && !sqlite3_get_autocommit(database_->Handle());
}

void Connection::SetCacheSize(int kilobytes) {
    if (!database_) RaiseClosed();
    // A negative size counts kibibytes rather than pages.
    database_->Execute(QStringLiteral("PRAGMA cache_size=-%1").arg(kilobytes));
}

std::unique_ptr<PreparedInsert> Connection::PrepareInsert(const QString& table,
                                                          const QStringList& columns) {
    if (!database_) RaiseClosed();
    std::unique_ptr<PreparedInsert> prepared(new PreparedInsert);
    prepared->impl_ = std::make_unique<PreparedInsert::Impl>();
    PreparedInsert::Impl& impl = *prepared->impl_;
    impl.plan = PlanInsert(*database_, Unbracketed(table), columns,
                           QStringList(columns.size(), QStringLiteral("?")));
    if (impl.plan.refusal.isEmpty())
        impl.statement = std::make_unique<Statement>(*database_, impl.plan.sql);
    impl.connection = this;
    prepared_ << &impl;
    return prepared;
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

// The same checks, conversions and classing as a prepared insert; a refused
// row raises here.
void Connection::Insert(const QString& table, const QStringList& columns, const QStringList& values,
                        const QList<Variant>& parameters) {
    const InsertPlan plan = PlanInsert(*database_, table, columns, values);
    Statement* statement = plan.refusal.isEmpty() ? &database_->Prepare(plan.sql) : nullptr;
    QString why;
    long number = 0;
    // The statement is kept for reuse and the row's texts go with this call:
    // its bindings are cleared however the call ends.
    struct Unbind {
        Statement* statement;
        ~Unbind() {
            if (statement) statement->Reset();
        }
    } unbind{statement};
    StoredRow row;
    if (!RunInsert(*database_, statement, plan, parameters, row, why, number))
        Raise(number, QStringLiteral("The row could not be added to %1 in '%2': %3.")
                          .arg(table, database_->Path(), why));
}

} // namespace vb
