#pragma once
// A working install with a Ledgerly of 100,000 rows, laid out once per
// benchmark run, and the user's answers that open it at start-up.

#include <QString>

class frmMain;

namespace tarnwick::bench {

inline constexpr int RowCount = 100'000;

// Runs a schema into a new database file and fills COMPS with `rows` listings.
void MakeDatabase(const QString& host, const QString& schema, int rows);

// The Ledgerly's schema, data/newdata.sql, read once.
const QString& LedgerlySchema();

// A new, empty Ledgerly at the host path (one there is replaced); its Windows-form path.
QString NewEmptyLedgerly(const QString& host);

// Lays out the drive (settings, template, C:\KVT\DATA\BIG.MDB) on first use.
void LayOutLargeDrive();

// Adds C:\KVT\DATA\VALID.MDB to that drive on first use: RowCount listings
// that all pass the validity rules at 6/15/2024, a quarter each sold, active,
// under contract and cancelled, spread over the year before, marked "1" and "3".
void LayOutValidLedgerly();
inline constexpr char ValidLedgerly[] = "C:\\KVT\\DATA\\VALID.MDB";

// A new Ledgerly of `rows` records made as VALID.MDB is, at path (C:\...) on that drive.
void MakeValidLedgerly(const QString& path, int rows);

// The user's answers: "Go!", the large Ledgerly, and OK to the advice it brings.
void ScriptTheStart();

// The main window started and shown on the large Ledgerly; started once per run.
frmMain& StartOnLargeLedgerly();

} // namespace tarnwick::bench
