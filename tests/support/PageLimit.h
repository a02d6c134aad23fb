#pragma once
// A disk that fills up: while a PageLimit lives, every database connection
// opened holds its file to the size it has, so the next page it needs is
// refused as a full disk.

#include <sqlite3.h>

namespace tarnwick::test {

class PageLimit {
public:
    PageLimit() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Limit)); }
    ~PageLimit() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Limit)); }
    PageLimit(const PageLimit&) = delete;
    PageLimit& operator=(const PageLimit&) = delete;

private:
    static int Limit(sqlite3* db, const char**, const sqlite3_api_routines*) {
        // A limit below the present size holds the file where it is.
        sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
        return SQLITE_OK;
    }
};

} // namespace tarnwick::test
