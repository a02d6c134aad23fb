/*
 * Selects the focused box's text, paints a status label and composes the main window's caption.
 * The caption and the data source both start from the main window, found by name. The data source
 * is read anew from its data control's connection string at each call, so the caption shows the
 * connection as it stood when the caption was set.
 */
#include "WindowHelpers.h"

#include "platform/App.h"
#include "platform/DataControl.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/TextBox.h"

#include <QApplication>

namespace {
// The main window belongs to the workbench; the library reaches it by name.
vb::Form* MainWindow() {
    return vb::Forms::ByName(QStringLiteral("frmMain"));
}
} // namespace

void SelectActiveText() {
    // With no focused widget, or one that is not a text box, the cast gives null and nothing is
    // selected.
    if (auto* box = dynamic_cast<vb::TextBox*>(QApplication::focusWidget())) {
        box->setSelStart(0);
        box->setSelLength(static_cast<int>(box->Text().size()));
    }
}

void SetStatusLabel(vb::Label& label, const QString& caption, long color) {
    label.setForeColor(color);
    label.setCaption(caption);
}

void SetMainCaption(const QString& title) {
    vb::Form* main = MainWindow();
    if (!main) return;
    main->setCaption(title +
                     QStringLiteral(" - Version %1.%2.%3   [Data Source: ")
                         .arg(vb::App::Major())
                         .arg(vb::App::Minor())
                         .arg(vb::App::Revision()) +
                     GetDataSource() + QStringLiteral("]"));
}

QString GetDataSource() {
    vb::Form* main = MainWindow();
    auto* control =
        main ? dynamic_cast<vb::DataControl*>(main->ControlByName(QStringLiteral("adoLedgerly")))
             : nullptr;
    if (!control) return {};
    // Upper-casing lets the key be found in any case, and the result inherits it: "Data
    // Source=c:\a.mdb;Mode=Read" gives "C:\A.MDB".
    const QString connection = control->ConnectionString.trimmed().toUpper();
    const QString key = QStringLiteral("DATA SOURCE=");
    const qsizetype start = connection.indexOf(key);
    if (start < 0) return {};
    QString source = connection.mid(start + key.size());
    // Without a ";" the source runs to the end of the string.
    source = source.left(source.indexOf(QLatin1Char(';')) >= 0 ? source.indexOf(QLatin1Char(';'))
                                                               : source.size());
    const qsizetype doubled = source.indexOf(QStringLiteral("\\\\"));
    if (doubled >= 0) source.replace(doubled, 2, QStringLiteral("\\"));
    return source;
}
