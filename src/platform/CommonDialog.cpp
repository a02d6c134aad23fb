#include "CommonDialog.h"

#include "DialogScript.h"
#include "MsgBox.h"
#include "VbError.h"
#include "WinPath.h"

#include <functional>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace vb {

namespace {

// "Ledgerlys (*.mdb)|*.mdb|XML|*.xml" -> Qt's "Ledgerlys (*.mdb) (*.mdb)", "XML (*.xml)".
QStringList QtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last brackets of the text: a
        // description that shows its own ("Ledgerlys (*.mdb)") gets them there.
        QString description = parts[i].trimmed();
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            description = description.left(description.lastIndexOf(QLatin1Char('('))).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.simplified());
    }
    return filters;
}

QString ExistingHostFolder(const QString& windowsFolder) {
    if (windowsFolder.isEmpty()) return {};
    try {
        const QString host = ToHost(windowsFolder);
        if (QFileInfo(host).isDir()) return host;
    } catch (const VbError&) {
        // an unavailable drive: the dialog starts where it would anyway
    }
    return {};
}

// Qt's dialog, which asks the caller's question before it takes a file
// name; a name refused leaves the dialog open as the user left it.
class FileDialog : public QFileDialog {
public:
    FileDialog(const QString& title, std::function<bool(const QString&)> confirm)
        : QFileDialog(QApplication::activeWindow(), title), confirm_(std::move(confirm)) {}

    void accept() override {
        const QStringList files = selectedFiles();
        // A folder is entered, not chosen: Qt itself deals with it.
        if (files.size() == 1 && !QFileInfo(files.first()).isDir() &&
            !confirm_(ToWindows(files.first())))
            return;
        QFileDialog::accept();
    }

private:
    std::function<bool(const QString&)> confirm_;
};

} // namespace

void CommonDialog::ShowOpen() {
    Show(false);
}
void CommonDialog::ShowSave() {
    Show(true);
}

void CommonDialog::Show(bool save) {
    const DialogKind kind = save ? DialogKind::SaveFile : DialogKind::OpenFile;
    if (DialogScript::Active()) {
        // Each name refused brings the dialog back: the script's next answer.
        for (;;) {
            const ScriptedAnswer answer =
                DialogScript::Next({kind, DialogTitle, DialogTitle, 0, {}});
            if (answer.cancel) {
                if (CancelError) Raise(ErrNo::DialogCancelled);
                return;
            }
            const QString chosen = ToWindows(answer.fileName);
            if (!Accepts(chosen)) continue;
            FileName = chosen;
            return;
        }
    }

    FileDialog dialog(DialogTitle, [this](const QString& path) { return Accepts(path); });
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening accepts a name that does not exist yet: new files are named this way.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = QtFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(std::max(FilterIndex, 1) - 1, filters.first()));
    }
    if (!DefaultExt.isEmpty()) dialog.setDefaultSuffix(DefaultExt);

    QString folder = ExistingHostFolder(InitDir);
    QString name = FileName;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        if (folder.isEmpty()) folder = ExistingHostFolder(name.left(slash + 1));
        name = name.mid(slash + 1);
    }
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    if (!name.isEmpty()) dialog.selectFile(name);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        if (CancelError) Raise(ErrNo::DialogCancelled);
        return;
    }
    FileName = ToWindows(dialog.selectedFiles().first());
    if (!filters.isEmpty())
        FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
}

// Whether a chosen name may be taken: a name that exists always; one that
// does not only when its kind need not exist and the caller does not ask
// about new files, or the user answers Yes.
bool CommonDialog::Accepts(const QString& path) const {
    bool exists = false;
    try {
        exists = QFileInfo::exists(ToHost(path));
    } catch (const VbError&) {
        // a drive that is not there holds nothing
    }
    if (exists) return true;
    const QString extension = path.section(QLatin1Char('.'), -1);
    if (path.contains(QLatin1Char('.')) && MustExist.contains(extension, Qt::CaseInsensitive)) {
        MsgBox(path + QStringLiteral("\r\nFile not found.\r\nCheck the file name and try again."),
               vbOKOnly | vbExclamation, DialogTitle);
        return false;
    }
    if (CreatePrompt.isEmpty()) return true;
    return MsgBox(path + QStringLiteral(" does not exist. ") + CreatePrompt,
                  vbYesNo | vbQuestion | vbDefaultButton2) == vbYes;
}

} // namespace vb
