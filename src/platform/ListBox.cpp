#include "ListBox.h"

#include "VbError.h"

namespace vb {

ListBox::ListBox(QWidget* parent, const QString& name) : QListWidget(parent) {
    setObjectName(name);
    connect(this, &QListWidget::itemClicked, this, &ListBox::Click);
    connect(this, &QListWidget::itemDoubleClicked, this, &ListBox::DblClick);
}

void ListBox::AddItem(const QString& item, int index) {
    if (index > count()) Raise(ErrNo::InvalidArgument);
    if (index < 0 && sorted_) {
        // After every item that sorts before or equal to it, without regard to case.
        int low = 0, high = count();
        while (low < high) {
            const int middle = (low + high) / 2;
            if (QString::compare(this->item(middle)->text(), item, Qt::CaseInsensitive) <= 0)
                low = middle + 1;
            else
                high = middle;
        }
        index = low;
    }
    if (index < 0) addItem(item);
    else insertItem(index, item);
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) Raise(ErrNo::InvalidArgument);
    delete takeItem(index);
}

QString ListBox::List(int index) const {
    if (index < 0 || index >= count()) return {};
    return item(index)->text();
}

bool ListBox::Selected(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry && entry->isSelected();
}

} // namespace vb
