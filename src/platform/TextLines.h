#pragma once
// Text files read and written line by line on Windows-form paths (mapping
// files): bytes of the ANSI code page, or UTF-8 when the file starts with a
// byte-order mark; lines written end with CR LF.
//
// Failures raise the platform's errors with a description naming the file:
// a missing file 53, a missing folder 76, a folder named as the file 75, no
// permission 70, a full disk 61, an I/O error 57.

#include <QString>
#include <QStringList>

namespace vb {

enum class TextEncoding {
    Ansi,       // windows-1252, byte for byte
    Utf8WithBom // UTF-8 after a byte-order mark
};

// The file's lines: CR LF, LF or a lone CR ends a line; a last line without
// an end is a line when it holds anything. A byte-order mark chooses UTF-8
// (and is dropped); otherwise the bytes are windows-1252.
QStringList ReadTextLines(const QString& path);

// The encoding that keeps every character of the lines: Ansi when they fit
// windows-1252, else UTF-8 with a byte-order mark.
TextEncoding EncodingFor(const QStringList& lines);

// Writes the lines, each ending with CR LF, into a new file beside `path`
// that then replaces it: a write that fails leaves an existing file as it
// was and no partial file behind.
void WriteTextLines(const QString& path, const QStringList& lines, TextEncoding encoding);

} // namespace vb
