#pragma once
// The bound grid: a read-only table of a data control's record set, with the
// columns the program sets up (a field, a caption, a width in twips, and a
// translation of values into text or into a picture).
//
//  - The grid's current row follows the record set's current row, whatever
//    moves it, the program's own walks and searches included. It catches up
//    when the program's work returns to the event loop (or when the grid is
//    asked for its row), so a walk over every row costs the grid nothing.
//    No current row in the record set (EOF, a deleted row) is no current row
//    in the grid.
//  - A move the user makes (a click on a cell or on the record selector, the
//    keyboard) moves the record set there (its MoveComplete runs) and then
//    raises RowColChange; so does a change of column. Moves the program makes
//    never raise RowColChange.
//  - Rows are read when they are shown; a table of any size opens at once.
//  - A record set opened again, or one whose rows were added or deleted, is
//    shown afresh at its next move; Refresh does it at once.
//  - With AllowUpdate on (off at first) the user edits the cells of the
//    field columns: a double-click, F2 or typing opens a cell, and the
//    text goes into the record set's row as a field write (converted as the
//    record set converts; an empty cell is Null). A text the field refuses
//    is told and not taken. The row is saved when the user leaves it; when
//    the database refuses the save, the user is told why, naming the record,
//    and the row stays current and in edit. Escape drops the row's changes.

#include "Control.h"
#include "Hook.h"
#include "RecordsetModel.h"

#include <QPointer>
#include <QTableView>
#include <QVector>
#include <vector>

namespace vb {

class DataControl;
class DataGrid;

// One column of a grid, as Columns(i) gives it.
class GridColumn {
public:
    GridColumn(DataGrid* grid, int index) : grid_(grid), index_(index) {}

    QString DataField() const;
    QString Caption() const;
    void setCaption(const QString& caption);
    // In twips; reads back as set until the user resizes the column.
    double Width() const;
    void setWidth(double twips);
    // The width (twips) the column needs to show its caption, and each of the
    // texts in a cell, whole in the grid's present font.
    double WidthToShow(const QStringList& texts) const;
    // The value of the field in the record set's current row as stored; Null
    // when there is no current row.
    Variant Value() const;

    // How values show: a translation into text, or a picture in place of the text.
    void setDisplay(GridDisplay display);
    void setPicture(GridPicture picture);

private:
    DataGrid* grid_;
    int index_;
};

// A translation that shows the listed texts of values blank, all else as GridText does.
GridDisplay BlankFor(const QStringList& texts);
// A picture for each listed text of a value; other values show none.
GridPicture PicturesFor(const QList<std::pair<QString, QPixmap>>& pictures);

class DataGrid : public QTableView, public Control {
    Q_OBJECT
public:
    DataGrid(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("DATAGRID"); }
    QWidget* Widget() override { return this; }

    void setDataSource(DataControl* dataSource);
    DataControl* DataSource() const { return dataSource_; }

    GridColumn AddColumn(const QString& dataField, const QString& caption, double widthTwips);
    int ColumnCount() const { return model_->columnCount(); }
    // 9 (subscript out of range) for a column the grid does not have.
    GridColumn Columns(int index);

    // The current column.
    int Col() const { return col_; }
    void setCol(int col);
    // The index of the row the grid shows as current, -1 when none.
    int CurrentRowIndex();

    // The record set's bookmark; Null when there is no current row. Setting
    // Null leaves the record set where it is.
    Variant Bookmark() const;
    void setBookmark(const Variant& bookmark);

    double RecordSelectorWidth() const;
    void setRecordSelectorWidth(double twips);

    // Shows the record set's rows afresh and stands on its current row.
    void Refresh();

    bool AllowUpdate() const { return model_->Editable(); }
    void setAllowUpdate(bool allow);
    // The field whose value names a record in the grid's messages (its key).
    void setRecordNameField(const QString& field) { recordNameField_ = field; }
    // Saves the current row's pending changes: true when there were none or
    // they are stored. When the database refuses them the user is told why,
    // naming the record, and the row stays in edit.
    bool SaveRow();

    RecordsetModel* model() const { return model_; }

signals:
    void Click();
    void DblClick();
    // The row and column the user left (the row's index, -1 when there was none).
    void RowColChange(int lastRow, int lastCol);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void commitData(QWidget* editor) override;

private:
    friend class GridColumn;
    void RecordsetChanged();
    // Puts the grid's current row on the record set's current row: at once,
    // or once the program's work returns to the event loop.
    void Follow();
    void FollowLater();
    void FollowPending();
    // "the record '12 ELM ST' in 'C:\KVT\DATA\X.MDB'": the current row as the user knows it.
    QString RecordWords();

    RecordsetModel* model_;
    QPointer<DataControl> dataSource_;
    std::vector<Subscription> subscriptions_;
    QVector<double> widths_; // in twips, as set
    QString recordNameField_;
    int col_ = 0;
    bool followPending_ = false;
    bool programMove_ = false; // the grid moves itself: no user move
};

} // namespace vb
