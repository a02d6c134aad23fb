#pragma once
// The date text helpers: whether a window's text is a date, its year
// normalised, its parts, its date value with the empty date 1/1/1900 as the
// fallback, and whether it stands for the empty date.

#include "platform/VbDate.h"

#include <cstdint>
#include <QString>

// True when the text, trimmed, is at least 6 characters long and converts to a date.
bool IsDate(const QString& text);

// "" for a blank text; else the date as M/D/YYYY, or "01/01/1900" when its
// year lies before 1900 or after the current year. A text that is not a date
// gives "0/0/2000".
QString FixDateYear(const QString& text);

// The year, month and day of the text's date; when the text is not a date
// the three keep the values they had.
void SepDate(const QString& text, int16_t& year, int16_t& month, int16_t& day);

// The date of the text (left as its UTrim) when it is a date, else 1/1/1900.
// Whole days only.
vb::Date ConvDate(QString& text);

// True when the text stands for the empty date: 1/1/1900 itself, or a date
// whose year lies before 1900 or after the current year.
bool IsDayZero(const QString& text);

// True when the text, left trimmed and upper-cased, is a date that ends in a
// four-digit year and is not the empty date 01/01/1900.
bool IsValidDate(QString& text);
