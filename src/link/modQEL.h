#pragma once
// The link to the appraisal program (QEL), as far as the main window asks it.
// Until the DDE conversation with it is built, every question is answered as
// when the appraisal program is not running.

#include <QString>

namespace vb {
class TextBox;
}

// Whether the appraisal program answers; the link box is the conversation's holder.
bool QelCheckRunning(vb::TextBox& link);
// Whether the appraisal program's folder exists (the launch offer needs it).
bool QelFolderExists();
// Whether the appraisal program's process is running.
bool IsQelProcessRunning();
// The path of the report open in the appraisal program, "" when none.
QString GetActiveReportPath();
// The open reports, comma-separated, "" when none.
QString QelQueryActiveReports(vb::TextBox& link);
// Asks for the form list of a report into the link box.
void QelListForms(vb::TextBox& link, const QString& report);
// Sets the transfer buttons from the appraisal program's state.
void RefreshTransferState();
// The Refresh menu's check for the appraisal program.
void CheckForAppraisal();
