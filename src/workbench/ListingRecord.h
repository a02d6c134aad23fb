#pragma once
// One listing row read once for the validity rules: each date and price field
// as the field tests see it, and the eight field-test verdicts worked out from
// those readings. The pass and the explanation test a row many times over, so
// the row's fields are read a single time.

#include "platform/VbDate.h"

namespace vb {
class DataControl;
} // namespace vb

struct ListingDate {
    bool isNull = true;
    vb::Date value;          // as adogetfieldDate reads it
    bool wellFormed = false; // its short-date text passes IsValidDate
    // Stored as the date type's zero (12/30/1899), which stands for no date:
    // it reads as the empty date, which the validity pass stores in its place.
    bool storedZero = false;
};

struct ListingPrice {
    bool isNull = true;
    double rounded = 0; // as adogetfieldDouble reads it
};

struct ListingRecord {
    ListingDate origListDate, lastListDate, contractDate, listCancelDate, saleDate;
    ListingPrice origListPrice, lastListPrice, salePrice;
};

// The results of the eight field tests on one row.
struct FieldVerdicts {
    bool OLD = false, OLP = false, CLD = false, CLP = false;
    bool CD = false, LCD = false, SD = false, SP = false;
};

// Reads the current row of the control (a data-access error reaches the caller).
ListingRecord ReadListingRecord(vb::DataControl& control);
// The field tests against the effective date.
FieldVerdicts JudgeFields(const ListingRecord& record, const vb::Date& effective);

// Rule 6's measure: whether the effective date lies more than 365 days after the date.
bool OverAYearBefore(const vb::Date& date, const vb::Date& effective);

// The seven rules, numbered as the program's rule set numbers them.
bool RuleHolds(int rule, const ListingRecord& record, const FieldVerdicts& verdicts,
               const vb::Date& effective);
// All seven rules.
bool IsValidRecord(const ListingRecord& record, const vb::Date& effective);
