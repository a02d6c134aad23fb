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
// form list in the main window. The transfer frame and its market button
// follow the answer, the audit-trail button too; the condominium button is
// enabled by the kept form list.
void RefreshTransferState();
// Whether the kept form list names a condominium or co-op form: one of the
// codes with its comma, case counting.
bool HasCondoCoopForm();
// The Refresh menu's "Check for Appraisal Software": the refresh above.
void CheckForAppraisal();
