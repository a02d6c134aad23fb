#pragma once
// Mapping files (.map): one mapping line per text line, in the mapping
// list's order, each ending with CR LF, in the ANSI code page (UTF-8 after a
// byte-order mark when a name does not fit it). No header, comments or end
// marker.

#include <QString>
#include <QStringList>

namespace listing {

// The mapping lines of a file: one double quote at the start and one at the
// end of a line are removed when present, everything else is kept as it
// stands; an empty line and a line without "<->" are not mapping lines and
// are left out. A file that cannot be read raises the platform's error
// naming it; nothing is read half-way.
QStringList ReadMapFile(const QString& path);

// Writes the lines to the file through a new file that then replaces it, so
// that a failed save leaves an existing map as it was. Raises the platform's
// error naming the file.
void WriteMapFile(const QString& path, const QStringList& lines);

} // namespace listing
