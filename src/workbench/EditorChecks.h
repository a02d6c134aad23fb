#pragma once
// The record editor's checks of its eight value boxes: each reads the texts
// of the boxes and the effective appraisal date and answers a code. They
// change nothing (the text tests work on copies).
//
// Dates are compared through ConvDate, which reads a text that is no date as
// 01/01/1900, so such a text never makes a "before" test fail; "after" and
// "before" are strict. A later date is compared with the original list date
// box whenever it holds a date, also one that fails its own check.

#include "platform/VbDate.h"

#include <cstdint>
#include <QString>

// The texts of the eight value boxes, as typed.
struct EditorEntries {
    QString origListDate;
    QString origListPrice;
    QString currListDate;
    QString currListPrice;
    QString contractDate;
    QString listCancelDate;
    QString saleDate;
    QString salePrice;
};

// The answers of the checks.
enum EntryCheck : int16_t {
    EntryValid = -1,
    EntryEmpty = 0,          // no characters at all (blanks are not empty)
    EntryNotValid = 1,       // not a valid date, or not a number above 0
    EntryAfterEffective = 2, // after the effective appraisal date
    EntryBeforeOriginal = 3, // before the original list date
    EntryBeforeCurrent = 4,  // before the current list date
    EntryBeforeContract = 5, // a sale date before the contract date
};

// The two required boxes: empty is not valid (1), never 0.
int16_t CheckOrigListDate(const EditorEntries& entries, const vb::Date& effective);
int16_t CheckOrigListPrice(const EditorEntries& entries);
// The optional boxes: empty is 0.
int16_t CheckCurrListDate(const EditorEntries& entries, const vb::Date& effective);
int16_t CheckCurrListPrice(const EditorEntries& entries);
int16_t CheckContractDate(const EditorEntries& entries, const vb::Date& effective);
int16_t CheckListCancelDate(const EditorEntries& entries, const vb::Date& effective);
int16_t CheckSaleDate(const EditorEntries& entries, const vb::Date& effective);
int16_t CheckSalePrice(const EditorEntries& entries);
