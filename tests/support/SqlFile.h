#pragma once
// Runs SQL on a database file directly, as another program (or the sqlite3
// tool) would: how a test makes a small Ledgerly or changes one behind the
// program's back.

#include <QString>
#include <QStringList>

namespace tarnwick::test {

// Creates the file when it is missing; a failing statement fails the test.
void RunSql(const QString& hostPath, const QString& sql);

// The rows of a query on the file, read only, each row's columns joined by
// "|" (Null as "<Null>").
QStringList QueryRows(const QString& hostPath, const QString& sql);

} // namespace tarnwick::test
