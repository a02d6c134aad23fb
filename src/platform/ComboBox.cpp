/*
 * An editable combo box that passes Qt's signals on as Change and Click. Code that adds or removes
 * items saves the edit text, mutes the box, alters the list and puts the text back.
 */
#include "ComboBox.h"

#include "TextListModel.h"
#include "VbError.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace vb {

ComboBox::ComboBox(QWidget* parent, const QString& name)
    : QComboBox(parent), items_(new TextListModel(this)) {
    setObjectName(name);
    setModel(items_);
    setEditable(true);
    // Otherwise Enter would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::editTextChanged, this, &ComboBox::Change);
    // Qt sends activated only for the user's choice.
    connect(this, &QComboBox::activated, this, &ComboBox::Click);
}

void ComboBox::setText(const QString& text) {
    if (text != currentText()) setEditText(text);
}

void ComboBox::AddItem(const QString& item, int index) {
    // With 3 items, index 3 appends and 4 raises; a negative index appends.
    if (index > count()) Raise(ErrNo::InvalidArgument);
    // Adding items never changes the edit text, as on the platform.
    const QString text = currentText();
    // Qt selects the first item put into an empty list, which would raise Change.
    const QSignalBlocker quiet(this);
    insertItem(index < 0 ? count() : index, item);
    setEditText(text);
}

void ComboBox::AddItems(const QStringList& items) {
    const QString text = currentText();
    const QSignalBlocker quiet(this);
    items_->Append(items);
    setEditText(text);
}

void ComboBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) Raise(ErrNo::InvalidArgument);
    const QString text = currentText();
    const QSignalBlocker quiet(this);
    removeItem(index);
    setEditText(text);
}

void ComboBox::Clear() {
    // Clearing empties the edit text as well; Change follows when it held text.
    {
        const QSignalBlocker quiet(this);
        clear();
    }
    setEditText(QString());
    if (!currentText().isEmpty()) setEditText(QString());
}

void ComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    emit GotFocus();
}

void ComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Switching windows or opening a popup does not count as leaving the box.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit Validate();
}

} // namespace vb
