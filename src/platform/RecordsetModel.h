#pragma once
// A table model over the rows of a data control's record set, for a bound
// grid. Each column shows one field. Rows are read from the record set when
// the view asks for them, so a table of any size opens at once: nothing is
// copied or formatted ahead. A column may translate a value into the text it
// shows, or show a picture for it instead.
//
// An editable model takes the text typed into a cell of a field column (not
// a picture column) into the record set's current row, converted as the
// record set converts a field write; an empty text writes Null. A text the
// field refuses is not written: setData answers false and the refusal waits
// in TakeRefusal.

#include "Recordset.h"
#include "VbError.h"

#include <functional>
#include <optional>
#include <QAbstractTableModel>
#include <QPixmap>
#include <QPointer>
#include <QVector>

namespace vb {

class DataControl;

using GridDisplay = std::function<QString(const Variant&)>;
using GridPicture = std::function<QPixmap(const Variant&)>;

// The text of a value in a column without a translation: Null is blank, a
// value shows as the record set delivers it (a date as the short date, a
// number in its plain form).
QString GridText(const Variant& value);

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);

    void setDataSource(DataControl* dataSource);
    // The data control's record set, or null.
    Recordset* Set() const;

    int AddColumn(const QString& field, const QString& caption);
    QString Field(int column) const { return columns_.value(column).field; }
    QString Caption(int column) const { return columns_.value(column).caption; }
    void setCaption(int column, const QString& caption);
    void setDisplay(int column, GridDisplay display);
    void setPicture(int column, GridPicture picture);

    bool Editable() const { return editable_; }
    void setEditable(bool editable);
    // The error that refused the last edit (none when it was taken); asking clears it.
    std::optional<VbError> TakeRefusal();

    // The raw value of a column in a row; Null when the row or the field is not there.
    Variant Value(int row, int column) const;

    // Brings the rows in line with the record set after it moved: all rows
    // afresh when it was opened again or its row count changed, one more row
    // when AddNew added it.
    void Sync();
    // Reads every row afresh.
    void Reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    struct Column {
        QString field;
        QString caption;
        GridDisplay display;
        GridPicture picture;
        int fieldIndex = -1; // in the open record set
    };
    int RowsInSet() const;
    void Resolve(Column& column) const;

    QPointer<DataControl> dataSource_;
    QVector<Column> columns_;
    int rows_ = 0;
    int generation_ = -1;
    bool editable_ = false;
    std::optional<VbError> refusal_;
};

} // namespace vb
