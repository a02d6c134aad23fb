// Tarnwick: the main window loads first and runs the start-up; the program
// ends when the last window unloads.

#include "platform/App.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Instance.h"
#include "platform/Runtime.h"
#include "workbench/frmMain.h"

int main(int argc, char** argv) {
    vb::Application app(argc, argv);
    vb::App::SetCommandLine(QCoreApplication::arguments().mid(1));
    vb::Forms::SetOnEmpty([] { QCoreApplication::quit(); });
    // Lets a second copy started later know that this one runs.
    vb::Instance::Start();

    vb::Dispatch([] { vb::Forms::Get<frmMain>().Show(); });
    if (vb::Forms::Count() == 0) return 0;
    return QApplication::exec();
}
