/*
 * Shows lists of figures in six frames of three period columns, with five statistic boxes under
 * each list, and passes medians and record counts on to the main window. BuildFrame stores every
 * control at 3 * kind + period, and the change handlers undo that index to find the matching box
 * on the main window. The constructor has to build all six kinds before it connects the handlers,
 * since the arrays are filled only there. SetViewerGroup and the shared ViewerGroup turn an index
 * back into its kind.
 */
#include "frmDataViewer.h"

#include "FormatThousands.h"
#include "frmMain.h"
#include "PeriodTally.h"

#include "common/modCommon.h"
#include "platform/Buttons.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/Runtime.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "platform/VbColor.h"

#include <QFont>
#include <QPalette>

namespace {

// FrameTop is measured in the window, the other tops inside a frame. A list ends at 720 + 3375 =
// 4095, just above the first statistic box at 4200.
constexpr double FrameTop = 240;
constexpr double ColumnWidth = 1050;
constexpr double ListTop = 720;
constexpr double ListHeight = 3375;
constexpr double BoxHeight = 360;
// These colours hold blue in the high byte and red in the low one, so 0xC0FFFF is red 255, green
// 255, blue 192, a pale yellow. Qt orders them the other way, hence the conversion through
// ToQColor.
constexpr long ListColor = 0xC0FFFF;
constexpr long BoxColor = 0xE0E0E0;

// The statistic rows, top to bottom, with their tops inside a frame.
struct StatisticRow {
    const char* caption;
    double top;
};
// The tops are one BoxHeight apart, so the boxes touch. The order must match the arrays in
// BuildFrame, which uses the same row number for both.
constexpr StatisticRow Rows[] = {
    {"Average", 4200}, {"Median", 4560}, {"Total", 4920}, {"Lowest", 5280}, {"Highest", 5640}};

const char* const PeriodHeadings[] = {"7 - 12", "4 - 6", "C - 3"};

} // namespace

frmDataViewer::frmDataViewer() : vb::Form(QStringLiteral("frmDataViewer")) {
    setCaption(QStringLiteral("Data Results Viewer"));
    setHeight(7000);
    // The first argument fixes the place in the arrays, not on the screen: kind 4 stands second
    // from the left. Renumbering a kind would send its figures to other boxes of the main window.
    BuildFrame(0, QStringLiteral("Sale: Price"), 840, 3200);
    BuildFrame(4, QStringLiteral("Comps: Sale Price / List Price"), 4020, 3200);
    BuildFrame(1, QStringLiteral("Sale: DOM"), 7195, 1760);
    BuildFrame(2, QStringLiteral("Listing: Price"), 8935, 3200);
    BuildFrame(3, QStringLiteral("Listing: DOM"), 12115, 1760);
    BuildFrame(5, QStringLiteral("List Prices of Sales Only"), 13860, 3315);

    // The row names at the window's left edge, level with the boxes.
    for (const StatisticRow& row : Rows) {
        auto* label =
            new vb::Label(Client(), QStringLiteral("lblRow"), QString::fromLatin1(row.caption));
        vb::PlaceTwips(label, 60, FrameTop + row.top, 760, BoxHeight);
    }

    for (int k = 0; k < ListCount; ++k) {
        vb::OnEvent(txtMedian[k], &vb::TextBox::Change, this, [this, k] { txtMedian_Change(k); });
        vb::OnEvent(txtTotal[k], &vb::TextBox::Change, this, [this, k] { txtTotal_Change(k); });
    }
}

// The column width is capped at ColumnWidth: a frame of 3315 would allow 1065 and gets 1050, while
// one of 1760 gets about 547.
void frmDataViewer::BuildFrame(int kind, const QString& caption, double left, double width) {
    // The days frames are narrower than three full columns: there the columns share the width.
    const double column = std::min(ColumnWidth, (width - 120) / 3);
    const double height = kind == 5 ? 6060 : 6065;
    auto* frame = new vb::Frame(Client(), QStringLiteral("fraKind%1").arg(kind), caption);
    vb::PlaceTwips(frame, left, FrameTop, width, height);

    QFont boxFont(QStringLiteral("Arial Narrow"));
    boxFont.setStretch(QFont::SemiCondensed);
    for (int period = 0; period < 3; ++period) {
        const int k = 3 * kind + period;
        const double columnLeft = 60 + period * column;
        auto* heading = new vb::Label(frame, QStringLiteral("lblPeriod"),
                                      QString::fromLatin1(PeriodHeadings[period]));
        heading->setAlignment(Qt::AlignCenter);
        vb::PlaceTwips(heading, columnLeft, 360, column, 300);

        lstData[k] = new vb::ListBox(frame, QStringLiteral("lstData"));
        vb::PlaceTwips(lstData[k], columnLeft, ListTop, column, ListHeight);
        QPalette palette = lstData[k]->palette();
        palette.setColor(QPalette::Base, vb::ToQColor(ListColor));
        lstData[k]->setPalette(palette);

        // The arrays, the names and Rows run in parallel. Moving an entry in just one of them
        // would put, say, the medians beside the wrong caption.
        std::array<vb::TextBox*, ListCount>* arrays[] = {&txtAverage, &txtMedian, &txtTotal,
                                                         &txtLowest, &txtHighest};
        const char* names[] = {"txtAverage", "txtMedian", "txtTotal", "txtLowest", "txtHighest"};
        for (int row = 0; row < 5; ++row) {
            auto* box = new vb::TextBox(frame, QString::fromLatin1(names[row]));
            vb::PlaceTwips(box, columnLeft, Rows[row].top, column, BoxHeight);
            box->setBackColor(BoxColor);
            box->setFont(boxFont);
            (*arrays[row])[k] = box;
        }
    }
}

void frmDataViewer::Form_Load() {
    // The width set below is 17375, which leaves 200 past the last frame's right edge at 13860 +
    // 3315 = 17175.
    FormTopLeft(*this);
    // Wide enough to show the last frame, the sales' list prices, as well.
    setWidth(12115 + 1760 + 3500);
}

void frmDataViewer::Form_QueryUnload(int& cancel, int unloadMode) {
    // The panel only hears of changes: a new, empty viewer would leave the
    // figures of a list that is now empty standing on the panel.
    if (unloadMode != vb::vbFormControlMenu) return;
    // Only the window's own close box is turned into hiding. Any other unload goes through, so the
    // program can still close the viewer for good.
    cancel = 1;
    Hide();
}

void frmDataViewer::txtMedian_Change(int index) {
    SetViewerGroup(index);
    const int group = ViewerGroup;
    // Index 7 in group 2 gives period 7 - 6 = 1. An empty median is passed on as 0, and only
    // prices get thousands separators, not days.
    const int period = index - 3 * group;
    QString value = txtMedian[index]->Text();
    if (value.isEmpty()) value = QStringLiteral("0");

    frmMain& main = vb::Forms::Get<frmMain>();
    switch (group) {
    case 0:
        main.txtMedianCPrice[period]->setText(FormatThousands(value));
        break;
    case 1:
        main.txtMedianCDOM[period]->setText(value);
        break;
    case 2:
        main.txtMedianLPrice[period]->setText(FormatThousands(value));
        break;
    case 3:
        main.txtMedianLDOM[period]->setText(value);
        break;
    default:
        break; // the ratio and the sales' list prices reach the panel otherwise
    }
}

void frmDataViewer::txtTotal_Change(int index) {
    // The last two kinds have no partner list and no count on the main window.
    if (index >= 12) return;
    SetViewerGroup(index);
    const int group = ViewerGroup;
    const int period = index - 3 * group;
    // The prices and the days of the same records stand three lists apart.
    const int partner = (group == 0 || group == 2) ? index + 3 : index - 3;
    // The count comes from the list, not from the total's text, so the lists must be filled before
    // the totals are set. While one list of a pair is still shorter nothing is written: for index
    // 1 the partner is 4, and the cell is set once both hold, say, 12 entries.
    const int count = lstData[index]->ListCount();
    if (count != lstData[partner]->ListCount()) return;

    frmMain& main = vb::Forms::Get<frmMain>();
    vb::TextBox* cell = group < 2 ? main.txtTotalC[period] : main.txtTotalL[period];
    cell->setText(QString::number(count));
}
