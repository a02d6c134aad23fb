/*
 * Judges the editor's entries one box at a time and answers the first rule that fails, so the
 * order of the tests decides which code is given. The two list-date checks stand on their own,
 * while the contract, list-cancel and sale dates share one routine that calls those checks again
 * to learn which other boxes count. Nothing is remembered between calls.
 */
#include "EditorChecks.h"

#include "common/modDate.h"
#include "Validity.h"

namespace {

bool ValidDate(QString text) {
    return IsValidDate(text);
}

bool PositiveNumber(QString text) {
    return IsPositiveNumber(text);
}

vb::Date DateOf(QString text) {
    return ConvDate(text);
}

// Empty is tested first, because the number test alone would answer 1 for an optional box left
// blank.
int16_t OptionalPrice(const QString& text) {
    if (text.isEmpty()) return EntryEmpty;
    return PositiveNumber(text) ? EntryValid : EntryNotValid;
}

// The contract, list-cancel and sale date. The current list date counts when
// its own check gives `currentCounts`; the sale date is also held against the
// contract date when that one is valid.
enum class LaterDate { Contract, ListCancel, Sale };

// The sale case asks for the contract check, which comes back here as Contract and skips that
// branch, so the nesting ends there.
int16_t CheckLaterDate(const QString& text, LaterDate which, const EditorEntries& entries,
                       const vb::Date& effective) {
    if (text.isEmpty()) return EntryEmpty;
    if (!ValidDate(text)) return EntryNotValid;
    const vb::Date date = DateOf(text);
    if (date > effective) return EntryAfterEffective;
    if (date < DateOf(entries.origListDate)) return EntryBeforeOriginal;
    // The contract and list-cancel dates follow any current list date that
    // is there, the sale date only a valid one.
    const int16_t current = CheckCurrListDate(entries, effective);
    // With an effective date of 6/1/2009, an original date of 1/1/2009 and a current list date of
    // 7/1/2009 (code 2), a contract date of 5/1/2009 gives 4. A sale date of 5/1/2009 skips that
    // comparison, because the current date is not valid.
    const bool currentCounts =
        which == LaterDate::Sale ? current == EntryValid : current != EntryEmpty;
    if (currentCounts && date < DateOf(entries.currListDate)) return EntryBeforeCurrent;
    // An empty or failing contract date is left out, so a sale date is not faulted for it.
    if (which == LaterDate::Sale && CheckContractDate(entries, effective) == EntryValid &&
        date < DateOf(entries.contractDate))
        return EntryBeforeContract;
    return EntryValid;
}

} // namespace

int16_t CheckOrigListDate(const EditorEntries& entries, const vb::Date& effective) {
    if (!ValidDate(entries.origListDate)) return EntryNotValid;
    if (DateOf(entries.origListDate) > effective) return EntryAfterEffective;
    return EntryValid;
}

int16_t CheckOrigListPrice(const EditorEntries& entries) {
    return PositiveNumber(entries.origListPrice) ? EntryValid : EntryNotValid;
}

int16_t CheckCurrListDate(const EditorEntries& entries, const vb::Date& effective) {
    const QString& text = entries.currListDate;
    if (text.isEmpty()) return EntryEmpty;
    if (!ValidDate(text)) return EntryNotValid;
    const vb::Date date = DateOf(text);
    if (date > effective) return EntryAfterEffective;
    if (date < DateOf(entries.origListDate)) return EntryBeforeOriginal;
    return EntryValid;
}

int16_t CheckCurrListPrice(const EditorEntries& entries) {
    return OptionalPrice(entries.currListPrice);
}

int16_t CheckContractDate(const EditorEntries& entries, const vb::Date& effective) {
    return CheckLaterDate(entries.contractDate, LaterDate::Contract, entries, effective);
}

int16_t CheckListCancelDate(const EditorEntries& entries, const vb::Date& effective) {
    return CheckLaterDate(entries.listCancelDate, LaterDate::ListCancel, entries, effective);
}

int16_t CheckSaleDate(const EditorEntries& entries, const vb::Date& effective) {
    return CheckLaterDate(entries.saleDate, LaterDate::Sale, entries, effective);
}

int16_t CheckSalePrice(const EditorEntries& entries) {
    return OptionalPrice(entries.salePrice);
}
