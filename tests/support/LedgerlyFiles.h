#pragma once
// Ledgerly files made directly with SQL, as a person with the sqlite3 tool
// (or another program) would make them, for tests that open them through the
// platform.

#include "SqlFile.h"

#include <QString>

namespace tarnwick::test {

// Runs an SQL script file on a database file, making its folders and the file
// when they are missing (the template's schema is
// TARNWICK_SOURCE_DIR "/data/newdata.sql").
void RunSqlFile(const QString& hostPath, const QString& scriptPath);

// The COMPS table of the layout before the eight listing fields.
inline constexpr const char* OlderLayoutSql =
    "CREATE TABLE COMPS (CENTRALKEY TEXT(50) COLLATE NOCASE NOT NULL UNIQUE, ADDRESS TEXT(50), "
    "ADDRESS2 TEXT(50), CITY TEXT(20), ST TEXT(2), ZIP TEXT(10), SELLINGPR DOUBLE, "
    "PRICEFLD DOUBLE, SALEDATE DATE, SALEFLD DATE, OTHERAREA2 TEXT(50), NEIGHBORHD TEXT(50), "
    "OTHERAREA1 TEXT(50), CONTRKDATE TEXT(50), ERCFINAL TEXT(50));";

} // namespace tarnwick::test
