#include "modQEL.h"

bool QelCheckRunning(vb::TextBox&) {
    return false;
}
bool QelFolderExists() {
    return false;
}
bool IsQelProcessRunning() {
    return false;
}
QString GetActiveReportPath() {
    return {};
}
QString QelQueryActiveReports(vb::TextBox&) {
    return {};
}
void QelListForms(vb::TextBox&, const QString&) {}
void RefreshTransferState() {}
void CheckForAppraisal() {}
