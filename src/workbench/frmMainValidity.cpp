// The validity pass's button and the invalid-record explanation of the main window.
#include "frmMain.h"

QString frmMain::BuildInvalidExplanation(vb::DataControl&) { return {}; }
void frmMain::adoLedgerly_MoveComplete() {}
QString frmMain::EstimateCheckTime(vb::DataControl&) { return {}; }
