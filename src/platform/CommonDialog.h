#pragma once
// The common file dialog: open and save with a title, filters in the
// "description|pattern" form, an initial folder and a file name. It keeps its
// settings between uses, accepts a file name that does not exist yet (after
// a question, when CreatePrompt is set), matches its filters without regard to
// case and answers a Windows-form path.

#include <QString>
#include <QStringList>

namespace vb {

class CommonDialog {
public:
    bool CancelError = false; // cancelling raises 32755
    QString DialogTitle;
    QString Filter;      // "Ledgerlys (*.mdb)|*.mdb|All (*.*)|*.*"
    int FilterIndex = 1; // the filter chosen, counted from 1
    QString InitDir;     // Windows form
    QString FileName;    // Windows form; the full path after Show
    QString DefaultExt;  // added to a name typed without an extension
    // When set, a name that does not exist is accepted only after a box
    // "<path> does not exist. " followed by this question, answered Yes; No
    // (the default button) goes back to the dialog.
    QString CreatePrompt;
    // Extensions (without the dot, in any case) of files that must exist: a
    // name of one of them that does not exist is refused with a box
    // "<path>" / "File not found." and the dialog comes back.
    QStringList MustExist;

    void ShowOpen();
    void ShowSave();

private:
    void Show(bool save);
    bool Accepts(const QString& path) const;
};

} // namespace vb
