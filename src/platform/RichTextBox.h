#pragma once
// The rich-text box: a read-only panel that shows an RTF file or a plain text.
//  - LoadFile reads the file through the layer (its errors: 53, 76, 75, ...)
//    and shows the text the RTF reader finds in it.
//  - Text separates lines with CR LF; SelStart and SelLength count in Text.
//  - SelBold, SelFontSize and SelColor format the selection; read, they
//    answer the formatting of the selection's first character.
//  - BackColor answers exactly the value that was set; Height is in twips.
//  - While the box does not have the focus its selection is not shown, so
//    that text formatted through it shows in its own colours.

#include "Control.h"

#include <QTextCursor>
#include <QTextEdit>

namespace vb {

class RichTextBox : public QTextEdit, public Control {
    Q_OBJECT
public:
    RichTextBox(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("RICHTEXTBOX"); }
    QWidget* Widget() override { return this; }

    // A Windows-form path.
    void LoadFile(const QString& path);

    QString Text() const;
    void setText(const QString& text);

    long BackColor() const { return backColor_; }
    void setBackColor(long vbColor);

    double Height() const;
    void setHeight(double twips);

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);

    bool SelBold() const;
    void setSelBold(bool bold);
    double SelFontSize() const;
    void setSelFontSize(double points);
    long SelColor() const;
    void setSelColor(long vbColor);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The selection: the widget's own while the box has the focus, else the one kept here.
    QTextCursor Selection() const;
    void SetSelection(const QTextCursor& cursor);
    // Positions in Text (CR LF between lines) and in the document (one character).
    int DocumentPosition(int textIndex) const;
    int TextIndex(int documentPosition) const;
    QTextCharFormat FirstSelectedFormat() const;
    void MergeIntoSelection(const QTextCharFormat& format);

    long backColor_;
    QTextCursor selection_;
};

} // namespace vb
