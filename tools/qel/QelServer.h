#pragma once
// The stand-in's DDE service "QEL": answers the conversations of its clients
// from the state, one connection per conversation, with the faults the state
// asks for (delayed answers, ending after a number of messages). Besides the
// conversation it takes two admin messages: {"op":"dump"} writes the state to
// the output file and answers it as "state"; {"op":"quit"} ends the program.

#include "QelState.h"

#include <map>
#include <optional>
#include <QJsonObject>
#include <QLocalServer>
#include <QObject>

class QLocalSocket;

class QelServer : public QObject {
    Q_OBJECT
public:
    // The output file may be empty: the state is then written nowhere.
    QelServer(QelState& state, QString outputFile);

    // Serves at the socket of "QEL" in the user's DDE folder; false, with the
    // reason, when the folder is not private or another QEL already answers there.
    bool Listen(QString& error);
    QString SocketPath() const { return server_.fullServerName(); }
    QString OutputFile() const { return outputFile_; }
    bool SaveState() const;

signals:
    void PokeTaken();
    void QuitRequested();

private:
    struct Conversation {
        std::optional<QString> topic; // set once the topic is accepted
        bool answerPending = false;   // a delayed answer holds back the next message
    };

    void Accept();
    void ServeMessages(QLocalSocket* socket);
    QJsonObject Converse(Conversation& conversation, const QString& op, const QJsonObject& message);
    bool EndsTheProgram();

    QelState& state_;
    QString outputFile_;
    std::map<QLocalSocket*, Conversation> conversations_;
    int messages_ = 0;
    // Last, so that the connections it closes on destruction still find their conversations.
    QLocalServer server_;
};
