#pragma once
// The text of a listing file as the readers see it: its bytes decoded, then
// handed out line by line.
//
// Decoding: a byte-order mark (UTF-8, UTF-16 little- or big-endian) is
// honoured and dropped. Without one, the bytes are read as UTF-8 when they
// are valid UTF-8 throughout and hold at least one multi-byte character (an
// export written by a newer system); otherwise as windows-1252, byte for
// byte, through the platform's own table.
//
// Lines: LF ends a line; CR and NUL are dropped wherever they stand, so LF
// and CR LF line ends read alike and the last line needs no LF.

#include <QByteArray>
#include <QString>

namespace listing {

enum class SourceEncoding { Windows1252, Utf8, Utf16LittleEndian, Utf16BigEndian };

struct SourceText {
    QString text;
    SourceEncoding encoding = SourceEncoding::Windows1252;
    bool byteOrderMark = false;
};

SourceText DecodeSource(const QByteArray& bytes);

// Whether the bytes are valid UTF-8 throughout.
bool IsValidUtf8(const QByteArray& bytes);

class SourceLines {
public:
    explicit SourceLines(QString text);

    bool AtEnd() const { return position_ >= text_.size(); }
    // The next line without its line end; "" at the end of the text.
    QString Next();
    // The number of the line Next handed out last, counted from 1.
    int LineNumber() const { return lineNumber_; }

private:
    QString text_;
    qsizetype position_ = 0;
    int lineNumber_ = 0;
};

} // namespace listing
