/*
 * Turns the bytes of a profile file into text, lines and entries, and lines back into bytes.
 * Reading goes from ReadBytes through Decode and ForEachLine to Parse, while Encode writes lines
 * out; WrittenAsEncoded tells beforehand whether such a round trip would change nothing. Only
 * spaces and tabs are trimmed, so other white space stays part of a name or value.
 */
#include "ProfileText.h"

#include "Cp1252.h"
#include "HugePages.h"

#include <algorithm>
#include <cstring>
#include <QFile>
#include <QFileInfo>

namespace vb::profile {

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView TrimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString TrimBlanks(const QString& text) {
    const QStringView trimmed = TrimBlanks(QStringView(text));
    // The text itself when nothing was trimmed: no copy.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QString TrimTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return text.left(end);
}

// One matching pair comes off: a lone quote mark stays, two alone give an empty value, and a value
// that opens and closes with different marks stays whole.
QStringView Unquote(QStringView value) {
    if (value.size() >= 2 &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

Entry Parse(QStringView line) {
    const QStringView text = TrimBlanks(line);
    if (text.startsWith(QLatin1Char(';'))) return {};
    // The bracket decides before any equals sign does: [a=b without a closing bracket is Other,
    // not a key.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0) return {};
        return {Entry::Section, TrimBlanks(text.mid(1, close - 1)), {}};
    }
    // The first equals sign parts name and value: a=b=c is key a with value b=c.
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) return {};
    const QStringView name = TrimBlanks(text.left(equals));
    if (name.isEmpty()) return {};
    return {Entry::Key, name, Unquote(TrimBlanks(text.mid(equals + 1)))};
}

bool SameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString LookupName(QStringView name) {
    return TrimBlanks(name).toString().toCaseFolded();
}

QString Decode(const QByteArray& bytes) {
    if (bytes.startsWith(Utf8Bom)) return QString::fromUtf8(bytes.mid(Utf8Bom.size()));
    return FromAnsi(bytes);
}

QByteArray Encode(const QStringList& lines) {
    // An empty list counts as fitting, so it gives no bytes at all rather than a lone mark.
    const bool ansi =
        std::all_of(lines.begin(), lines.end(), [](const QString& line) { return FitsAnsi(line); });
    QByteArray bytes = ansi ? QByteArray() : Utf8Bom;
    for (const QString& line : lines)
        bytes += (ansi ? ToAnsi(line) : line.toUtf8()) + "\r\n";
    return bytes;
}

bool WrittenAsEncoded(const QByteArray& bytes) {
    if (bytes.isEmpty()) return true;
    if (bytes.startsWith(Utf8Bom) || !bytes.endsWith('\n')) return false;
    // Every byte has its character in windows-1252 and back: only the line ends can differ.
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    for (const char* at = begin; at < end;) {
        const auto* feed = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!feed) break;
        // A line feed at the very start is refused before the byte in front of it is looked at,
        // which would lie outside the buffer.
        if (feed == begin || feed[-1] != '\r') return false;
        at = feed + 1;
    }
    return true;
}

std::optional<QByteArray> ReadBytes(const QString& hostPath) {
    if (!QFileInfo(hostPath).isFile()) return std::nullopt;
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // A settings file of a million lines is tens of MB: read into huge pages.
    QByteArray bytes;
    bytes.reserve(file.size());
    AdviseHugePages(bytes.data(), bytes.capacity());
    // This stays within the reserved capacity, so the bytes land in the block that was advised.
    bytes.resize(file.size());
    const qint64 got = file.read(bytes.data(), bytes.size());
    if (got < 0) return std::nullopt;
    // The file may have shrunk since its size was taken.
    bytes.truncate(got);
    // What was added while it was read.
    return bytes + file.readAll();
}

QStringList LinesOf(const QString& text) {
    QStringList lines;
    // Text that ends in a line end gives no empty last line.
    ForEachLine(text, [&](QStringView line, qsizetype) { lines.append(line.toString()); });
    return lines;
}

} // namespace vb::profile
