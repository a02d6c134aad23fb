// The results panel of the calculation tab: the 1004MC inventory analysis
// and median figures for the three analysis periods. The period tally fills
// the data results viewer, whose changes copy counts and medians into these
// cells; the count cells work out absorption rate and months of supply.

#include "frmDataViewer.h"
#include "frmMain.h"
#include "platform/Hourglass.h"

#include "platform/Buttons.h"
#include "platform/Label.h"
#include "platform/Runtime.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "platform/VbNumber.h"

#include <QFont>

namespace {

// Left edges in twips inside a frame, indexed by period like the headings and every cell array.
// The last column ends at 7995 + 1410 = 9405, within the frame width of 9615, so a wider cell or a
// further column needs a wider frame.
constexpr double ColumnLefts[] = {4560, 6330, 7995};
constexpr double CellWidth = 1410;
constexpr double CellHeight = 360;
constexpr long CellColor = 0xC0FFFF;

// The order is oldest period first, and txtTotalC_Change relies on it: index 0 is the one divided
// by six months.
const char* const ColumnHeadings[] = {"Prior 7-12 Months", "Prior 4-6 Months", "Current-3 Months"};

// One row of three cells. The member pointer tells the builder which of the window's cell arrays
// to fill, so one function can build both frames.
struct PanelRow {
    const char* caption;
    frmMain::PeriodCells frmMain::*cells;
    const char* name;
};

// A frame of the panel with its column headings and rows from top 720 down, 360 apart.
vb::Frame* BuildPanelFrame(frmMain& main, QWidget* page, const QString& name,
                           const QString& caption, double top, double height,
                           std::initializer_list<PanelRow> rows) {
    auto* frame = new vb::Frame(page, name, caption);
    vb::PlaceTwips(frame, 360, top, 9615, height);
    for (int p = 0; p < 3; ++p) {
        auto* heading = new vb::Label(frame, QStringLiteral("lblPeriodHeading"),
                                      QString::fromLatin1(ColumnHeadings[p]));
        heading->setAlignment(Qt::AlignCenter);
        // Two lines where the heading does not fit on one.
        heading->setWordWrap(true);
        vb::PlaceTwips(heading, ColumnLefts[p], 200, CellWidth, 500);
    }
    const QFont captionFont(QStringLiteral("Arial"));
    const QFont cellFont(QStringLiteral("Times New Roman"));
    double rowTop = 720;
    for (const PanelRow& row : rows) {
        auto* label =
            new vb::Label(frame, QStringLiteral("lblRowCaption"), QString::fromLatin1(row.caption));
        label->setFont(captionFont);
        vb::PlaceTwips(label, 240, rowTop + 45, 4200, CellHeight);
        for (int p = 0; p < 3; ++p) {
            // The three boxes of a row share one name and are told apart by their index p in the
            // window's array, through which the handlers and DoCalculations reach them.
            auto* cell = new vb::TextBox(frame, QString::fromLatin1(row.name));
            vb::PlaceTwips(cell, ColumnLefts[p], rowTop, CellWidth, CellHeight);
            cell->setBackColor(CellColor);
            cell->setFont(cellFont);
            (main.*row.cells)[p] = cell;
        }
        rowTop += 360;
    }
    return frame;
}

// A cell's figure in the "0.00" form.
QString TwoDecimals(double value) {
    return vb::FormatNumber(value, QStringLiteral("0.00"));
}

} // namespace

// The period must be 0, 1 or 2; it indexes the headings directly.
QString frmMain::PeriodHeading(int period) {
    return QString::fromLatin1(ColumnHeadings[period]);
}

void frmMain::BuildResultsPanel(QWidget* page) {
    // Four rows from 720 end at 720 + 4 * 360 = 2160, inside the height of 2300. Another row needs
    // a taller frame, and the medians frame below, which starts at 3240, must then move down.
    BuildPanelFrame(
        *this, page, QStringLiteral("fraInventory"), QStringLiteral("Inventory Analysis"), 840,
        2300,
        {{"Total # of Comparable Sales (Settled)", &frmMain::txtTotalC, "txtTotalC"},
         {"Absorption Rate", &frmMain::txtAveCPrice, "txtAveCPrice"},
         {"Total # of Comparable Active Listings", &frmMain::txtTotalL, "txtTotalL"},
         {"Months of Housing Supply", &frmMain::txtTotalPerAveCPrice, "txtTotalPerAveCPrice"}});
    BuildPanelFrame(
        *this, page, QStringLiteral("fraMedians"),
        QStringLiteral("Median Sale && List Price, DOM, Sale / List %"), 3240, 2655,
        {{"Median Comparable Sale Price", &frmMain::txtMedianCPrice, "txtMedianCPrice"},
         {"Median Comparable Sales Days on Market", &frmMain::txtMedianCDOM, "txtMedianCDOM"},
         {"Median Comparable List Price", &frmMain::txtMedianLPrice, "txtMedianLPrice"},
         {"Median Comparable Listings Days on Market", &frmMain::txtMedianLDOM, "txtMedianLDOM"},
         {"Median Sale Price as % of List Price", &frmMain::txtMedianLPDivSP, "txtMedianLPDivSP"}});

    // Connected only after both frames exist, because a change in either count reads or writes
    // cells of other rows.
    for (int p = 0; p < 3; ++p) {
        vb::OnEvent(txtTotalC[p], &vb::TextBox::Change, this, [this, p] { txtTotalC_Change(p); });
        vb::OnEvent(txtTotalL[p], &vb::TextBox::Change, this, [this, p] { txtTotalL_Change(p); });
    }
}

// The order matters: the period lists must be built before the viewer's medians are read for the
// list prices and the ratios.
void frmMain::DoCalculations() {
    const Hourglass hourglass;
    FillWithZeroes();
    BuildPeriodLists();
    AdjustMedianComparableList();

    // The median sale price over the median list price of the same sales.
    frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
    // In the viewer, medians 0 to 2 are the sale prices and 15 to 17 the list prices, one per
    // period. Medians of 190000 and 200000 give a ratio of 0.95.
    for (int p = 0; p < 3; ++p) {
        const QString listMedian = viewer.txtMedian[15 + p]->Text();
        if (listMedian.isEmpty()) {
            txtMedianLPDivSP[p]->setText(QStringLiteral("0"));
            continue;
        }
        const double salePrice = vb::Val(viewer.txtMedian[p]->Text());
        const double listPrice = vb::Val(listMedian);
        // Text that is present but reads as zero gets past the check for empty text, so the
        // divisor is tested again here.
        txtMedianLPDivSP[p]->setText(
            listPrice == 0
                ? QStringLiteral("0")
                : vb::FormatNumber(salePrice / listPrice, QStringLiteral("##,###,###.#0")));
    }
}

// Only empty cells are filled; earlier figures stay until the tally replaces them. The
// sale-to-list cells are left out because DoCalculations writes them for each period in any case.
void frmMain::FillWithZeroes() {
    for (int p = 0; p < 3; ++p)
        for (vb::TextBox* cell :
             {txtTotalC[p], txtAveCPrice[p], txtTotalL[p], txtTotalPerAveCPrice[p],
              txtMedianCPrice[p], txtMedianCDOM[p], txtMedianLPrice[p], txtMedianLDOM[p]})
            if (cell->Text().isEmpty()) cell->setText(QStringLiteral("0"));
}

// The text is copied as it stands, so an empty median in the viewer also empties the cell.
void frmMain::AdjustMedianComparableList() {
    frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
    for (int p = 0; p < 3; ++p)
        txtMedianLPrice[p]->setText(viewer.txtMedian[15 + p]->Text());
}

void frmMain::txtTotalC_Change(int index) {
    const double sales = vb::Val(txtTotalC[index]->Text());
    // Without sales there is no rate to divide by, so supply shows 0.00 however many listings are
    // active.
    if (sales == 0) {
        txtAveCPrice[index]->setText(QStringLiteral("0.00"));
        txtTotalPerAveCPrice[index]->setText(QStringLiteral("0.00"));
        return;
    }
    // The prior 7-12 months span six months, the other periods three.
    const double months = index == 0 ? 6 : 3;
    // One sale in the six-month period gives 1 / 6, shown as 0.17. Ten listings then make 10 /
    // 0.17 = 58.82 months, where the unrounded rate would give 60.
    txtAveCPrice[index]->setText(TwoDecimals(sales / months));
    // Supply is measured against the rate as shown, rounded to two decimals.
    const double rate = vb::Val(txtAveCPrice[index]->Text());
    txtTotalPerAveCPrice[index]->setText(
        rate == 0 ? QStringLiteral("0.00") : TwoDecimals(vb::Val(txtTotalL[index]->Text()) / rate));
}

// Only the supply depends on the listings, but both figures are worked out again from the current
// counts, which leaves the rate as it was.
void frmMain::txtTotalL_Change(int index) {
    txtTotalC_Change(index);
}

// Nothing is computed here: DoCalculations is called by tdgViewer_Click when the records tab is
// left for a later one.
void frmMain::txtCalculate_Click() {
    tdgViewer->setTab(1);
}
