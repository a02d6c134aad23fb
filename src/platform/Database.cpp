/*
 * Opens a SQLite file under the path the program knows, runs Jet-flavoured SQL on it and raises
 * SQLite's failures as the program's numbered errors, worded with that path. Execute sends the two
 * ALTER forms it knows to RunSchemaStatement or SetDefault and other statements through Prepare,
 * which keeps one Statement per SQL text. Schema changes empty both that store and the remembered
 * column types, so a reference from Prepare must not be held across one. Transactions nest as
 * savepoints on the one connection and must end innermost first. The functions that take host
 * paths serve files as a whole: whether one is in use, folding in its log, copying it.
 */
#include "Database.h"

#include "ReadOnly.h"
#include "VbError.h"
#include "WinPath.h"

#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QRegularExpression>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace vb {

namespace {

constexpr long JetFailure = ErrNo::ProviderFailure;
constexpr long JetUnknownTable = -2147217865;

// Connections of this process by canonical host path. It is a multi-hash because one file may be
// open through several Database objects; each removes only its own entry, so IsOpen stays true
// until the last one is gone.
QMultiHash<QString, const Database*>& OpenFiles() {
    static QMultiHash<QString, const Database*> files;
    return files;
}

int& BusyTimeout() {
    static int milliseconds = 2000;
    return milliseconds;
}

// Makes an SQL identifier of the name, doubling quotes inside it: A"B becomes "A""B". Table and
// column names cannot be bound as parameters, so they go into the statement text through here.
QString Quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The SQLite literal of a Jet default for a column of the given kind.
QString DefaultLiteral(const ColumnType& type, QString value) {
    value = value.trimmed();
    // One pair of matching quotes around the value is taken off. The length test keeps a lone
    // quote as text, since it both starts and ends with itself.
    if (value.size() >= 2 &&
        (value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1Char('"'))) &&
        value.endsWith(value[0]))
        value = value.mid(1, value.size() - 2);
    switch (type.kind) {
    case FieldKind::Number: {
        bool ok = false;
        value.toDouble(&ok);
        if (!ok) Raise(ErrNo::MultipleStepFailed, QStringLiteral("Invalid default value"));
        return value;
    }
    case FieldKind::Date: {
        // Month comes first: 3/7/2004 gives '2004-03-07', with month and day padded to two digits.
        // A two-digit year does not match and is refused.
        static const QRegularExpression us(
            QStringLiteral("^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{4})$"));
        const auto match = us.match(value);
        if (!match.hasMatch())
            Raise(ErrNo::MultipleStepFailed, QStringLiteral("Invalid default date"));
        return QStringLiteral("'%1-%2-%3'")
            .arg(match.captured(3))
            .arg(match.captured(1).toInt(), 2, 10, QLatin1Char('0'))
            .arg(match.captured(2).toInt(), 2, 10, QLatin1Char('0'));
    }
    case FieldKind::Text:
        break;
    }
    // Text is quoted for SQLite with inner apostrophes doubled: 5' lot becomes '5'' lot'. The word
    // NULL also ends up here as plain text, so a text default is never SQL's NULL.
    return QLatin1Char('\'') + value.replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

// Reads the first word of a declared type and, if it follows directly, a single number in
// brackets. NUMERIC(10,2) does not fit the bracket part but still yields NUMERIC, hence a Number
// of size 8. An unknown or empty type is Text: TEXT(30) has size 30, plain VARCHAR or a size of 0
// has 255.
ColumnType ColumnType::FromDeclared(const QString& declaredType) {
    static const QRegularExpression sized(
        QStringLiteral("^\\s*(\\w+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?"));
    const auto match = sized.match(declaredType);
    const QString name = match.captured(1).toUpper();
    const int size = match.captured(2).toInt();
    ColumnType type;
    if (name == QLatin1String("DOUBLE") || name == QLatin1String("FLOAT") ||
        name == QLatin1String("REAL") || name == QLatin1String("CURRENCY") ||
        name == QLatin1String("NUMERIC") || name == QLatin1String("DECIMAL")) {
        type = {FieldKind::Number, 8, false};
    } else if (name == QLatin1String("LONG") || name == QLatin1String("INTEGER") ||
               name == QLatin1String("INT") || name == QLatin1String("COUNTER")) {
        type = {FieldKind::Number, 4, false};
    } else if (name == QLatin1String("SHORT") || name == QLatin1String("SMALLINT") ||
               name == QLatin1String("BIT") || name == QLatin1String("YESNO")) {
        type = {FieldKind::Number, 2, false};
    } else if (name == QLatin1String("BYTE")) {
        type = {FieldKind::Number, 1, false};
    } else if (name == QLatin1String("DATE") || name == QLatin1String("DATETIME")) {
        type = {FieldKind::Date, 8, false};
    } else if (name == QLatin1String("MEMO") || name == QLatin1String("LONGTEXT")) {
        type = {FieldKind::Text, 536870910, true};
    } else {
        type = {FieldKind::Text, size > 0 ? size : 255, false};
    }
    return type;
}

// Takes the path up to the next semicolon, whatever the case of the key; without a data source the
// result is empty.
QString DataSourceOf(const QString& connectionString) {
    static const QRegularExpression source(QStringLiteral("data source\\s*=\\s*([^;]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString path = source.match(connectionString).captured(1).trimmed();
    // Only the first doubled backslash is reduced, and only past the start: C:\DATA\\X.MDB becomes
    // C:\DATA\X.MDB. A path that begins with two backslashes names a network share, is found at
    // position 0 and stays as it is.
    const qsizetype doubled = path.indexOf(QStringLiteral("\\\\"));
    if (doubled > 0) path.replace(doubled, 2, QStringLiteral("\\"));
    return path;
}

// Gives a connection that has already read the schema, or raises. Messages carry the path as the
// caller gave it, not the host path it was turned into.
std::shared_ptr<Database> Database::Open(const QString& path) {
    const QString host = ToHost(path);
    // Only the folder entry is read: the file itself is opened by SQLite alone.
    const QFileInfo info(host);
    if (!info.isFile()) Raise(JetFailure, QStringLiteral("Could not find file '%1'.").arg(path));
    // SQLite would take an empty file for a new, empty database.
    if (info.size() == 0)
        Raise(JetFailure, QStringLiteral("Unrecognized database format '%1'.").arg(path));

    // A file marked read-only stays read-only for every user, the administrator
    // included. (What this user may do is left to SQLite.)
    const int access = MarkedReadOnly(info) ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // SQLite usually hands back a handle even when opening fails. It holds the error text and must
    // still be closed, so the text is copied before the close. NOMUTEX leaves the connection
    // without a lock of its own: two threads must not use it at the same time.
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(host).constData(), &db,
                                   access | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        Raise(JetFailure, QStringLiteral("Could not open '%1': %2").arg(path, why));
    }
    // From here on result codes carry detail in their higher bits, which is why the code masks
    // them with 0xFF before comparing: 517 (a kind of busy) & 0xFF is 5, SQLITE_BUSY.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeout());
    // SQLite judges the file at the first read of the schema: a file that is
    // not a database, or a damaged one, is refused there; so is one that
    // another program keeps locked, which is in use rather than damaged.
    const int read =
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (read != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        switch (read & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            Raise(ErrNo::FileInUse,
                  QStringLiteral("Could not use '%1'; file already in use.").arg(path));
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            Raise(JetFailure, QStringLiteral("Unrecognized database format '%1'.").arg(path));
        default:
            Raise(JetFailure, QStringLiteral("Could not open '%1': %2").arg(path, why));
        }
    }
    // Readers never wait for a writer in write-ahead mode. Every commit
    // reaches the disk before it returns: an appraiser's saved record must
    // survive a power cut, not only a crash of the program.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // Write-ahead mode is stored in the file, but this setting belongs to the connection, so every
    // Open has to make it again.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // The canonical path, with symbolic links resolved, is the key in OpenFiles, so two spellings
    // of one file count as the same file.
    return std::shared_ptr<Database>(new Database(db, path, info.canonicalFilePath()));
}

Database::Database(sqlite3* db, QString path, QString hostPath)
    : db_(db), path_(std::move(path)), hostPath_(std::move(hostPath)) {
    OpenFiles().insert(hostPath_, this);
}

Database::~Database() {
    OpenFiles().remove(hostPath_, this);
    // The statements must be finalized before the close: sqlite3_close refuses a connection that
    // still has prepared statements and would leave it open.
    statements_.clear();
    sqlite3_close(db_);
}

// Applies to connections opened, and copies started, after the call; a connection already open
// keeps the timeout it was given.
void Database::SetBusyTimeout(int milliseconds) {
    BusyTimeout() = milliseconds;
}

// Tells of connections in this process only; InUseElsewhere asks about other programs. A file that
// does not exist has an empty canonical path and is never open.
bool Database::IsOpen(const QString& hostPath) {
    const QString canonical = QFileInfo(hostPath).canonicalFilePath();
    return !canonical.isEmpty() && OpenFiles().contains(canonical);
}

void Database::RaiseLastError(int code) const {
    RaiseError(code, QString::fromUtf8(sqlite3_errmsg(db_)));
}

// Turns a result code and its message into a raised error. The message is a parameter because a
// caller may have run a ROLLBACK since the failure, which replaces the connection's own error
// text. Locks are judged first, by code; then the message's opening words, since an unknown table
// and an unknown column share one general code; then the remaining codes.
void Database::RaiseError(int code, const QString& message) const {
    const int primary = code & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        Raise(ErrNo::DatabaseLocked,
              QStringLiteral("Could not update '%1'; currently locked by another session on "
                             "this machine.")
                  .arg(path_));
    if (message.startsWith(QLatin1String("UNIQUE constraint failed")))
        Raise(JetFailure, QStringLiteral("Another record already holds the same value in a field "
                                         "that must be unique (%1).")
                              .arg(message));
    if (message.startsWith(QLatin1String("no such column")))
        Raise(ErrNo::SqlUnknownName, QStringLiteral("No value given for one or more required "
                                                    "parameters (%1).")
                                         .arg(message));
    if (message.startsWith(QLatin1String("no such table")))
        Raise(JetUnknownTable, QStringLiteral("The database engine cannot find the input table "
                                              "or query (%1).")
                                   .arg(message));
    switch (primary) {
    case SQLITE_FULL:
        Raise(ErrNo::DiskFull,
              QStringLiteral("Disk full: '%1' could not take the changes.").arg(path_));
    case SQLITE_IOERR:
        Raise(ErrNo::DeviceIO,
              QStringLiteral("Device I/O error: the disk failed while '%1' was read or written.")
                  .arg(path_));
    case SQLITE_NOMEM:
        Raise(ErrNo::OutOfMemory,
              QStringLiteral("Out of memory while '%1' was read or written.").arg(path_));
    case SQLITE_CANTOPEN:
        Raise(JetFailure, QStringLiteral("Could not open '%1'.").arg(path_));
    case SQLITE_READONLY:
        Raise(JetFailure,
              QStringLiteral("Cannot update '%1'. Database or object is read-only.").arg(path_));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        Raise(JetFailure, QStringLiteral("Unrecognized database format '%1'.").arg(path_));
    default:
        // SQLite's own words; the statement itself says nothing to a user.
        Raise(JetFailure, message);
    }
}

// Runs one statement to its end and drops any rows it gives. ALTER TABLE RATES ADD FEE DOUBLE is
// rewritten as ALTER TABLE "RATES" ADD COLUMN "FEE" DOUBLE; SET DEFAULT, which SQLite lacks, goes
// to SetDefault. Table and column names are read as runs without blanks.
void Database::Execute(const QString& sql) {
    static const QRegularExpression addColumn(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\S+)\\s+ADD\\s+(?:COLUMN\\s+)?(\\S+)\\s+(\\S.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression setDefault(
        QStringLiteral(
            "^ALTER\\s+TABLE\\s+(\\S+)\\s+ALTER\\s+COLUMN\\s+(\\S+)\\s+SET\\s+DEFAULT\\s+(\\S.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyAlter(QStringLiteral("^ALTER\\s"),
                                             QRegularExpression::CaseInsensitiveOption);

    const QString statement = sql.trimmed();
    if (const auto match = addColumn.match(statement); match.hasMatch()) {
        RunSchemaStatement(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                               .arg(Quoted(match.captured(1)), Quoted(match.captured(2)),
                                    match.captured(3).trimmed()));
        return;
    }
    if (const auto match = setDefault.match(statement); match.hasMatch()) {
        SetDefault(match.captured(1), match.captured(2), match.captured(3));
        return;
    }
    // Must stay after the two known forms, as it matches every ALTER, theirs included.
    if (anyAlter.match(statement).hasMatch())
        Raise(ErrNo::MultipleStepFailed, QStringLiteral("Syntax error in ALTER TABLE statement."));

    // The statement may come from the store with a position and bound values from earlier use, so
    // it is reset first. The reset after the loop ends its read, which would otherwise stay open
    // on the connection.
    Statement& prepared = Prepare(statement);
    prepared.Reset();
    while (prepared.Step()) {
    }
    prepared.Reset();
}

void Database::RunSchemaStatement(const QString& sql) {
    // Prepared statements go first, because one still in the middle of its rows can make SQLite
    // refuse a schema change as locked. Remembered column types go too, as they may no longer
    // hold.
    ForgetSchema();
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    ForgetSchema();
    if (rc == SQLITE_OK) return;
    const QString why = QString::fromUtf8(error);
    sqlite3_free(error);
    // Failures of the file or its locks keep their own errors through RaiseLastError. The rest,
    // such as a duplicate column name, is a fault of the statement and is raised with SQLite's
    // words.
    const int primary = rc & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_READONLY ||
        primary == SQLITE_FULL || primary == SQLITE_IOERR)
        RaiseLastError(rc);
    Raise(ErrNo::MultipleStepFailed, why);
}

// Finds the column's name as the table spells it, ignoring case; empty when there is none. It
// reads the table anew through ColumnsOf each time, which also refills the remembered types.
QString Database::StoredName(const QString& table, const QString& column) {
    for (const QString& name : ColumnsOf(table))
        if (name.compare(column, Qt::CaseInsensitive) == 0) return name;
    return {};
}

// SQLite keeps a column's default in the table's definition and changes it
// only by adding the column again. So the column is renamed aside, added
// afresh with the new default and its other properties, given back each
// row's value, and the old one is dropped: SQLite's own statements rewrite
// the definition, so no column can be missed, and the whole change stands or
// falls together. Every row keeps what it reads now; only new rows take the
// default. (A column that is not the last one moves to the end.)
void Database::SetDefault(const QString& table, const QString& column, const QString& value) {
    bool found = false;
    const ColumnType type = TypeOf(table, column, &found);
    if (!found)
        Raise(ErrNo::MultipleStepFailed, QStringLiteral("No column %1 in %2.").arg(column, table));
    // The value is checked before anything in the table changes, so a bad default raises with the
    // table untouched.
    const QString literal = DefaultLiteral(type, value);
    const QString name = StoredName(table, column);

    // The two texts SQLite returns here stay valid only until its next call, so the definition is
    // put together from them before the first ALTER runs.
    const char* declared = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    const QByteArray tableName = table.toUtf8(), columnName = name.toUtf8();
    if (const int rc = sqlite3_table_column_metadata(db_, "main", tableName.constData(),
                                                     columnName.constData(), &declared, &collation,
                                                     &notNull, &primaryKey, &autoIncrement);
        rc != SQLITE_OK)
        RaiseLastError(rc);
    // SQLite can neither add nor drop a primary key column, so the steps below could not work on
    // one.
    if (primaryKey)
        Raise(ErrNo::MultipleStepFailed,
              QStringLiteral("The default of the key column %1 cannot be changed.").arg(name));
    QString definition = Quoted(name) + QLatin1Char(' ') + QString::fromUtf8(declared);
    // SQLite adds a NOT NULL column only together with a default that is not NULL; the literal
    // from DefaultLiteral always meets that.
    if (notNull) definition += QStringLiteral(" NOT NULL");
    if (collation && qstricmp(collation, "BINARY") != 0)
        definition += QStringLiteral(" COLLATE ") + QString::fromUtf8(collation);
    definition += QStringLiteral(" DEFAULT ") + literal;

    // A column RATE is set aside as RATE_previous, or as RATE_previous_ when that name is taken,
    // and so on until one is free.
    QString aside = name + QStringLiteral("_previous");
    while (!StoredName(table, aside).isEmpty())
        aside += QLatin1Char('_');

    // Any step that raises leaves through this object's destructor, which undoes the steps before
    // it. Inside a caller's transaction it is a savepoint, so the caller's earlier work stays.
    Transaction change(*this);
    RunSchemaStatement(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                           .arg(Quoted(table), Quoted(name), Quoted(aside)));
    RunSchemaStatement(
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Quoted(table), definition));
    // Adding the column gave every existing row the new default; this puts back the earlier
    // values, NULL included, and so has to come before the drop.
    RunSchemaStatement(
        QStringLiteral("UPDATE %1 SET %2 = %3").arg(Quoted(table), Quoted(name), Quoted(aside)));
    RunSchemaStatement(
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(Quoted(table), Quoted(aside)));
    change.Commit();
}

// True when the stored default reads exactly like the literal SetDefault would write. The
// comparison is of text, so 0 and 0.0 differ. An unknown column, a value that does not suit the
// column's type or an unreadable table gives false rather than an error.
bool Database::HasDefault(const QString& table, const QString& column, const QString& jetDefault) {
    bool found = false;
    const ColumnType type = TypeOf(table, column, &found);
    if (!found) return false;
    QString expected;
    try {
        expected = DefaultLiteral(type, jetDefault);
    } catch (const VbError&) {
        return false;
    }
    sqlite3_stmt* info = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)).toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &info, nullptr) != SQLITE_OK) {
        sqlite3_finalize(info);
        return false;
    }
    bool holds = false;
    while (sqlite3_step(info) == SQLITE_ROW) {
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
        if (name.compare(column, Qt::CaseInsensitive) != 0) continue;
        // Column 4 of table_info is the default as SQL text, quotes included for a text value; it
        // is null when the column has no default.
        const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(info, 4));
        holds = stored && QString::fromUtf8(stored) == expected;
    }
    sqlite3_finalize(info);
    return holds;
}

void Database::ForgetSchema() {
    schema_.clear();
    statements_.clear();
}

// Lists the columns in table order and, on the way, remembers their types under upper-case names
// for TypeOf. A table that does not exist gives an empty list.
QStringList Database::ColumnsOf(const QString& table) {
    QStringList names;
    sqlite3_stmt* info = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)).toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &info, nullptr) != SQLITE_OK) return names;
    QHash<QString, ColumnType>& columns = schema_[table.toUpper()];
    while (sqlite3_step(info) == SQLITE_ROW) {
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
        const QString declared =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2)));
        names << name;
        columns.insert(name.toUpper(), ColumnType::FromDeclared(declared));
    }
    sqlite3_finalize(info);
    return names;
}

ColumnType Database::TypeOf(const QString& table, const QString& column, bool* found) {
    // The table is read at the first question only. One without columns is remembered as well, so
    // it is not asked for again until ForgetSchema. The caller may pass no found pointer; an
    // unknown column then just gives a default ColumnType.
    if (!schema_.contains(table.toUpper())) ColumnsOf(table);
    const auto& columns = schema_[table.toUpper()];
    const auto it = columns.constFind(column.toUpper());
    if (found) *found = it != columns.constEnd();
    return it != columns.constEnd() ? it.value() : ColumnType{};
}

// The key is the exact SQL text, so a different blank makes a second statement. If SQLite refuses
// the text, the constructor raises before the insert and nothing is stored. The reference lives
// until ForgetSchema or the end of the Database.
Statement& Database::Prepare(const QString& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.insert(sql, std::make_shared<Statement>(*this, sql));
    return *it.value();
}

Statement::Statement(Database& db, const QString& sql) : db_(db), sql_(sql) {
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db.Handle(), text.constData(), static_cast<int>(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // A constructor that raises gets no destructor call, so the handle is released here.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        db.RaiseLastError(rc);
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

// True while there is a row to read, false at the end. On failure the statement is reset before
// the error is raised, so it does not stay active.
bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(stmt_);
    db_.RaiseLastError(rc);
}

// sqlite3_reset alone keeps the bound values; clearing them makes unbound parameters NULL in the
// next run.
void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// SQLite turns autocommit off at BEGIN and on again at COMMIT or ROLLBACK, including a rollback it
// does by itself.
bool Database::InTransaction() const {
    return !sqlite3_get_autocommit(db_);
}

void Database::CommitTransaction() {
    if (sqlite3_get_autocommit(db_))
        // Something failed on the way and SQLite rolled the work back itself.
        Raise(JetFailure,
              QStringLiteral("The changes to '%1' could not be saved and were undone.").arg(path_));
    if (const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        // The reason is copied first because the ROLLBACK overwrites it. The ROLLBACK is needed
        // since a COMMIT that fails, for instance on a lock, can leave the transaction open.
        const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        RaiseError(rc, why);
    }
}

// --- The page cache ---------------------------------------------------------------

LargerCache::LargerCache(Database& database, int kilobytes) : database_(database) {
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(database_.Handle(), "PRAGMA cache_size", -1, &read, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW)
        before_ = sqlite3_column_int64(read, 0);
    sqlite3_finalize(read);
    // A negative size counts kibibytes rather than pages.
    const QByteArray larger = QByteArray("PRAGMA cache_size=-") + QByteArray::number(kilobytes);
    sqlite3_exec(database_.Handle(), larger.constData(), nullptr, nullptr, nullptr);
}

LargerCache::~LargerCache() {
    if (before_ == 0) return;
    const QByteArray back = QByteArray("PRAGMA cache_size=") + QByteArray::number(before_);
    sqlite3_exec(database_.Handle(), back.constData(), nullptr, nullptr, nullptr);
}

// Keeps SQLite's temporary storage in memory while the object lives and then restores the earlier
// setting. A negative before_ means that the setting could not be read, and nothing is restored.
StatementUndoInMemory::StatementUndoInMemory(Database& database) : database_(database) {
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(database_.Handle(), "PRAGMA temp_store", -1, &read, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW)
        before_ = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    sqlite3_exec(database_.Handle(), "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
}

StatementUndoInMemory::~StatementUndoInMemory() {
    if (before_ < 0) return;
    const QByteArray back = QByteArray("PRAGMA temp_store=") + QByteArray::number(before_);
    sqlite3_exec(database_.Handle(), back.constData(), nullptr, nullptr, nullptr);
}

// --- Transactions ---------------------------------------------------------------

Transaction::Transaction(Database& database) : database_(database) {
    // The outermost transaction takes the write lock at once, so another writer is met here, after
    // the busy timeout, and not halfway through the work. Within an open transaction a savepoint
    // is set instead: work1, inside it work2.
    sqlite3* db = database_.Handle();
    const bool nested = !sqlite3_get_autocommit(db);
    if (nested) savepoint_ = QStringLiteral("work%1").arg(++database_.savepoints_);
    const QByteArray begin =
        nested ? ("SAVEPOINT " + savepoint_).toUtf8() : QByteArray("BEGIN IMMEDIATE");
    if (const int rc = sqlite3_exec(db, begin.constData(), nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        // The destructor does not run for a constructor that raises, so the count is taken back
        // here.
        if (nested) --database_.savepoints_;
        database_.RaiseLastError(rc);
    }
}

Transaction::~Transaction() {
    if (open_) RollBack();
}

void Transaction::Commit() {
    if (!open_) return;
    // Cleared before the commit, because CommitTransaction rolls back by itself when it fails and
    // the destructor must not do so again.
    open_ = false;
    if (savepoint_.isEmpty()) {
        database_.CommitTransaction();
        return;
    }
    sqlite3* db = database_.Handle();
    const QByteArray release = ("RELEASE " + savepoint_).toUtf8();
    if (const int rc = sqlite3_exec(db, release.constData(), nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        RollBack();
        database_.RaiseError(rc, why);
    }
    --database_.savepoints_;
}

void Transaction::RollBack() {
    // The destructor ends up here for work that was not committed, and Commit does when a
    // savepoint cannot be released. Results are not checked, as nothing may be raised while
    // another error is on its way.
    open_ = false;
    sqlite3* db = database_.Handle();
    if (savepoint_.isEmpty()) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    // ROLLBACK TO undoes the work but leaves the savepoint standing; the RELEASE removes it, so
    // that the enclosing transaction can go on.
    const QByteArray undo = ("ROLLBACK TO " + savepoint_ + "; RELEASE " + savepoint_).toUtf8();
    sqlite3_exec(db, undo.constData(), nullptr, nullptr, nullptr);
    --database_.savepoints_;
}

// --- Files held by other programs, and copies -------------------------------------

bool Database::InUseElsewhere(const QString& hostPath) {
    // An open connection keeps a shared lock in the byte range SQLite locks
    // beyond the first gigabyte of the file (a connection in write-ahead
    // mode for as long as it is open); asking whether that range is free
    // takes no lock.
    constexpr off_t LockRange = 0x40000000;
    const int fd = ::open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A write lock is asked about because it conflicts with shared locks as well as exclusive
    // ones. F_GETLK sets l_type to F_UNLCK when the range is free, and does not report locks of
    // this process. A file that cannot be opened counts as not in use.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = LockRange;
    lock.l_len = 512;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

bool Database::FoldInLog(const QString& hostPath) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(hostPath).constData(), &db, SQLITE_OPEN_READWRITE,
                             nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    const int closed = sqlite3_close(db);
    return rc == SQLITE_OK && closed == SQLITE_OK &&
           !QFileInfo::exists(hostPath + QStringLiteral("-wal"));
}

// Copies through SQLite's backup, so commits that are still in the write-ahead log are part of the
// copy, which a plain file copy would miss.
void Database::CopyInto(const QString& hostSource, const QString& hostNewFile) {
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(hostSource).constData(), &from,
                             SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(QFile::encodeName(hostNewFile).constData(), &to,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(from, BusyTimeout());
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup) {
            rc = sqlite3_errcode(to);
        } else {
            // The -1 copies all pages in one step. Finish reports OK even if that step stopped on
            // a lock, so the step's own result is kept and used in that case.
            const int stepped = sqlite3_backup_step(backup, -1);
            rc = sqlite3_backup_finish(backup);
            if (rc == SQLITE_OK && stepped != SQLITE_DONE) rc = stepped;
        }
    }
    // Both closes run on every path; closing a handle that was never opened does nothing. The
    // target's close can still report a failure, which counts when all went well before it.
    const int closed = sqlite3_close(to);
    sqlite3_close(from);
    if (rc == SQLITE_OK) rc = closed;
    switch (rc & 0xFF) {
    case SQLITE_OK:
        return;
    case SQLITE_FULL:
        Raise(ErrNo::DiskFull);
    case SQLITE_IOERR:
        Raise(ErrNo::DeviceIO);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        Raise(ErrNo::DatabaseLocked);
    default:
        Raise(ErrNo::PathFileAccess,
              QStringLiteral("Path/File access error (%1)").arg(sqlite3_errstr(rc)));
    }
}

} // namespace vb
