#pragma once
// Where a listing file chosen at start-up is imported to, and the question
// asked before an existing database is replaced by an empty one.

#include <QString>

class frmMain;

// The Ledgerly a listing file is imported into: the current data folder (its
// trailing backslash ensured), the source's name and ".mdb".
QString ImportDestination(const QString& sourcePath);

// Asks with the "Database Already Exists" prompt what to do with the existing
// database at path; answers the choice it left in OverwriteChoice (0 overwrite,
// 2 cancel, 3 exit).
int AskOverwrite(const QString& path);

// Readies the import destination before any row is loaded: a database there
// is replaced by the empty template only after the user answered Overwrite; a
// missing one is made from the template. Answers OverwriteChoice: 1 the
// destination holds the empty template, 2 cancel (the open step runs again),
// 3 exit (the program ends). A failed copy reaches the caller.
int ReadyImportDestination(frmMain& main, const QString& destination);
