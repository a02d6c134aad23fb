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
// and CR LF line ends read alike and the last line needs no LF. (Where one
// record ends is the reader's to say: a quoted field runs on across lines.)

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

// Whether every byte is below 128: text that reads the same in every
// encoding the readers know (without a byte-order mark).
bool IsAscii(const QByteArray& bytes);

// Whether the bytes are valid UTF-8 throughout.
bool IsValidUtf8(const QByteArray& bytes);

// The decoded text of a listing file with every CR and NUL dropped, so that
// LF is the only line end left in it, and where its reading stands.
class SourceCursor {
public:
    explicit SourceCursor(QString text);

    const QString& Text() const { return text_; }
    qsizetype Position() const { return position_; }
    bool AtEnd() const { return position_ >= text_.size(); }
    // The line the text from Position() on begins on, counted from 1.
    int LineNumber() const { return lineNumber_; }
    // Moves past what ends at `end` (the index of a line end, or the text's
    // end) and past that line end.
    void MovePast(qsizetype end);
    // Moves to a position whose line is known.
    void MoveTo(qsizetype position, int line) {
        position_ = position;
        lineNumber_ = line;
    }

private:
    QString text_;
    qsizetype position_ = 0;
    int lineNumber_ = 1;
};

} // namespace listing
