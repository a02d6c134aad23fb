#pragma once
// Helpers on list controls: a list free of duplicates, membership, filling
// from numbered INI keys, insertion in sorted position, and the statistics of
// a sorted list of numbers (median, sum, average) on which the 1004MC figures rest.

#include <QString>
#include <QStringList>

namespace vb {
class ListBox;
class ListControl;
} // namespace vb

// Adds the text, as given, at the end of the list when its trimmed form is
// not empty and the list does not hold it yet (LstContains).
void LstAddUnique(vb::ListControl& list, const QString& text);

// Whether an item equals the text, both trimmed and upper-cased.
bool LstContains(vb::ListControl& list, const QString& text);

// Adds the values of the keys prefix1, prefix2, ... of an INI section, trimmed,
// in one go. A count of 0 or more reads that many keys and adds every value,
// empty ones too; a negative count reads on until the first empty value,
// which ends the fill (the list as INIListRead keeps it).
void LstFillFromINI(vb::ListControl& list, const QString& file, const QString& section,
                    const QString& prefix, qsizetype count);

// Inserts the trimmed value in ascending order, after any items equal to it.
// Two numeric texts compare by their numbers, anything else by character codes.
void LstInsertSorted(vb::ListBox& list, const QString& value);

// The values inserted one after the other with LstInsertSorted, in one go:
// numbers going into an empty list are sorted at once (equal ones keeping
// their order), which leaves the list as the single insertions would.
void LstInsertSortedAll(vb::ListBox& list, const QStringList& values);

// The middle item of a sorted list; of an even count of numbers the lower
// integer half of the two middle numbers' sum; "0" for an empty list.
QString LstMedian(vb::ListBox& list);

// The sum of the numeric items; each other item shows "List contains non
// numeric data." and adds nothing.
double LstSum(vb::ListBox& list);

// The mean of all items (a non-numeric one counts as 0, with LstSum's
// message), first rounded to one decimal and then to a whole number, halves upward.
double LstAverage(vb::ListBox& list);
