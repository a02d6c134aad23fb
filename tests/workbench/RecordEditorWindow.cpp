/*
 * Drives the record editor through the main window's own buttons and simulated keys and clicks, so
 * a test passes through the same focus and key events as a user. Edit and Add type the key and
 * hand their button to Open, which registers a callback, clicks the button and runs the test's
 * code on the editor from that callback. The input helpers are meant for use inside that code.
 * StoredRow and RememberedCities then read back what reached the database and the settings file.
 */
#include "RecordEditorWindow.h"

#include "common/modINI.h"
#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/TextBox.h"
#include "workbench/frmEdit.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace tarnwick::test {

void RecordEditorWindow::SetUp() {
    ConnectedMainWindow::SetUp();
    // The program folder with the field help, and the settings file.
    for (const char* help : {"OLD", "OLP", "CLD", "CLP", "CD", "LCD", "SD", "SP"}) {
        const QString name = QString::fromLatin1(help) + ".rtf";
        QFile::copy(QStringLiteral(TARNWICK_SOURCE_DIR) + "/data/" + name, Host("KVT/" + name));
    }
    // These globals are set by hand to agree with the INI text below; AppDir carries a trailing
    // backslash that APPDIR lacks.
    AppDir = QStringLiteral("C:\\KVT\\");
    WriteFile("Appraise/KVT.INI", "[DIRECTORIES]\r\nAPPDIR=C:\\KVT\r\n[CONFIG]\r\nADDZEROES=1\r\n");
    IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
    AddZeroes = true;
    EffectiveDate = vb::Date::FromYMD(2009, 12, 15);
}

void RecordEditorWindow::TearDown() {
    // A global outlives the fixture, so a value left true would reach later tests in the same
    // process.
    AddZeroes = false;
    ConnectedMainWindow::TearDown();
}

void RecordEditorWindow::Edit(const QString& key, const std::function<void(frmEdit&)>& use) {
    TypeKey(key);
    Open(key, main_->cmdEdit, use);
}

void RecordEditorWindow::Add(const QString& key, const std::function<void(frmEdit&)>& use) {
    TypeKey(key);
    Open(key, main_->cmdAdd, use);
}

void RecordEditorWindow::Open(const QString& key, QWidget* button,
                              const std::function<void(frmEdit&)>& use) {
    ASSERT_TRUE(button->isEnabled()) << key.toStdString();
    bool used = false;
    // Registered before the click, since the callback must have run by the time ClickButton
    // returns: it captures locals by reference, and used is checked right after.
    vb::DialogScript::DriveForm("frmEdit", [&](QWidget& window) {
        auto& editor = static_cast<frmEdit&>(window);
        editor.show();
        editor.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
        QApplication::processEvents();
        used = true;
        use(editor);
        // The user closed it, or the test leaves it with Cancel.
        if (editor.IsLoaded() && editor.isVisible()) {
            editor.hide();
        }
    });
    ClickButton(button);
    EXPECT_TRUE(used) << "the editor opened";
}

void RecordEditorWindow::Enter(vb::TextBox* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    box->selectAll();
    // Typing an empty text sends no keys, so this Delete is what clears a filled box.
    if (!box->Text().isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void RecordEditorWindow::Tab(frmEdit& editor) {
    Key(editor, Qt::Key_Tab);
}

void RecordEditorWindow::Key(frmEdit& editor, int key) {
    // With no focused child, the form itself gets the key.
    QWidget* focused = editor.focusWidget() ? editor.focusWidget() : &editor;
    QTest::keyClick(focused, static_cast<Qt::Key>(key));
    QApplication::processEvents();
}

void RecordEditorWindow::Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
    QApplication::processEvents();
}

void RecordEditorWindow::DoubleClick(QWidget* widget) {
    QTest::mouseDClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
    QApplication::processEvents();
}

QString RecordEditorWindow::StoredRow(const QString& key, const QString& columns) const {
    // Quotes in the key are doubled, so O'B becomes 'O''B'; columns goes in as raw SQL.
    return Stored("SELECT " + columns + " FROM COMPS WHERE CENTRALKEY = '" +
                  QString(key).replace("'", "''") + "'")
        .value(0);
}

QStringList RecordEditorWindow::RememberedCities() const {
    // The section read once: it may hold tens of thousands.
    const INISection section(IniFile, "CITIES");
    QStringList cities;
    for (int number = 1;; ++number) {
        const QString city = section.Read("CITY" + QString::number(number));
        // The first empty entry ends the list: with CITY1, CITY2 and CITY4, only two are returned.
        if (city.isEmpty()) return cities;
        cities << city;
    }
}

} // namespace tarnwick::test
