#pragma once
// SQLite's own statements doing a benchmark's core work on the same file,
// timed in the same run: the baselines the benchmarks state their times
// against. Each opens its own connection with the program's settings (WAL,
// synchronous=FULL) and times only the statements, not the opening.
// Paths are in the program's form (C:\...).

#include <QString>

namespace tarnwick::bench {

// The validity pass's core work as one UPDATE: every row judged on its list
// dates and prices and its mark written, rolled back so the file stays as it is.
double SqliteOwnPassSeconds(const QString& path);

// Every row of a SELECT stepped through with every column read, as a record
// set reads its rows into memory.
double SqliteReadSeconds(const QString& path, const QString& select);

// One statement in its own committed transaction.
double SqliteWriteSeconds(const QString& path, const QString& statement);

} // namespace tarnwick::bench
