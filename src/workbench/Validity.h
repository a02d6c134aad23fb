#pragma once
// The record validity rules and the validity pass over the main window's records.

#include <QString>

namespace vb {
class ComboBox;
class DataControl;
class Recordset;
class TextBox;
} // namespace vb

// A numeric text above 0; the text is left trimmed and upper-cased. (Its
// companion for dates, IsValidDate, lives with the date helpers.)
bool IsPositiveNumber(QString& text);

// The field tests on the current row of a data control on the listing table,
// against EffectiveDate. A date must be present, well formed, not after the
// effective date and not before an earlier date of the record that passes its
// own test; a price must round to a whole number above 0.
bool RecValidOLD(vb::DataControl& control); // ORIGLISTDATE
bool RecValidOLP(vb::DataControl& control); // ORIGLISTPRICE
bool RecValidCLD(vb::DataControl& control); // LASTLISTDATE
bool RecValidCLP(vb::DataControl& control); // LASTLISTPRICE
bool RecValidCD(vb::DataControl& control);  // CONTRACTDATE
bool RecValidLCD(vb::DataControl& control); // LISTCANCELDATE
bool RecValidSD(vb::DataControl& control);  // SALEDATE
bool RecValidSP(vb::DataControl& control);  // SELLINGPR
// The SELECTED mark is one of "0" to "3".
bool ValidSelectedCode(vb::DataControl& control);
// The sale date passes and lies at most 365 days before the effective date.
bool IsSaleWithinYear(vb::DataControl& control);
// Whether the current row satisfies all seven rules (the pass's fill-ins not applied).
bool IsValidRecord(vb::DataControl& control);

// Walks every record of the main window's adoLedgerly (or only the current
// one), repairs empty dates, applies the rules and writes each record's mark.
// The mode ("M", "R", "U", "S") is left trimmed and upper-cased.
void CheckValidity(QString& mode, bool& wholeTable);
// ValidCount as the Ledgerly's stored marks stand, without a pass: for a
// Ledgerly opened without one, and after a pass that could not be stored.
void CountStoredMarks(vb::Recordset& set);
// The first tab's caption: "Comps and Listings:  " valid/count.
void ShowValidCount();
