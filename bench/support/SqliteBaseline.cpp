/*
 * Times plain SQLite statements on a database, through a Connection made anew for each call. The
 * own pass rolls its update back, while a write is committed and stays in the file. A statement
 * that cannot be prepared or executed ends the process, so no time is returned for it.
 */
#include "SqliteBaseline.h"

#include "Measure.h"
#include "platform/WinPath.h"

#include <QFile>
#include <sqlite3.h>

namespace tarnwick::bench {

namespace {

// A connection as the program makes one; closed when it goes.
class Connection {
public:
    explicit Connection(const QString& path) {
        const QByteArray host = QFile::encodeName(vb::ToHost(path));
        if (sqlite3_open(host.constData(), &db_) != SQLITE_OK)
            qFatal("the baseline cannot open %s", host.constData());
        sqlite3_busy_timeout(db_, 10000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Exec(const QByteArray& sql) {
        if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("the baseline statement failed: %s", sqlite3_errmsg(db_));
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

} // namespace

double SqliteOwnPassSeconds(const QString& path) {
    Connection db(path);
    db.Exec("BEGIN IMMEDIATE");
    const auto start = std::chrono::steady_clock::now();
    // A NULL price or original list date leaves the condition not true and gives '0'. A listing at
    // 250000 dated 2024-01-10, with no last list date and no sale, gets '1'; a sale date of
    // 2024-07-01 makes it '0', while 1900-01-01 counts as no sale.
    db.Exec("UPDATE COMPS SET SELECTED = CASE WHEN ORIGLISTPRICE > 0 AND ORIGLISTDATE > "
            "'1900-01-01' AND ORIGLISTDATE <= '2024-06-15' AND coalesce(LASTLISTDATE, "
            "ORIGLISTDATE) >= ORIGLISTDATE AND (SALEDATE IS NULL OR SALEDATE = '1900-01-01' OR "
            "(SALEDATE <= '2024-06-15' AND SELLINGPR > 0)) THEN '1' ELSE '0' END");
    const double seconds = SecondsSince(start);
    db.Exec("ROLLBACK");
    return seconds;
}

double SqliteReadSeconds(const QString& path, const QString& select) {
    Connection db(path);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), select.toUtf8().constData(), -1, &statement, nullptr) !=
        SQLITE_OK)
        qFatal("the baseline select failed: %s", sqlite3_errmsg(db.get()));
    const int columns = sqlite3_column_count(statement);
    // Each value read as what it is stored as, as the record set reads it.
    qint64 read = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int column = 0; column < columns; ++column) {
            // Adds 1 for a non-zero number and the byte length for text, so a row of 7, NULL and
            // 'Sold' adds 1 + 0 + 4 = 5.
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER:
                read += sqlite3_column_int64(statement, column) != 0;
                break;
            case SQLITE_FLOAT:
                read += sqlite3_column_double(statement, column) != 0;
                break;
            case SQLITE_NULL:
                break;
            default:
                // Called before sqlite3_column_bytes so that the length is that of the UTF-8 text.
                sqlite3_column_text(statement, column);
                read += sqlite3_column_bytes(statement, column);
            }
        }
    // Must come before db goes, as sqlite3_close refuses a connection with an unfinalized
    // statement.
    sqlite3_finalize(statement);
    const double seconds = SecondsSince(start);
    if (read == 0) qFatal("the baseline select read nothing");
    return seconds;
}

double SqliteWriteSeconds(const QString& path, const QString& statement) {
    Connection db(path);
    // The clock covers any wait for the write lock and the commit, which synchronous=FULL makes
    // sync to disk.
    const auto start = std::chrono::steady_clock::now();
    db.Exec("BEGIN IMMEDIATE");
    db.Exec(statement.toUtf8());
    db.Exec("COMMIT");
    return SecondsSince(start);
}

} // namespace tarnwick::bench
