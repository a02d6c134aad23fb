#pragma once
// Push buttons, check boxes, option buttons and frames.
//
// The user presses a button by a click, by Enter or by its access key
// (Alt and the underlined letter). Each way moves the focus to the button
// first, so the box being left runs its Validate before the button acts;
// when that Validate keeps the focus elsewhere (it put the focus back into
// its box), the button does nothing. An access key that two shown and
// enabled controls share only moves the focus between them; a hidden or
// disabled button does not share its key.

#include "Control.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace vb {

// Moves the focus to the button as the user's press does (the box being
// left validates) and answers whether the focus got there, so that the
// button may act. A button that never takes the focus may always act.
bool FocusForPress(QAbstractButton& button, Qt::FocusReason reason);

// A push button takes the focus when pressed, so that the box it leaves
// validates before the button's Click. Its Caption is the text as set; what
// it shows may be wrapped onto more lines.
class CommandButton : public QPushButton, public Control {
    Q_OBJECT
public:
    CommandButton(QWidget* parent, const QString& name, const QString& caption);

    QString TypeName() const override { return QStringLiteral("PUSHBUTTON"); }
    QWidget* Widget() override { return this; }

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    void SetFocus() { setFocus(Qt::OtherFocusReason); }

    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text) { setToolTip(text); }

signals:
    void Click();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A caption wider than the button wraps at its blanks onto the lines the
    // button's height holds, as the platform's buttons did.
    void FitCaption();

    QString caption_;
};

// Value 0 clear, 1 ticked, 2 grey.
class CheckBox : public QCheckBox, public Control {
    Q_OBJECT
public:
    CheckBox(QWidget* parent, const QString& name, const QString& caption);

    QString TypeName() const override { return QStringLiteral("CHECKBOX"); }
    QWidget* Widget() override { return this; }

    int Value() const;
    void setValue(int value);

signals:
    void Click();

protected:
    bool event(QEvent* event) override;
    void nextCheckState() override;
};

class OptionButton : public QRadioButton, public Control {
    Q_OBJECT
public:
    OptionButton(QWidget* parent, const QString& name, const QString& caption);

    QString TypeName() const override { return QStringLiteral("OPTIONBUTTON"); }
    QWidget* Widget() override { return this; }

    bool Value() const { return isChecked(); }
    // False clears even the selected option of its set, leaving none selected.
    void setValue(bool value);
    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

signals:
    void Click();

protected:
    bool event(QEvent* event) override;
};

// A frame holds controls; their positions are relative to it.
class Frame : public QGroupBox, public Control {
    Q_OBJECT
public:
    Frame(QWidget* parent, const QString& name, const QString& caption);

    QString TypeName() const override { return QStringLiteral("FRAME"); }
    QWidget* Widget() override { return this; }

    QString Caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace vb
