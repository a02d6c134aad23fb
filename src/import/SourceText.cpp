#include "SourceText.h"

#include "platform/Cp1252.h"
#include "platform/HugePages.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace listing {

namespace {

// Room for the text of a large file on huge pages (see vb::AdviseHugePages).
QString RoomFor(qsizetype characters) {
    QString text(characters, Qt::Uninitialized);
    vb::AdviseHugePages(text.data(), characters * static_cast<qsizetype>(sizeof(QChar)));
    return text;
}

// Decodes into room made first; `ok` tells whether the bytes were valid.
QString Decode(QByteArrayView bytes, QStringDecoder::Encoding encoding, bool* ok = nullptr) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = RoomFor(decoder.requiredSpace(bytes.size()));
    const QChar* end = decoder.appendToBuffer(text.data(), bytes);
    text.truncate(end - text.constData());
    if (ok) *ok = !decoder.hasError();
    return text;
}

QString FromLatin1(QByteArrayView bytes) {
    QString text = RoomFor(bytes.size());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

} // namespace

bool IsAscii(const QByteArray& bytes) {
    // Eight bytes at a time: a byte of 128 or more sets a top bit.
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    quint64 any = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        any |= word;
    }
    for (; i < size; ++i)
        any |= static_cast<unsigned char>(data[i]);
    return (any & 0x8080808080808080ULL) == 0;
}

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
        source.text = Decode(view.sliced(3), QStringDecoder::Utf8);
    } else if (view.startsWith("\xFF\xFE")) {
        source.encoding = SourceEncoding::Utf16LittleEndian;
        source.byteOrderMark = true;
        source.text = Decode(view.sliced(2), QStringDecoder::Utf16LE);
    } else if (view.startsWith("\xFE\xFF")) {
        source.encoding = SourceEncoding::Utf16BigEndian;
        source.byteOrderMark = true;
        source.text = Decode(view.sliced(2), QStringDecoder::Utf16BE);
    } else if (IsAscii(bytes)) {
        // Plain ASCII reads the same in every encoding.
        source.text = FromLatin1(bytes);
    } else {
        bool valid = false;
        QString decoded = Decode(bytes, QStringDecoder::Utf8, &valid);
        if (valid) {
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
