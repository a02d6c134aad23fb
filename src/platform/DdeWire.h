#pragma once
// The messages of a DDE conversation on its socket: one JSON object per line,
// in UTF-8. The client sends {"op":"initiate","topic":t}, {"op":"request",
// "item":i}, {"op":"poke","item":i,"text":s} and {"op":"terminate"}; the
// server answers each but the last, in order, with {"ok":true} (a request's
// answer also carries "text") or {"ok":false} for a refusal.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace vb::Dde {

namespace Op {
inline const QString Initiate = QStringLiteral("initiate");
inline const QString Request = QStringLiteral("request");
inline const QString Poke = QStringLiteral("poke");
inline const QString Terminate = QStringLiteral("terminate");
} // namespace Op

// One message as a line, ending with a line feed.
QByteArray EncodeLine(const QJsonObject& message);
// A line read from the socket; an object that is not valid JSON reads as empty.
QJsonObject DecodeLine(const QByteArray& line);

QJsonObject Accepted();
QJsonObject Answer(const QString& text);
QJsonObject Refused();

} // namespace vb::Dde
