#pragma once
// The DDE link of a text box: a conversation with a DDE server of the same
// user over a local socket (see DdeService and DdeWire).
//  - Mode 2 opens the conversation on the topic "service|topic" (282 when no
//    server answers, the server refuses the topic, or the service's folder is
//    not the user's own); mode 0 closes it; any other mode raises 380.
//  - Request puts the item's text into the box (285 refused or the server
//    gone, 286 time-out); the box keeps its text when a request fails.
//  - Poke sends the box's text to the item (285, 286).
//  - Every wait is bounded by the time-out, in tenths of a second.

#include <memory>
#include <QJsonObject>
#include <QString>

class QLocalSocket;

namespace vb {

class TextBox;

class DdeLink {
public:
    static constexpr int DefaultTimeout = 50; // tenths of a second

    explicit DdeLink(TextBox& box);
    ~DdeLink();

    QString Topic() const { return topic_; }
    void setTopic(const QString& topic);
    QString Item() const { return item_; }
    void setItem(const QString& item);
    int Mode() const { return mode_; }
    void setMode(int mode);
    int Timeout() const { return timeout_; }
    void setTimeout(int tenths);
    void Request();
    void Poke();

private:
    enum class Outcome { Accepted, Refused, TimedOut, Lost };
    struct Reply {
        Outcome outcome;
        QString text;
    };

    void Open();
    void Close();
    Reply Exchange(const QJsonObject& message);
    bool TakeAnswerLine(QByteArray& line);
    int TimeoutMs() const;
    [[noreturn]] void RaiseFor(Outcome failure) const;

    TextBox& box_;
    QString topic_;
    QString item_;
    int mode_ = 0;
    int timeout_ = DefaultTimeout;
    std::unique_ptr<QLocalSocket> socket_;
    // Answers to messages that timed out, still to arrive and be skipped.
    int lateAnswers_ = 0;
};

} // namespace vb
