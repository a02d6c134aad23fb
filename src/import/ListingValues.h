#pragma once
// The rules that turn a source cell into the value the writer stores: the
// cell trimmed of blanks, an empty one given its type's empty value, a date
// of digits alone read as MMDDYYYY or MMDDYY, a number kept to its digits;
// and the dates the writer derives from a row's values.

#include "FieldMapping.h"

#include "platform/VbDate.h"

#include <QString>
#include <QStringView>

namespace listing {

// The empty date as the writer passes it, and the empty date with a time of
// day that replaces the list-cancel date of a sold or contracted listing.
inline constexpr QLatin1String EmptyDateText("1/1/1900");
inline constexpr QLatin1String EmptyDateTimeText("1/1/1900 00:00:00");

// The text without the blanks at either end (tabs and other spaces stay).
QString TrimBlanks(const QString& text);

// The value a cell gives a field of that type.
QString StoredText(const QString& cell, FieldType type);

// A sale or contract date value counts as set unless it is "" or "1/1/1900".
bool IsDateSet(const QString& value);

// Val: the number the text starts with (its leading digits and one point), 0 when none.
double LeadingNumber(QStringView text);

// The original listing date of a listing on the market `days` days (a value
// kept to its digits), counted back from its sale date when that is set and
// reads as a date, else from the source file's date; "mm/dd/yyyy". An empty
// `days` gives the zero date, "12/30/1899".
QString ListedOnDate(const QString& days, const QString& saleDate, const vb::Date& sourceFileDate);

} // namespace listing
