/*
 * Each call opens a connection of its own and closes it again, so the tests' SQL shares no handle
 * with the program under test, and failures are reported through gtest.
 */
#include "SqlFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tarnwick::test {

void RunSql(const QString& hostPath, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(hostPath.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

QStringList QueryRows(const QString& hostPath, const QString& sql) {
    QStringList rows;
    sqlite3* db = nullptr;
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and this function
    // has to return rows.
    EXPECT_EQ(sqlite3_open_v2(hostPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // A statement that did not compile stays null: the failure is recorded above and the result is
    // empty.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            columns << (sqlite3_column_type(statement, i) == SQLITE_NULL
                            ? QStringLiteral("<Null>")
                            : QString::fromUtf8(reinterpret_cast<const char*>(
                                  sqlite3_column_text(statement, i))));
        // The values 1, NULL and 'x' become "1|<Null>|x".
        rows << columns.join('|');
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace tarnwick::test
