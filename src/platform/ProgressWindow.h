#pragma once
// A small window that shows how far long work has come while the event
// handler that runs it keeps the program's windows painted. It comes up only
// when the work lasts (so quick work shows nothing) and cannot be closed: it
// goes when it is destroyed, at the end of the work, however the work ends.
// Meanwhile the input to the windows open before it is held, so that no other
// command starts; a question the work asks takes its answer as usual.

#include "InputHold.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace vb {

class ProgressBar;

class ProgressWindow {
public:
    // `what` is the window's first line ("Printing the audit report"); the bar
    // runs from 0 to steps.
    ProgressWindow(const QString& what, int steps);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // The work has done `step` steps; `status` is the line under the bar.
    // Now and then this lets the windows repaint.
    void Step(int step, const QString& status);

    // Whether the window has come up.
    bool Shown() const;

private:
    void ComeUp();

    QString what_;
    int steps_;
    InputHold hold_;
    QElapsedTimer started_;
    QPointer<QWidget> window_;
    QLabel* status_ = nullptr;
    ProgressBar* bar_ = nullptr;
};

} // namespace vb
