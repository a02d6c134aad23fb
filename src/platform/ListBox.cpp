#include "ListBox.h"

#include "VbError.h"
#include "VbNumber.h"

#include <QHash>

#include <algorithm>

namespace vb {

namespace {
std::optional<double> NumberOf(const QString& text) {
    if (!IsNumeric(text)) return std::nullopt;
    try {
        return CDbl(text);
    } catch (const VbError&) {
        return std::nullopt; // numeric in form but beyond a Double's range
    }
}

// Past this many items the view lays every item out at the first one's
// size: measuring each of a million items would hold the window for seconds.
constexpr int ManyItems = 10000;

bool SortsBefore(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// The items in the order AddItem leaves them when they are added one by one
// to an empty sorted list: by text without regard to case, and items that
// differ only in case (or not at all) in the order they come.
QStringList SortedAsAdded(const QStringList& items) {
    if (std::is_sorted(items.cbegin(), items.cend(), SortsBefore)) return items;
    const auto sortedWhole = [&items] {
        QStringList sorted = items;
        std::stable_sort(sorted.begin(), sorted.end(), SortsBefore);
        return sorted;
    };
    // Lists read from files may repeat a few lines many times: then each
    // distinct text is sorted once and placed as often as it comes.
    constexpr qsizetype MostTextsGrouped = 4096;
    QHash<QString, qsizetype> timesOf;
    for (const QString& item : items) {
        ++timesOf[item];
        if (timesOf.size() > MostTextsGrouped) return sortedWhole();
    }
    QStringList texts = timesOf.keys();
    std::sort(texts.begin(), texts.end(), SortsBefore);
    // Texts that differ only in case keep the order of their items among them.
    const auto sameButCase = [](const QString& a, const QString& b) { return !SortsBefore(a, b); };
    if (std::adjacent_find(texts.cbegin(), texts.cend(), sameButCase) != texts.cend())
        return sortedWhole();
    QStringList sorted;
    sorted.reserve(items.size());
    for (const QString& text : texts)
        sorted.insert(sorted.size(), timesOf.value(text), text);
    return sorted;
}
} // namespace

ListBox::ListBox(QWidget* parent, const QString& name) : QListWidget(parent) {
    setObjectName(name);
    connect(this, &QListWidget::itemClicked, this, &ListBox::Click);
    connect(this, &QListWidget::itemDoubleClicked, this, &ListBox::DblClick);

    // The model tells of every change, whichever way it is made.
    QAbstractItemModel* items = model();
    connect(items, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { NoteInserted(first, last); });
    connect(items, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { NoteRemoved(first, last); });
    connect(items, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole) ||
                    roles.contains(Qt::EditRole))
                    NoteChanged(topLeft.row(), bottomRight.row());
            });
    connect(items, &QAbstractItemModel::modelReset, this, [this] { RecountNumbers(); });
    connect(items, &QAbstractItemModel::layoutChanged, this, [this] { RecountNumbers(); });
    connect(items, &QAbstractItemModel::rowsMoved, this, [this] { RecountNumbers(); });
}

ListBox::~ListBox() {
    // The list widget empties its model after this part is gone; nothing may be noted then.
    model()->disconnect(this);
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
    if (index < 0)
        addItem(item);
    else
        insertItem(index, item);
}

void ListBox::AddItems(const QStringList& items) {
    // Into an empty sorted list the items go in their order, in one insertion:
    // one by one, each insertion would move the items after it.
    if (sorted_ && count() > 0) {
        for (const QString& item : items)
            AddItem(item);
        return;
    }
    addItems(sorted_ ? SortedAsAdded(items) : items);
}

QStringList ListBox::Items() const {
    QStringList items;
    items.reserve(count());
    for (int i = 0; i < count(); ++i)
        items << item(i)->text();
    return items;
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) Raise(ErrNo::InvalidArgument);
    const bool wasCurrent = index == currentRow();
    delete takeItem(index);
    // Removing the selected item leaves none selected: Qt would select its
    // neighbour, which the user never chose.
    if (wasCurrent) {
        setCurrentRow(-1);
        clearSelection();
    }
}

QString ListBox::List(int index) const {
    if (index < 0 || index >= count()) return {};
    return item(index)->text();
}

std::optional<double> ListBox::ItemNumber(int index) const {
    if (index < 0 || index >= static_cast<int>(numbers_.size())) return std::nullopt;
    return numbers_[static_cast<size_t>(index)];
}

int ListBox::FallBefore(int index) const {
    if (index <= 0 || index >= static_cast<int>(numbers_.size())) return 0;
    const auto& before = numbers_[static_cast<size_t>(index) - 1];
    const auto& at = numbers_[static_cast<size_t>(index)];
    return before && at && *at < *before ? 1 : 0;
}

void ListBox::NoteInserted(int first, int last) {
    setUniformItemSizes(count() > ManyItems);
    // The new items come between the items at first - 1 and first.
    falls_ -= FallBefore(first);
    std::vector<std::optional<double>> added;
    added.reserve(static_cast<size_t>(last - first + 1));
    for (int row = first; row <= last; ++row) {
        added.push_back(NumberOf(item(row)->text()));
        if (!added.back()) ++nonNumbers_;
    }
    numbers_.insert(numbers_.begin() + first, added.begin(), added.end());
    for (int row = first; row <= last + 1; ++row)
        falls_ += FallBefore(row);
}

void ListBox::NoteRemoved(int first, int last) {
    setUniformItemSizes(count() > ManyItems);
    for (int row = first; row <= last + 1; ++row)
        falls_ -= FallBefore(row);
    for (int row = first; row <= last; ++row)
        if (!numbers_[static_cast<size_t>(row)]) --nonNumbers_;
    numbers_.erase(numbers_.begin() + first, numbers_.begin() + last + 1);
    falls_ += FallBefore(first);
}

void ListBox::NoteChanged(int first, int last) {
    for (int row = first; row <= last; ++row) {
        falls_ -= FallBefore(row) + FallBefore(row + 1);
        auto& number = numbers_[static_cast<size_t>(row)];
        if (!number) --nonNumbers_;
        number = NumberOf(item(row)->text());
        if (!number) ++nonNumbers_;
        falls_ += FallBefore(row) + FallBefore(row + 1);
    }
}

void ListBox::RecountNumbers() {
    numbers_.clear();
    nonNumbers_ = 0;
    falls_ = 0;
    NoteInserted(0, count() - 1);
}

bool ListBox::Selected(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry && entry->isSelected();
}

} // namespace vb
