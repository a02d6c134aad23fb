#include "SourceText.h"

#include "platform/Cp1252.h"

#include <QStringDecoder>

namespace listing {

namespace {

bool HasByteAtOrAbove0x80(const QByteArray& bytes) {
    for (const char byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0x80) return true;
    return false;
}

QString DecodeUtf16(QByteArrayView bytes, QStringDecoder::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

bool IsValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding is lazy: it happens when its result is taken.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

SourceText DecodeSource(const QByteArray& bytes) {
    SourceText source;
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        source.encoding = SourceEncoding::Utf8;
        source.byteOrderMark = true;
        source.text = QString::fromUtf8(view.sliced(3));
    } else if (view.startsWith("\xFF\xFE")) {
        source.encoding = SourceEncoding::Utf16LittleEndian;
        source.byteOrderMark = true;
        source.text = DecodeUtf16(view.sliced(2), QStringDecoder::Utf16LE);
    } else if (view.startsWith("\xFE\xFF")) {
        source.encoding = SourceEncoding::Utf16BigEndian;
        source.byteOrderMark = true;
        source.text = DecodeUtf16(view.sliced(2), QStringDecoder::Utf16BE);
    } else if (!HasByteAtOrAbove0x80(bytes)) {
        // Plain ASCII reads the same in every encoding.
        source.text = QString::fromLatin1(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = utf8.decode(bytes);
        if (!utf8.hasError()) {
            source.encoding = SourceEncoding::Utf8;
            source.text = std::move(decoded);
        } else {
            source.text = vb::FromAnsi(bytes);
        }
    }
    return source;
}

SourceLines::SourceLines(QString text) : text_(std::move(text)) {}

QString SourceLines::Next() {
    if (AtEnd()) return {};
    ++lineNumber_;
    const QChar* data = text_.constData();
    qsizetype end = position_;
    qsizetype dropped = 0; // CR and NUL are dropped wherever they stand
    for (; end < text_.size() && data[end] != QLatin1Char('\n'); ++end)
        if (data[end] == QLatin1Char('\r') || data[end].isNull()) ++dropped;
    const qsizetype start = position_;
    position_ = end + 1;
    if (dropped == 0) return text_.mid(start, end - start);
    if (dropped == 1 && data[end - 1] == QLatin1Char('\r')) // the usual CR LF
        return text_.mid(start, end - 1 - start);
    QString line;
    line.reserve(end - start - dropped);
    for (qsizetype i = start; i < end; ++i)
        if (data[i] != QLatin1Char('\r') && !data[i].isNull()) line += data[i];
    return line;
}

} // namespace listing
