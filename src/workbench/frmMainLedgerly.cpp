// Opening, creating and connecting a Ledgerly.
#include "frmMain.h"

void frmMain::FirstConnectSelect() {}
void frmMain::OpenLedgerly() {}
void frmMain::ConnectDestination(const QString&) {}
void frmMain::CopyNewData(const QString&) {}
QDate frmMain::GetFileDate(const QString&) { return {}; }
void frmMain::CreateNewLedgerly() {}
QString frmMain::FindDestination() { return {}; }
QString frmMain::SuggestDestinationName() { return {}; }
void frmMain::OpenStartupLedgerly() {}
QString frmMain::OpenMdbDialog(vb::CommonDialog&, const QString&, const QString&) { return {}; }
