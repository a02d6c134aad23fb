#include "SourceText.h"

#include "platform/Cp1252.h"

#include <QStringDecoder>

#include <algorithm>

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

namespace {

// Drops every CR and NUL, in place: the text is copied only from the first one on.
void DropCarriageReturnsAndNuls(QString& text) {
    const auto dropped = [](QChar c) { return c == QLatin1Char('\r') || c.isNull(); };
    const QChar* begin = text.constBegin();
    const QChar* first = std::find_if(begin, text.constEnd(), dropped);
    if (first == text.constEnd()) return;
    QChar* data = text.data(); // detaches only now
    qsizetype kept = first - begin;
    for (qsizetype i = kept; i < text.size(); ++i)
        if (!dropped(data[i])) data[kept++] = data[i];
    text.truncate(kept);
}

} // namespace

SourceCursor::SourceCursor(QString text) : text_(std::move(text)) {
    DropCarriageReturnsAndNuls(text_);
}

void SourceCursor::MovePast(qsizetype end) {
    const QStringView passed = QStringView(text_).sliced(position_, end - position_);
    lineNumber_ += static_cast<int>(passed.count(QLatin1Char('\n')));
    if (end < text_.size()) ++lineNumber_; // the line end itself
    position_ = std::min(end + 1, text_.size());
}

} // namespace listing
