#pragma once
// The list box. A sorted list keeps its items in alphabetical order without
// regard to case, whatever order they are added in. A list of many items
// shows each at the first one's size, so that a million of them lay out at once.
//
// Beside its texts the list keeps the number each item reads as, up to date
// however items are added, removed, changed or cleared, so that a list of
// numbers can be searched by value without reading its texts again.

#include "Control.h"
#include "ListControl.h"

#include <optional>
#include <QListWidget>
#include <vector>

namespace vb {

class ListBox : public QListWidget, public Control, public ListControl {
    Q_OBJECT
public:
    ListBox(QWidget* parent, const QString& name);
    ~ListBox() override;

    QString TypeName() const override { return QStringLiteral("LISTBOX"); }
    QWidget* Widget() override { return this; }

    void AddItem(const QString& item, int index = -1) override;
    void AddItems(const QStringList& items) override;
    // Every item's text, in list order.
    QStringList Items() const;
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

    // The number of the item at index when its text is numeric (IsNumeric and
    // within the range of a Double), else nothing.
    std::optional<double> ItemNumber(int index) const;
    // True when every item is a number and no number is smaller than the one
    // before it; true for an empty list.
    bool NumbersAscend() const { return nonNumbers_ == 0 && falls_ == 0; }

signals:
    void Click();
    void DblClick();

private:
    void NoteInserted(int first, int last);
    void NoteRemoved(int first, int last);
    void NoteChanged(int first, int last);
    void RecountNumbers();
    // 1 when the items at index - 1 and index are both numbers and the second is the smaller.
    int FallBefore(int index) const;

    bool sorted_ = false;
    std::vector<std::optional<double>> numbers_; // one per item, in item order
    int nonNumbers_ = 0;                         // items that are not numbers
    int falls_ = 0;                              // neighbouring numbers that fall
};

} // namespace vb
