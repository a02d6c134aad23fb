#pragma once
// Scripted answers for message boxes, file dialogs and modal windows.
//
// While a script runs (tests start one), no real box or dialog is shown:
// each one takes the next scripted answer in order and is recorded with its
// text and title. A box, dialog or modal window that the script did not
// expect reports through the script's failure callback and throws
// UnexpectedDialog, so that the code under test stops there.

#include <functional>
#include <QList>
#include <QString>

class QWidget;

namespace vb {

enum class DialogKind { MessageBox, OpenFile, SaveFile, ModalForm };

// One box or dialog as it was shown.
struct ShownDialog {
    DialogKind kind;
    QString text;    // a box's prompt; a file dialog's title; a window's name
    QString title;   // a box's title
    int style = 0;   // a box's buttons and icon
    QString details; // a box's details part
};

struct ScriptedAnswer {
    DialogKind kind = DialogKind::MessageBox;
    int button = 0;                      // a box: the answer (vbOK, vbYes, ...)
    QString fileName;                    // a file dialog: the name chosen
    bool cancel = false;                 // a file dialog: cancelled
    QString formName;                    // a modal window: its name
    std::function<void(QWidget&)> drive; // a modal window: what the user does while it is up
    QString expectText;                  // when set, the box's prompt must contain it
    std::function<void()> whileUp;       // a box: what happens while it is up, before the answer
};

// Raised when a box or dialog appears that the script did not expect.
struct UnexpectedDialog {
    QString description;
};

class DialogScript {
public:
    static void Start(std::function<void(const QString&)> onUnexpected);
    static void Stop();
    static bool Active();

    // Queue the next answers, in the order the boxes will appear.
    static void Answer(int button, const QString& expectText = {});
    // The same, running `whileUp` while the box is up (the test looks at
    // the windows behind it, or tries to work them).
    static void Answer(int button, const QString& expectText, std::function<void()> whileUp);
    static void ChooseFile(const QString& fileName, DialogKind kind = DialogKind::OpenFile);
    static void CancelFile(DialogKind kind = DialogKind::OpenFile);
    static void DriveForm(const QString& formName, std::function<void(QWidget&)> drive);

    // Takes the answer for a box or dialog that is being shown now.
    static ScriptedAnswer Next(const ShownDialog& shown);

    static int Pending();
    static QList<ShownDialog> Shown();
    // Forgets the queued answers and the record of shown boxes.
    static void Reset();
};

} // namespace vb
