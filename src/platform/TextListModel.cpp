/*
 * Holds a list of texts for a Qt view and announces each change, so that view and list stay in
 * step. Insertions and removals are made between the begin and end calls, while a text replaced by
 * setData is announced afterwards. The list is flat: a valid parent has no rows and cannot gain or
 * lose any.
 */
#include "TextListModel.h"

namespace vb {

TextListModel::TextListModel(QObject* parent) : QAbstractListModel(parent) {}

int TextListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(texts_.size());
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    // The box asks for its current item also when it has none.
    if (!index.isValid() || index.row() >= texts_.size()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return texts_.at(index.row());
}

bool TextListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= texts_.size()) return false;
    if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
    // Writing detaches a shared list first, so the list once given to Append keeps its old text.
    texts_[index.row()] = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TextListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool TextListModel::insertRows(int row, int count, const QModelIndex& parent) {
    // A row equal to the size is allowed and adds at the end. A count of 0 is refused, as the
    // announced range would end before it starts.
    if (parent.isValid() || row < 0 || row > texts_.size() || count <= 0) return false;
    beginInsertRows({}, row, row + count - 1);
    texts_.insert(row, count, QString());
    endInsertRows();
    return true;
}

bool TextListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > texts_.size()) return false;
    beginRemoveRows({}, row, row + count - 1);
    // All of them: a list shared with another is let go, not copied to be emptied.
    if (count == texts_.size())
        texts_ = QStringList();
    else
        texts_.remove(row, count);
    endRemoveRows();
    return true;
}

void TextListModel::Append(const QStringList& texts) {
    if (texts.isEmpty()) return;
    const auto first = static_cast<int>(texts_.size());
    // With 3 texts held and 2 added, rows 3 to 4 are announced.
    beginInsertRows({}, first, first + static_cast<int>(texts.size()) - 1);
    if (texts_.isEmpty())
        texts_ = texts;
    else
        texts_ += texts;
    endInsertRows();
}

} // namespace vb
