#include "frmMain.h"

#include "platform/App.h"

frmMain::frmMain() : vb::Form(QStringLiteral("frmMain")) {
    setCaption(QStringLiteral("Tarnwick - Version %1.%2.%3")
                   .arg(vb::App::Major())
                   .arg(vb::App::Minor())
                   .arg(vb::App::Revision()));
    setWidth(15360);
    setHeight(10080);
}
