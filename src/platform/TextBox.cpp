/*
 * Lays the program's text box over QLineEdit: Qt's text, focus and mouse events come out as
 * Change, GotFocus, Validate and Click. A validator applies the length limit to the user's edits,
 * and a flag held during setText tells the program's changes from the user's. The DDE properties
 * pass through to a link object made on first need.
 */
#include "TextBox.h"

#include "DdeLink.h"
#include "VbColor.h"

#include <QFocusEvent>
#include <QValidator>

namespace vb {

namespace {

// Refuses typing or pasting that would make the text longer than the limit,
// while a longer text set by the program can still be shortened by the user.
class TypingLimit : public QValidator {
public:
    TypingLimit(TextBox* box) : QValidator(box), box_(box) {
        QObject::connect(box, &QLineEdit::textChanged, this,
                         [this](const QString& text) { accepted_ = text.size(); });
    }
    State validate(QString& input, int&) const override {
        // With a limit of 5 and a program text of 8, deleting one character passes (7 is not above
        // 8); typing it back is refused, as accepted_ is now 7.
        const int limit = box_->MaxLength();
        if (limit > 0 && input.size() > limit && input.size() > accepted_) return Invalid;
        return Acceptable;
    }

private:
    TextBox* box_;
    qsizetype accepted_ = 0;
};

} // namespace

TextBox::TextBox(QWidget* parent, const QString& name)
    : QLineEdit(parent), backColor_(vbWindowBackground), foreColor_(vbWindowText) {
    setObjectName(name);
    // Made before Change is connected, so accepted_ is already up to date when a Change handler
    // runs.
    setValidator(new TypingLimit(this));
    connect(this, &QLineEdit::textChanged, this, &TextBox::Change);
}

// Defined here because unique_ptr needs the complete DdeLink to delete it.
TextBox::~TextBox() = default;

DdeLink& TextBox::Link() {
    // Only setters, LinkRequest and LinkPoke come here; the getters answer defaults without making
    // a link.
    if (!link_) link_ = std::make_unique<DdeLink>(*this);
    return *link_;
}

QString TextBox::LinkTopic() const {
    return link_ ? link_->Topic() : QString();
}
void TextBox::setLinkTopic(const QString& topic) {
    Link().setTopic(topic);
}
QString TextBox::LinkItem() const {
    return link_ ? link_->Item() : QString();
}
void TextBox::setLinkItem(const QString& item) {
    Link().setItem(item);
}
int TextBox::LinkMode() const {
    return link_ ? link_->Mode() : 0;
}
void TextBox::setLinkMode(int mode) {
    Link().setMode(mode);
}
int TextBox::LinkTimeout() const {
    return link_ ? link_->Timeout() : DdeLink::DefaultTimeout;
}
void TextBox::setLinkTimeout(int tenths) {
    Link().setTimeout(tenths);
}
void TextBox::LinkRequest() {
    Link().Request();
}
void TextBox::LinkPoke() {
    Link().Poke();
}

void TextBox::setText(const QString& text) {
    if (text == this->text()) return;
    // A Change handler may set this box's text again: the flag is restored, not cleared.
    struct Restore {
        bool& flag;
        bool was;
        ~Restore() { flag = was; }
    } restore{programSetsText_, programSetsText_};
    programSetsText_ = true;
    QLineEdit::setText(text);
}

void TextBox::setMaxLength(int maxLength) {
    // 0 means no limit. The value is not handed to QLineEdit, whose own limit would cut texts set
    // by the program.
    maxLength_ = std::max(0, maxLength);
}

void TextBox::setBackColor(long vbColor) {
    backColor_ = vbColor;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ToQColor(vbColor));
    setPalette(palette);
}

void TextBox::setForeColor(long vbColor) {
    foreColor_ = vbColor;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, ToQColor(vbColor));
    setPalette(palette);
}

int TextBox::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TextBox::setSelStart(int start) {
    deselect();
    setCursorPosition(start);
}

void TextBox::setSelLength(int length) {
    // Keeps the start, so set SelStart first: start 2, then length 3, selects the characters at 2
    // to 4.
    setSelection(SelStart(), length);
}

void TextBox::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Raised for every focus reason, so also when the window becomes active again, unlike
    // Validate.
    emit GotFocus();
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving for another window (a message box, a dialog) is no validation.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit Validate();
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    emit Click();
}

} // namespace vb
