#include "LineListBox.h"

#include <QAbstractListModel>

namespace vb {

class LineListBox::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex&) const override { return 0; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

LineListBox::LineListBox(QWidget* parent, const QString& name)
    : QListView(parent), model_(new Model(this)) {
    setObjectName(name);
    setModel(model_);
}

LineListBox::~LineListBox() = default;

} // namespace vb
