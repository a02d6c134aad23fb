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

} // namespace tarnwick::test
