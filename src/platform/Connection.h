#pragma once
// A connection to a Ledgerly, as the import writer and the schema upgrade
// use it: opened on a connection string (only its Data Source counts),
// statements carried out with bound parameters, closed.
//
// An INSERT INTO T (c1, c2, ...) VALUES (?, ...) converts each parameter to
// its column's type as a field write does (a text into a date column by the
// program's date reading, a text into a number column as a number) and is
// refused, with nothing written, when
//   - a value does not convert (an empty text into a number column
//     included) or a text is longer than its column     -2147217887
//   - a column is not in the table                      -2147217904
//   - a column is named twice, or none is named          -2147467259
//   - the row's CENTRALKEY is already in the table, in any case  -2147467259
// Every statement stands alone unless a transaction is begun (BeginTrans).
// A failure of the database itself (a full disk 61, an I/O error 57, a lock
// 3218, a read-only, damaged or unopenable file, no memory 7) raises with a
// description naming the file.

#include "Database.h"
#include "Variant.h"

#include <memory>
#include <QList>
#include <QString>

namespace vb {

class Statement;

// An insert of many rows that all name the same columns, prepared once.
class PreparedInsert {
public:
    ~PreparedInsert();
    PreparedInsert(const PreparedInsert&) = delete;
    PreparedInsert& operator=(const PreparedInsert&) = delete;

    // Writes one row: the values in column order, converted for their
    // columns as Execute converts parameters. A row the table refuses (a
    // value that does not convert, a text too long for its column, a key
    // already stored, a column named twice or unknown, no column at all) is
    // not written and answers false with the reason in plain words; the rows
    // before and after it are not touched. A failure of the database itself
    // (a full disk 61, an I/O error 57, a lock 3218, a read-only or damaged
    // file) raises the platform's error: the caller stops.
    bool Execute(const QList<Variant>& values, QString* refusal = nullptr);

private:
    friend class Connection;
    PreparedInsert() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection string's data source; the user name and password are not used.
    void Open(const QString& connectionString, const QString& userId = {},
              const QString& password = {});
    void Close();
    bool IsOpen() const { return database_ != nullptr; }

    // Carries out a statement that returns no rows; parameters fill its "?" marks in order.
    void Execute(const QString& sql, const QList<Variant>& parameters = {});

    // One transaction for many statements. BeginTrans takes the write lock at
    // once (another program's lock raises 3218 before anything is written);
    // CommitTrans raises, with all of it rolled back, when it cannot be
    // stored; RollbackTrans undoes it. Closing the connection rolls back what
    // was not committed.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // The most memory this connection's page cache takes, until it is closed
    // (SQLite's default is 2 MB): a large load keeps more of its pages at hand.
    void SetCacheSize(int kilobytes);

    // An insert into the table naming these columns, for PreparedInsert::Execute.
    std::unique_ptr<PreparedInsert> PrepareInsert(const QString& table, const QStringList& columns);

    // The open database, for a record set opened on this connection.
    std::shared_ptr<Database> database() const;

private:
    friend class PreparedInsert;
    void Insert(const QString& table, const QStringList& columns, const QStringList& values,
                const QList<Variant>& parameters);

    std::shared_ptr<Database> database_;
    std::unique_ptr<Transaction> transaction_;
    // The prepared inserts made here: closing the connection ends them.
    QList<PreparedInsert::Impl*> prepared_;
};

} // namespace vb
