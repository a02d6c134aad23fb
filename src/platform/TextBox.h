#pragma once
// The text box.
//  - Change is raised on every real change of the text (typed, pasted, set
//    by the program), never when the text is set to what it already holds.
//  - MaxLength limits typing only: text set by the program is never cut.
//  - Validate is raised when the focus leaves for another control, before
//    that control's Click (buttons take the focus when pressed); GotFocus
//    follows on the control that takes the focus.
//  - BackColor answers exactly the value that was set.
//  - ProgramSetsText tells a Change raised by setText (the program's) from
//    one raised by typing, pasting or undoing in the box (the user's).

#include "Control.h"

#include <memory>
#include <QLineEdit>

namespace vb {

class DdeLink;

class TextBox : public QLineEdit, public Control {
    Q_OBJECT
public:
    TextBox(QWidget* parent, const QString& name);
    ~TextBox() override;

    QString TypeName() const override { return QStringLiteral("TEXTBOX"); }
    QWidget* Widget() override { return this; }

    QString Text() const { return text(); }
    void setText(const QString& text);
    // True while setText is changing the text, so during the Change it raises.
    bool ProgramSetsText() const { return programSetsText_; }

    int MaxLength() const { return maxLength_; }
    void setMaxLength(int maxLength);

    long BackColor() const { return backColor_; }
    void setBackColor(long vbColor);
    long ForeColor() const { return foreColor_; }
    void setForeColor(long vbColor);

    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text) { setToolTip(text); }

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const { return static_cast<int>(selectedText().size()); }
    void setSelLength(int length);

    void SetFocus();
    void Refresh() { repaint(); }

    // The box's DDE link: "service|topic", an item, and the mode (0 none, 2
    // manual; setting 2 opens the conversation, 282 when nobody answers or
    // the topic is refused; other values raise 380). LinkRequest puts the
    // item's text into the box (285 refused, 286 time-out; the text stays as
    // it was when a request fails); LinkPoke sends the box's text.
    QString LinkTopic() const;
    void setLinkTopic(const QString& topic);
    QString LinkItem() const;
    void setLinkItem(const QString& item);
    int LinkMode() const;
    void setLinkMode(int mode);
    // In tenths of a second, as the platform counts it.
    int LinkTimeout() const;
    void setLinkTimeout(int tenths);
    void LinkRequest();
    void LinkPoke();

signals:
    void Change();
    void GotFocus();
    void Validate();
    void Click();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DdeLink& Link();

    std::unique_ptr<DdeLink> link_;
    int maxLength_ = 0;
    bool programSetsText_ = false;
    long backColor_;
    long foreColor_;
};

} // namespace vb
