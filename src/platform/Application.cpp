#include "Application.h"

#include "App.h"

#include <QLocale>

namespace vb {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(App::Title());
    setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(App::Major()).arg(App::Minor()).arg(App::Revision()));
    // The program's texts use "." as decimal point and M/D/YYYY dates whatever the host's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The program ends when its last window unloads, not when one is hidden.
    setQuitOnLastWindowClosed(false);
}

} // namespace vb
