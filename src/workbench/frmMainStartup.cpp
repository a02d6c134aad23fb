// Start-up, activation, menus and shut-down of the main window.
#include "frmMain.h"

bool frmMain::BypassOpenFile(const QString&) { return false; }
void frmMain::mnuFileItem_Click(int) {}
void frmMain::mnuSetupConfig_Click() {}
void frmMain::mnuRefreshItem_Click(int) {}
void frmMain::mnuAbout_Click() {}
void frmMain::mnuHelp2_Click() {}
void frmMain::PushButton1_Click() {}
void frmMain::Form_Load() {}
void frmMain::Form_Activate() {}
void frmMain::Form_QueryUnload(int&, int) {}
void frmMain::Form_Unload(int&) {}
void frmMain::Form_Terminate() {}
