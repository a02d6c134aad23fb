#pragma once
// A disk with little room left, under SQLite's own file layer: while a
// FullDisk lives, the database files in one folder may grow by only so many
// bytes in all, and a write that needs more is refused as SQLite's file
// layer refuses a write the disk has no room for (SQLITE_FULL, which it
// reports for ENOSPC). Everything above the layer (the pager, its write-ahead
// log, the commit, the program) meets the failure as it meets a real full
// disk. Space comes back when a file is cut shorter or deleted.
//
// Connections opened while it lives write through it; it must outlive them.

#include <QString>

namespace tarnwick::test {

class FullDisk {
public:
    FullDisk(const QString& hostFolder, qint64 roomBytes);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // The bytes still free.
    qint64 Room() const;
};

} // namespace tarnwick::test
