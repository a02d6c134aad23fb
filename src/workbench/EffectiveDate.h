#pragma once
// The starting effective appraisal date.

namespace vb {
class ComboBox;
class TextBox;
} // namespace vb

// Builds the effective-date list and sets the date box and EffectiveDate:
// the report's effective date when the appraisal program gives a valid one, else today.
void InitBaseDate(vb::TextBox& box, vb::ComboBox& list);
