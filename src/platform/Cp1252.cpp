/*
 * Converts text between windows-1252 bytes and UTF-16, using one table for the bytes where the two
 * differ. FromAnsi indexes the table by byte, while ToAnsi and FitsAnsi search it the other way
 * through ByteOf.
 */
#include "Cp1252.h"

#include "HugePages.h"

#include <array>
#include <optional>

namespace vb {

namespace {

// The characters of bytes 0x80-0x9F; the rest of the page is Latin-1.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// Outside 0x80-0x9F the byte equals the code unit. U+20AC sits in slot 0 and gives 0x80; U+0080
// sits in no slot and gives nullopt.
std::optional<char> ByteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < High.size(); ++i)
        if (High[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

} // namespace

QString FromAnsi(QByteArrayView bytes) {
    // Each byte becomes exactly one QChar, so the loop fills the uninitialized text completely.
    QString text(bytes.size(), Qt::Uninitialized);
    AdviseHugePages(text.data(), bytes.size() * static_cast<qsizetype>(sizeof(QChar)));
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QByteArray ToAnsi(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the BMP is one character: one "?", not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        // The skip above leaves c on the high surrogate, so a pair and a lone surrogate both give
        // one "?".
        bytes.append(c.isSurrogate() ? '?' : ByteOf(c.unicode()).value_or('?'));
    }
    return bytes;
}

bool FitsAnsi(const QString& text) {
    for (const QChar c : text)
        if (c.isSurrogate() || !ByteOf(c.unicode())) return false;
    return true;
}

} // namespace vb
