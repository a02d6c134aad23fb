#pragma once
// The record validity rules and the validity pass over the main window's records.

#include <QString>

namespace vb {
class ComboBox;
class DataControl;
class TextBox;
} // namespace vb

// A numeric text above 0; the text is left trimmed and upper-cased. (Its
// companion for dates, IsValidDate, lives with the date helpers.)
bool IsPositiveNumber(QString& text);

// Walks every record of the main window's adoLedgerly (or only the current
// one), repairs empty dates, applies the rules and writes each record's mark.
// The mode ("M", "R", "U", "S") is left trimmed and upper-cased.
void CheckValidity(QString& mode, bool& wholeTable);
// The first tab's caption: "Comps and Listings:  " valid/count.
void ShowValidCount();

// Builds the effective-date list and sets the date box and EffectiveDate:
// the report's effective date when the appraisal program gives a valid one, else today.
void InitBaseDate(vb::TextBox& box, vb::ComboBox& list);
