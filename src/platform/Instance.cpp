/*
 * Decides by a lock file whether another copy of the program is already running, and lets a later
 * copy ask the first one about its windows. The copy that gets the lock listens on a local socket
 * and answers there; a copy that does not get it keeps no lock and only asks. Both sides share one
 * process-wide state, which Start() fills on first use and Stop() clears.
 */
#include "Instance.h"

#include <memory>
#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

namespace vb::Instance {

namespace {

constexpr int AnswerTimeoutMs = 3000;

struct InstanceState {
    bool started = false;
    bool previous = false;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
};

InstanceState& State() {
    static InstanceState state;
    return state;
}

// The name forms both paths, so copies given different names do not see each other: "test" gives
// test.lock and test.sock. A blank value falls back to the default.
QString BaseName() {
    const QString name = qEnvironmentVariable("TARNWICK_INSTANCE_NAME").trimmed();
    return name.isEmpty() ? QStringLiteral("tarnwick") : name;
}

// The user's own runtime folder, so that only the same user sees the lock and the socket.
QString RuntimeFolder() {
    static const QString folder = [] {
        QString found = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (found.isEmpty()) found = QDir::tempPath();
        QDir().mkpath(found);
        return found;
    }();
    return folder;
}

QString LockPath() {
    return RuntimeFolder() + QLatin1Char('/') + BaseName() + QStringLiteral(".lock");
}
QString SocketPath() {
    return RuntimeFolder() + QLatin1Char('/') + BaseName() + QStringLiteral(".sock");
}

bool HasWindowCaptioned(const QString& caption) {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->windowTitle().compare(caption, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// One question per line, a JSON object {"window": caption}; the answer {"exists": bool}.
void AnswerQuestions(QLocalSocket* socket) {
    // Only whole lines are read; a partial question stays buffered until more data arrives.
    while (socket->canReadLine()) {
        const QJsonObject question = QJsonDocument::fromJson(socket->readLine()).object();
        const QJsonObject answer{
            {QStringLiteral("exists"),
             HasWindowCaptioned(question.value(QStringLiteral("window")).toString())}};
        socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
    }
}

// Called only once the lock is held, because it removes any existing socket file, which would cut
// off a copy still answering there.
void StartAnswering() {
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a copy that did not end cleanly would refuse the name.
    QLocalServer::removeServer(SocketPath());
    // On failure the server is dropped, but this copy keeps the lock and still counts as the
    // first.
    if (!server->listen(SocketPath())) return;
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(),
                     [listener = server.get()] {
                         while (QLocalSocket* socket = listener->nextPendingConnection()) {
                             QObject::connect(socket, &QLocalSocket::readyRead, socket,
                                              [socket] { AnswerQuestions(socket); });
                             QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                              &QObject::deleteLater);
                             // Data that came in before readyRead was connected may raise no
                             // further signal, so it is read at once.
                             AnswerQuestions(socket);
                         }
                     });
    State().server = std::move(server);
}

} // namespace

void Start() {
    InstanceState& state = State();
    if (state.started) return;
    state.started = true;
    state.lock = std::make_unique<QLockFile>(LockPath());
    // Never stale while its holder runs; a lock left by a copy that died is taken over.
    state.lock->setStaleLockTime(0);
    // A wait of 0 returns immediately instead of waiting for the other copy to end.
    state.previous = !state.lock->tryLock(0);
    if (state.previous) {
        state.lock.reset();
        return;
    }
    StartAnswering();
}

bool PrevInstance() {
    Start();
    return State().previous;
}

bool FindWindow(const QString& caption) {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->windowTitle().compare(caption, Qt::CaseInsensitive) == 0) return true;
    // Reached only when none of this copy's own windows matches, which spares the socket exchange.
    return RunningCopyHasWindow(caption);
}

bool RunningCopyHasWindow(const QString& caption) {
    // The first copy has nobody to ask. The call also runs Start() if that has not happened yet.
    if (!PrevInstance()) return false;
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    // Each wait has its own limit of 3 seconds, and a timeout reads as no such window.
    if (!socket.waitForConnected(AnswerTimeoutMs)) return false;
    const QJsonObject question{{QStringLiteral("window"), caption}};
    socket.write(QJsonDocument(question).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(AnswerTimeoutMs)) return false;
    // The answer may arrive in pieces, so it waits for the closing newline.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(AnswerTimeoutMs)) return false;
    return QJsonDocument::fromJson(socket.readLine())
        .object()
        .value(QStringLiteral("exists"))
        .toBool();
}

void Stop() {
    InstanceState& state = State();
    // The server goes before the lock, so the next copy to get the lock cannot have its new socket
    // removed by this one.
    state.server.reset();
    state.lock.reset(); // unlocks and removes the lock file
    // With the flags cleared, a later Start() tries for the lock afresh.
    state.started = false;
    state.previous = false;
}

} // namespace vb::Instance
