// qel.exe: the stand-in appraisal program. Usage:
//   qel.exe [state.json [output.json]]
// Without arguments it reads sample-report.json from its own folder, else
// from the folder above (the drive layout puts it in C:\QEL beside qel32\).
// It prints one line "QEL serving <socket>" when it is ready for clients.

#include "QelServer.h"
#include "QelState.h"
#include "QelWindow.h"

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString DefaultStateFile() {
    const QDir own(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {own.filePath(QStringLiteral("sample-report.json")),
                                     own.filePath(QStringLiteral("../sample-report.json"))})
        if (QFileInfo::exists(candidate)) return QDir::cleanPath(candidate);
    return {};
}

void Fail(const QString& message) {
    std::fprintf(stderr, "qel.exe: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString stateFile = arguments.isEmpty() ? DefaultStateFile() : arguments.value(0);
    const QString outputFile = arguments.value(1, stateFile);

    QelState state;
    QString error;
    if (!stateFile.isEmpty() && !state.Load(stateFile, error)) {
        Fail(QStringLiteral("cannot read %1: %2").arg(stateFile, error));
        return 2;
    }

    QelServer server(state, outputFile);
    if (!server.Listen(error)) {
        Fail(error);
        return 1;
    }
    QObject::connect(&server, &QelServer::QuitRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &server, [&server, &outputFile] {
        if (!server.SaveState()) Fail(QStringLiteral("cannot write %1").arg(outputFile));
    });

    QelWindow window(state, server);
    window.show();
    std::printf("QEL serving %s\n", qPrintable(server.SocketPath()));
    std::fflush(stdout);
    return app.exec();
}
