#include "frmMain.h"

#include "common/WindowHelpers.h"
#include "platform/DataControl.h"
#include "platform/ListBox.h"

frmMain::frmMain()
    : vb::Form(QStringLiteral("frmMain")),
      adoLedgerly(new vb::DataControl(Client(), QStringLiteral("adoLedgerly"))),
      lstProcesses(new vb::ListBox(Client(), QStringLiteral("lstProcesses"))) {
    setWidth(15360);
    setHeight(10080);
    lstProcesses->hide();
}

void frmMain::Form_Load() { SetMainCaption(QStringLiteral("Tarnwick")); }
