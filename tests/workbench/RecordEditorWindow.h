#pragma once
// The main window connected to a small Ledgerly, and the record editor
// opened on one of its records as the user opens it ("&Edit" or "&Add" with
// a key in the key box). While the editor is up the test works it as a user
// does: typing into a box, leaving it with Tab, clicking labels and buttons.

#include "ConnectedMainWindow.h"

#include <functional>
#include <QString>

class frmEdit;

namespace vb {
class TextBox;
}

namespace tarnwick::test {

class RecordEditorWindow : public ConnectedMainWindow {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the editor on a stored key with "&Edit", or for a new key with
    // "&Add", runs `use` while it is up, and answers when the main window has
    // it back. The editor is shown and active while `use` runs.
    void Edit(const QString& key, const std::function<void(frmEdit&)>& use);
    void Add(const QString& key, const std::function<void(frmEdit&)>& use);

    // The user's actions inside the editor.
    static void Enter(vb::TextBox* box, const QString& text); // focus, select all, type
    static void Tab(frmEdit& editor);                         // leave the box with Tab
    static void Key(frmEdit& editor, int key);                // a key to the focused control
    static void Click(QWidget* widget);
    static void DoubleClick(QWidget* widget);

    // The row of a key as stored: the columns joined by "|" (Null as "<Null>").
    QString StoredRow(const QString& key, const QString& columns) const;

    // KVT.INI's [CITIES] entries in key order (CITY1, CITY2, ...).
    QStringList RememberedCities() const;

private:
    void Open(const QString& key, QWidget* button, const std::function<void(frmEdit&)>& use);
};

} // namespace tarnwick::test
