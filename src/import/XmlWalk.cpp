#include "XmlWalk.h"

#include "platform/Cp1252.h"
#include "platform/VbError.h"
#include "SourceText.h"

#include <QRegularExpression>

namespace listing::xmlreading {

namespace {

// The UTF-16 code units UTF-8 bytes decode to.
qint64 Utf16Units(const QByteArray& utf8) {
    qint64 units = 0;
    for (const char byte : utf8) {
        const auto value = static_cast<unsigned char>(byte);
        units += ((value & 0xC0) != 0x80) + (value >= 0xF0);
    }
    return units;
}

} // namespace

// UTF-8 goes to the parser as it is: it decodes bytes once a reading, where
// text handed to it would be encoded back to UTF-8 first.
XmlInput PrepareInput(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    const bool utf16 = view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF") ||
                       view.startsWith(QByteArrayView("\0<", 2)) ||
                       view.startsWith(QByteArrayView("<\0", 2));
    // A byte-order mark, or UTF-16 without one (a zero byte beside the "<").
    if (utf16) return {{}, bytes, bytes.size() / 2};
    if (view.startsWith("\xEF\xBB\xBF")) return {{}, bytes, Utf16Units(bytes)};
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto match =
        declaration.match(QString::fromLatin1(view.first(std::min<qsizetype>(view.size(), 512))));
    const QString declared = match.hasMatch() ? match.captured(1).toLower() : QString();
    if (declared.startsWith(QLatin1String("utf-16"))) return {{}, bytes, bytes.size() / 2};
    // Bytes that are not what a UTF-8 declaration says are the parser's to refuse.
    if (declared == QLatin1String("utf-8") || declared == QLatin1String("utf8") ||
        (declared.isEmpty() && IsValidUtf8(bytes)))
        return {{}, bytes, Utf16Units(bytes)};
    QString text = vb::FromAnsi(bytes);
    const qint64 characters = text.size();
    return {std::move(text), {}, characters};
}

[[noreturn]] void RefuseMalformed(const QXmlStreamReader& reader, const QString& fileName) {
    vb::Raise(vb::ErrNo::InvalidArgument,
              QStringLiteral("'%1' is not well-formed XML at line %2, column %3: %4")
                  .arg(fileName)
                  .arg(reader.lineNumber())
                  .arg(reader.columnNumber())
                  .arg(reader.errorString()));
}

[[noreturn]] void RefuseDeep(const QXmlStreamReader& reader, const QString& fileName) {
    vb::Raise(vb::ErrNo::InvalidArgument,
              QStringLiteral("'%1' cannot be read as listings: the <%2> element at line %3 lies "
                             "more than %4 elements deep, deeper than a listing file goes.")
                  .arg(fileName, reader.name().toString())
                  .arg(reader.lineNumber())
                  .arg(MaxDepth));
}

} // namespace listing::xmlreading
