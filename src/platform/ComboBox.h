#pragma once
// The combo box: a list with an editable text. Setting the text from code
// raises Change (only when it really changes); choosing an item raises Click.

#include "Control.h"
#include "ListControl.h"

#include <QComboBox>

namespace vb {

class TextListModel;

class ComboBox : public QComboBox, public Control, public ListControl {
    Q_OBJECT
public:
    ComboBox(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("COMBOBOX"); }
    QWidget* Widget() override { return this; }

    QString Text() const { return currentText(); }
    void setText(const QString& text);

    void AddItem(const QString& item, int index = -1) override;
    void AddItems(const QStringList& items) override;
    void RemoveItem(int index) override;
    void Clear() override;
    QString List(int index) const override { return itemText(index); }
    int ListCount() const override { return count(); }

signals:
    void Change();
    void Click();
    void GotFocus();
    void Validate();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TextListModel* items_;
};

} // namespace vb
