#pragma once
// What the benchmarks measure with beside Google Benchmark's own timing: the
// sqlite3 shell as the baseline timed in the same run, and the process's
// resident memory.

#include <QString>
#include <QStringList>

#include <chrono>

namespace tarnwick::bench {

double SecondsSince(std::chrono::steady_clock::time_point start);

// Runs the sqlite3 shell with the arguments; its standard output, trimmed.
// A missing shell or a failing run ends the benchmark.
QString RunSqlite3(const QStringList& arguments);

// The baseline: the sqlite3 shell reading the delimited file and writing it
// as a table of a new database beside it, as one process; its time in
// seconds. The table must then hold `rows` rows.
double SqliteImportSeconds(const QString& delimited, int rows);

// A field of /proc/self/status ("VmRSS", "VmHWM") in bytes.
qint64 StatusBytes(const QByteArray& field);

// Gives freed memory back and starts the peak anew from the present size, so
// that what an earlier run left behind neither hides nor adds to this one's;
// the present resident size in bytes.
qint64 StartPeakFromHere();

} // namespace tarnwick::bench
