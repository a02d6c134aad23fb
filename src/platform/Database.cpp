#include "Database.h"

#include "VbError.h"
#include "WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QRegularExpression>
#include <sqlite3.h>

namespace vb {

namespace {

constexpr long JetFailure = ErrNo::ProviderFailure;
constexpr long JetUnknownTable = -2147217865;

QMultiHash<QString, const Database*>& OpenFiles() {
    static QMultiHash<QString, const Database*> files;
    return files;
}

int& BusyTimeout() {
    static int milliseconds = 2000;
    return milliseconds;
}

QString Quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Splits "a INT, b TEXT(10) DEFAULT 'x,y'" at the commas outside brackets and quotes.
QStringList SplitColumnDefinitions(const QString& body) {
    QStringList parts;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            quote = c;
        else if (c == QLatin1Char('['))
            quote = QLatin1Char(']');
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << body.mid(start, i - start);
            start = i + 1;
        }
    }
    parts << body.mid(start);
    return parts;
}

QString FirstName(const QString& definition) {
    const QString text = definition.trimmed();
    if (text.isEmpty()) return {};
    const QChar open = text[0];
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    if (open == QLatin1Char('"') || open == QLatin1Char('`') || open == QLatin1Char('[')) {
        const qsizetype end = text.indexOf(close, 1);
        return text.mid(1, end < 0 ? -1 : end - 1);
    }
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
    return text.left(end < 0 ? text.size() : end);
}

// The SQLite literal of a Jet default for a column of the given kind.
QString DefaultLiteral(const ColumnType& type, QString value) {
    value = value.trimmed();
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
    return QLatin1Char('\'') + value.replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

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

QString DataSourceOf(const QString& connectionString) {
    static const QRegularExpression source(QStringLiteral("data source\\s*=\\s*([^;]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString path = source.match(connectionString).captured(1).trimmed();
    const qsizetype doubled = path.indexOf(QStringLiteral("\\\\"));
    if (doubled > 0) path.replace(doubled, 2, QStringLiteral("\\"));
    return path;
}

std::shared_ptr<Database> Database::Open(const QString& path) {
    const QString host = ToHost(path);
    if (!QFileInfo(host).isFile())
        Raise(JetFailure, QStringLiteral("Could not find file '%1'.").arg(path));

    QFile file(host);
    QByteArray header;
    if (file.open(QIODevice::ReadOnly)) header = file.read(16);
    if (header != QByteArray("SQLite format 3\0", 16))
        Raise(JetFailure, QStringLiteral("Unrecognized database format '%1'.").arg(path));

    // A file marked read-only (no write bit in its mode) stays read-only for
    // every user, the administrator included, as the read-only attribute does
    // on Windows. (WriteUser is left out: it says what this user may do.)
    constexpr QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const int access =
        (QFile::permissions(host) & anyWrite) ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(host).constData(), &db,
                                   access | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        Raise(JetFailure, QStringLiteral("Could not open '%1': %2").arg(path, why));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeout());
    // A damaged file shows itself at the first read of the schema.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        Raise(JetFailure, QStringLiteral("Unrecognized database format '%1'.").arg(path));
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return std::shared_ptr<Database>(new Database(db, path, QFileInfo(host).canonicalFilePath()));
}

Database::Database(sqlite3* db, QString path, QString hostPath)
    : db_(db), path_(std::move(path)), hostPath_(std::move(hostPath)) {
    OpenFiles().insert(hostPath_, this);
}

Database::~Database() {
    OpenFiles().remove(hostPath_, this);
    statements_.clear();
    sqlite3_close(db_);
}

void Database::SetBusyTimeout(int milliseconds) {
    BusyTimeout() = milliseconds;
}

bool Database::IsOpen(const QString& hostPath) {
    const QString canonical = QFileInfo(hostPath).canonicalFilePath();
    return !canonical.isEmpty() && OpenFiles().contains(canonical);
}

void Database::RaiseLastError(int code, const QString& sql) const {
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    const int primary = code & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        Raise(ErrNo::DatabaseLocked, QStringLiteral("Could not update; currently locked by another "
                                                    "session on this machine."));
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
        Raise(ErrNo::DiskFull);
    case SQLITE_IOERR:
        Raise(ErrNo::DeviceIO);
    case SQLITE_READONLY:
        Raise(JetFailure, QStringLiteral("Cannot update. Database or object is read-only."));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        Raise(JetFailure, QStringLiteral("Unrecognized database format '%1'.").arg(path_));
    default:
        Raise(JetFailure, sql.isEmpty() ? message : QStringLiteral("%1 (%2)").arg(message, sql));
    }
}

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
        const QString translated = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                       .arg(Quoted(match.captured(1)), Quoted(match.captured(2)),
                                            match.captured(3).trimmed());
        ForgetSchema();
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, translated.toUtf8().constData(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            const QString why = QString::fromUtf8(error);
            sqlite3_free(error);
            const int primary = rc & 0xFF;
            if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_READONLY)
                RaiseLastError(rc);
            Raise(ErrNo::MultipleStepFailed, why);
        }
        return;
    }
    if (const auto match = setDefault.match(statement); match.hasMatch()) {
        SetDefault(match.captured(1), match.captured(2), match.captured(3));
        return;
    }
    if (anyAlter.match(statement).hasMatch())
        Raise(ErrNo::MultipleStepFailed, QStringLiteral("Syntax error in ALTER TABLE statement."));

    Statement& prepared = Prepare(statement);
    prepared.Reset();
    while (prepared.Step()) {
    }
    prepared.Reset();
}

void Database::SetDefault(const QString& table, const QString& column, const QString& value) {
    bool found = false;
    const ColumnType type = TypeOf(table, column, &found);
    if (!found)
        Raise(ErrNo::MultipleStepFailed, QStringLiteral("No column %1 in %2.").arg(column, table));
    const QString literal = DefaultLiteral(type, value);

    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db_,
                       "SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE",
                       -1, &read, nullptr);
    const QByteArray tableName = table.toUtf8();
    sqlite3_bind_text(read, 1, tableName.constData(), -1, SQLITE_TRANSIENT);
    QString create;
    if (sqlite3_step(read) == SQLITE_ROW)
        create = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
    sqlite3_finalize(read);
    const qsizetype open = create.indexOf(QLatin1Char('('));
    const qsizetype close = create.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) Raise(ErrNo::MultipleStepFailed);

    static const QRegularExpression oldDefault(
        QStringLiteral("\\s+DEFAULT\\s+('(?:[^']|'')*'|\\([^)]*\\)|[-+]?[\\w.]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList definitions = SplitColumnDefinitions(create.mid(open + 1, close - open - 1));
    for (QString& definition : definitions) {
        if (FirstName(definition).compare(column, Qt::CaseInsensitive) != 0) continue;
        definition.remove(oldDefault);
        definition = definition.trimmed() + QStringLiteral(" DEFAULT ") + literal;
        definition.prepend(QLatin1Char(' '));
    }
    const QString changed =
        create.left(open + 1) + definitions.join(QLatin1Char(',')) + create.mid(close);

    // A column's default lives only in the schema text, which is changed in place.
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // A row stored before the column was added holds no value for it and would
    // read the new default; writing the column into every row keeps what it reads now.
    const QByteArray keep =
        QStringLiteral("UPDATE %1 SET %2 = %2").arg(Quoted(table), Quoted(column)).toUtf8();
    if (const int kept = sqlite3_exec(db_, keep.constData(), nullptr, nullptr, nullptr);
        kept != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        RaiseLastError(kept);
    }
    int version = 0;
    sqlite3_stmt* pragma = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &pragma, nullptr);
    if (sqlite3_step(pragma) == SQLITE_ROW) version = sqlite3_column_int(pragma, 0);
    sqlite3_finalize(pragma);
    sqlite3_exec(db_, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(
        db_, "UPDATE sqlite_master SET sql=? WHERE type='table' AND name=? COLLATE NOCASE", -1,
        &write, nullptr);
    const QByteArray changedSql = changed.toUtf8();
    sqlite3_bind_text(write, 1, changedSql.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(write, 2, tableName.constData(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(write);
    sqlite3_finalize(write);
    sqlite3_exec(db_,
                 QStringLiteral("PRAGMA schema_version=%1").arg(version + 1).toUtf8().constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA writable_schema=OFF", nullptr, nullptr, nullptr);
    if (rc != SQLITE_DONE) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) RaiseLastError(rc);
        Raise(ErrNo::MultipleStepFailed, QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    const int committed = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (committed != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        RaiseLastError(committed);
    }
    ForgetSchema();
}

void Database::ForgetSchema() {
    schema_.clear();
    statements_.clear();
}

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
    if (!schema_.contains(table.toUpper())) ColumnsOf(table);
    const auto& columns = schema_[table.toUpper()];
    const auto it = columns.constFind(column.toUpper());
    if (found) *found = it != columns.constEnd();
    return it != columns.constEnd() ? it.value() : ColumnType{};
}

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
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        db.RaiseLastError(rc, sql);
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(stmt_);
    db_.RaiseLastError(rc, sql_);
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

} // namespace vb
