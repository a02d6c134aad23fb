#pragma once
// What the main window asks of the appraisal program: the active report, whether
// the program is running at all, and the state of the transfer frame. Each
// works on the main window's own link box and holders (TxtDde,
// txtQelReportName, txtQelFormList); while the main window is not loaded
// there is nothing to ask with, and each answers as when the program is not running.

#include <QString>

// The first report the appraisal program names as open; "" when none.
QString GetActiveReportPath();
// Whether a program file named qel.exe (in any case) runs, or ran earlier in
// this run: the main window's list of programs seen is never emptied. Asks the
// appraisal program nothing.
bool IsQelProcessRunning();
// Asks whether the appraisal program has a report open (which may make the
// one-time offer to start it) and, when it has, keeps the report's name and
// form list in the main window.
void RefreshTransferState();
// The Refresh menu's "Check for Appraisal Software": the refresh above.
void CheckForAppraisal();
