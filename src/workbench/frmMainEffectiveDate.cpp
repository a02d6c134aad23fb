// The effective appraisal date of the main window.
#include "frmMain.h"

void frmMain::txtBaseDate_Change() {}
void frmMain::txtBaseDate_Validate() {}
void frmMain::txtBaseDate_GotFocus() {}
void frmMain::imaBaseDateCal_Click() {}
void frmMain::cboBaseDate_Change() {}
