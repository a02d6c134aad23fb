// The windows-1252 table of the layer: the characters of 0x80-0x9F, the five
// undefined bytes, and "?" for characters without a byte.

#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using vb::FromAnsi;
using vb::ToAnsi;

namespace {

// Checks the conversion between bytes and text in both directions, and the test whether a text can
// be converted without loss. The helper turns plain int values into a byte array, so bytes above
// 0x7F can be written as hex. A byte always becomes one character that converts back to it, while
// a character without a byte turns into "?" and is lost, which is the case FitsAnsi reports
// beforehand.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

} // namespace

TEST(Cp1252Test, TheDefinedBytesOf80To9FAreTheirWindowsCharacters) {
    const QByteArray defined =
        Bytes({0x80, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8E, 0x91,
               0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9E, 0x9F});
    const QString expected = QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    EXPECT_EQ(FromAnsi(defined), expected);
    EXPECT_EQ(ToAnsi(expected), defined);
}

TEST(Cp1252Test, UndefinedBytesAndLatinOneStandForThemselves) {
    struct Case {
        int byte;
        char16_t character;
    };
    // After the five undefined bytes come the edges around the special block, 0x7F and 0xA0, and
    // both ends of the range. Bytes makes 0x00 an array of length one, so it is tested as data and
    // not as a terminator.
    for (const Case& c :
         {Case{0x81, 0x0081}, Case{0x8D, 0x008D}, Case{0x8F, 0x008F}, Case{0x90, 0x0090},
          Case{0x9D, 0x009D}, Case{0x41, u'A'}, Case{0x00, 0x0000}, Case{0x7F, 0x007F},
          Case{0xA0, 0x00A0}, Case{0xE9, u'é'}, Case{0xFF, u'ÿ'}}) {
        const QByteArray byte = Bytes({c.byte});
        EXPECT_EQ(FromAnsi(byte), QString(QChar(c.character))) << std::hex << c.byte;
        EXPECT_EQ(ToAnsi(QString(QChar(c.character))), byte) << std::hex << c.byte;
    }
}

TEST(Cp1252Test, EveryByteComesBackUnchanged) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = FromAnsi(all);
    // A size of 256 shows that each byte gives exactly one UTF-16 unit, including the zero byte at
    // the start.
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(ToAnsi(text), all);
}

TEST(Cp1252Test, CharactersWithoutAByteBecomeOneQuestionMarkEach) {
    // U+0080 and U+0082 are C1 controls whose bytes hold "€" and "‚" in this code page.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("a\u0080b\u0082c")), QByteArray("a?b?c"));
    EXPECT_EQ(ToAnsi(QString::fromUtf8("Māori 中 Ω")), QByteArray("M?ori ? ?"));
    // The emoji is two QChars, a surrogate pair, so a conversion going unit by unit would give two
    // question marks.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("x😀y")), QByteArray("x?y")) << "one character, one byte";
    EXPECT_EQ(ToAnsi(QString()), QByteArray());
    EXPECT_EQ(FromAnsi(QByteArray()), QString());
}

TEST(Cp1252Test, ATextFitsOnlyWhenEveryCharacterHasAByte) {
    struct Case {
        const char* text;
        bool fits;
    };
    // U+0080 does not fit although its number is below 0x100, because byte 0x80 already means "€".
    for (const Case& c :
         {Case{"", true}, Case{"C:\\KVT\\DATA", true}, Case{"Montréal € “net”", true},
          Case{"\u0081\u009D", true}, // the undefined bytes stand for these
          Case{"\u0080", false}, Case{"C:\\東京", false}, Case{"x😀", false}}) {
        EXPECT_EQ(vb::FitsAnsi(QString::fromUtf8(c.text)), c.fits) << c.text;
    }
}
