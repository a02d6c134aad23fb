/*
 * Lists lines by asking for a line's text when it is needed, and works out a row's place from its
 * number and one common height. Added lines go to the model, whose insert signals reach
 * rowsInserted(), which sets the scroll ranges anew; painting then reads the scroll bars and asks
 * the model for the rows in sight. The vertical bar counts rows, the horizontal one pixels. Growth
 * of a source shows only after Refresh().
 */
#include "LineListBox.h"

#include "VbError.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace vb {

// The lines of a list of blocks, each a source of lines or a run of lines
// added one by one. A line is found by a binary search over the blocks'
// first rows, and made only when the view asks for it.
class LineListBox::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The view asks for an index of every row when it lays the list out: no
    // checks beyond the row's range.
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (parent.isValid() || column != 0 || row < 0 || row >= total_) return {};
        return createIndex(row, 0);
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(std::min<qsizetype>(total_, INT_MAX));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= total_) return {};
        return Line(index.row());
    }

    qsizetype Count() const { return total_; }

    QString Line(qsizetype row) const {
        // The last block starting at or before the row (empty blocks share a start with the next).
        const auto after = std::upper_bound(starts_.cbegin(), starts_.cend(), row);
        const auto block = static_cast<std::size_t>(after - starts_.cbegin() - 1);
        const qsizetype at = row - starts_[block];
        const Block& b = blocks_[block];
        return b.source ? b.source->Line(at) : b.lines.at(at);
    }

    // A run that ends the list is extended; after a source a new run is opened, so that lines the
    // source makes later still come before this one.
    void AddLine(const QString& line) {
        if (blocks_.empty() || blocks_.back().source) Append(Block{});
        beginInsertRows({}, Rows(total_), Rows(total_));
        blocks_.back().lines << line;
        ++blocks_.back().count;
        ++total_;
        endInsertRows();
    }

    void AddSource(std::shared_ptr<const LineSource> source) {
        // Read once: the source may grow meanwhile, and the rows announced must match the count
        // kept.
        const qsizetype count = source->LineCount();
        // An empty source announces no rows, but its block is kept so that Refresh() can find
        // lines it makes later.
        if (count > 0) beginInsertRows({}, Rows(total_), Rows(total_ + count - 1));
        Append(Block{std::move(source), {}, count});
        total_ += count;
        if (count > 0) endInsertRows();
    }

    // Takes in the lines each source made since it was last looked at.
    void Refresh() {
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            Block& block = blocks_[i];
            if (!block.source) continue;
            const qsizetype now = block.source->LineCount();
            if (now == block.count) continue;
            if (now < block.count) {
                // A source that lost lines: everything after it moves.
                beginResetModel();
                block.count = now;
                Recount();
                endResetModel();
                continue;
            }
            // With blocks of 3 and 2 lines, a first source grown to 5 inserts rows 3 and 4, moves
            // the second start from 3 to 5 and makes the total 7.
            const qsizetype first = starts_[i] + block.count;
            const qsizetype added = now - block.count;
            beginInsertRows({}, Rows(first), Rows(first + added - 1));
            block.count = now;
            for (std::size_t later = i + 1; later < starts_.size(); ++later)
                starts_[later] += added;
            total_ += added;
            endInsertRows();
        }
    }

    void Clear() {
        beginResetModel();
        blocks_.clear();
        starts_.clear();
        total_ = 0;
        endResetModel();
    }

private:
    struct Block {
        std::shared_ptr<const LineSource> source; // null for lines added one by one
        QStringList lines;
        // Lines already announced to the view; a source may have more by now.
        qsizetype count = 0;
    };

    // Qt numbers rows with int, so a larger number is cut to INT_MAX.
    static int Rows(qsizetype row) { return static_cast<int>(std::min<qsizetype>(row, INT_MAX)); }

    // The block starts at the present total, so the caller adds its lines to total_ afterwards.
    void Append(Block block) {
        starts_.push_back(total_);
        blocks_.push_back(std::move(block));
    }

    void Recount() {
        total_ = 0;
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            starts_[i] = total_;
            total_ += blocks_[i].count;
        }
    }

    // blocks_ and starts_ run in parallel and the starts never descend, which the binary search in
    // Line() needs.
    std::vector<Block> blocks_;
    std::vector<qsizetype> starts_; // the first row of each block
    qsizetype total_ = 0;
};

// The model is this widget's child, so Qt deletes it with the widget.
LineListBox::LineListBox(QWidget* parent, const QString& name)
    : QListView(parent), model_(new Model(this)) {
    setObjectName(name);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setModel(model_);
}

LineListBox::~LineListBox() = default;

// --- The lines ---------------------------------------------------------------------

void LineListBox::AddItem(const QString& item) {
    // Asked before the line goes in, since the insertion can raise the bar's maximum.
    const bool follow = AtBottom();
    model_->AddLine(item);
    if (follow) scrollToBottom();
}

void LineListBox::AddLines(std::shared_ptr<const LineSource> source) {
    if (!source) Raise(ErrNo::ObjectNotSet);
    const bool follow = AtBottom();
    model_->AddSource(std::move(source));
    if (follow) scrollToBottom();
}

void LineListBox::Refresh() {
    const bool follow = AtBottom();
    model_->Refresh();
    if (follow) scrollToBottom();
}

void LineListBox::Clear() {
    model_->Clear();
    // Cleared first, because updateGeometries() takes the horizontal range from it.
    contentWidth_ = 0;
    updateGeometries();
}

qsizetype LineListBox::ListCount() const {
    return model_->Count();
}

QString LineListBox::List(qsizetype index) const {
    if (index < 0 || index >= model_->Count()) Raise(ErrNo::InvalidPropertyArrayIndex);
    return model_->Line(index);
}

// --- The view: rows of one height, only those in sight laid out ------------------------

int LineListBox::RowHeight() const {
    // Measured once and kept until it is set to 0; an empty list takes the font's height until its
    // first line comes. It is at least 1, because other methods divide by it.
    if (rowHeight_ <= 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex first = model_->index(0, 0, {});
        rowHeight_ = first.isValid() ? itemDelegate()->sizeHint(option, first).height()
                                     : fontMetrics().height();
        rowHeight_ = std::max(rowHeight_, 1);
    }
    return rowHeight_;
}

int LineListBox::RowsInSight() const {
    return std::max(1, viewport()->height() / RowHeight());
}

int LineListBox::FirstRow() const {
    return verticalScrollBar()->value();
}

// Also true while all lines fit, as the range is then 0 to 0.
bool LineListBox::AtBottom() const {
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

// With first row 100 and height 20, row 103 lies at y = 60; a row above the view gets a negative
// y.
QRect LineListBox::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model_) return {};
    const int height = RowHeight();
    return QRect(-horizontalOffset(), (index.row() - FirstRow()) * height,
                 std::max(viewport()->width(), contentWidth_), height);
}

void LineListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) return;
    const int row = index.row();
    const int first = FirstRow();
    const int sight = RowsInSight();
    QScrollBar* bar = verticalScrollBar();
    // The bar cuts values to its range, so a row near either end needs no check here.
    switch (hint) {
    case PositionAtTop:
        bar->setValue(row);
        break;
    case PositionAtBottom:
        bar->setValue(row - sight + 1);
        break;
    case PositionAtCenter:
        bar->setValue(row - sight / 2);
        break;
    case EnsureVisible:
        // With 10 rows in sight from row 100, row 112 sets the bar to 103, which makes it the last
        // whole row.
        if (row < first)
            bar->setValue(row);
        else if (row >= first + sight)
            bar->setValue(row - sight + 1);
        break;
    }
}

// The x plays no part, and a point below the last line gives an invalid index.
QModelIndex LineListBox::indexAt(const QPoint& point) const {
    if (point.y() < 0) return {};
    const qsizetype row = FirstRow() + point.y() / RowHeight();
    return row < model_->Count() ? model_->index(static_cast<int>(row), 0, {}) : QModelIndex();
}

// Typing to find a line would read every line of a long log.
void LineListBox::keyboardSearch(const QString&) {}

// Goes past QListView's own layout, which would measure the rows.
void LineListBox::doItemsLayout() {
    QAbstractItemView::doItemsLayout();
}

int LineListBox::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int LineListBox::verticalOffset() const {
    return FirstRow() * RowHeight();
}

bool LineListBox::isIndexHidden(const QModelIndex&) const {
    return false;
}

QModelIndex LineListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int count = static_cast<int>(std::min<qsizetype>(model_->Count(), INT_MAX));
    if (count == 0) return {};
    const QModelIndex current = currentIndex();
    // -1 stands for no current line: MoveDown then goes to row 0, MovePageDown to the last row of
    // the first page. The clamp at the end holds the result within the list.
    int row = current.isValid() ? current.row() : -1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= RowsInSight();
        break;
    case MovePageDown:
        row = row < 0 ? RowsInSight() - 1 : row + RowsInSight();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        return current;
    }
    return model_->index(std::clamp(row, 0, count - 1), 0, {});
}

void LineListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const QRect rows = rect.normalized();
    // indexAt() finds nothing above the view, so the top is cut to 0.
    const QModelIndex top = indexAt(QPoint(0, std::max(rows.top(), 0)));
    if (!top.isValid()) return;
    QModelIndex bottom = indexAt(QPoint(0, rows.bottom()));
    // A bottom below the last line ends the selection at that line.
    if (!bottom.isValid()) bottom = model_->index(model_->rowCount({}) - 1, 0, {});
    selectionModel()->select(QItemSelection(top, bottom), command);
}

QRegion LineListBox::visualRegionForSelection(const QItemSelection& selection) const {
    const int first = FirstRow();
    // One row more than fit whole, for the line cut off at the lower edge.
    const int last = first + RowsInSight();
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top > bottom) continue;
        const QRect from = visualRect(model_->index(top, 0, {}));
        const QRect to = visualRect(model_->index(bottom, 0, {}));
        region += from.united(to);
    }
    return region;
}

void LineListBox::updateGeometries() {
    const int count = static_cast<int>(std::min<qsizetype>(model_->Count(), INT_MAX));
    const int sight = RowsInSight();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(sight);
    vertical->setRange(0, std::max(0, count - sight));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setSingleStep(fontMetrics().averageCharWidth() * 2);
    horizontal->setPageStep(viewport()->width());
    horizontal->setRange(0, std::max(0, contentWidth_ - viewport()->width()));
    // The item view's own part (not the list view's, which lays out every row).
    QAbstractItemView::updateGeometries();
}

void LineListBox::scrollContentsBy(int, int) {
    // Every row is painted from the scroll bars' values.
    viewport()->update();
}

void LineListBox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State base = option.state;
    const bool focus = (hasFocus() || viewport()->hasFocus()) && currentIndex().isValid();
    const QModelIndex current = currentIndex();
    const qsizetype count = model_->Count();
    const int first = FirstRow();
    const int height = RowHeight();
    int widest = contentWidth_;
    for (int row = first; row < count && (row - first) * height < viewport()->height(); ++row) {
        const QModelIndex index = model_->index(row, 0, {});
        QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
        // Set back for each row, or the selected and focus flags of one row would carry over to
        // the next.
        option.state = base;
        option.rect = visualRect(index);
        widest = std::max(widest, delegate->sizeHint(option, index).width());
        if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
        if (focus && index == current) option.state |= QStyle::State_HasFocus;
        delegate->paint(&painter, option, index);
    }
    if (widest > contentWidth_) {
        // A wider line came into sight: the horizontal scroll bar takes it in
        // after this paint.
        contentWidth_ = widest;
        // contentWidth_ already holds the new width, so a repaint of the same lines does not queue
        // this again.
        QMetaObject::invokeMethod(
            this, [this] { updateGeometries(); }, Qt::QueuedConnection);
    }
}

void LineListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Both measures belong to the old font or style; updateGeometries() measures the row
        // height anew through RowsInSight().
        rowHeight_ = 0;
        contentWidth_ = 0;
        updateGeometries();
    }
    QListView::changeEvent(event);
}

QSize LineListBox::viewportSizeHint() const {
    return QAbstractItemView::viewportSizeHint();
}

void LineListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
    if (start == 0) rowHeight_ = 0; // measured on a real line once there is one
    QAbstractItemView::rowsInserted(parent, start, end);
    // The model already counts the new rows here, so the range is right when AddItem(), AddLines()
    // or Refresh() then scrolls to the bottom.
    updateGeometries();
    viewport()->update();
}

} // namespace vb
