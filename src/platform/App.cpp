/*
 * The command line lives in one static list that SetCommandLine replaces whole and Command joins
 * anew at each call, empty until set. Path needs the application object to exist first.
 */
#include "App.h"

#include "WinPath.h"

#include <QCoreApplication>

namespace vb::App {

namespace {
QStringList& Arguments() {
    static QStringList arguments;
    return arguments;
}
} // namespace

void SetCommandLine(const QStringList& arguments) {
    Arguments() = arguments;
}

QString Command() {
    return Arguments().join(QLatin1Char(' '));
}

QString Path() {
    QString folder = ToWindows(QCoreApplication::applicationDirPath());
    if (folder.size() > 3 && folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    return folder;
}

QString Title() {
    return QStringLiteral("Tarnwick");
}
QString EXEName() {
    return QStringLiteral("tarnwick");
}
int Major() {
    return TARNWICK_VERSION_MAJOR;
}
int Minor() {
    return TARNWICK_VERSION_MINOR;
}
int Revision() {
    return TARNWICK_VERSION_PATCH;
}

} // namespace vb::App
