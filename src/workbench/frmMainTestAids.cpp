// The main window's hidden developer aids.
#include "frmMain.h"

void frmMain::AddTestRecords(vb::DataControl&, const QString&, const QString&) {}
void frmMain::AddTestKeys(vb::DataControl&, const QString&, const QString&) {}
void frmMain::Command1_Click() {}
void frmMain::Command3_Click() {}
void frmMain::txtGetSetWidth_Click() {}
