#include "frmMain.h"

#include "platform/App.h"
#include "platform/ListBox.h"

frmMain::frmMain()
    : vb::Form(QStringLiteral("frmMain")),
      lstProcesses(new vb::ListBox(Client(), QStringLiteral("lstProcesses"))) {
    setCaption(QStringLiteral("Tarnwick - Version %1.%2.%3")
                   .arg(vb::App::Major())
                   .arg(vb::App::Minor())
                   .arg(vb::App::Revision()));
    setWidth(15360);
    setHeight(10080);
    lstProcesses->hide();
}
