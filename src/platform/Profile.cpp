#include "Profile.h"

#include "FailureWords.h"
#include "ProfileCache.h"
#include "ProfileText.h"
#include "ReadOnly.h"
#include "VbError.h"
#include "VbFile.h"
#include "WinEnv.h"
#include "WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace vb {

namespace {

using namespace profile;

bool IsSection(QStringView line, QStringView section) {
    const Entry entry = Parse(line);
    return entry.kind == Entry::Section && SameName(entry.name, section);
}

bool IsSectionHeader(QStringView line) {
    return Parse(line).kind == Entry::Section;
}

bool IsKey(QStringView line, QStringView key) {
    const Entry entry = Parse(line);
    return entry.kind == Entry::Key && SameName(entry.name, key);
}

// The host path of a profile file; raises for a drive the layer does not know.
QString HostPath(const QString& file) {
    const bool bareName = !file.contains(QLatin1Char('\\')) && !file.contains(QLatin1Char('/')) &&
                          !file.contains(QLatin1Char(':'));
    return ToHost(bareName ? GetWindowsDirectory() + QLatin1Char('\\') + file : file);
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
        const Entry entry = Parse(lines[i]);
        if (entry.kind != Entry::Key) continue;
        if (SameName(entry.name, keyName)) {
            if (lines[i] == line) return false;
            lines[i] = line;
            return true;
        }
        insertAt = i + 1;
    }
    lines.insert(insertAt, line);
    return true;
}

// The file as it is now, as the reads see it; nothing for a drive the layer does not know.
const FileReading* ReadingOf(const QString& file) {
    try {
        return Cache().Find(HostPath(file));
    } catch (const VbError&) {
        // A drive the layer does not know holds no file.
        return nullptr;
    }
}

std::shared_ptr<const ProfileKeys> SectionKeys(const FileReading& reading, const QString& section) {
    return reading.sections.value(LookupName(section));
}

// Why a write failed, in plain words, from the system's error number.
QString WriteFailure(const QString& hostPath, int errnoValue) {
    if (errnoValue == 0) return QStringLiteral("the file could not be written");
    return FailureInWords(VbError(FileErrorNumber(errnoValue, hostPath)));
}

// Writes the whole file beside it and renames it over it, so a failed write
// leaves the old file whole.
bool WriteWhole(const QString& hostPath, const QByteArray& bytes, QString& why) {
    QSaveFile out(hostPath);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly)) {
        why = WriteFailure(hostPath, errno);
        return false;
    }
    // A short write shows only in flush(): commit() would still rename the cut copy into place.
    // Returning without commit drops the unfinished copy.
    if (out.write(bytes) != bytes.size() || !out.flush() || !out.commit()) {
        why = WriteFailure(hostPath, errno);
        return false;
    }
    return true;
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferSize, const QString& file,
                                int* copied) {
    QString result = TrimTrailingBlanks(defaultValue);
    if (const FileReading* reading = ReadingOf(file)) {
        if (const auto keys = SectionKeys(*reading, section)) {
            if (const ProfileKeys::Key* found = keys->Find(LookupName(key))) result = found->value;
        }
    }
    result.truncate(qMax(bufferSize - 1, 0));
    if (copied) *copied = static_cast<int>(result.size());
    return result;
}

ProfileSection::ProfileSection(const QString& section, const QString& file) {
    // The keys as read: a later write to the file leaves them as they were.
    if (const FileReading* reading = ReadingOf(file)) {
        keys_ = SectionKeys(*reading, section);
        version_ = reading->version;
    }
}

std::optional<QString> ProfileSection::Value(const QString& key) const {
    if (!keys_) return std::nullopt;
    const ProfileKeys::Key* found = keys_->Find(LookupName(key));
    if (!found) return std::nullopt;
    return found->value;
}

QStringList ProfileSection::NumberedValues(const QString& prefix, qsizetype from,
                                           const std::function<bool(const QString&)>& more) const {
    QStringList values;
    if (!keys_) return values;
    // The key's lookup name: the number ends it, so only the prefix's leading blanks are trimmed.
    qsizetype start = 0;
    while (start < prefix.size() && IsBlank(prefix[start]))
        ++start;
    QString name = prefix.mid(start).toCaseFolded();
    const qsizetype stem = name.size();
    const QList<ProfileKeys::Key>& keys = keys_->keys;
    // Where the next number's key stands when the keys are in their order.
    qsizetype expected = -1;
    for (qsizetype number = from;; ++number) {
        name.truncate(stem);
        name += QString::number(number);
        qsizetype place = expected;
        if (place < 0 || place >= keys.size() || keys[place].name != name) {
            const auto found = keys_->places.constFind(name);
            if (found == keys_->places.constEnd()) break;
            place = *found;
        }
        const QString& value = keys[place].value;
        if (!more(value)) break;
        values.append(value);
        expected = place + 1;
    }
    return values;
}

bool ProfileSection::OnlyAddedSince(const ProfileVersion& earlier) const {
    return version_.reading != 0 && earlier.reading == version_.reading &&
           earlier.additions <= version_.additions;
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
        return refuse(FailureInWords(error));
    }
    const QFileInfo info(hostPath);
    // The folder is never created.
    if (!info.absoluteDir().exists()) return refuse(QStringLiteral("its folder does not exist"));
    QStringList lines;
    if (info.exists()) {
        if (!info.isFile()) return refuse(QStringLiteral("a folder has its name"));
        if (IsReadOnlyEntry(info)) return refuse(QStringLiteral("the file is read-only"));
        // A new key of a section (a list growing by one) goes in as its line of bytes,
        // without the file's lines taken apart and put together again.
        if (changes.size() == 1) {
            QString failure;
            const auto added =
                Cache().AddKey(hostPath, changes.front(), [&](const QByteArray& bytes) {
                    return WriteWhole(hostPath, bytes, failure);
                });
            if (added) return *added || refuse(failure);
        }
        const auto existing = ReadBytes(hostPath);
        if (!existing) return refuse(QStringLiteral("the file could not be read"));
        lines = LinesOf(Decode(*existing));
    }

    bool changed = false;
    for (const ProfileChange& change : changes)
        changed = Apply(lines, change.section, change.key, change.value) || changed;
    // Nothing to change (a delete that found nothing, a value already there): the file stays
    // untouched.
    if (!changed) return true;

    const QByteArray bytes = Encode(lines);
    QString failure;
    if (!WriteWhole(hostPath, bytes, failure)) return refuse(failure);
    Cache().Wrote(hostPath, bytes);
    return true;
}

bool WritePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file) {
    return WritePrivateProfileStrings(file, {ProfileChange{section, key, value}});
}

} // namespace vb
