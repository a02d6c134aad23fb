/*
 * Drives the main window against a small database file on the test drive, from creating the file
 * to reading its rows back. MakeLedgerly must come first, then Connect, which loads the form once,
 * points both data controls at the file and remembers its host path. The input helpers send Qt
 * events to that window and then process pending events, so a test sees the finished result.
 * Stored bypasses the window and queries the remembered file directly. The connection settings are
 * globals shared with the program, so TearDown clears them for the next test.
 */
#include "ConnectedMainWindow.h"

#include "common/modADO.h"
#include "import/frmOverwrite.h"
#include "platform/Buttons.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/DialogScript.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "support/SqlFile.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"
#include "workbench/MainRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace tarnwick::test {

namespace {
// The program's own spelling of the folder that Host("KVT/DATA") reaches on the host; the two must
// keep naming the same place.
const QString DataFolder = QStringLiteral("C:\\KVT\\DATA\\");
} // namespace

void ConnectedMainWindow::SetUp() {
    DriveTest::SetUp();
    QDir().mkpath(Host("KVT/DATA"));
    CurrentKey.clear();
}

// Order matters: the forms unload first, then the explicit DeferredDelete pass destroys objects
// queued with deleteLater, and the base class ends the drive last. main_ would dangle after that
// pass, so it is reset.
void ConnectedMainWindow::TearDown() {
    vb::Forms::UnloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main_ = nullptr;
    // Puts the timeout back to 2000 so that a test which changed it does not affect the next one.
    vb::Database::SetBusyTimeout(2000);
    CurrentKey.clear();
    CurrDataDir.clear();
    CurrLedgerly.clear();
    TableName.clear();
    DriveTest::TearDown();
}

// QFile::copy refuses to overwrite, so an old file is removed first. The copy inherits the
// template's permissions, which may be read-only, so owner read and write are set before any SQL
// runs. A failed ASSERT leaves only this method; the calling test goes on.
void ConnectedMainWindow::MakeLedgerly(const QString& fileName, const QString& sql) {
    const QString host = Host("KVT/DATA/" + fileName);
    QFile::remove(host);
    ASSERT_TRUE(QFile::copy(TARNWICK_TEMPLATE_MDB, host));
    QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner);
    if (!sql.isEmpty()) RunSql(host, sql);
}

// Can be called again in one test to switch files: the loaded window is kept and only the
// connection part repeats. That path relies on main_ from the earlier call.
frmMain& ConnectedMainWindow::Connect(const QString& fileName) {
    if (!vb::Forms::Find<frmMain>()) {
        // The start-up as when the user closes the opening screen: nothing is
        // chosen, so it connects nothing and the test connects its own file.
        StartMode.clear();
        OverwriteChoice = 0;
        // The script has to be in place before Get, because loading the main form is what brings
        // up the opening screen.
        vb::DialogScript::DriveForm("frmSplash1", [](QWidget& splash) { splash.close(); });
        frmMain& loaded = vb::Forms::Get<frmMain>();
        vb::DialogScript::Reset(); // a start-up without the opening screen leaves the answer unused
        loaded.LedgerlyChosen = true;
        loaded.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&loaded));
        main_ = &loaded;
    }
    TableName = "COMPS";
    CurrDataDir = DataFolder;
    CurrLedgerly = fileName;
    file_ = Host("KVT/DATA/" + fileName);
    // Fields and clause are built anew for each control, so nothing the first call does to them
    // can reach the second.
    for (vb::DataControl* control : {main_->adoLedgerly, main_->adoSQL}) {
        QString fields = MainSelectList;
        QString clause = "ORDER BY CENTRALKEY";
        AdoConnectSelect(*control, CurrDataDir, CurrLedgerly, TableName, fields, clause);
    }
    main_->tdgViewer->setTab(0);
    main_->txtCentralKey->setText("");
    // Cleared after the key box, so a key left by a text-change handler does not remain when the
    // buttons are set.
    CurrentKey.clear();
    SetRecordButtons();
    QCoreApplication::processEvents();
    return *main_;
}

// Select all plus Backspace empties the box first; the text then arrives as one key event per
// character, as in real typing.
void ConnectedMainWindow::TypeKey(const QString& text) {
    main_->txtCentralKey->setFocus();
    main_->txtCentralKey->selectAll();
    QTest::keyClick(main_->txtCentralKey, Qt::Key_Backspace);
    QTest::keyClicks(main_->txtCentralKey, text);
    QCoreApplication::processEvents();
}

// visualRect gives viewport coordinates, so the clicks that use this point must go to the grid's
// viewport and not to the grid itself.
QPoint ConnectedMainWindow::Cell(int row, int column) {
    QCoreApplication::processEvents();
    vb::DataGrid* grid = main_->tdbgData;
    return grid->visualRect(grid->model()->index(row, column)).center();
}

void ConnectedMainWindow::ClickCell(int row, int column) {
    QTest::mouseClick(main_->tdbgData->viewport(), Qt::LeftButton, {}, Cell(row, column));
    QCoreApplication::processEvents();
}

void ConnectedMainWindow::DoubleClickCell(int row, int column) {
    // The window system's double click: a click, then the double click and its release.
    const QPoint cell = Cell(row, column);
    QWidget* viewport = main_->tdbgData->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cell);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell);
    QCoreApplication::processEvents();
}

void ConnectedMainWindow::ClickButton(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

int ConnectedMainWindow::GridRow() {
    QCoreApplication::processEvents();
    return main_->tdbgData->currentIndex().isValid() ? main_->tdbgData->currentIndex().row() : -1;
}

// Columns count from 0, so index 1 is the second column of the grid.
QString ConnectedMainWindow::GridKey(int row) {
    vb::DataGrid* grid = main_->tdbgData;
    return grid->model()->data(grid->model()->index(row, 1), Qt::DisplayRole).toString();
}

// With only Delete disabled the result is "AE-P". The transfer button has no letter of its own; it
// is instead required to match the print button on each call.
QString ConnectedMainWindow::Buttons() {
    const auto letter = [](QWidget* button, char on) {
        return button->isEnabled() ? QChar::fromLatin1(on) : QLatin1Char('-');
    };
    EXPECT_EQ(main_->cmdTransferAudit->isEnabled(), main_->cmdPrintAudit->isEnabled())
        << "the audit trail follows the audit print";
    return QString() + letter(main_->cmdAdd, 'A') + letter(main_->cmdEdit, 'E') +
           letter(main_->cmdDelete, 'D') + letter(main_->cmdPrintAudit, 'P');
}

// Reads the file of the latest Connect, so it needs one to have run before.
QStringList ConnectedMainWindow::Stored(const QString& sql) const {
    return QueryRows(file_, sql);
}

} // namespace tarnwick::test
