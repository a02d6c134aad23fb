#include "Buttons.h"

#include <algorithm>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace vb {

namespace {

// The focus stands on the button in its window (active or not).
bool HoldsFocus(const QAbstractButton& button) {
    return button.window()->focusWidget() == &button;
}

// What comes before a button's own handling of the user's press; true when
// the event is done with: the access key pressed the button, or a press
// whose Validate kept the focus elsewhere was refused.
bool PressFirst(QAbstractButton& button, QEvent* event) {
    switch (event->type()) {
    case QEvent::Shortcut: {
        // Qt would press the button a moment later without moving the focus,
        // and the box being left would never validate. A key that two
        // controls share only moves the focus, as Qt does.
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->isAmbiguous() || shortcut->key() != button.shortcut()) return false;
        if (FocusForPress(button, Qt::ShortcutFocusReason)) button.click();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Qt has given the button the focus before the press reaches it.
        return event->spontaneous() && button.isEnabled() &&
               (button.focusPolicy() & Qt::ClickFocus) && !HoldsFocus(button);
    default:
        return false;
    }
}

} // namespace

bool FocusForPress(QAbstractButton& button, Qt::FocusReason reason) {
    if (button.focusPolicy() == Qt::NoFocus) return true;
    if (!HoldsFocus(button)) button.setFocus(reason);
    return HoldsFocus(button);
}

CommandButton::CommandButton(QWidget* parent, const QString& name, const QString& caption)
    : QPushButton(caption, parent) {
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &CommandButton::Click);
    setCaption(caption);
}

bool CommandButton::event(QEvent* event) {
    return PressFirst(*this, event) || QPushButton::event(event);
}

void CommandButton::setCaption(const QString& caption) {
    caption_ = caption;
    FitCaption();
}

void CommandButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    FitCaption();
}

void CommandButton::FitCaption() {
    const QFontMetrics metrics = fontMetrics();
    // The room the style leaves the caption inside the button's frame.
    QStyleOptionButton option;
    initStyleOption(&option);
    const int room =
        style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width() - 4;
    const int lines = std::max(1, (height() - 4) / std::max(1, metrics.lineSpacing()));
    const auto shown = [](QString text) { return text.remove(QLatin1Char('&')); };
    if (lines < 2 || metrics.horizontalAdvance(shown(caption_)) <= room) {
        setText(caption_);
        return;
    }
    QStringList wrapped;
    for (const QString& word : caption_.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!wrapped.isEmpty() &&
            metrics.horizontalAdvance(shown(wrapped.last() + QLatin1Char(' ') + word)) <= room)
            wrapped.last() += QLatin1Char(' ') + word;
        else
            wrapped << word;
    }
    setText(wrapped.size() <= lines ? wrapped.join(QLatin1Char('\n')) : caption_);
}

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption)
    : QCheckBox(caption, parent) {
    setObjectName(name);
    setTristate(false);
    connect(this, &QCheckBox::clicked, this, &CheckBox::Click);
}

bool CheckBox::event(QEvent* event) {
    return PressFirst(*this, event) || QCheckBox::event(event);
}

int CheckBox::Value() const {
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void CheckBox::setValue(int value) {
    // Grey is set only by the program; the user's clicks go between clear and ticked.
    setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void CheckBox::nextCheckState() {
    setCheckState(Value() == 1 ? Qt::Unchecked : Qt::Checked);
}

OptionButton::OptionButton(QWidget* parent, const QString& name, const QString& caption)
    : QRadioButton(caption, parent) {
    setObjectName(name);
    connect(this, &QRadioButton::clicked, this, &OptionButton::Click);
}

bool OptionButton::event(QEvent* event) {
    return PressFirst(*this, event) || QRadioButton::event(event);
}

void OptionButton::setValue(bool value) {
    // Qt keeps the checked button of an auto-exclusive set checked; the platform clears it.
    if (!value && isChecked() && autoExclusive()) {
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
        return;
    }
    setChecked(value);
}

Frame::Frame(QWidget* parent, const QString& name, const QString& caption)
    : QGroupBox(caption, parent) {
    setObjectName(name);
}

void Frame::mouseDoubleClickEvent(QMouseEvent* event) {
    QGroupBox::mouseDoubleClickEvent(event);
    // The frame's own: a frame around it does not see it too.
    event->accept();
    emit DblClick();
}

} // namespace vb
