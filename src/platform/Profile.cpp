#include "Profile.h"

#include "Cp1252.h"
#include "ReadOnly.h"
#include "VbError.h"
#include "WinEnv.h"
#include "WinPath.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <sys/stat.h>
#include <time.h>

namespace vb {

namespace {

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString TrimTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return text.left(end);
}

QString Unquote(const QString& value) {
    if (value.size() >= 2 &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// One line of the file as the profile functions see it.
struct Entry {
    enum Kind { Other, Section, Key } kind = Other;
    QString name;  // trimmed
    QString value; // trimmed and unquoted
};

Entry Parse(const QString& line) {
    const QString text = TrimBlanks(line);
    if (text.startsWith(QLatin1Char(';'))) return {};
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0) return {};
        return {Entry::Section, TrimBlanks(text.mid(1, close - 1)), {}};
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) return {};
    QString name = TrimBlanks(text.left(equals));
    if (name.isEmpty()) return {};
    return {Entry::Key, std::move(name), Unquote(TrimBlanks(text.mid(equals + 1)))};
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsSection(const QString& line, const QString& section) {
    const Entry entry = Parse(line);
    return entry.kind == Entry::Section && SameName(entry.name, section);
}

bool IsSectionHeader(const QString& line) {
    return Parse(line).kind == Entry::Section;
}

// The host path of a profile file; raises for a drive the layer does not know.
QString HostPath(const QString& file) {
    const bool bareName = !file.contains(QLatin1Char('\\')) && !file.contains(QLatin1Char('/')) &&
                          !file.contains(QLatin1Char(':'));
    return ToHost(bareName ? GetWindowsDirectory() + QLatin1Char('\\') + file : file);
}

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

QString Decode(const QByteArray& bytes) {
    if (bytes.startsWith(Utf8Bom)) return QString::fromUtf8(bytes.mid(Utf8Bom.size()));
    return FromAnsi(bytes);
}

// windows-1252 while every line fits it, so that other readers of the file see
// the code page they expect; UTF-8 behind its mark only when a line needs it.
QByteArray Encode(const QStringList& lines) {
    const bool ansi =
        std::all_of(lines.begin(), lines.end(), [](const QString& line) { return FitsAnsi(line); });
    QByteArray bytes = ansi ? QByteArray() : Utf8Bom;
    for (const QString& line : lines)
        bytes += (ansi ? ToAnsi(line) : line.toUtf8()) + "\r\n";
    return bytes;
}

// The file's bytes; nothing when it is no file or cannot be read.
std::optional<QByteArray> ReadBytes(const QString& hostPath) {
    if (!QFileInfo(hostPath).isFile()) return std::nullopt;
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// The lines of a file's bytes without their line ends.
QStringList LinesOf(const QByteArray& bytes) {
    const QString text = Decode(bytes);
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

std::optional<QStringList> ReadLines(const QString& hostPath) {
    const auto bytes = ReadBytes(hostPath);
    if (!bytes) return std::nullopt;
    return LinesOf(*bytes);
}

// What a read needs of a file: the value of each key of each section (the
// first section and the first key of a name), by their case-folded names.
using KeyValues = QHash<QString, QString>;
using FileIndex = QHash<QString, KeyValues>;

// A file's identity and state: when any of it differs, the file was changed
// (a write through here replaces the file, so its inode changes too).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<FileStamp> StampOf(const QString& hostPath) {
    struct stat info {};
    if (::stat(QFile::encodeName(hostPath).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

FileIndex IndexOf(const QStringList& lines) {
    FileIndex index;
    QSet<QString> seenSections;
    KeyValues* current = nullptr;
    for (const QString& line : lines) {
        const Entry entry = Parse(line);
        if (entry.kind == Entry::Section) {
            const QString name = entry.name.toCaseFolded();
            // A later section of a name already seen is not read.
            current = seenSections.contains(name) ? nullptr : &index[name];
            seenSections.insert(name);
        } else if (entry.kind == Entry::Key && current) {
            const QString name = entry.name.toCaseFolded();
            if (!current->contains(name)) current->insert(name, entry.value);
        }
    }
    return index;
}

// Reading a list of keys one after the other (a settings list of thousands of
// entries) must not read and parse the whole file for each key: a file is
// parsed once and parsed again only when it changed. A file's times are
// coarse, so a file changed in place within the same tick keeps its stamp:
// one written by someone else lately is compared byte for byte, and only a
// settled one, or one this process wrote itself, is trusted by its stamp.
class ReadCache {
public:
    const FileIndex* Find(const QString& hostPath) {
        const auto stamp = StampOf(hostPath);
        if (!stamp) return nullptr;
        auto cached = files_.find(hostPath);
        if (cached != files_.end() && cached->stamp == *stamp && cached->trusted)
            return &cached->index;
        const auto bytes = ReadBytes(hostPath);
        if (!bytes) return nullptr;
        if (cached != files_.end() && cached->stamp == *stamp && cached->bytes == *bytes) {
            cached->trusted = Settled(*stamp);
            return &cached->index;
        }
        return &Keep(hostPath, *stamp, *bytes, Settled(*stamp)).index;
    }
    // The file as this process has just written it.
    void Wrote(const QString& hostPath, const QByteArray& bytes) {
        if (const auto stamp = StampOf(hostPath))
            Keep(hostPath, *stamp, bytes, true);
        else
            files_.remove(hostPath);
    }

private:
    static constexpr int MaxFiles = 16;
    struct Parsed {
        FileStamp stamp;
        QByteArray bytes;
        FileIndex index;
        bool trusted = false;
    };

    static bool Settled(const FileStamp& stamp) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return now.tv_sec - stamp.modified.tv_sec > 2 && now.tv_sec - stamp.changed.tv_sec > 2;
    }

    Parsed& Keep(const QString& hostPath, const FileStamp& stamp, const QByteArray& bytes,
                 bool trusted) {
        if (files_.size() >= MaxFiles && !files_.contains(hostPath)) files_.clear();
        Parsed& entry = files_[hostPath];
        entry.stamp = stamp;
        entry.bytes = bytes;
        entry.index = IndexOf(LinesOf(bytes));
        entry.trusted = trusted;
        return entry;
    }

    QHash<QString, Parsed> files_;
};

ReadCache& Cache() {
    static ReadCache cache;
    return cache;
}

// A section: its header line and the line after its last one.
struct Span {
    qsizetype header;
    qsizetype end;
};

std::optional<Span> FindSection(const QStringList& lines, const QString& section,
                                qsizetype from = 0) {
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (!IsSection(lines[i], section)) continue;
        qsizetype end = i + 1;
        while (end < lines.size() && !IsSectionHeader(lines[end]))
            ++end;
        return Span{i, end};
    }
    return std::nullopt;
}

bool IsKey(const QString& line, const QString& key) {
    const Entry entry = Parse(line);
    return entry.kind == Entry::Key && SameName(entry.name, key);
}

// Applies a write to the lines; false when nothing changed.
bool Apply(QStringList& lines, const QString& section, const std::optional<QString>& key,
           const std::optional<QString>& value) {
    const QString sectionName = TrimBlanks(section);
    if (!key) {
        // Every section of the name goes, so that no later copy shows through.
        bool removed = false;
        while (const auto span = FindSection(lines, sectionName)) {
            lines.remove(span->header, span->end - span->header);
            removed = true;
        }
        return removed;
    }

    const QString keyName = TrimBlanks(*key);
    const auto span = FindSection(lines, sectionName);
    if (!value) {
        if (!span) return false;
        bool removed = false;
        for (qsizetype i = span->end - 1; i > span->header; --i) {
            if (IsKey(lines[i], keyName)) {
                lines.removeAt(i);
                removed = true;
            }
        }
        return removed;
    }

    const QString line = *key + QLatin1Char('=') + *value;
    if (!span) {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
        return true;
    }
    qsizetype insertAt = span->header + 1;
    for (qsizetype i = span->header + 1; i < span->end; ++i) {
        if (Parse(lines[i]).kind != Entry::Key) continue;
        if (IsKey(lines[i], keyName)) {
            if (lines[i] == line) return false;
            lines[i] = line;
            return true;
        }
        insertAt = i + 1;
    }
    lines.insert(insertAt, line);
    return true;
}

// The keys of a section as the reads see them; none when the file or the section is missing.
const KeyValues* SectionKeys(const QString& section, const QString& file) {
    const FileIndex* index = nullptr;
    try {
        index = Cache().Find(HostPath(file));
    } catch (const VbError&) {
        // A drive the layer does not know holds no file.
    }
    if (!index) return nullptr;
    const auto keys = index->constFind(TrimBlanks(section).toCaseFolded());
    return keys != index->constEnd() ? &*keys : nullptr;
}

std::optional<QString> ValueOf(const KeyValues& keys, const QString& key) {
    const auto value = keys.constFind(TrimBlanks(key).toCaseFolded());
    if (value == keys.constEnd()) return std::nullopt;
    return *value;
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferSize, const QString& file,
                                int* copied) {
    QString result = TrimTrailingBlanks(defaultValue);
    if (const KeyValues* keys = SectionKeys(section, file)) {
        if (auto value = ValueOf(*keys, key)) result = std::move(*value);
    }
    result.truncate(qMax(bufferSize - 1, 0));
    if (copied) *copied = static_cast<int>(result.size());
    return result;
}

ProfileSection::ProfileSection(const QString& section, const QString& file) {
    // A copy of the cached keys: a later write to the file leaves it as read.
    if (const KeyValues* keys = SectionKeys(section, file)) keys_ = *keys;
}

std::optional<QString> ProfileSection::Value(const QString& key) const {
    return ValueOf(keys_, key);
}

bool FitsProfileLine(const QString& text) {
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

bool WritePrivateProfileStrings(const QString& file, const QList<ProfileChange>& changes,
                                QString* why) {
    const auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    for (const ProfileChange& change : changes)
        if (!FitsProfileLine(change.section) || (change.key && !FitsProfileLine(*change.key)) ||
            (change.value && !FitsProfileLine(*change.value)))
            return refuse(QStringLiteral("a value holds a line break, which the file cannot hold"));
    QString hostPath;
    try {
        hostPath = HostPath(file);
    } catch (const VbError& error) {
        return refuse(error.description());
    }
    const QFileInfo info(hostPath);
    // The folder is never created.
    if (!info.absoluteDir().exists()) return refuse(QStringLiteral("its folder does not exist"));
    QStringList lines;
    if (info.exists()) {
        if (!info.isFile()) return refuse(QStringLiteral("a folder has its name"));
        if (IsReadOnlyEntry(info)) return refuse(QStringLiteral("the file is read-only"));
        auto existing = ReadLines(hostPath);
        if (!existing) return refuse(QStringLiteral("the file could not be read"));
        lines = std::move(*existing);
    }

    bool changed = false;
    for (const ProfileChange& change : changes)
        changed = Apply(lines, change.section, change.key, change.value) || changed;
    // Nothing to change (a delete that found nothing, a value already there): the file stays
    // untouched.
    if (!changed) return true;

    const QByteArray bytes = Encode(lines);
    // Written beside the file and renamed over it, so a failed write leaves the old file whole.
    QSaveFile out(hostPath);
    if (!out.open(QIODevice::WriteOnly)) return refuse(out.errorString());
    // A short write shows only in flush(): commit() would still rename the cut copy into place.
    // Returning without commit drops the unfinished copy.
    if (out.write(bytes) != bytes.size() || !out.flush()) return refuse(out.errorString());
    if (!out.commit()) return refuse(out.errorString());
    Cache().Wrote(hostPath, bytes);
    return true;
}

bool WritePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file) {
    return WritePrivateProfileStrings(file, {ProfileChange{section, key, value}});
}

} // namespace vb
