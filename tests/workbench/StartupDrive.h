#pragma once
// A drive laid out as a working install (KVT.INI naming the listing table
// COMPS, the template in C:\KVT, the data folder C:\KVT\DATA with the current
// Ledgerly KVT.MDB as its default), on which the main window runs its
// start-up as the program does.

#include "support/TestDrive.h"

#include <QString>
#include <QStringList>

class frmMain;

namespace tarnwick::test {

class StartupDrive : public DriveTest {
protected:
    static constexpr const char* Ini = "C:\\Appraise\\KVT.INI";

    void SetUp() override;
    void TearDown() override;

    // Copies the template to the (Windows-form) path with `rows` listings
    // "1 ELM ST", "2 ELM ST", ...
    void MakeLedgerly(const QString& path, int rows = 0);
    // The number of listings in a Ledgerly, read behind the program; -1 when
    // the file is not a Ledgerly.
    int StoredRows(const QString& path) const;
    QString Setting(const QString& section, const QString& key) const;

    // Runs the start-up with the command line (the arguments after the program's name).
    frmMain& Start(const QStringList& commandLine = {});
    // Starts the program through "Go!" on the Ledgerly chosen in the dialog, and shows it.
    frmMain& StartOn(const QString& path);
    // What main() does once the start-up returns: shows the window, which activates it.
    void Show(frmMain& main);
    // Unloads every window, as closing the program does, and lets them go.
    void EndRun();
    // The text of every box shown so far, in order.
    QStringList Boxes() const;
};

} // namespace tarnwick::test
