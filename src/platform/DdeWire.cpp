#include "DdeWire.h"

#include <QJsonDocument>

namespace vb::Dde {

QByteArray EncodeLine(const QJsonObject& message) {
    // The compact form escapes line feeds inside texts, so a message stays on one line.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject DecodeLine(const QByteArray& line) {
    return QJsonDocument::fromJson(line.trimmed()).object();
}

QJsonObject Accepted() {
    return {{QStringLiteral("ok"), true}};
}

QJsonObject Answer(const QString& text) {
    return {{QStringLiteral("ok"), true}, {QStringLiteral("text"), text}};
}

QJsonObject Refused() {
    return {{QStringLiteral("ok"), false}};
}

} // namespace vb::Dde
