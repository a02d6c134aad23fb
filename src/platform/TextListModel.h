#pragma once
// The items of a combo box: a list of texts that goes in whole in one step.
// A list taken whole into an empty box (the remembered cities, a million of
// them for a user of many years) is shared with the list it came from, not
// copied item by item.

#include <QAbstractListModel>
#include <QStringList>

namespace vb {

class TextListModel : public QAbstractListModel {
public:
    explicit TextListModel(QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // Adds the texts after the last one, in one insertion.
    void Append(const QStringList& texts);

private:
    QStringList texts_;
};

} // namespace vb
