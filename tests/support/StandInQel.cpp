/*
 * Runs the program as a child process and reaches it in three ways: a JSON state file named on its
 * command line, its standard output, and a local socket for one-line admin messages. Start writes
 * the file and hands over to StartProgram, which succeeds only after the ready line has come; Dump
 * and Quit rely on that.
 */
#include "StandInQel.h"

#include "platform/DdeWire.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcessEnvironment>

namespace tarnwick::test {

namespace {

constexpr int WaitMs = 10000;
constexpr char ReadyLine[] = "QEL serving";

} // namespace

// A file that is missing or holds no JSON object gives an empty object, not a test failure.
QJsonObject ReadJson(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(in.readAll()).object();
}

StandInQel::StandInQel() : sockets_(QDir::tempPath() + QStringLiteral("/tarnwick-dde-XXXXXX")) {
    qputenv("TARNWICK_DDE_DIR", sockets_.path().toUtf8());
}

StandInQel::~StandInQel() {
    // For a test that ended without Quit: the process must be gone before the members, and with
    // them its folders, are destroyed.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(WaitMs);
    }
    qunsetenv("TARNWICK_DDE_DIR");
}

::testing::AssertionResult StandInQel::Start(const QJsonObject& state, const QStringList& more) {
    QFile file(StateFile());
    if (!file.open(QIODevice::WriteOnly)) return ::testing::AssertionFailure() << "state file";
    file.write(QJsonDocument(state).toJson());
    // Closed before the start, so that no buffered bytes are missing when the program reads it.
    file.close();
    return StartProgram(QStringLiteral(TARNWICK_QEL_EXE), QStringList{StateFile()} + more);
}

::testing::AssertionResult StandInQel::StartProgram(const QString& program,
                                                    const QStringList& arguments) {
    // Set again here, so that a fixture's own folder set up after this object was
    // made cannot part the test's links from the program it starts.
    qputenv("TARNWICK_DDE_DIR", Folder().toUtf8());
    // Copied after the qputenv above, so the child inherits the DDE folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(environment);
    process_.setReadChannel(QProcess::StandardOutput);
    process_.start(program, arguments);
    if (!process_.waitForStarted(WaitMs))
        return ::testing::AssertionFailure()
               << "qel.exe did not start: " << process_.errorString().toStdString();
    QByteArray output;
    // The output is gathered because the ready line may arrive in pieces; a program that exits
    // early ends the wait with a failure.
    while (!output.contains(ReadyLine)) {
        if (!process_.waitForReadyRead(WaitMs))
            return ::testing::AssertionFailure()
                   << "qel.exe does not serve: " << process_.readAllStandardError().toStdString();
        output += process_.readAllStandardOutput();
    }
    return ::testing::AssertionSuccess();
}

namespace {

QJsonObject AskAdmin(const QString& socketPath, const QString& op) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(WaitMs)) return {};
    socket.write(vb::Dde::EncodeLine({{QStringLiteral("op"), op}}));
    socket.flush();
    // One deadline for the whole reply, so that pieces trickling in do not each start a new wait.
    const QDeadlineTimer deadline(WaitMs);
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(deadline.remainingTime())) return {};
    return vb::Dde::DecodeLine(socket.readLine());
}

} // namespace

QJsonObject StandInQel::Dump() const {
    return AskAdmin(SocketPath(), QStringLiteral("dump")).value(QStringLiteral("state")).toObject();
}

void StandInQel::Quit() {
    AskAdmin(SocketPath(), QStringLiteral("quit"));
    WaitUntilEnded();
}

bool StandInQel::WaitUntilEnded() {
    // The state is checked first because waitForFinished returns false for a process that has
    // already ended.
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(WaitMs);
}

QJsonObject StandInQel::SavedState() const {
    return ReadJson(StateFile());
}

} // namespace tarnwick::test
