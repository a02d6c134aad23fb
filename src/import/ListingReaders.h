#pragma once
// The readers of listing files, without any window: a delimited text file
// (.csv, .txt) or an XML file becomes the source grid of the import.
//
// Delimited text: row 0 holds the field names (the header line's fields, or
// "Field  1", "Field  2" ... when the file has no header row), each further
// row one line that carries data; field k of a line stands in column k, and
// column 0 stays empty. XML: row 0 holds the names of the records' fields, in
// columns 0 to n-1, and each further row one record.
//
// A file that cannot be read raises 53, 76 or 70; a delimited line of more
// than 255 pieces 9, of more than 32,767 characters 6; XML that is not
// well-formed, or whose records cannot be told apart, 5. Every refusal names
// the file and the line (for XML that is not well-formed, the column too).
// The rows read before a refusal stay in the grid.

#include "ReadProgress.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace vb {
class TextGrid;
}

namespace listing {

// The bytes of a listing file (a Windows-form path); a file that cannot be
// read raises the platform's error (53, 76, 70 ...) naming it.
QByteArray ReadListingFile(const QString& path);

// Reads a delimited file (a Windows-form path) into the grid, which the
// caller has emptied to one row and one column. Answers the delimiter used.
QChar ReadDelimitedFile(const QString& path, vb::TextGrid& grid, bool headerRow,
                        const ReadProgress& progress = {});
// The same for bytes already read; `path` names the file in messages.
QChar ReadDelimited(const QByteArray& bytes, const QString& path, vb::TextGrid& grid,
                    bool headerRow, const ReadProgress& progress = {});

// Reads an XML file into the grid (see XmlReader.h for its records and
// columns); `names` receives the column names of row 0, in order. Progress
// counts the file's characters over the reader's three readings of it.
void ReadXmlFile(const QString& path, vb::TextGrid& grid, QStringList& names,
                 const ReadProgress& progress = {});
void ReadXml(const QByteArray& bytes, const QString& path, vb::TextGrid& grid, QStringList& names,
             const ReadProgress& progress = {});

} // namespace listing
