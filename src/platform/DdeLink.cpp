/*
 * Carries a text box's DDE conversation over a local socket, one message and one answer at a time.
 * Setting the mode to 2 connects and sends the initiate message; Request and Poke then go through
 * Exchange, which writes a line and blocks until its answer, a lost connection or the time-out. A
 * count of unanswered messages lives as long as the socket and keeps later answers matched to
 * their questions.
 */
#include "DdeLink.h"

#include "DdeService.h"
#include "DdeWire.h"
#include "TextBox.h"
#include "VbError.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>

namespace vb {

namespace {

// What a time-out of -1 stands for: the longest wait the control knows.
constexpr int LongestTimeout = 65535;

} // namespace

DdeLink::DdeLink(TextBox& box) : box_(box) {}

DdeLink::~DdeLink() {
    Close();
}

void DdeLink::setTopic(const QString& topic) {
    topic_ = topic;
}

// Allowed while a conversation is open: the next request or poke names the new item.
void DdeLink::setItem(const QString& item) {
    item_ = item;
}

// An invalid mode is refused before the running conversation is touched. Otherwise the old one is
// closed first, even when 2 is set again, and mode_ becomes 2 only after Open succeeds, so a
// failed opening leaves it at 0.
void DdeLink::setMode(int mode) {
    if (mode != 0 && mode != 2) Raise(ErrNo::InvalidPropertyValue);
    Close();
    mode_ = 0;
    if (mode == 2) {
        Open();
        mode_ = 2;
    }
}

void DdeLink::setTimeout(int tenths) {
    if (tenths < -1) Raise(ErrNo::InvalidPropertyValue);
    timeout_ = tenths;
}

// Tenths of a second become milliseconds: the default 50 gives 5000, and -1 gives 65535 * 100 =
// 6553500.
int DdeLink::TimeoutMs() const {
    return (timeout_ == -1 ? LongestTimeout : timeout_) * 100;
}

void DdeLink::Open() {
    // Only the first bar separates: "QEL|a|b" gives service "QEL" and topic "a|b". Without a bar
    // the whole text is the service and the topic is empty.
    const qsizetype bar = topic_.indexOf(QLatin1Char('|'));
    const QString service = bar < 0 ? topic_ : topic_.left(bar);
    const QString topic = bar < 0 ? QString() : topic_.mid(bar + 1);
    if (service.trimmed().isEmpty()) Raise(ErrNo::DdeNoAnswer);

    // Only a server of this user, in a folder nobody else can enter, is talked to.
    const QString path = Dde::ServicePath(service);
    if (!Dde::IsPrivateFolder(QFileInfo(path).path()) || !Dde::IsOwnSocket(path))
        Raise(ErrNo::DdeNoAnswer);

    socket_ = std::make_unique<QLocalSocket>();
    socket_->connectToServer(path);
    if (!socket_->waitForConnected(TimeoutMs())) {
        socket_.reset();
        Raise(ErrNo::DdeNoAnswer);
    }
    // A new socket carries no answers from an earlier conversation, so the count must restart or
    // the initiate answer would be skipped.
    lateAnswers_ = 0;
    const Reply reply =
        Exchange({{QStringLiteral("op"), Dde::Op::Initiate}, {QStringLiteral("topic"), topic}});
    if (reply.outcome != Outcome::Accepted) {
        Close();
        Raise(ErrNo::DdeNoAnswer);
    }
}

void DdeLink::Close() {
    if (!socket_) return;
    // Terminate gets no answer, so it is flushed and the socket dropped without waiting.
    if (socket_->state() == QLocalSocket::ConnectedState) {
        socket_->write(Dde::EncodeLine({{QStringLiteral("op"), Dde::Op::Terminate}}));
        socket_->flush();
    }
    socket_->abort();
    socket_.reset();
}

void DdeLink::Request() {
    if (mode_ != 2) Raise(ErrNo::DdeNoAnswer);
    const Reply reply =
        Exchange({{QStringLiteral("op"), Dde::Op::Request}, {QStringLiteral("item"), item_}});
    if (reply.outcome != Outcome::Accepted) RaiseFor(reply.outcome);
    box_.setText(reply.text);
}

void DdeLink::Poke() {
    if (mode_ != 2) Raise(ErrNo::DdeNoAnswer);
    const Reply reply = Exchange({{QStringLiteral("op"), Dde::Op::Poke},
                                  {QStringLiteral("item"), item_},
                                  {QStringLiteral("text"), box_.Text()}});
    if (reply.outcome != Outcome::Accepted) RaiseFor(reply.outcome);
}

void DdeLink::RaiseFor(Outcome failure) const {
    Raise(failure == Outcome::TimedOut ? ErrNo::DdeTimeout : ErrNo::DdeRefused);
}

// The next answer line that belongs to the message just sent, skipping the
// late answers of messages that timed out before.
bool DdeLink::TakeAnswerLine(QByteArray& line) {
    // With one late answer due and two lines waiting, the first is dropped and the second
    // returned.
    while (socket_->canReadLine()) {
        line = socket_->readLine();
        if (lateAnswers_ == 0) return true;
        --lateAnswers_;
    }
    return false;
}

DdeLink::Reply DdeLink::Exchange(const QJsonObject& message) {
    if (!socket_ || socket_->state() != QLocalSocket::ConnectedState) return {Outcome::Lost, {}};
    socket_->write(Dde::EncodeLine(message));
    socket_->flush();

    // One deadline covers all the waits below, so late or partial lines don't extend it.
    const QDeadlineTimer deadline(TimeoutMs());
    QByteArray line;
    bool answered = TakeAnswerLine(line);
    while (!answered) {
        const bool arrived = socket_->waitForReadyRead(deadline.remainingTime());
        // Lines are read before the state is checked, so an answer sent just before the server
        // hung up still counts.
        answered = TakeAnswerLine(line);
        if (answered) break;
        if (socket_->state() != QLocalSocket::ConnectedState) return {Outcome::Lost, {}};
        if (!arrived || deadline.hasExpired()) {
            ++lateAnswers_;
            return {Outcome::TimedOut, {}};
        }
    }
    const QJsonObject answer = Dde::DecodeLine(line);
    if (!answer.value(QStringLiteral("ok")).toBool()) return {Outcome::Refused, {}};
    return {Outcome::Accepted, answer.value(QStringLiteral("text")).toString()};
}

} // namespace vb
