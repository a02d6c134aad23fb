/*
 * Lays out a simulated C: drive as an installed program with its settings file and template, then
 * runs the main window's start-up on it. SetUp must come first, since the window finds its folders
 * and current Ledgerly through KVT.INI. Answers to the dialogs are queued before Start, because
 * the start-up runs inside that call. Afterwards a test reads results from the stored file, the
 * settings or the recorded boxes, and EndRun clears the windows for another run.
 */
#include "StartupDrive.h"

#include "common/modINI.h"
#include "platform/App.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/VbFile.h"
#include "platform/WinPath.h"
#include "support/OpeningScreen.h"
#include "support/SqlFile.h"
#include "workbench/frmMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace tarnwick::test {

void StartupDrive::SetUp() {
    DriveTest::SetUp();
    WriteFile("Appraise/KVT.INI", "[DIRECTORIES]\r\nAPPDIR=C:\\KVT\r\nDATADIR=C:\\KVT\\DATA\r\n"
                                  "DATAFILE=KVT.MDB\r\nTABLE=COMPS\r\nCURRDATADIR=C:\\KVT\\DATA\r\n"
                                  "CURRLEDGERLY=KVT.MDB\r\n[CONFIG]\r\nMDBFILEPATH=0\r\n"
                                  "SPLASH1=0\r\nLAUNCHQEL=0\r\nADDZEROES=1\r\n500REC=1\r\n");
    QDir().mkpath(Host("KVT/DATA"));
    ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, Host("KVT/newdata.mdb")));
}

void StartupDrive::TearDown() {
    DriveTest::TearDown();
    vb::App::SetCommandLine({});
}

void StartupDrive::MakeLedgerly(const QString& path, int rows) {
    const QString host = vb::ToHost(path);
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile::remove(host);
    ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, host)) << host.toStdString();
    // QFile::copy carries the template's permissions over, so a read-only template would give a
    // copy that the INSERT below could not change.
    QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner);
    if (rows > 0)
        RunSql(host,
               QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < %1) INSERT INTO COMPS (CENTRALKEY, ADDRESS) "
                              "SELECT i || ' ELM ST', i || ' Elm St' FROM n;")
                   .arg(rows));
}

int StartupDrive::StoredRows(const QString& path) const {
    sqlite3* db = nullptr;
    int rows = -1;
    // Read-only and without the create flag, so asking about a missing file gives -1 and does not
    // leave an empty database behind.
    if (sqlite3_open_v2(vb::ToHost(path).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM COMPS", -1, &count, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
    return rows;
}

QString StartupDrive::Setting(const QString& section, const QString& key) const {
    return INIRead(Ini, section, key, QStringLiteral("<absent>"));
}

frmMain& StartupDrive::Start(const QStringList& commandLine) {
    vb::App::SetCommandLine(commandLine);
    return vb::Forms::Get<frmMain>();
}

frmMain& StartupDrive::StartOn(const QString& path) {
    PressGo();
    vb::DialogScript::ChooseFile(path);
    frmMain& main = Start();
    Show(main);
    // Drops the record of the start-up's own dialogs, so Boxes() then holds just what the test
    // itself brings up.
    vb::DialogScript::Reset();
    return main;
}

void StartupDrive::Show(frmMain& main) {
    main.Show();
}

void StartupDrive::EndRun() {
    vb::Forms::UnloadAll();
    // Deferred deletions wait for an event loop, which a test does not run, so they are delivered
    // here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList StartupDrive::Boxes() const {
    QStringList boxes;
    for (const vb::ShownDialog& shown : vb::DialogScript::Shown())
        if (shown.kind == vb::DialogKind::MessageBox) boxes << shown.text;
    return boxes;
}

} // namespace tarnwick::test
