#pragma once
// The median prices of the results panel with thousands separators.

#include <QString>

// The text trimmed and upper-cased, its whole part grouped by thousands with
// "," ("250000" gives "250,000", "$1000" gives "$1,000"); a whole part of 0
// or below is left out ("0" gives ""), a decimal part is kept, and a text
// that is not a number comes back as it is.
QString FormatThousands(const QString& text);
