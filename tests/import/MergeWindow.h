#pragma once
// A working install (KVT.INI naming COMPS, the template in C:\KVT) with the
// main window started on C:\KVT\DATA\MINE.MDB, from which a test opens the
// merge window through the File menu's handler, as the program does, and
// works it while it is up. Ledgerly files are small, made from the template
// with SQL; what they hold afterwards is read behind the program.

#include "support/TestDrive.h"

#include <functional>
#include <QString>
#include <QStringList>

class frmMain;
class frmMergeDBs;

namespace tarnwick::test {

// The files the merge tests work with: two sources and a destination in the data folder.
inline const QString Source1 = QStringLiteral("C:\\MERGE\\S1.MDB");
inline const QString Source2 = QStringLiteral("C:\\MERGE\\S2.MDB");
inline const QString Destination = QStringLiteral("C:\\KVT\\DATA\\DEST.MDB");

class MergeWindow : public DriveTest {
protected:
    static constexpr const char* Mine = "C:\\KVT\\DATA\\MINE.MDB";

    void SetUp() override;
    void TearDown() override;

    // A Ledgerly at the (Windows-form) path: a copy of the template, then the SQL.
    void MakeLedgerly(const QString& path, const QString& sql = {});
    // A database of the SQL alone (another layout, or no listing table).
    void MakeDatabase(const QString& path, const QString& sql);

    // Opens the merge window through the handler; `user` works it while it
    // is up. The window is unloaded when the handler returns.
    void Merge(const std::function<void(frmMergeDBs&)>& user);
    // The user chooses the file in the slot's dialog.
    static void Choose(frmMergeDBs& window, int slot, const QString& path);

    // The rows of a query on a file, each row's columns joined by "|" (Null as "<Null>").
    QStringList Rows(const QString& path, const QString& sql) const;
    // The text of every box shown so far, in order.
    static QStringList Boxes();

    frmMain* main_ = nullptr;
};

} // namespace tarnwick::test
