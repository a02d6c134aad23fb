#include "PeriodTally.h"

#include "common/modLST.h"
#include "frmDataViewer.h"
#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"
#include "platform/VbNumber.h"

int16_t ViewerGroup = 0;

AnalysisPeriod PeriodOfOffset(const vb::Date& effective, int16_t offset) {
    // The prior 7-12 months reach back a whole year; the other two periods are 91 days.
    const int firstDaysBack = offset == 182 ? 365 : offset + 90;
    return {effective.AddDays(-firstDaysBack), effective.AddDays(-offset)};
}

int16_t OffsetOfPeriod(int period) {
    static constexpr int16_t offsets[] = {182, 91, 0};
    return offsets[period];
}

int16_t ListingStatus(const vb::Date& contractDate, const vb::Date& cancelDate,
                      const vb::Date& saleDate) {
    if (!IsBlankDate(saleDate)) return StatusSold;
    if (!IsBlankDate(cancelDate)) return StatusCancelled;
    if (!IsBlankDate(contractDate)) return StatusUnderContract;
    return StatusActive;
}

bool IsBlankDate(const vb::Date& date) {
    // FixDateYear's normalisation of the date's text, worked on the date
    // itself: a year outside 1900 to this year reads as 1/1/1900.
    const int year = date.Year();
    return year < 1900 || year > vb::Date::Today().Year() ||
           date.DateOnly() == vb::Date::FromYMD(1900, 1, 1);
}

bool IsBetween(const vb::Date& low, const vb::Date& date, const vb::Date& high) {
    return low <= date && date <= high;
}

void SetViewerGroup(int index) {
    ViewerGroup = static_cast<int16_t>(index < 12 ? index / 3 : 4);
}

void ShowListStats(vb::ListBox& list, int index) {
    frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
    // The median goes first and the total third: their changes feed the results panel.
    if (list.ListCount() == 0) {
        for (vb::TextBox* box :
             {viewer.txtMedian[index], viewer.txtAverage[index], viewer.txtLowest[index],
              viewer.txtHighest[index], viewer.txtTotal[index]})
            box->setText(QString());
        return;
    }
    viewer.txtMedian[index]->setText(LstMedian(list));
    viewer.txtAverage[index]->setText(vb::CStr(LstAverage(list)));
    viewer.txtTotal[index]->setText(vb::CStr(LstSum(list)));
    viewer.txtLowest[index]->setText(list.List(0));
    viewer.txtHighest[index]->setText(list.List(list.ListCount() - 1));
}
