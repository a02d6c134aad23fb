#pragma once
// The common file dialog: open and save with a title, filters in the
// "description|pattern" form, an initial folder and a file name. It keeps its
// settings between uses, accepts a file name that does not exist yet,
// matches its filters without regard to case and answers a Windows-form path.

#include <QString>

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

    void ShowOpen();
    void ShowSave();

private:
    void Show(bool save);
};

} // namespace vb
