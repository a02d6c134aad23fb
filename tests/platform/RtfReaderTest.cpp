// The RTF reader: what a snippet shows, with its formatting, and that damaged
// or hostile input gives what could be read instead of failing.

#include "platform/RtfReader.h"

#include <gtest/gtest.h>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The document as text, each run of one format followed by its formatting in
// brackets when it has any (b bold, i italic, u underline, a size in points,
// a colour as #rrggbb); paragraphs on lines of their own; \line as "/".
QString Markup(const QTextDocument& document) {
    QStringList paragraphs;
    // A closing \par leaves an empty last block, which is why some expected texts end in a line
    // feed.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString paragraph;
        // Qt keeps neighbouring characters of equal format in one fragment, so a run gets its
        // marks once, however many control words or groups it was built from.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QStringList marks;
            if (format.fontWeight() >= QFont::Bold) marks << "b";
            if (format.fontItalic()) marks << "i";
            if (format.fontUnderline()) marks << "u";
            // The size and colour are asked for as properties, not by value: an unset colour would
            // read as black and could not be told from an explicit one. "Automatic" therefore
            // shows as no mark.
            if (format.hasProperty(QTextFormat::FontPointSize))
                marks << QString::number(format.fontPointSize());
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                marks << format.foreground().color().name();
            QString text = fragment.text();
            // A line break inside a paragraph is stored as U+2028 and does not start a new block.
            text.replace(QChar::LineSeparator, u'/');
            paragraph += text;
            if (!marks.isEmpty()) paragraph += "[" + marks.join(",") + "]";
        }
        paragraphs << paragraph;
    }
    return paragraphs.join("\n");
}

QString Read(const QByteArray& rtf) {
    // A new document for each snippet keeps formatting left by one case out of the next.
    QTextDocument document;
    vb::ReadRtf(rtf, document);
    return Markup(document);
}

struct Case {
    const char* what;
    QByteArray rtf;
    QString shown;
};

void ExpectCases(const std::vector<Case>& cases) {
    // The checks do not stop at a failure, so one run reports every broken case, each with its
    // label and its source.
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.rtf).toStdString(), c.shown.toStdString())
            << c.what << ": " << c.rtf.toStdString();
}

} // namespace

TEST(RtfReaderTest, FormattingFollowsControlWordsAndGroups) {
    // A closing brace brings back the format from before its group. In the colour table the first
    // semicolon ends an empty entry 0, so red is 1 and navy 2; \cf9 names no entry and gives no
    // colour rather than an error. \fs33 is 16.5 points, so sizes must not be cut to whole
    // numbers.
    ExpectCases({
        {"plain text", R"({\rtf1\ansi Hello world})", "Hello world"},
        {"paragraphs and a line break", R"({\rtf1 One\par Two\line Three\par})",
         "One\nTwo/Three\n"},
        {"bold, then off with b0", R"({\rtf1 {\b Title}\b A\b0 B})", "TitleA[b]B"},
        {"italic and underline, ulnone", R"({\rtf1\i x\i0\ul y\ulnone z})", "x[i]y[u]z"},
        {"a group restores the format", R"({\rtf1 {\b\i {\ul in}mid}out})", "in[b,i,u]mid[b,i]out"},
        {"plain resets everything", R"({\rtf1\b\i\ul\fs32 a\plain b})", "a[b,i,u,16]b"},
        {"font size in half points", R"({\rtf1\fs20 ten{\fs33 half}})", "ten[10]half[16.5]"},
        {"the colour table; 0 and unlisted are automatic",
         R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue128;}\cf1 red\cf2 navy\cf0 auto\cf9 none})",
         "red[#ff0000]navy[#000080]autonone"},
        {"the delimiting space is part of the word", R"({\rtf1\b  two spaces})", " two spaces[b]"},
        {"line ends in the source are not text", "{\\rtf1 joined\r\ntogether\n}", "joinedtogether"},
    });
}

TEST(RtfReaderTest, CharactersAndEscapesReadAsTheirText) {
    ExpectCases({
        {"escaped braces and backslash", R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d"},
        {"windows-1252 bytes by \\'hh", R"({\rtf1 \'93caf\'e9\'94 \'80 5})",
         QString::fromUtf8("“café” € 5")},
        {"raw windows-1252 bytes", QByteArray("{\\rtf1 \x93x\x94}"), QString::fromUtf8("“x”")},
        {"\\u with its one fallback character skipped", R"({\rtf1 \u8364?5})",
         QString::fromUtf8("€5")},
        {"negative \\u for units above 32767, uc2 skips two", R"({\rtf1\uc2 \u-3827xy!})",
         QString(QChar(0xF10D)) + "!"},
        {"a \\'hh fallback is one character", R"({\rtf1 \u233\'e9!})", QString::fromUtf8("é!")},
        {"uc0 skips nothing", R"({\rtf1\uc0 \u233 e})", QString::fromUtf8("ée")},
        {"a surrogate pair by two \\u", R"({\rtf1 \u-10179?\u-8704?})",
         QString::fromUtf8("\xf0\x9f\x98\x80")},
        {"a group ends the fallback", R"({\rtf1\uc3 {\u233 a}bc})", QString::fromUtf8("ébc")},
        {"tab, non-breaking space, quotes", R"({\rtf1 a\tab b\~c\lquote d\rquote\emdash})",
         QString::fromUtf8("a\tb\u00a0c‘d’—")},
    });
}

TEST(RtfReaderTest, TablesDestinationsAndUnknownWordsAreNeverShown) {
    // A group is skipped whole when it starts with \* or with a known non-text word such as \info
    // or \pict, and groups inside it go too. An unknown word without \* loses only itself and its
    // number, so the text after it stays.
    ExpectCases({
        {"font table and style sheet",
         R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1 Times;}}{\stylesheet{\s0 Normal;}}\f0 Body})",
         "Body"},
        {"document information", R"({\rtf1{\info{\title T}{\author A}}Body})", "Body"},
        {"\\* destinations, even nested ones",
         R"({\rtf1{\*\generator Riched20;}{\*\unknown {x}{y}}Body})", "Body"},
        {"a picture's hex", R"({\rtf1 a{\pict\pngblip 89504e47}b})", "ab"},
        {"a field shows its result, not its instruction",
         R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", "link"},
        {"unknown control words and symbols", R"({\rtf1\pard\sa200\sl276\slmult1\lang9\-x\:y})",
         "xy"},
    });
}

TEST(RtfReaderTest, DamagedInputGivesWhatCouldBeRead) {
    ExpectCases({
        {"empty", "", ""},
        {"not RTF at all", "just text", "just text"},
        {"unclosed groups", R"({\rtf1 {\b open)", "open[b]"},
        {"stray closing braces", R"(}}{\rtf1 a}}}b)", "ab"},
        {"a backslash at the end", R"({\rtf1 a\)", "a"},
        {"a truncated \\'h", R"({\rtf1 a\'4)", "a"},
        {"\\' with no hex digits", R"({\rtf1 a\'zzb})", "azzb"},
        {"a truncated control word", R"({\rtf1 a\b)", "a"},
        {"huge numbers", R"({\rtf1\fs99999999999999999999 a\cf-99999999999999 b\u99999999999?c})",
         "abc[1638]"},
        {"a huge \\uc", R"({\rtf1\uc999999999 \u233 abc{d}})", QString::fromUtf8("éd")},
        {"a name longer than any control word", "{\\rtf1 a\\" + QByteArray(100000, 'x') + " b}",
         "ab"},
        {"a colour table left open", R"({\rtf1{\colortbl;\red255 text)", ""},
        {"a control character",
         QByteArray("{\\rtf1 a\0b\x01"
                    "c}",
                    13),
         "abc"},
    });
}

TEST(RtfReaderTest, DeepNestingIsReadWithoutExhaustingTheStack) {
    // A reader that called itself for each brace would run out of stack at a million levels.
    const int depth = 1'000'000;
    // The closing braces of the skipped groups must still be counted. Otherwise "b" would be taken
    // as hidden, or the outer group would end too soon.
    const QByteArray deep =
        "{\\rtf1 a" + QByteArray(depth, '{') + "hidden" + QByteArray(depth, '}') + "b}";
    EXPECT_EQ(Read(deep), "ab") << "groups past any sensible depth are skipped whole";
    EXPECT_EQ(Read(QByteArray(depth, '{') + "x"), "");
    // Ordinary nesting must stay below the limit: x is bold five groups further in, and y is plain
    // again once they close.
    const QByteArray shallow = "{\\rtf1 {{{{{\\b x}}}}}y}";
    EXPECT_EQ(Read(shallow), "x[b]y");
}
