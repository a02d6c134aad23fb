// The period tally: the valid records' prices and days on market, sorted
// into the data results viewer's lists for the three analysis periods, and
// the statistics under each list.

#include "common/modADO.h"
#include "common/modCommon.h"
#include "common/modDate.h"
#include "common/modLST.h"
#include "frmDataViewer.h"
#include "frmMain.h"
#include "Globals.h"
#include "PeriodTally.h"
#include "platform/DataControl.h"
#include "platform/ListBox.h"
#include "platform/Recordset.h"
#include "platform/TextBox.h"
#include "platform/VbNumber.h"
#include "RecordPlace.h"
#include "Validity.h"

namespace {

// The fields of the current record the tally reads, each read once.
struct TallyRecord {
    vb::Date origListDate, lastListDate, contractDate, cancelDate, saleDate;
    double salePrice = 0, lastListPrice = 0, origListPrice = 0;
};

TallyRecord ReadTallyRecord(vb::DataControl& control) {
    const auto date = [&](const char* field) {
        return adogetfieldDate(control, QString::fromLatin1(field));
    };
    const auto price = [&](const char* field) {
        return adogetfieldDouble(control, QString::fromLatin1(field));
    };
    TallyRecord r;
    r.origListDate = date("ORIGLISTDATE");
    r.lastListDate = date("LASTLISTDATE");
    r.contractDate = date("CONTRACTDATE");
    r.cancelDate = date("LISTCANCELDATE");
    r.saleDate = date("SALEDATE");
    r.salePrice = price("SELLINGPR");
    r.lastListPrice = price("LASTLISTPRICE");
    r.origListPrice = price("ORIGLISTPRICE");
    return r;
}

// A whole-number price as the lists hold it: plain digits.
QString PriceText(double price) {
    return vb::CStr(price);
}

// Days on market as the lists hold them: counted in single precision.
QString DaysText(int days) {
    return vb::CStr(static_cast<double>(static_cast<float>(days)));
}

// The last list price when the price was last changed during the period or
// in the year before the effective date up to the period; else the original one.
QString PriceInEffect(const TallyRecord& r, const AnalysisPeriod& period,
                      const vb::Date& effective) {
    const vb::Date changed = r.lastListDate;
    if (IsBetween(period.first, changed, period.last) ||
        IsBetween(effective.AddDays(-365), changed, period.first.AddDays(-1)))
        return PriceText(r.lastListPrice);
    return PriceText(r.origListPrice);
}

// The values one period adds to its lists, in the order they come.
struct PeriodValues {
    QStringList listingDays, listingPrices, saleDays, salePrices, salesListPrices;
};

// What one record adds to one period. `base` is the effective date the
// periods are measured from, `effective` the one the list price's year is.
void AddToPeriod(const TallyRecord& r, const vb::Date& base, int16_t offset,
                 const vb::Date& effective, PeriodValues& values) {
    const AnalysisPeriod period = PeriodOfOffset(base, offset);
    const vb::Date& lo = period.first;
    const vb::Date& hi = period.last;
    // A listing on the market during the period: its days, and the price then.
    const auto addListing = [&](int days) {
        values.listingDays << DaysText(days);
        values.listingPrices << PriceInEffect(r, period, effective);
    };
    // A listing that runs on past the period's end (or, still active, began
    // before it) counts the days from its list date to the period's last day:
    // these days to the day before, plus one.
    const int runsOnDays = vb::DaysFrom(r.origListDate, hi.AddDays(-1));

    const int16_t status = ListingStatus(r.contractDate, r.cancelDate, r.saleDate);
    switch (status) {
    case StatusSold:
        if (IsBetween(lo, r.saleDate, hi)) {
            const int days = vb::DaysFrom(r.origListDate, r.saleDate);
            if (days < 0) break;
            values.saleDays << DaysText(days + 1);
            values.salePrices << PriceText(r.salePrice);
            values.salesListPrices << PriceText(r.lastListPrice);
        } else if (frmMain::IsDateAfter(r.saleDate, lo.AddDays(-1))) {
            // Sold after the period: still listed during it.
            if (runsOnDays > 0) addListing(runsOnDays + 1);
        }
        break;
    case StatusUnderContract:
    case StatusCancelled: {
        // The day the listing left the market.
        const vb::Date& endedOn = status == StatusUnderContract ? r.contractDate : r.cancelDate;
        if (IsBetween(lo, endedOn, hi)) {
            const int days = vb::DaysFrom(r.origListDate, endedOn);
            if (days > 0) addListing(days + 1);
        } else if (frmMain::IsDateAfter(endedOn, hi)) {
            if (runsOnDays > 0) addListing(runsOnDays + 1);
        }
        break;
    }
    default: // active
        if (IsBetween(lo, r.origListDate, hi)) {
            const int days = vb::DaysFrom(r.origListDate, hi);
            if (days > 0) addListing(days + 1);
        } else if (!frmMain::IsDateAfter(r.origListDate, hi)) {
            // Listed before the period.
            if (runsOnDays > 0) addListing(runsOnDays + 1);
        }
        break;
    }
}

// A period's values into the viewer's lists of that period (list = 3 x kind + period).
void FillPeriodLists(frmDataViewer& viewer, int period, const PeriodValues& values) {
    const auto list = [&](int kind) -> vb::ListBox& { return *viewer.lstData[3 * kind + period]; };
    LstInsertSortedAll(list(0), values.salePrices);
    LstInsertSortedAll(list(1), values.saleDays);
    LstInsertSortedAll(list(2), values.listingPrices);
    LstInsertSortedAll(list(3), values.listingDays);
    LstInsertSortedAll(list(5), values.salesListPrices);
}

// The effective date the periods are measured from: the date box's text.
vb::Date TallyBaseDate(frmMain& main) {
    QString text = main.txtBaseDate->Text();
    return ConvDate(text);
}

// Only records marked "1" or "3" take part: a valid mark that is odd.
bool TakesPart(vb::DataControl& control) {
    if (!ValidSelectedCode(control)) return false;
    QString mark = control.recordset().Fields(QStringLiteral("SELECTED")).Value().Text();
    return CInteger(mark) % 2 > 0;
}

} // namespace

void frmMain::BuildPeriodLists() {
    ClearDataViewer();
    vb::Recordset& set = adoLedgerly->recordset();
    if (set.RecordCount() <= 0) return;

    // Each period's values are gathered over the walk and go into their
    // sorted lists at the end, which leaves the lists as inserting them one
    // by one would (nothing looks at the lists meanwhile).
    PeriodValues periods[3];
    const vb::Date base = TallyBaseDate(*this);
    {
        const ExplanationHold hold(*this);
        const RecordPlace place = RecordPlace::Remember(set);
        set.MoveFirst();
        while (!set.Eof()) {
            if (TakesPart(*adoLedgerly)) {
                const TallyRecord record = ReadTallyRecord(*adoLedgerly);
                for (const int period : {2, 1, 0})
                    AddToPeriod(record, base, OffsetOfPeriod(period), EffectiveDate,
                                periods[period]);
            }
            set.MoveNext();
        }
        place.Restore(set);
    }
    adoLedgerly_MoveComplete();

    frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
    for (int period = 0; period < 3; ++period)
        FillPeriodLists(viewer, period, periods[period]);
    ComputeListStatistics();
}

void frmMain::ClearDataViewer() {
    frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
    for (int k = 0; k < frmDataViewer::ListCount; ++k) {
        SetViewerGroup(k);
        viewer.lstData[k]->Clear();
        for (vb::TextBox* box : {viewer.txtAverage[k], viewer.txtMedian[k], viewer.txtTotal[k],
                                 viewer.txtLowest[k], viewer.txtHighest[k]})
            box->setText(QString());
    }
}

void frmMain::AddRecordToPeriod(int16_t offset, vb::ListBox& listingDays,
                                vb::ListBox& listingPrices, vb::ListBox& saleDays,
                                vb::ListBox& salePrices, vb::ListBox& salesListPrices) {
    PeriodValues values;
    AddToPeriod(ReadTallyRecord(*adoLedgerly), TallyBaseDate(*this), offset, EffectiveDate, values);
    LstInsertSortedAll(listingDays, values.listingDays);
    LstInsertSortedAll(listingPrices, values.listingPrices);
    LstInsertSortedAll(saleDays, values.saleDays);
    LstInsertSortedAll(salePrices, values.salePrices);
    LstInsertSortedAll(salesListPrices, values.salesListPrices);
}

void frmMain::ListPriceInEffect(const vb::Date& first, const vb::Date& last, QString& price) {
    price = PriceInEffect(ReadTallyRecord(*adoLedgerly), {first, last}, EffectiveDate);
}

bool frmMain::IsDateAfter(const vb::Date& a, const vb::Date& b) {
    return vb::DaysFrom(b, a) > 0;
}

bool frmMain::IsDateBefore(const vb::Date& a, const vb::Date& b) {
    return vb::DaysFrom(a, b) > 0;
}

void frmMain::ComputeListStatistics() {
    frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
    for (int k = 0; k < frmDataViewer::ListCount; ++k)
        ShowListStats(*viewer.lstData[k], k);
}
