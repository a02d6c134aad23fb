#pragma once
// Where a listing file chosen at start-up is imported to, and the question
// asked before an existing database is replaced by the import.

#include <QString>

#include <memory>

class frmMain;

namespace vb {
class Replacement;
}

// The Ledgerly a listing file is imported into: the current data folder (its
// trailing backslash ensured), the source's name and ".mdb".
QString ImportDestination(const QString& sourcePath);

// Asks with the "Database Already Exists" prompt what to do with the existing
// database at path; answers the choice it left in OverwriteChoice (0 overwrite,
// 2 cancel, 3 exit).
int AskOverwrite(const QString& path);

// Readies the import destination before any row is loaded: asks with the
// prompt when a database is there, then makes the new Ledgerly from the
// template beside it; the destination itself is replaced only when a load
// into the new file has committed. Answers OverwriteChoice: 1 go on
// (`newLedgerly` receives the new file), 2 cancel (the open step runs
// again), 3 exit (the program ends). A failure to make the new file (or a
// destination held open) reaches the caller.
int ReadyImportDestination(frmMain& main, const QString& destination,
                           std::shared_ptr<vb::Replacement>& newLedgerly);
