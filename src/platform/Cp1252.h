#pragma once
// The Windows ANSI code page (windows-1252), carried by the layer itself so
// that settings files read the same on every host. Every byte has a character
// (the five bytes windows-1252 leaves undefined stand for U+0081, U+008D,
// U+008F, U+0090 and U+009D), so bytes read and written back are unchanged.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vb {

QString FromAnsi(QByteArrayView bytes);

// A character the code page has no byte for becomes "?".
QByteArray ToAnsi(const QString& text);

// Whether every character of the text has a byte in the code page, so that
// ToAnsi loses nothing.
bool FitsAnsi(const QString& text);

} // namespace vb
