/*
 * Builds a small install on the test drive and starts the main window on it, so that merges run
 * against real files. A test makes its source and destination files, then calls Merge, whose
 * callback picks files with Choose and works the window. Once Merge returns, Rows and Boxes tell
 * what was written and shown.
 */
#include "MergeWindow.h"

#include "import/frmMergeDBs.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/WinPath.h"
#include "support/OpeningScreen.h"
#include "support/SqlFile.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarnwick::test {

void MergeWindow::SetUp() {
    DriveTest::SetUp();
    WriteFile("Appraise/KVT.INI", "[DIRECTORIES]\r\nAPPDIR=C:\\KVT\r\nDATADIR=C:\\KVT\\DATA\r\n"
                                  "DATAFILE=KVT.MDB\r\nTABLE=COMPS\r\nCURRDATADIR=C:\\KVT\\DATA\r\n"
                                  "CURRLEDGERLY=MINE.MDB\r\n[CONFIG]\r\nMDBFILEPATH=0\r\n"
                                  "SPLASH1=0\r\nLAUNCHQEL=0\r\nADDZEROES=1\r\n500REC=1\r\n");
    QDir().mkpath(Host("KVT/DATA"));
    ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, Host("KVT/newdata.mdb")));
    MakeLedgerly(Mine, "INSERT INTO COMPS (CENTRALKEY, ADDRESS) VALUES ('1 ELM ST', '1 Elm St')");
    PressGo();
    vb::DialogScript::ChooseFile(Mine);
    main_ = &vb::Forms::Get<frmMain>();
    main_->Show();
    vb::DialogScript::Reset();
}

void MergeWindow::TearDown() {
    vb::Forms::UnloadAll();
    // No event loop runs here, so the deletions that unloading defers are carried out by hand
    // before the drive is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main_ = nullptr;
    DriveTest::TearDown();
}

void MergeWindow::MakeLedgerly(const QString& path, const QString& sql) {
    const QString host = vb::ToHost(path);
    QDir().mkpath(QFileInfo(host).absolutePath());
    // QFile::copy refuses to overwrite, so an earlier file at this path has to go first.
    QFile::remove(host);
    ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, host)) << host.toStdString();
    // The copy takes over the template's permissions; a read-only template would make the SQL
    // below fail.
    QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner);
    if (!sql.isEmpty()) RunSql(host, sql);
}

void MergeWindow::MakeDatabase(const QString& path, const QString& sql) {
    const QString host = vb::ToHost(path);
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile::remove(host);
    RunSql(host, sql);
}

void MergeWindow::Merge(const std::function<void(frmMergeDBs&)>& user) {
    // Registered before the click, because the window is up only until the handler returns. The
    // capture by reference relies on the same thing.
    vb::DialogScript::DriveForm("frmMergeDBs",
                                [&](QWidget& window) { user(static_cast<frmMergeDBs&>(window)); });
    main_->mnuFileItem_Click(3);
    EXPECT_EQ(vb::Forms::Find<frmMergeDBs>(), nullptr) << "unloaded by name";
    // The window goes, and its connections with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MergeWindow::Choose(frmMergeDBs& window, int slot, const QString& path) {
    // Queued first, since click() runs the button's handler before it returns.
    vb::DialogScript::ChooseFile(path);
    window.cmdFileDialog[slot]->click();
}

QStringList MergeWindow::Rows(const QString& path, const QString& sql) const {
    return QueryRows(vb::ToHost(path), sql);
}

QStringList MergeWindow::Boxes() {
    QStringList boxes;
    for (const vb::ShownDialog& shown : vb::DialogScript::Shown())
        if (shown.kind == vb::DialogKind::MessageBox) boxes << shown.text;
    return boxes;
}

} // namespace tarnwick::test
