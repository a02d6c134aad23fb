// Makes a new SQLite file from an SQL script, so that the build can turn the
// template's schema (data/newdata.sql) into newdata.mdb without the sqlite3
// command-line tool:
//   run_sql_file <script.sql> <new database file>
// An existing output file is replaced; on any error nothing is left behind.

#include <cstdio>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <string>

namespace {

int Fail(const std::string& what, const std::string& output) {
    std::fprintf(stderr, "run_sql_file: %s\n", what.c_str());
    std::remove(output.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: run_sql_file <script.sql> <new database file>\n");
        return 2;
    }
    const std::string scriptPath = argv[1];
    const std::string output = argv[2];

    std::ifstream script(scriptPath, std::ios::binary);
    if (!script) return Fail("cannot read " + scriptPath, output);
    std::stringstream text;
    text << script.rdbuf();

    // Written under a temporary name and renamed, so that a failed run never
    // leaves a half-made database where the build expects a finished one.
    const std::string partial = output + ".partial";
    std::remove(partial.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(partial.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return Fail("cannot create " + partial + ": " + why, partial);
    }
    char* error = nullptr;
    if (sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        return Fail(scriptPath + ": " + why, partial);
    }
    if (sqlite3_close(db) != SQLITE_OK) return Fail("cannot close " + partial, partial);
    if (std::rename(partial.c_str(), output.c_str()) != 0)
        return Fail("cannot rename " + partial + " to " + output, partial);
    return 0;
}
