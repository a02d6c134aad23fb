#pragma once
// Lets the user pick a date for a date box through the date picker.

#include <QString>

namespace vb {
class TextBox;
}

// Shows the picker (titled `caption`) on the box's date, or on today when the
// box holds no usable date, and waits until it is hidden. A picked date goes
// into the box as M/D/YYYY; after Cancel the box keeps its date, rewritten as
// M/D/YYYY (a blank box stays blank). A disabled box is left alone.
void GetCalandarDate(vb::TextBox& box, const QString& caption);
