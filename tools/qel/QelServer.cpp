/*
 * Serves the QEL conversation over a local socket, with one JSON message to a line. Each
 * connection has its own conversation, whose topic must be opened before requests and pokes are
 * accepted, while the QelState behind them is shared by all connections. Messages go from
 * ServeMessages to Converse, which asks the state and builds the answer. Two further operations,
 * dump and quit, bypass the conversation. The state's fault settings can delay answers or end the
 * program after a number of messages; ending is only signalled through QuitRequested, which the
 * owner must act on.
 */
#include "QelServer.h"

#include "platform/DdeService.h"
#include "platform/DdeWire.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

namespace {

const QString DumpOp = QStringLiteral("dump");
const QString QuitOp = QStringLiteral("quit");

void Send(QLocalSocket* socket, const QJsonObject& answer) {
    socket->write(vb::Dde::EncodeLine(answer));
    // Pushes the answer out at once, since a quit signal may follow before the event loop would
    // write it.
    socket->flush();
}

} // namespace

// The state is held by reference and must outlive the server.
QelServer::QelServer(QelState& state, QString outputFile)
    : state_(state), outputFile_(std::move(outputFile)) {
    connect(&server_, &QLocalServer::newConnection, this, &QelServer::Accept);
}

bool QelServer::Listen(QString& error) {
    const QString path = vb::Dde::ServicePath(QStringLiteral("QEL"));
    const QString folder = QFileInfo(path).path();
    if (!vb::Dde::MakePrivateFolder(folder)) {
        error = QStringLiteral("the folder %1 is not this user's own").arg(folder);
        return false;
    }
    QLocalSocket probe;
    // Probed before the name is cleared, because removeServer would also take the socket file from
    // a running server.
    probe.connectToServer(path);
    if (probe.waitForConnected(1000)) {
        error = QStringLiteral("another QEL already serves %1").arg(path);
        return false;
    }
    // A socket file left by a copy that did not end cleanly would refuse the name.
    QLocalServer::removeServer(path);
    // Access options take effect only if set before listen.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path)) {
        error = server_.errorString();
        return false;
    }
    return true;
}

// Without an output file there is nothing to save, which counts as success, so a dump is still
// accepted.
bool QelServer::SaveState() const {
    return outputFile_.isEmpty() || state_.Save(outputFile_);
}

void QelServer::Accept() {
    // One signal may stand for several waiting connections, so all are taken.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        conversations_[socket] = {};
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ServeMessages(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            conversations_.erase(socket);
            socket->deleteLater();
        });
        // Lines that arrived before readyRead was connected would otherwise wait for further data.
        ServeMessages(socket);
    }
}

void QelServer::ServeMessages(QLocalSocket* socket) {
    const auto found = conversations_.find(socket);
    if (found == conversations_.end()) return;
    Conversation& conversation = found->second;
    // While a delayed answer is pending, later lines stay in the socket, so answers keep the order
    // of their messages. An incomplete line stays there too.
    while (!conversation.answerPending && socket->canReadLine()) {
        const QJsonObject message = vb::Dde::DecodeLine(socket->readLine());
        const QString op = message.value(QStringLiteral("op")).toString();
        if (op == vb::Dde::Op::Terminate) {
            // Ends the topic but not the connection, and sends no answer; the client may open
            // another topic.
            conversation.topic.reset();
            continue;
        }
        if (op == DumpOp) {
            QJsonObject answer = SaveState() ? vb::Dde::Accepted() : vb::Dde::Refused();
            answer.insert(QStringLiteral("state"), state_.ToJson());
            Send(socket, answer);
            continue;
        }
        if (op == QuitOp) {
            Send(socket, vb::Dde::Accepted());
            emit QuitRequested();
            return;
        }

        // The state is read or changed now; a delay holds back only the answer.
        const QJsonObject answer = Converse(conversation, op, message);
        const bool last = EndsTheProgram();
        const bool delayed = op == vb::Dde::Op::Request || op == vb::Dde::Op::Poke;
        if (delayed && state_.Faults().delayMs > 0) {
            conversation.answerPending = true;
            // With the socket as context, the timer is dropped if the socket is destroyed first.
            QTimer::singleShot(state_.Faults().delayMs, socket, [this, socket, answer, last] {
                Send(socket, answer);
                if (last) {
                    emit QuitRequested();
                    return;
                }
                const auto waiting = conversations_.find(socket);
                if (waiting == conversations_.end()) return;
                waiting->second.answerPending = false;
                // Takes up the lines that arrived during the delay, for which readyRead may not
                // come again.
                ServeMessages(socket);
            });
            return;
        }
        Send(socket, answer);
        if (last) {
            emit QuitRequested();
            return;
        }
    }
}

QJsonObject QelServer::Converse(Conversation& conversation, const QString& op,
                                const QJsonObject& message) {
    const QString item = message.value(QStringLiteral("item")).toString();
    if (op == vb::Dde::Op::Initiate) {
        const QString topic = message.value(QStringLiteral("topic")).toString();
        // The old topic goes first, so a refused opening leaves the conversation without one.
        conversation.topic.reset();
        if (!state_.ServesTopic(topic)) return vb::Dde::Refused();
        conversation.topic = topic;
        return vb::Dde::Accepted();
    }
    if (!conversation.topic) return vb::Dde::Refused();
    if (op == vb::Dde::Op::Request) {
        const std::optional<QString> text = state_.Request(*conversation.topic, item);
        // An empty text is still an answer; only an absent one is refused.
        return text ? vb::Dde::Answer(*text) : vb::Dde::Refused();
    }
    if (op == vb::Dde::Op::Poke) {
        const bool taken = state_.Poke(*conversation.topic, item,
                                       message.value(QStringLiteral("text")).toString());
        if (!taken) return vb::Dde::Refused();
        emit PokeTaken();
        return vb::Dde::Accepted();
    }
    return vb::Dde::Refused();
}

// Counts the conversation messages (openings, requests, pokes) towards the
// fault that ends the program part-way through a conversation.
bool QelServer::EndsTheProgram() {
    // The count runs across all connections. With a limit of 3 the third message is still answered
    // and then the program ends; a limit of 0 never ends it.
    ++messages_;
    const int limit = state_.Faults().exitAfterMessages;
    return limit > 0 && messages_ >= limit;
}
