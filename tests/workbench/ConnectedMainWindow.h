#pragma once
// The main window loaded as at start-up (the opening screen closed by the
// script) and then connected to a small Ledgerly made from the template, as
// the start-up connects a chosen one: both data controls select the main
// fields in key order. The test works the window as a user does (typing,
// clicking cells and buttons) and reads the file back behind the program.

#include "support/TestDrive.h"

#include <QPoint>
#include <QString>
#include <QStringList>

class frmMain;

namespace tarnwick::test {

class ConnectedMainWindow : public DriveTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the template to C:\KVT\DATA\<fileName> and runs the SQL on it.
    void MakeLedgerly(const QString& fileName, const QString& sql = {});
    // Loads the main window when it is not loaded, shows it, and connects it
    // to the Ledgerly with an empty key box.
    frmMain& Connect(const QString& fileName);

    // The user's actions.
    void TypeKey(const QString& text);
    void ClickCell(int row, int column);
    void DoubleClickCell(int row, int column);
    void ClickButton(QWidget* button);

    // The grid's current row (-1 none) once the program's work has returned.
    int GridRow();
    // The key column of a grid row as shown.
    QString GridKey(int row);
    // "add edit delete print" as the letters of the enabled buttons, "-" for disabled ones.
    QString Buttons();

    // The rows of a query on the current Ledgerly's file, each row's columns
    // joined by "|" (Null as "<Null>").
    QStringList Stored(const QString& sql) const;
    QStringList StoredKeys() const {
        return Stored("SELECT CENTRALKEY FROM COMPS ORDER BY CENTRALKEY");
    }

    frmMain* main_ = nullptr;
    QString file_;

private:
    QPoint Cell(int row, int column);
};

} // namespace tarnwick::test
