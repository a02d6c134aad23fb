#pragma once
// The text of a profile file as the profile functions see it (Profile.h):
// its lines, what each line is, and its bytes in windows-1252 or, behind a
// byte-order mark, UTF-8.

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vb::profile {

bool IsBlank(QChar c);
QStringView TrimBlanks(QStringView text);
QString TrimBlanks(const QString& text);
QString TrimTrailingBlanks(const QString& text);
QStringView Unquote(QStringView value);

// One line: a section header, a key, or anything else. The names and the
// value look into the line, which must outlive them.
struct Entry {
    enum Kind { Other, Section, Key } kind = Other;
    QStringView name;  // trimmed
    QStringView value; // trimmed and unquoted
};
Entry Parse(QStringView line);

bool SameName(QStringView a, QStringView b);
// The name a read looks a section or key up by: trimmed and case-folded.
QString LookupName(QStringView name);

QString Decode(const QByteArray& bytes);
// windows-1252 while every line fits it, so that other readers of the file see
// the code page they expect; UTF-8 behind its mark only when a line needs it.
// Every line ends with CR LF.
QByteArray Encode(const QStringList& lines);

// Whether Encode of the lines of these bytes gives them back unchanged:
// windows-1252 without a mark, and every line ending with CR LF. A line
// added to such bytes as its windows-1252 bytes and CR LF leaves them as a
// rewrite of all their lines would write them.
bool WrittenAsEncoded(const QByteArray& bytes);

// The file's bytes; nothing when it is no file or cannot be read.
std::optional<QByteArray> ReadBytes(const QString& hostPath);

// The lines of a text without their line ends (LF, or CR LF).
QStringList LinesOf(const QString& text);

// Calls `line` with each line of the text (without its line end) and the
// place where the line after it begins.
template <typename Visit> void ForEachLine(const QString& text, Visit&& line) {
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        const qsizetype feed = all.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = feed < 0 ? all.size() : feed;
        QStringView content = all.mid(start, end - start);
        if (content.endsWith(QLatin1Char('\r'))) content.chop(1);
        start = feed < 0 ? all.size() : feed + 1;
        line(content, start);
    }
}

} // namespace vb::profile
