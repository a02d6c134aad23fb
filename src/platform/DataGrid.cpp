/*
 * Shows a data control's record set as a table and keeps the view's current row and the set's
 * current record in step, in both directions. Changes in the set reach RecordsetChanged, which
 * syncs the model at once and queues a Follow to move the view. The user's moves reach
 * currentChanged, which saves an edited row and then moves the set. The flag programMove_ marks
 * moves the grid makes itself, so that they are not sent back to the set. GridColumn works
 * directly on the grid's model, header and widths_.
 */
#include "DataGrid.h"

#include "DataControl.h"
#include "FailureReport.h"
#include "Runtime.h"
#include "Twips.h"
#include "VbError.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace vb {

// --- Columns ----------------------------------------------------------------

QString GridColumn::DataField() const {
    return grid_->model_->Field(index_);
}
QString GridColumn::Caption() const {
    return grid_->model_->Caption(index_);
}
void GridColumn::setCaption(const QString& caption) {
    grid_->model_->setCaption(index_, caption);
}

// The twips that were set come back as long as the section still has the pixel size they map to,
// so rounding does not show: at 15 twips a pixel, 1000 twips is no whole number of pixels. Once
// the section has another size, its pixels are converted instead.
double GridColumn::Width() const {
    const int pixels = grid_->horizontalHeader()->sectionSize(index_);
    const double set = grid_->widths_.value(index_);
    return pixels == TwipsToPixels(set) ? set : PixelsToTwips(pixels);
}

void GridColumn::setWidth(double twips) {
    grid_->widths_[index_] = twips;
    grid_->horizontalHeader()->resizeSection(index_, TwipsToPixels(twips));
}

// Only measures, leaving the column as it is. It starts from the header's own hint, so the result
// is never narrower than the caption needs, even for an empty list.
double GridColumn::WidthToShow(const QStringList& texts) const {
    int pixels = grid_->horizontalHeader()->sectionSizeHint(index_);
    // A cell as the view measures its content: the text inside the style's
    // margins, and the grid line beside it.
    QStyleOptionViewItem cell;
    grid_->initViewItemOption(&cell);
    cell.features |= QStyleOptionViewItem::HasDisplay;
    const int gridLine = grid_->showGrid() ? 1 : 0;
    for (const QString& text : texts) {
        cell.text = text;
        const QSize size =
            grid_->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), grid_);
        pixels = std::max(pixels, size.width() + gridLine);
    }
    return PixelsToTwips(pixels);
}

// The column's value in the set's current record, whichever row the view shows as current
// meanwhile; Null without a record set.
Variant GridColumn::Value() const {
    const Recordset* set = grid_->model_->Set();
    return set ? grid_->model_->Value(set->CurrentIndex(), index_) : Variant::Null();
}

void GridColumn::setDisplay(GridDisplay display) {
    grid_->model_->setDisplay(index_, std::move(display));
}

void GridColumn::setPicture(GridPicture picture) {
    grid_->model_->setPicture(index_, std::move(picture));
}

GridDisplay BlankFor(const QStringList& texts) {
    // The list is captured by value because the returned function is called after the caller's
    // list may be gone.
    return [texts](const Variant& value) {
        const QString text = GridText(value);
        return texts.contains(text) ? QString() : text;
    };
}

GridPicture PicturesFor(const QList<std::pair<QString, QPixmap>>& pictures) {
    return [pictures](const Variant& value) {
        const QString text = GridText(value);
        // The first pair whose text matches wins; a value without a match gets a null pixmap.
        for (const auto& [shown, picture] : pictures)
            if (shown == text) return picture;
        return QPixmap();
    };
}

// --- The grid ---------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent, const QString& name)
    : QTableView(parent), model_(new RecordsetModel(this)) {
    setObjectName(name);
    setModel(model_);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // Tab moves the focus on to the next control instead of walking through the cells.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1); // a picture column is narrow
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    connect(this, &QAbstractItemView::clicked, this, &DataGrid::Click);
    connect(this, &QAbstractItemView::doubleClicked, this, &DataGrid::DblClick);
}

void DataGrid::setDataSource(DataControl* dataSource) {
    subscriptions_.clear();
    dataSource_ = dataSource;
    if (dataSource) {
        Recordset& set = dataSource->recordset();
        subscriptions_.push_back(set.MoveComplete.Listen([this] { RecordsetChanged(); }));
        subscriptions_.push_back(set.UpdateCancelled.Listen([this] { RecordsetChanged(); }));
        subscriptions_.push_back(set.FieldWritten.Listen([this](int) { RecordsetChanged(); }));
    }
    {
        // Current-cell changes caused by switching the model's source are not the user's, and must
        // not move the new set. Follow then places the view on the set's record.
        QScopedValueRollback guard(programMove_, true);
        model_->setDataSource(dataSource);
    }
    Follow();
}

GridColumn DataGrid::AddColumn(const QString& dataField, const QString& caption,
                               double widthTwips) {
    const int index = model_->AddColumn(dataField, caption);
    // The entry must exist before setWidth below assigns to it by index.
    widths_.append(widthTwips);
    GridColumn column(this, index);
    column.setWidth(widthTwips);
    return column;
}

GridColumn DataGrid::Columns(int index) {
    if (index < 0 || index >= ColumnCount()) Raise(ErrNo::SubscriptOutOfRange);
    return GridColumn(this, index);
}

void DataGrid::setCol(int col) {
    if (col < 0 || col >= ColumnCount()) Raise(ErrNo::InvalidPropertyValue);
    // Set before Follow, so that a pending row change already lands in the new column. When the
    // row is unchanged Follow leaves the cell alone, and the code below moves it sideways.
    col_ = col;
    Follow();
    if (currentIndex().isValid() && currentIndex().column() != col) {
        QScopedValueRollback guard(programMove_, true);
        selectionModel()->setCurrentIndex(model_->index(currentIndex().row(), col),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
    }
}

int DataGrid::CurrentRowIndex() {
    // A queued follow is carried out now, so a caller that has just moved the set does not read
    // the row the view stood on before.
    if (followPending_) Follow();
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

Variant DataGrid::Bookmark() const {
    const Recordset* set = model_->Set();
    if (!set || set->CurrentIndex() < 0) return Variant::Null();
    return Variant(static_cast<double>(set->Bookmark()));
}

void DataGrid::setBookmark(const Variant& bookmark) {
    Recordset* set = model_->Set();
    if (!set) Raise(ErrNo::ObjectNotSet);
    // Bookmark() answers Null when there is no current record; handing that value back here leaves
    // the set where it is.
    if (bookmark.IsNull() || bookmark.IsEmpty()) return;
    set->setBookmark(static_cast<qint64>(bookmark.Number()));
}

double DataGrid::RecordSelectorWidth() const {
    return verticalHeader()->isHidden() ? 0 : PixelsToTwips(verticalHeader()->width());
}

void DataGrid::setRecordSelectorWidth(double twips) {
    // A width of zero or less hides the row header, and RecordSelectorWidth then reads 0.
    verticalHeader()->setVisible(twips > 0);
    verticalHeader()->setFixedWidth(TwipsToPixels(twips));
}

void DataGrid::Refresh() {
    {
        QScopedValueRollback guard(programMove_, true);
        // A model reset costs the view its current cell; the Follow afterwards puts it back on the
        // set's record.
        model_->Reset();
    }
    Follow();
}

void DataGrid::setAllowUpdate(bool allow) {
    model_->setEditable(allow);
    setEditTriggers(allow ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

// Names the current record for a failure message: a name of "A1 " in the file x.mdb gives "the
// record 'A1' in 'x.mdb'". Without a name or an open connection, that part is left out.
QString DataGrid::RecordWords() {
    Recordset* set = model_->Set();
    QString name;
    if (set && set->CurrentIndex() >= 0 && set->HasField(recordNameField_))
        name = GridText(set->Fields(recordNameField_).Value());
    QString words = name.isEmpty() ? QStringLiteral("the record")
                                   : QStringLiteral("the record '%1'").arg(name.trimmed());
    if (set && set->ActiveConnection())
        words += QStringLiteral(" in '%1'").arg(set->ActiveConnection()->Path());
    return words;
}

// True means the row may be left, either because it was saved or because nothing was being edited.
// False comes after the failure has been reported, so callers need not report it again.
bool DataGrid::SaveRow() {
    Recordset* set = model_->Set();
    if (!set || !set->IsOpen() || set->EditMode() == adEditNone) return true;
    try {
        set->Update();
        return true;
    } catch (const VbError& error) {
        ReportFailure(QStringLiteral("The changes to ") + RecordWords() +
                          QStringLiteral(" could not be saved"),
                      error,
                      QStringLiteral("The row keeps your changes: correct them, or press Escape "
                                     "to drop them."));
        return false;
    }
}

void DataGrid::commitData(QWidget* editor) {
    QTableView::commitData(editor);
    // The base call writes the editor's value through the model, which holds on to a refusal until
    // it is taken here.
    const std::optional<VbError> refusal = model_->TakeRefusal();
    if (!refusal) return;
    // Told once the cell's editor has closed: a box now would take the focus from it midway.
    QMetaObject::invokeMethod(
        this,
        [this, refusal] {
            ReportFailure(QStringLiteral("The value was not taken into ") + RecordWords(),
                          *refusal);
        },
        Qt::QueuedConnection);
}

void DataGrid::RecordsetChanged() {
    {
        QScopedValueRollback guard(programMove_, true);
        // The model is synced at once, while moving the view can wait for the event loop.
        model_->Sync();
    }
    FollowLater();
}

void DataGrid::FollowLater() {
    // One queued call serves a whole burst: 1000 moves of the set in one loop reposition and
    // scroll the view once, unless something calls Follow in between.
    if (followPending_) return;
    followPending_ = true;
    QMetaObject::invokeMethod(this, &DataGrid::FollowPending, Qt::QueuedConnection);
}

void DataGrid::FollowPending() {
    // A mouse press, a key or CurrentRowIndex may have followed already since this call was
    // queued; the cleared flag then makes it do nothing.
    if (followPending_) Follow();
}

void DataGrid::Follow() {
    followPending_ = false;
    QScopedValueRollback guard(programMove_, true);
    const Recordset* set = model_->Set();
    const int row = set ? set->CurrentIndex() : -1;
    // With no current record, a row the model does not have, or no columns, the view is left
    // without a current cell or selection.
    if (row < 0 || row >= model_->rowCount() || ColumnCount() == 0) {
        if (currentIndex().isValid()) {
            selectionModel()->clearSelection();
            selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        }
    } else if (currentIndex().row() != row) {
        // Only a change of row comes here, so a view already on the right row keeps its column and
        // scroll position.
        const QModelIndex index = model_->index(row, std::clamp(col_, 0, ColumnCount() - 1));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        scrollTo(index);
    }
    // Fields the program wrote show at the next paint.
    viewport()->update();
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The column is remembered for program moves too, so that Follow and setCol keep to the column
    // last stood on.
    if (current.isValid()) col_ = current.column();
    if (programMove_ || !current.isValid()) return;

    Recordset* set = model_->Set();
    // A move within the same row skips saving and moving the set, but still emits RowColChange.
    if (set && current.row() != set->CurrentIndex()) {
        // Leaving an edited row saves it; a refused save keeps the user on it.
        if (AllowUpdate() && !SaveRow()) {
            // The view is still in the middle of changing its current cell, so going back to the
            // set's row is queued rather than done here.
            FollowLater();
            return;
        }
        bool moved = false;
        // Leaving a row saves it, which can fail; the grid then stays where the record set is.
        Dispatch([&] {
            // Positions count from 1 and rows from 0, so row 0 is position 1. The flag is set only
            // after the move has returned, which is how a failed move is noticed below.
            set->setAbsolutePosition(current.row() + 1);
            moved = true;
        });
        if (!moved) {
            FollowLater();
            return;
        }
    }
    emit RowColChange(previous.isValid() ? previous.row() : -1,
                      previous.isValid() ? previous.column() : -1);
}

void DataGrid::mousePressEvent(QMouseEvent* event) {
    if (followPending_) Follow(); // the user starts from the row the record set is on
    QTableView::mousePressEvent(event);
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    // Arrow keys count from the view's current row: with the set on row 7 and the view still on 2,
    // Down must lead to 8 and not to 3.
    if (followPending_) Follow();
    Recordset* set = model_->Set();
    // Escape drops the row's unsaved changes only when no cell editor is open; during an edit the
    // key goes to the base class, and the row's other changes stay.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && AllowUpdate() &&
        state() != EditingState && set && set->IsOpen() && set->EditMode() != adEditNone) {
        set->CancelUpdate();
        viewport()->update();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::focusInEvent(QFocusEvent* event) {
    {
        // Taking the focus is no move: the view would otherwise stand on its first cell.
        QScopedValueRollback guard(programMove_, true);
        QTableView::focusInEvent(event);
    }
    // Brings the view back to the set's record if taking the focus moved it to another row.
    Follow();
}

} // namespace vb
