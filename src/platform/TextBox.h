#pragma once
// The text box.
//  - Change is raised on every real change of the text (typed, pasted, set
//    by the program), never when the text is set to what it already holds.
//  - MaxLength limits typing only: text set by the program is never cut.
//  - Validate is raised when the focus leaves for another control, before
//    that control's Click (buttons take the focus when pressed); GotFocus
//    follows on the control that takes the focus.
//  - BackColor answers exactly the value that was set.

#include "Control.h"

#include <QLineEdit>

namespace vb {

class TextBox : public QLineEdit, public Control {
    Q_OBJECT
public:
    TextBox(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("TEXTBOX"); }
    QWidget* Widget() override { return this; }

    QString Text() const { return text(); }
    void setText(const QString& text);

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
    int maxLength_ = 0;
    long backColor_;
    long foreColor_;
};

} // namespace vb
