/*
 * Starts a helper process on a state file in a temporary folder, and the constructor returns only
 * once that process reports that it serves.
 */
#include "StandIn.h"

#include <QFile>
#include <QJsonDocument>

namespace tarnwick::bench {

StandIn::StandIn(const QString& program, const QJsonObject& state) {
    qputenv("TARNWICK_DDE_DIR", folder_.filePath(QStringLiteral("dde")).toUtf8());
    QFile file(folder_.filePath(QStringLiteral("state.json")));
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the stand-in's state");
    file.write(QJsonDocument(state).toJson());
    file.close();

    process_.setReadChannel(QProcess::StandardOutput);
    process_.start(program, {file.fileName()});
    QByteArray output;
    // Output can arrive in pieces, so it is gathered until the whole phrase is there; the 10
    // seconds apply to each wait, not to the sum.
    while (!output.contains("QEL serving")) {
        if (!process_.waitForReadyRead(10000)) qFatal("qel.exe does not serve");
        output += process_.readAllStandardOutput();
    }
}

StandIn::~StandIn() {
    process_.kill();
    process_.waitForFinished(10000);
}

} // namespace tarnwick::bench
