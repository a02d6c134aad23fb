#pragma once
// A list box whose lines are made on demand: it keeps no object per line, so
// a log of a few million lines costs what its sources keep. Lines added one
// by one (AddItem) are kept as texts; a whole block of lines is added as a
// LineSource. The lines keep the order they were added in.
//
// The view lays out only the lines in sight: every line is one row of the
// same height, so a row's place follows from its number. (A plain list view
// measures every row again whenever rows are added, which takes a second at
// ten million lines.)

#include "Control.h"
#include "LineSource.h"

#include <QListView>

#include <memory>

namespace vb {

class LineListBox : public QListView, public Control {
    Q_OBJECT
public:
    LineListBox(QWidget* parent, const QString& name);
    ~LineListBox() override;

    QString TypeName() const override { return QStringLiteral("LISTBOX"); }
    QWidget* Widget() override { return this; }

    // Lines are added after the last one; a list scrolled to its end stays there.
    void AddItem(const QString& item);
    // The source's lines follow the lines already listed; lines added after
    // it follow all of its lines, also those it makes later.
    void AddLines(std::shared_ptr<const LineSource> source);
    // Shows the lines the sources made since the last refresh.
    void Refresh();
    void Clear();

    qsizetype ListCount() const;
    // The line at an index; 381 outside 0 .. ListCount() - 1.
    QString List(qsizetype index) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void keyboardSearch(const QString& search) override;
    void doItemsLayout() override;

protected:
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    QSize viewportSizeHint() const override;

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    int RowHeight() const;
    // The rows that fit in the view whole (at least one).
    int RowsInSight() const;
    int FirstRow() const;
    bool AtBottom() const;

    class Model;
    Model* model_;
    mutable int rowHeight_ = 0;
    int contentWidth_ = 0; // the widest line shown so far
};

} // namespace vb
