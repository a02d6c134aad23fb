#pragma once
// Message boxes with the platform's button, icon and answer values.
// In the running program they are real Qt boxes; under a test's dialog
// script each box takes the script's next answer (see DialogScript.h).

#include <QString>

namespace vb {

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Shows a box and answers the button chosen. An empty title is the application's title.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});

// The same box with a details part the user can open (a long list: each
// refused row of an import, say). Scripted like every box; the details are
// recorded with it.
int MsgBoxDetails(const QString& prompt, const QString& details, int buttons = vbOKOnly,
                  const QString& title = {});

// The box with a short reason shown under its prompt, always in view (the
// file a failure concerns, and why). Recorded with the reason as its details.
int MsgBoxReason(const QString& prompt, const QString& reason, int buttons = vbOKOnly,
                 const QString& title = {});

} // namespace vb
