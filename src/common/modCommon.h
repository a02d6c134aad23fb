#pragma once
// The small helpers every window and module calls for text, numbers, file
// names and folders, and for closing windows.
//
// A helper that takes a QString& normalises the caller's own variable as
// well as returning its result (callers rely on it). Paths are in Windows
// form ("C:\KVT\DATA\KVT.MDB"). Comparisons are exact unless said otherwise.

#include <cstdint>
#include <QString>
#include <QVariant>

namespace vb {
class CommonDialog;
class Form;
} // namespace vb

// ---- Text ----

// The text without blanks at either end (tabs and other white space stay).
QString Trim(const QString& text);

// Trimmed of leading and trailing blanks and upper-cased.
QString UTrim(const QString& text);
// The decimal digits, with "-" when negative and no leading blank.
QString IntToStr(int16_t value);
// The last `width` characters of `width` copies of the pad's first character
// followed by the trimmed text: right-aligned in a fixed width.
QString PadLeft(const QString& text, int16_t width, const QString& pad);
// The part left ("L...") or right ("R...") of the first occurrence of the
// delimiter; only the side's first character counts, in any case. "" when
// the delimiter is absent or the side is neither.
QString ParseStr(const QString& text, const QString& side, const QString& delimiter);
// As ParseStr at the last occurrence of a one-character delimiter, found
// without regard to case; the side, trimmed and upper-cased, must be "L" or "R".
QString ParseStrRev(const QString& text, const QString& side, const QString& delimiter);
// The text between the first delimiter and the second one after it; "" when either is missing.
QString Between(const QString& text, const QString& first, const QString& second);
// The text before the first occurrence of the part (without regard to case);
// the whole text when the part does not occur.
QString LeftOf(const QString& text, const QString& part);
// Every occurrence of `find` (not empty) replaced; when anything was replaced,
// blanks after the last occurrence are dropped.
QString ReplaceChar(const QString& text, const QString& find, const QString& replacement);
// The text without the character; one of the two blanks around a removed
// character goes with it ("A - B" becomes "A B"). Pending window events run
// after every character.
QString RemoveChar(const QString& text, const QString& character);
// Control characters and every character from code 127 on replaced by a blank.
QString PrintableOnly(const QString& text);
// "" for a blank path; else the trimmed path ending in "\". The caller's
// variable receives the new path only when the backslash had to be added.
QString CkRSlash(QString& path);
// The same as CkRSlash with "|".
QString CkRPipe(QString& text);
// The trimmed path without one trailing "\"; the caller's variable receives it too.
QString StripRChar(QString& path);

// ---- Numbers ----

// Whether the first character of the value's text is a digit or "-".
bool IsNumChar(const QVariant& value);
// Only the digits, "-" and "." of the text, in their order.
QString NumericChars(const QString& text);
// The number in a text after dropping every other character ("$1,234.50" is
// 1234.5), through 32-bit floating point; 0 when what is left is no number.
double CDouble(const QString& text);
// The text (left as its UTrim) as an integer when it is numeric, rounded
// halves to even; 0 when it is not numeric or does not fit.
int16_t CInteger(QString& text);
int32_t CLong(QString& text);
// The digits before the point of a positive number ("1,234.56" gives "1234",
// and the caller's variable is trimmed); "" for 0 or a negative number; "0"
// when the text is not numeric.
QString IntegerPart(QString& text);

// ---- Files and folders ----

// True when the file exists and holds at least one byte.
bool FileExists(const QString& path);
// Splits a path (trimmed and upper-cased) into drive "C:", folder "\KVT\DATA\",
// name "KVT" and extension "MDB".
void ParseFileName(const QString& path, QString& drive, QString& folder, QString& name,
                   QString& extension);
// Through ParseFileName, with the path left as its UTrim: part "D" gives drive
// and folder, "F" name, "." and extension, any other the whole path.
QString FilePart(QString& path, const QString& part);
// Creates a missing folder (its parent must exist) after telling the user;
// the caller's variable loses its blanks and one trailing "\".
void MakeDirectory(QString& path);
// The Windows folder with a trailing "\"; "" when it cannot be had.
QString GetWinDir();
// Shows the open-file dialog and answers the path chosen; "" on cancel.
QString ChooseFile(vb::CommonDialog& dialog, const QString& title, const QString& folder,
                   const QString& fileName, const QString& filter);

// ---- Windows ----

// Places the window in the top left corner of the screen.
void FormTopLeft(vb::Form& form);
// Unloads every loaded window whose name equals the given one (both as their UTrim).
void UnloadFormByName(QString& formName);
// Unloads every loaded window, one after the other.
void UnloadAllForms();

// ---- The program's vocabulary ----

// Whether the text is the two-letter code of a state (or DC), in any case.
bool IsStateCode(const QString& text);
