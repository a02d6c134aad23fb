#pragma once
// The list box. A sorted list keeps its items in alphabetical order without
// regard to case, whatever order they are added in.

#include "Control.h"
#include "ListControl.h"

#include <QListWidget>

namespace vb {

class ListBox : public QListWidget, public Control, public ListControl {
    Q_OBJECT
public:
    ListBox(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("LISTBOX"); }
    QWidget* Widget() override { return this; }

    void AddItem(const QString& item, int index = -1) override;
    void RemoveItem(int index) override;
    void Clear() override { clear(); }
    QString List(int index) const override;
    int ListCount() const override { return count(); }

    bool Sorted() const { return sorted_; }
    void setSorted(bool sorted) { sorted_ = sorted; }

    // The selected entry, -1 when none.
    int ListIndex() const { return currentRow(); }
    void setListIndex(int index) { setCurrentRow(index); }
    bool Selected(int index) const;

signals:
    void Click();
    void DblClick();

private:
    bool sorted_ = false;
};

} // namespace vb
