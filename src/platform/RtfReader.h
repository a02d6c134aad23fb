#pragma once
// A small RTF reader: Qt reads no RTF, and the field-help files need only a
// little of it. It keeps paragraphs and line breaks, bold, italic, underline,
// font sizes, the colour table's colours, windows-1252 \'hh characters, \uN
// characters (skipping their \ucN fallback), the escaped \\ \{ \} and tabs.
// Everything else (font and style tables, \* destinations, pictures, document
// information, unknown control words) is skipped and never shown. Malformed
// input gives whatever could be read before the damage; it never fails.

#include <QByteArray>

class QTextDocument;

namespace vb {

// Replaces the document's content with the text the RTF holds.
void ReadRtf(const QByteArray& rtf, QTextDocument& document);

} // namespace vb
