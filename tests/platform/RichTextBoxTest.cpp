// The rich-text box the record editor's help panel is: an RTF file loaded
// through the layer, Text with CR LF, the whole text formatted through the
// selection, colours and height as the program sets them; and the program's
// own help files read through it.

#include "platform/RichTextBox.h"
#include "platform/VbColor.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/TestDrive.h"

#include <QApplication>
#include <QFile>
#include <QTextBlock>

using tarnwick::test::DriveTest;
using tarnwick::test::ErrorOf;

namespace {

// Each test builds its own box with no parent and never shows it, and puts files on the fixture's
// drive C by relative path, so LoadFile can be given Windows paths that lead to them.
class RichTextBoxTest : public DriveTest {};

} // namespace

TEST_F(RichTextBoxTest, LoadFileShowsTheRtfsTextWithCrLfBetweenParagraphs) {
    // The file is written as KVT/HELP.rtf and asked for as kvt\help.RTF, so the load passes only
    // if names are matched without regard to case.
    WriteFile("KVT/HELP.rtf", R"({\rtf1{\fonttbl{\f0 Arial;}}{\b Title\par}First\line line\par})");
    vb::RichTextBox box(nullptr, "rtxtInfo");
    EXPECT_EQ(box.TypeName(), "RICHTEXTBOX");
    EXPECT_TRUE(box.isReadOnly());
    box.LoadFile("C:\\kvt\\help.RTF");
    // Both \par and \line come out as CR LF. The space after \line only ends the control word, so
    // "line" has no leading space, and the last \par leaves an empty paragraph, hence the CR LF at
    // the end.
    EXPECT_EQ(box.Text(), "Title\r\nFirst\r\nline\r\n");
    EXPECT_TRUE(box.document()->begin().begin().fragment().charFormat().fontWeight() >=
                QFont::Bold);

    // Loading another file replaces the text and its formatting.
    WriteFile("KVT/PLAIN.rtf", R"({\rtf1 Plain})");
    box.LoadFile("C:\\KVT\\PLAIN.rtf");
    EXPECT_EQ(box.Text(), "Plain");
    EXPECT_FALSE(box.SelBold());
}

TEST_F(RichTextBoxTest, LoadFileRaisesTheLayersFileErrorsAndKeepsTheText) {
    // This file is there only to make the KVT folder exist. Without it the missing file below
    // would lack its folder too, and the first two errors could not be told apart.
    WriteFile("KVT/OTHER.rtf", "");
    vb::RichTextBox box(nullptr, "rtxtInfo");
    box.setText("before");
    EXPECT_EQ(ErrorOf([&] { box.LoadFile("C:\\KVT\\MISSING.rtf"); }), 53);
    EXPECT_EQ(ErrorOf([&] { box.LoadFile("C:\\NOFOLDER\\OLD.rtf"); }), 76);
    EXPECT_EQ(ErrorOf([&] { box.LoadFile("C:\\WINDOWS"); }), 75);
    // None of the three failed loads may have touched the text, so a load has to succeed in
    // reading before it replaces anything.
    EXPECT_EQ(box.Text(), "before");
}

TEST_F(RichTextBoxTest, TheWholeTextFormattedThroughTheSelection) {
    // The editor's duplicate-street message: loaded help replaced, then made bold, 16 points, red.
    WriteFile("KVT/HELP.rtf", R"({\rtf1{\colortbl;\red0\green0\blue128;}\cf1\fs20 help\par})");
    vb::RichTextBox box(nullptr, "rtxtInfo");
    // The help text arrives navy and at 10 points (\fs20 counts half points), which gives the
    // later steps an old format that could leak into the new text.
    box.LoadFile("C:\\KVT\\HELP.rtf");
    box.setText("");
    const QString message =
        "Please enter a unique street address. 12 OAK ST already exists in the datafile.";
    box.setText(message);
    EXPECT_FALSE(box.SelBold()) << "a new text has none of the old one's formatting";
    EXPECT_NE(box.SelColor(), vb::vbRed);

    box.setSelStart(0);
    // The start is set first and the length then counts from it. The message has no line break, so
    // its length in Text equals its plain size.
    box.setSelLength(static_cast<int>(box.Text().size()));
    EXPECT_EQ(box.SelLength(), message.size());
    box.setSelBold(true);
    box.setSelFontSize(16);
    box.setSelColor(vb::vbRed);

    // The message is one paragraph, so the first block holds all of it. Every run is checked,
    // because the selection's own answers could come from its first character alone.
    for (auto it = box.document()->begin().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        EXPECT_GE(format.fontWeight(), QFont::Bold);
        EXPECT_EQ(format.fontPointSize(), 16);
        // The program's colours keep red in the lowest byte, so vbRed (0x0000FF) must reach Qt as
        // red 255, not blue.
        EXPECT_EQ(format.foreground().color(), QColor(255, 0, 0));
    }
    EXPECT_TRUE(box.SelBold());
    EXPECT_EQ(box.SelFontSize(), 16);
    EXPECT_EQ(box.SelColor(), vb::vbRed);
    EXPECT_EQ(box.Text(), message);
}

TEST_F(RichTextBoxTest, SelectionCountsCrLfAsTwoCharactersOfText) {
    vb::RichTextBox box(nullptr, "rtxtInfo");
    box.setText("ab\r\ncd");
    EXPECT_EQ(box.Text(), "ab\r\ncd");
    // In Text, a and b are 0 and 1, CR and LF are 2 and 3, and c is 4. Qt's document counts the
    // paragraph break as one position and has c at 3, so the box must convert in both directions.
    box.setSelStart(4);
    box.setSelLength(2);
    EXPECT_EQ(box.SelStart(), 4);
    EXPECT_EQ(box.SelLength(), 2);
    EXPECT_FALSE(box.textCursor().hasSelection())
        << "a box without the focus keeps its selection without showing it";
    // Only "cd" becomes bold here, although the visible cursor has no selection, so formatting
    // must work from the range the box remembers.
    box.setSelBold(true);
    EXPECT_TRUE(box.SelBold());
    box.setSelStart(0);
    box.setSelLength(100);
    EXPECT_EQ(box.SelLength(), 6) << "a selection past the end stops at the end";
    // The range is now mixed, with "ab" plain and "cd" bold, and the plain "a" decides.
    EXPECT_FALSE(box.SelBold()) << "the first character answers";
}

TEST_F(RichTextBoxTest, BackColorTintsThePanelAndTheNeutralColourIsTheWindowFace) {
    vb::RichTextBox box(nullptr, "rtxtInfo");
    // Read as blue, green, red, 0xC0FFFF is blue C0, green FF and red FF, which Qt takes in the
    // opposite order.
    box.setBackColor(0xC0FFFF);
    EXPECT_EQ(box.BackColor(), 0xC0FFFF);
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
    box.setBackColor(vb::vbScrollBars);
    EXPECT_EQ(box.BackColor(), vb::vbScrollBars) << "answered as set, not as a shade";
    EXPECT_EQ(box.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Window));
}

TEST_F(RichTextBoxTest, HeightIsInTwips) {
    vb::RichTextBox box(nullptr, "rtxtInfo");
    box.resize(200, 100);
    // 100 pixels are 1500 twips at 15 to the pixel, so adding 300 gives 1800, which is 120 pixels.
    // The width must not move with it.
    box.setHeight(box.Height() + 300);
    EXPECT_EQ(box.Height(), 1800);
    EXPECT_EQ(box.width(), 200);
}

TEST_F(RichTextBoxTest, EachHelpFileShowsABoldTitleAndNoRtfSyntax) {
    const struct {
        const char* file;
        const char* title;
    } helpFiles[] = {
        {"OLD.rtf", "Original Listing Date"},
        {"OLP.rtf", "Original Listing Price"},
        {"CLD.rtf", "Current Listing Date"},
        {"CLP.rtf", "Current Listing Price"},
        {"CD.rtf", "Contract Date"},
        {"LCD.rtf", "Listing Cancel Date"},
        {"SD.rtf", "Sale Date"},
        {"SP.rtf", "Sale Price"},
    };
    for (const auto& help : helpFiles) {
        QFile source(QStringLiteral(TARNWICK_SOURCE_DIR "/data/") + help.file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << help.file;
        // The file is copied from the source tree to the test drive, so that it is read through
        // LoadFile and a Windows path as in the program.
        WriteFile(QStringLiteral("KVT/") + help.file, source.readAll());

        vb::RichTextBox box(nullptr, "rtxtInfo");
        box.LoadFile(QStringLiteral("C:\\KVT\\") + help.file);
        const QString text = box.Text();
        EXPECT_TRUE(text.startsWith(QString(help.title) + "\r\n")) << help.file;
        EXPECT_TRUE(box.SelBold()) << help.file << ": the title is bold";
        // The first block is the title, so the next one is the start of the help. It must be valid
        // before its first fragment is read.
        const QTextBlock body = box.document()->begin().next();
        ASSERT_TRUE(body.isValid()) << help.file;
        EXPECT_LT(body.begin().fragment().charFormat().fontWeight(), QFont::Bold) << help.file;
        EXPECT_GT(body.text().size(), 40) << help.file << ": the help follows the title";
        // Braces and backslashes would show unparsed control words, and the other strings a
        // header, font table or colour table that leaked into the text.
        for (const char* syntax : {"\\", "{", "}", "rtf1", "Arial", ";;"})
            EXPECT_FALSE(text.contains(syntax)) << help.file << " shows " << syntax;
    }
}
