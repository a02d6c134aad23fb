/*
 * Feeds a grid from a data control's live record set. Cell values are fetched through Value when
 * the view asks; the model itself keeps just the columns plus a row count and generation, its last
 * agreed picture of the set. Sync compares that picture with the set and tells the view of a reset
 * or one appended row, so it has to run after the set moves or is reopened. Edits go the other
 * way, through setData into the set's current row.
 */
#include "RecordsetModel.h"

#include "DataControl.h"
#include "VbError.h"

#include <utility>

namespace vb {

QString GridText(const Variant& value) {
    return value.IsNull() || value.IsEmpty() ? QString() : value.Text();
}

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setDataSource(DataControl* dataSource) {
    dataSource_ = dataSource;
    Reset();
}

Recordset* RecordsetModel::Set() const {
    return dataSource_ ? &dataSource_->recordset() : nullptr;
}

int RecordsetModel::RowsInSet() const {
    const Recordset* set = Set();
    return set && set->IsOpen() ? set->RecordCount() : 0;
}

// Looks the field up by name without regard to case; the first match wins. The index stays -1
// while the set is closed or lacks the field, which makes Value answer Null and flags refuse
// editing. Reset repeats this because a reopened set may hold its fields in another order.
void RecordsetModel::Resolve(Column& column) const {
    column.fieldIndex = -1;
    Recordset* set = Set();
    if (!set || !set->IsOpen()) return;
    for (int i = 0; i < set->FieldCount(); ++i)
        if (set->Fields(i).Name().compare(column.field, Qt::CaseInsensitive) == 0) {
            column.fieldIndex = i;
            return;
        }
}

int RecordsetModel::AddColumn(const QString& field, const QString& caption) {
    const int index = static_cast<int>(columns_.size());
    beginInsertColumns({}, index, index);
    columns_.append({field.trimmed(), caption, {}, {}, -1});
    // Resolved before endInsertColumns, since the view may ask for the new column's cells as soon
    // as that call announces it.
    Resolve(columns_.last());
    endInsertColumns();
    return index;
}

void RecordsetModel::setCaption(int column, const QString& caption) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column].caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordsetModel::setDisplay(int column, GridDisplay display) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column].display = std::move(display);
    // With no rows, index(rows_ - 1, column) would be invalid, so nothing is announced.
    if (rows_ > 0) emit dataChanged(index(0, column), index(rows_ - 1, column));
}

void RecordsetModel::setPicture(int column, GridPicture picture) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column].picture = std::move(picture);
    if (rows_ > 0) emit dataChanged(index(0, column), index(rows_ - 1, column));
}

// The row is checked against the set's present count, not rows_, so a view still holding an older,
// larger count gets Null.
Variant RecordsetModel::Value(int row, int column) const {
    const Recordset* set = Set();
    if (!set || column < 0 || column >= columns_.size() || columns_[column].fieldIndex < 0 ||
        row < 0 || row >= RowsInSet())
        return Variant::Null();
    return set->ValueAt(row, columns_[column].fieldIndex);
}

void RecordsetModel::Sync() {
    const Recordset* set = Set();
    const int generation = set ? set->Generation() : -1;
    const int rows = RowsInSet();
    // Row counts alone can't show a requery that returned as many rows as before; the generation
    // can.
    if (generation != generation_) {
        // A null set can't reach the CurrentIndex call: its row count is 0, which never equals
        // rows_ + 1.
        Reset();
    } else if (rows == rows_ + 1 && set->CurrentIndex() == rows - 1) {
        // With 5 known rows, a count of 6 and current index 5, row 5 is inserted and the view
        // keeps its scroll position and selection.
        beginInsertRows({}, rows_, rows_); // AddNew's row, at the end
        rows_ = rows;
        endInsertRows();
    } else if (rows != rows_) {
        Reset();
    }
}

void RecordsetModel::Reset() {
    beginResetModel();
    const Recordset* set = Set();
    generation_ = set ? set->Generation() : -1;
    rows_ = RowsInSet();
    for (Column& column : columns_)
        Resolve(column);
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    // Answers the count last announced, not the live one, because Qt requires row changes to be
    // bracketed by begin and end calls.
    return parent.isValid() ? 0 : rows_;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columns_.size()) return {};
    const Column& column = columns_[index.column()];
    switch (role) {
    case Qt::EditRole:
        // The editor gets the untranslated text even where a display function exists; setData
        // compares against this same text.
        return GridText(Value(index.row(), index.column()));
    case Qt::DisplayRole: {
        if (column.picture) return {}; // a picture column shows no text
        const Variant value = Value(index.row(), index.column());
        return column.display ? column.display(value) : GridText(value);
    }
    case Qt::DecorationRole: {
        if (!column.picture) return {};
        const QPixmap picture = column.picture(Value(index.row(), index.column()));
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    default:
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // The rows' header is the record selector, which shows no numbers.
    if (orientation == Qt::Vertical) return QString();
    return columns_.value(section).caption;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_ && index.column() < columns_.size()) {
        const Column& column = columns_[index.column()];
        // setData tests this flag too, so a column without a field is never written.
        if (column.fieldIndex >= 0 && !column.picture) flags |= Qt::ItemIsEditable;
    }
    return flags;
}

void RecordsetModel::setEditable(bool editable) {
    editable_ = editable;
}

std::optional<VbError> RecordsetModel::TakeRefusal() {
    return std::exchange(refusal_, std::nullopt);
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Recordset* set = Set();
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !set ||
        set->CurrentIndex() != index.row())
        return false;
    const Column& column = columns_[index.column()];
    const QString text = value.toString();
    // Unchanged text writes nothing, so that a row merely looked at stays out of edit.
    if (text == GridText(Value(index.row(), index.column()))) return true;
    try {
        set->Fields(column.fieldIndex) = text.isEmpty() ? Variant::Null() : Variant(text);
    } catch (const VbError& error) {
        refusal_ = error;
        return false;
    }
    // The whole row is announced, as several columns may show the same field.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

} // namespace vb
