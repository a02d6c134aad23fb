/*
 * Wraps a read-only QTextEdit in twips, colour numbers and text indexes that count a line break as
 * two characters. The selection lives in the widget's own cursor while it has focus and in
 * selection_ otherwise, so callers go through Selection and SetSelection. The Sel methods convert
 * between text indexes and document positions, and formatting is merged into whichever selection
 * is in force.
 */
#include "RichTextBox.h"

#include "RtfReader.h"
#include "Twips.h"
#include "VbColor.h"
#include "VbFile.h"

#include <algorithm>
#include <QTextBlock>
#include <QTextCursor>

namespace vb {

RichTextBox::RichTextBox(QWidget* parent, const QString& name)
    : QTextEdit(parent), backColor_(vbWindowBackground) {
    setObjectName(name);
    setReadOnly(true);
    setAcceptRichText(false);
    selection_ = QTextCursor(document());
}

QTextCursor RichTextBox::Selection() const {
    return hasFocus() ? textCursor() : selection_;
}

void RichTextBox::SetSelection(const QTextCursor& cursor) {
    selection_ = cursor;
    if (hasFocus()) {
        setTextCursor(cursor);
        return;
    }
    // Without focus the widget shows a bare cursor, so the selection is remembered but not
    // highlighted.
    QTextCursor shown = cursor;
    shown.clearSelection();
    setTextCursor(shown);
}

void RichTextBox::focusInEvent(QFocusEvent* event) {
    // Brings back the remembered selection, which the shown cursor had lost.
    setTextCursor(selection_);
    QTextEdit::focusInEvent(event);
}

void RichTextBox::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    // Stores what the user selected before the highlight is dropped.
    SetSelection(textCursor());
}

void RichTextBox::LoadFile(const QString& path) {
    const QByteArray rtf = ReadFileBytes(path);
    ReadRtf(rtf, *document());
    SetSelection(QTextCursor(document()));
}

QString RichTextBox::Text() const {
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void RichTextBox::setText(const QString& text) {
    QString plain = text;
    // Pairs go first: were lone returns replaced before them, "a\r\nb" would become two line
    // breaks.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A new text starts without the formatting the old one had.
    document()->clear();
    setCurrentCharFormat(QTextCharFormat());
    setPlainText(plain);
    SetSelection(QTextCursor(document()));
}

void RichTextBox::setBackColor(long vbColor) {
    backColor_ = vbColor;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ToQColor(vbColor));
    setPalette(palette);
}

double RichTextBox::Height() const {
    return PixelsToTwips(height());
}

void RichTextBox::setHeight(double twips) {
    resize(width(), TwipsToPixels(twips));
}

// For "ab", a break and "cd", text index 4 gives position 3, just before "c". Index 3 falls inside
// the break and gives 2, before it; an index past the end gives the end.
int RichTextBox::DocumentPosition(int textIndex) const {
    const QString text = toPlainText();
    int position = 0;
    int index = 0;
    // Each line break is two characters of Text and one of the document.
    for (const QChar ch : text) {
        const int width = ch == QLatin1Char('\n') ? 2 : 1;
        if (index + width > textIndex) break;
        index += width;
        ++position;
    }
    return position;
}

// The inverse of DocumentPosition: position 3 in the same text has one break before it and gives 3
// + 1 = 4.
int RichTextBox::TextIndex(int documentPosition) const {
    const QString text = toPlainText().left(documentPosition);
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')));
}

int RichTextBox::SelStart() const {
    return TextIndex(Selection().selectionStart());
}

void RichTextBox::setSelStart(int start) {
    QTextCursor cursor = Selection();
    // Moving without KeepAnchor collapses the selection, so a start has to be set before a length.
    cursor.setPosition(DocumentPosition(std::max(0, start)));
    SetSelection(cursor);
}

int RichTextBox::SelLength() const {
    const QTextCursor cursor = Selection();
    return TextIndex(cursor.selectionEnd()) - TextIndex(cursor.selectionStart());
}

void RichTextBox::setSelLength(int length) {
    QTextCursor cursor = Selection();
    const int start = cursor.selectionStart();
    // The length is added in text indexes, so a break uses up two of it; one reaching past the end
    // stops at the end.
    const int end = DocumentPosition(TextIndex(start) + std::max(0, length));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    SetSelection(cursor);
}

QTextCharFormat RichTextBox::FirstSelectedFormat() const {
    // A cursor answers the format of the character before it.
    QTextCursor cursor(document());
    // Steps past the first selected character to read its format. characterCount includes the
    // final paragraph separator, so count - 1 is the last valid position, 0 in an empty document.
    cursor.setPosition(
        std::min(Selection().selectionStart() + 1, document()->characterCount() - 1));
    return cursor.charFormat();
}

void RichTextBox::MergeIntoSelection(const QTextCharFormat& format) {
    // Formats the selection, and what is typed or set next at the cursor.
    if (hasFocus()) {
        mergeCurrentCharFormat(format);
        return;
    }
    // Merging works on the widget's cursor, so the remembered selection is put there first;
    // SetSelection then saves it and hides the highlight again.
    setTextCursor(selection_);
    mergeCurrentCharFormat(format);
    SetSelection(textCursor());
}

bool RichTextBox::SelBold() const {
    return FirstSelectedFormat().fontWeight() >= QFont::Bold;
}

void RichTextBox::setSelBold(bool bold) {
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    MergeIntoSelection(format);
}

double RichTextBox::SelFontSize() const {
    const QTextCharFormat format = FirstSelectedFormat();
    // Text without a size of its own shows in the document's default font.
    return format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                          : document()->defaultFont().pointSizeF();
}

void RichTextBox::setSelFontSize(double points) {
    QTextCharFormat format;
    format.setFontPointSize(points);
    MergeIntoSelection(format);
}

long RichTextBox::SelColor() const {
    const QTextCharFormat format = FirstSelectedFormat();
    const QColor colour = format.hasProperty(QTextFormat::ForegroundBrush)
                              ? format.foreground().color()
                              : palette().color(QPalette::Text);
    // Red takes the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    return static_cast<long>(colour.red()) | (static_cast<long>(colour.green()) << 8) |
           (static_cast<long>(colour.blue()) << 16);
}

void RichTextBox::setSelColor(long vbColor) {
    QTextCharFormat format;
    format.setForeground(ToQColor(vbColor));
    MergeIntoSelection(format);
}

} // namespace vb
