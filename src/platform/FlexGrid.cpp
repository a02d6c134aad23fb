#include "FlexGrid.h"

#include "TextGridModel.h"
#include "Twips.h"

#include <QHeaderView>
#include <QStyle>

#include <algorithm>

namespace vb {

namespace {

// A new column is as wide as the grid's own default; a filled one as its
// header and first rows need, within bounds, so that a long remark does
// not push the other columns out of sight.
constexpr double DefaultColWidth = 960; // twips
constexpr double MinColWidth = 480;
constexpr double MaxColWidth = 3600;
constexpr int RowsMeasured = 100;
constexpr int ColsMeasured = 512; // beyond these, columns keep the default

} // namespace

FlexGrid::FlexGrid(QWidget* parent, const QString& name)
    : QTableView(parent), model_(new TextGridModel(cells_, this)) {
    setObjectName(name);
    setModel(model_);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows as close as the grid's own: a line of text and a little air.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* fixedRow = horizontalHeader();
    fixedRow->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fixedRow->setSectionsMovable(false);
    fixedRow->setSectionsClickable(false);
    fixedRow->setHighlightSections(false);
    fixedRow->setDefaultSectionSize(TwipsToPixels(DefaultColWidth));
    fixedRow->setMinimumSectionSize(1);
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::setRows(int rows) {
    cells_.SetRows(rows);
    model_->FollowCounts();
}

void FlexGrid::setCols(int cols) {
    cells_.SetCols(cols);
    model_->FollowCounts();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    cells_.SetText(row, col, text);
    model_->CellChanged(row, col);
}

void FlexGrid::AddItem(const QString& item) {
    cells_.AddRow();
    qsizetype start = 0;
    for (int col = 0; col < cells_.Cols() && start <= item.size(); ++col) {
        qsizetype tab = item.indexOf(QLatin1Char('\t'), start);
        if (tab < 0) tab = item.size();
        cells_.AppendToLastRow(col, QStringView(item).sliced(start, tab - start));
        start = tab + 1;
    }
    model_->FollowCounts();
}

void FlexGrid::AddCol() {
    cells_.AddCol();
    model_->FollowCounts();
}

void FlexGrid::Clear() {
    cells_.ClearCells();
    model_->Reset();
}

void FlexGrid::CellsChanged() {
    model_->Reset();
    FitColumns();
}

void FlexGrid::FitColumns() {
    QHeaderView* fixedRow = horizontalHeader();
    // The delegate's own measure, so that its margins and font are the ones it paints with.
    const int cols = std::min(model_->columnCount(), ColsMeasured);
    const int rows = std::min(model_->rowCount(), RowsMeasured);
    for (int col = 0; col < cols; ++col) {
        int pixels = fixedRow->sectionSizeHint(col);
        for (int row = 0; row < rows; ++row)
            pixels = std::max(pixels, sizeHintForIndex(model_->index(row, col)).width() + 1);
        fixedRow->resizeSection(
            col, std::clamp(pixels, TwipsToPixels(MinColWidth), TwipsToPixels(MaxColWidth)));
    }
}

} // namespace vb
