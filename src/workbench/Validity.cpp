#include "Validity.h"

// The rules and the pass are built in their own files; these stand in until then.
bool IsPositiveNumber(QString& text) {
    text = text.trimmed().toUpper();
    return false;
}
void CheckValidity(QString& mode, bool&) { mode = mode.trimmed().toUpper(); }
void ShowValidCount() {}
void InitBaseDate(vb::TextBox&, vb::ComboBox&) {}
