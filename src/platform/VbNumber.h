#pragma once
// Numbers as the platform converts them to and from text. The decimal point
// is always "." and the thousands separator ",", whatever the host's locale.

#include <cstdint>
#include <QString>

namespace vb {

// Whether a text reads as a number: an optional sign and an optional "$"
// (in either order), digits with ","
// between digits of the whole part, one ".", an optional exponent (E or D,
// an optional sign, digits), and blanks around it. "", "." and "-" are not numbers.
bool IsNumeric(const QString& text);

// The number a numeric text holds; 13 (type mismatch) when it is not numeric,
// 6 (overflow) when it lies beyond the range of the type.
double CDbl(const QString& text);
// CDbl read in one pass for a text that may not be numeric: false, with
// nothing raised, when it is not (6 still raises).
bool TryCDbl(const QString& text, double& value);
float CSng(const QString& text);

// Rounded to the nearest whole number, halves to the even neighbour;
// 6 (overflow) when the result does not fit.
int16_t CInt(double value);
int32_t CLng(double value);

// The number at the start of a text: blanks anywhere are skipped, reading
// stops at the first character that cannot continue the number; 0 when none.
double Val(const QString& text);

// A number as text in its shortest plain form (at most 15 significant digits,
// no "0" before the point, "1E+20" beyond). Str puts a blank before a number
// that is not negative; CStr does not, and keeps the "0" before the point.
QString Str(double value);
QString CStr(double value);

// A number through a Format pattern: the digit placeholders "0" (always a
// digit) and "#" (a digit only where there is one), "." the decimal point,
// "," between placeholders for thousands grouping (directly before the point
// it divides by 1000), "%" multiplies by 100, quoted text and "\x" literal,
// up to three sections "positive;negative;zero". Rounds halves away from zero.
// The named formats "General Number", "Fixed", "Standard", "Percent" and
// "Currency" are understood; an empty pattern gives CStr.
QString FormatNumber(double value, const QString& pattern);

} // namespace vb
