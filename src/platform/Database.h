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
    // refused with a clear error and nothing is left open.
    static std::shared_ptr<Database> Open(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& Path() const { return path_; }
    sqlite3* Handle() const { return db_; }

    // Runs one of the program's Jet statements that returns no rows.
    void Execute(const QString& sql);

    // The declared type of a table's column; `found` tells whether it exists.
    ColumnType TypeOf(const QString& table, const QString& column, bool* found = nullptr);
    QStringList ColumnsOf(const QString& table);

    // A prepared statement, kept for reuse while the database is open.
    Statement& Prepare(const QString& sql);

    // Raises the platform's error for the database's last failure.
    [[noreturn]] void RaiseLastError(int code, const QString& sql = {}) const;

    // Whether a host file is held open by one of the program's connections.
    static bool IsOpen(const QString& hostPath);
    // How long a statement waits for another connection's lock before the
    // database counts as locked (3218).
    static void SetBusyTimeout(int milliseconds);

private:
    Database(sqlite3* db, QString path, QString hostPath);
    void SetDefault(const QString& table, const QString& column, const QString& value);
    void ForgetSchema();

    sqlite3* db_;
    QString path_;
    QString hostPath_;
    QHash<QString, std::shared_ptr<Statement>> statements_;
    QHash<QString, QHash<QString, ColumnType>> schema_; // table (upper) -> column (upper)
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
