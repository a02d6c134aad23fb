#pragma once
// What the period tally shares with the data results viewer: the three
// analysis periods, a record's listing status, the blank-date test, the
// statistics under each viewer list, and the viewer row being handled.
//
// The eighteen viewer lists are numbered 3 x kind + period, the kinds in
// this order: sale price, sale days on market, listing price, listing days
// on market, sale price / list price (never filled), and the last list price of sales.

#include "platform/VbDate.h"

#include <cstdint>

namespace vb {
class ListBox;
} // namespace vb

// The analysis periods, by index: 0 the prior 7-12 months, 1 the prior 4-6
// months, 2 the current 3 months; each a closed range of whole days.
struct AnalysisPeriod {
    vb::Date first; // Lo
    vb::Date last;  // Hi
};
// The period of a day offset (182, 91 or 0) before the effective date.
AnalysisPeriod PeriodOfOffset(const vb::Date& effective, int16_t offset);
// The day offset of each period index.
int16_t OffsetOfPeriod(int period);

enum ListingStatusCode : int16_t {
    StatusActive = 1,
    StatusSold = 2,
    StatusUnderContract = 3,
    StatusCancelled = 4
};

// Sold when the sale date is set, else cancelled when the cancel date is,
// else under contract when the contract date is, else active.
int16_t ListingStatus(const vb::Date& contractDate, const vb::Date& cancelDate,
                      const vb::Date& saleDate);
// A date that stands for none: 1/1/1900, or a year before 1900 or after the current year.
bool IsBlankDate(const vb::Date& date);
// low <= date <= high, the values compared as they are (a time of day counts).
bool IsBetween(const vb::Date& low, const vb::Date& date, const vb::Date& high);

// The statistic row (kind) of the viewer box being handled, 0 to 4.
extern int16_t ViewerGroup;
// The row of viewer box k: k / 3, with every box from 12 on in row 4.
void SetViewerGroup(int index);

// Fills the five statistic boxes of that index on the viewer from the list:
// median, average, total, lowest, highest; all empty for an empty list.
void ShowListStats(vb::ListBox& list, int index);
