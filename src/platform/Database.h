#pragma once
// An open Ledgerly file: an SQLite database that keeps the Jet column types
// in its schema (TEXT(n), CHAR(n), DOUBLE, LONG, DATE, MEMO), so that every
// field's kind and defined size are known.
//
// The program's few Jet statements are carried out in SQLite's terms:
//   ALTER TABLE t ADD f type                 -> ADD COLUMN (old rows read Null)
//   ALTER TABLE t ALTER COLUMN f SET DEFAULT d -> the column's default for new rows
//   SELECT ... / INSERT INTO t (...) VALUES (?, ...) with bound parameters.
// SQLite's errors become the platform's numbers: busy or locked 3218, an
// unknown name -2147217904, a failed schema change -2147217887, any other
// failure -2147467259.
//
// SQLite owns its files: nothing here opens a database file through a handle
// of its own while a connection may hold it, since closing any handle of a
// file drops every lock the process holds on it.

#include <memory>
#include <QHash>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace vb {

enum class FieldKind { Text, Number, Date };

// A column as the schema declares it.
struct ColumnType {
    FieldKind kind = FieldKind::Text;
    int definedSize = 255; // characters of a text; bytes of a number or date
    bool memo = false;

    static ColumnType FromDeclared(const QString& declaredType);
};

// The text after "Data Source=" up to the next ";", with a doubled backslash
// after the drive made single ("C:\\KVT\DATA\X.MDB" -> "C:\KVT\DATA\X.MDB").
QString DataSourceOf(const QString& connectionString);

class Statement;

class Database {
public:
    // Opens an existing database file (Windows-form path). A missing file, or
    // one that is not an SQLite database (an Access file, a damaged file), is
    // refused with a clear error and nothing is left open; a file another
    // program keeps locked is refused as in use (3045), not as damaged.
    static std::shared_ptr<Database> Open(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& Path() const { return path_; }
    sqlite3* Handle() const { return db_; }

    // Runs one of the program's Jet statements that returns no rows.
    void Execute(const QString& sql);
    // Whether a transaction is open (SQLite ends one itself when a failure
    // of the file undoes it).
    bool InTransaction() const;
    // Commits the open transaction; when it cannot be stored it is rolled
    // back and the platform's error raised (also when SQLite already undid it).
    void CommitTransaction();

    // The declared type of a table's column; `found` tells whether it exists.
    ColumnType TypeOf(const QString& table, const QString& column, bool* found = nullptr);
    QStringList ColumnsOf(const QString& table);
    // Whether the column exists and new rows take the given Jet default
    // ("0", "01/01/1900", "3") in it.
    bool HasDefault(const QString& table, const QString& column, const QString& jetDefault);

    // A prepared statement, kept for reuse while the database is open.
    Statement& Prepare(const QString& sql);

    // Raises the platform's error for the database's last failure.
    [[noreturn]] void RaiseLastError(int code) const;
    // The same for a failure whose words were taken before they were lost
    // (a rollback clears them).
    [[noreturn]] void RaiseError(int code, const QString& message) const;

    // Whether a host file is held open by one of the program's connections.
    static bool IsOpen(const QString& hostPath);
    // Whether another process holds the database file open (a running
    // program's connection keeps a lock on it). Only for a file none of the
    // program's own connections holds: the look drops this process's locks.
    static bool InUseElsewhere(const QString& hostPath);
    // Copies a database into a new file through SQLite, so that what its
    // write-ahead log holds is copied too and no other handle of this
    // process touches a file its connections may hold.
    static void CopyInto(const QString& hostSource, const QString& hostNewFile);
    // Moves what the write-ahead log beside a database holds into the
    // database itself and removes the log, as SQLite's last connection does
    // when it closes. Only for a file no connection holds; false when that
    // could not be done (the log then stays as it was).
    static bool FoldInLog(const QString& hostPath);
    // How long a statement waits for another connection's lock before the
    // database counts as locked (3218).
    static void SetBusyTimeout(int milliseconds);

private:
    friend class Transaction;
    Database(sqlite3* db, QString path, QString hostPath);
    void SetDefault(const QString& table, const QString& column, const QString& value);
    // Runs a schema statement; a refusal is a failed schema change unless the
    // file is locked or read-only.
    void RunSchemaStatement(const QString& sql);
    QString StoredName(const QString& table, const QString& column);
    void ForgetSchema();

    sqlite3* db_;
    QString path_;
    QString hostPath_;
    QHash<QString, std::shared_ptr<Statement>> statements_;
    QHash<QString, QHash<QString, ColumnType>> schema_; // table (upper) -> column (upper)
    int savepoints_ = 0;
};

// A unit of work that is stored whole or not at all. Outside a transaction it
// begins one that takes the write lock at once (another program's lock is
// 3218, before anything changed); inside one it is a savepoint of it. What is
// not committed is rolled back when it ends.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Raises the platform's error, with everything rolled back, when the
    // work cannot be stored.
    void Commit();

private:
    void RollBack();

    Database& database_;
    QString savepoint_; // empty for a transaction of its own
    bool open_ = true;
};

// While it lives, the database's page cache may take up to `kilobytes`
// (SQLite's default is 2 MB), so that a long unit of work that writes into
// an index in no order keeps its pages at hand; then the cache is as before.
class LargerCache {
public:
    LargerCache(Database& database, int kilobytes);
    ~LargerCache();
    LargerCache(const LargerCache&) = delete;
    LargerCache& operator=(const LargerCache&) = delete;

private:
    Database& database_;
    qint64 before_ = 0; // the setting as SQLite reports it
};

// While it lives, what a statement keeps to undo its own changes (when it
// writes many rows inside a longer unit of work) stays in memory rather than
// in a temporary file: a long unit of work of many-row statements would
// otherwise write a copy of nearly every page it changes to the disk.
// Takes effect for units of work begun after it.
class StatementUndoInMemory {
public:
    explicit StatementUndoInMemory(Database& database);
    ~StatementUndoInMemory();
    StatementUndoInMemory(const StatementUndoInMemory&) = delete;
    StatementUndoInMemory& operator=(const StatementUndoInMemory&) = delete;

private:
    Database& database_;
    int before_ = -1; // the setting as SQLite reports it
};

// A prepared SQLite statement with Jet-like parameter binding.
class Statement {
public:
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* Handle() const { return stmt_; }
    const QString& Sql() const { return sql_; }
    // Steps once: true when a row is ready, false when done. Raises on failure.
    bool Step();
    void Reset();

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

} // namespace vb
