/*
 * Keeps the parsed content of up to 16 files by host path and gives it out again while the file on
 * disk still matches. Current decides that, first by stamp and then by bytes; failing both, Keep
 * replaces the reading and Index parses it. AddKey instead changes bytes, sections and places
 * together, so that they still describe one text. Readings live inside files_, so a pointer to one
 * holds only until the cache next changes.
 */
#include "ProfileCache.h"

#include "Cp1252.h"
#include "HugePages.h"
#include "ProfileText.h"

#include <QFile>
#include <sys/stat.h>

namespace vb {

const ProfileKeys::Key* ProfileKeys::Find(const QString& lookupName) const {
    const auto place = places.constFind(lookupName);
    return place == places.constEnd() ? nullptr : &keys[*place];
}

namespace profile {

namespace {

constexpr int MaxFiles = 16;

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::optional<FileStamp> StampOf(const QString& hostPath) {
    struct stat info {};
    if (::stat(QFile::encodeName(hostPath).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// Both times must lie more than two whole seconds back: a file changed at second 100 is settled at
// 103 but not at 102, and one dated in the future is not settled.
bool Settled(const FileStamp& stamp) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - stamp.modified.tv_sec > 2 && now.tv_sec - stamp.changed.tv_sec > 2;
}

// Every reading of a file, in this process, has a number of its own.
quint64 NewReading() {
    static quint64 last = 0;
    return ++last;
}

// The sections of the bytes and, when a line can be added to them as bytes,
// where each section takes one: in windows-1252 a character is a byte.
void Index(FileReading& file) {
    file.sections.clear();
    file.addAt.clear();
    file.addable = WrittenAsEncoded(file.bytes);
    ProfileKeys* current = nullptr;
    qsizetype* currentAddAt = nullptr;
    ForEachLine(Decode(file.bytes), [&](QStringView line, qsizetype next) {
        const Entry entry = Parse(line);
        if (entry.kind == Entry::Section) {
            const QString name = LookupName(entry.name);
            // A later section of a name already seen is not read.
            current = nullptr;
            if (file.sections.contains(name)) return;
            auto keys = std::make_shared<ProfileKeys>();
            current = keys.get();
            file.sections.insert(name, std::move(keys));
            // Inserting can move the hash's values, so the pointer is taken afresh each time. The
            // place starts behind the header: 5 when the text begins with [A] and CR LF; an x=1
            // line after it moves the place to 10.
            currentAddAt = &file.addAt.insert(name, next).value();
        } else if (entry.kind == Entry::Key && current) {
            *currentAddAt = next;
            QString name = LookupName(entry.name);
            if (current->places.contains(name)) return;
            current->places.insert(name, current->keys.size());
            current->keys.append({std::move(name), entry.value.toString()});
        }
    });
}

} // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified == other.modified && changed == other.changed;
}

const FileReading* ReadCache::Find(const QString& hostPath) {
    return Current(hostPath);
}

FileReading* ReadCache::Current(const QString& hostPath) {
    // The stamp is taken before the bytes: a change between the two leaves an older stamp here,
    // which the next call finds different.
    const auto stamp = StampOf(hostPath);
    if (!stamp) return nullptr;
    auto cached = files_.find(hostPath);
    if (cached != files_.end() && cached->stamp == *stamp && cached->trusted) return &*cached;
    const auto bytes = ReadBytes(hostPath);
    if (!bytes) return nullptr;
    if (cached != files_.end() && cached->stamp == *stamp && cached->bytes == *bytes) {
        // Same stamp and same bytes: the reading keeps its version, and becomes trusted once the
        // file has settled.
        cached->trusted = Settled(*stamp);
        return &*cached;
    }
    return &Keep(hostPath, *stamp, *bytes, Settled(*stamp));
}

void ReadCache::Wrote(const QString& hostPath, const QByteArray& bytes) {
    if (const auto stamp = StampOf(hostPath))
        Keep(hostPath, *stamp, bytes, true);
    else
        files_.remove(hostPath);
}

// While write runs, file, section and bytes point into files_, so it must not call back into this
// cache.
std::optional<bool> ReadCache::AddKey(const QString& hostPath, const ProfileChange& change,
                                      const std::function<bool(const QByteArray&)>& write) {
    if (!change.key || !change.value) return std::nullopt;
    FileReading* file = Current(hostPath);
    if (!file || !file->addable) return std::nullopt;
    const QString sectionName = LookupName(change.section);
    const auto section = file->sections.find(sectionName);
    if (section == file->sections.end()) return std::nullopt;
    // The line must read back as this key and nothing else, and stay windows-1252.
    const QString line = *change.key + QLatin1Char('=') + *change.value;
    // A key of ;a would read back as no key, and a key of a=b as key a, so both are turned away.
    const Entry entry = Parse(line);
    if (entry.kind != Entry::Key || entry.name != TrimBlanks(QStringView(*change.key)) ||
        !FitsAnsi(line))
        return std::nullopt;
    ProfileKeys::Key key{LookupName(entry.name), entry.value.toString()};
    if ((*section)->Find(key.name)) return std::nullopt;

    // Into the kept bytes, which move only behind the line (the list's
    // section is mostly the last) and grow on huge pages now and then.
    const QByteArray added = ToAnsi(line) + "\r\n";
    const qsizetype at = file->addAt.value(sectionName);
    QByteArray& bytes = file->bytes;
    // A quarter is kept spare: 4000 bytes and a line of 20 reserve 5020, which leaves room for 50
    // more such lines before the next copy.
    if (bytes.capacity() - bytes.size() < added.size()) {
        QByteArray grown;
        grown.reserve(bytes.size() + added.size() + bytes.size() / 4);
        AdviseHugePages(grown.data(), grown.capacity());
        grown.append(bytes);
        bytes.swap(grown);
    }
    bytes.insert(at, added);
    // Sections and places are still untouched here, so after a failed write only the line has to
    // be cut out again.
    if (!write(bytes)) {
        bytes.remove(at, added.size());
        return false;
    }
    const auto stamp = StampOf(hostPath);
    if (!stamp) {
        files_.remove(hostPath);
        return true;
    }
    file->stamp = *stamp;
    file->trusted = true;
    ++file->version.additions;
    // A section a reader still holds is left as it was read.
    std::shared_ptr<ProfileKeys>& keys = *section;
    if (keys.use_count() > 1) keys = std::make_shared<ProfileKeys>(*keys);
    keys->places.insert(key.name, keys->keys.size());
    keys->keys.append(std::move(key));
    // With 12 bytes put in at 120, a place at 120 goes to 132 and one at 300 to 312. This
    // section's own place moves too, so its next key goes behind this one.
    for (qsizetype& place : file->addAt)
        if (place >= at) place += added.size();
    return true;
}

FileReading& ReadCache::Keep(const QString& hostPath, const FileStamp& stamp,
                             const QByteArray& bytes, bool trusted) {
    // A 17th path empties the cache before it goes in; a path already kept is replaced.
    if (files_.size() >= MaxFiles && !files_.contains(hostPath)) files_.clear();
    FileReading& file = files_[hostPath];
    file.stamp = stamp;
    file.bytes = bytes;
    file.trusted = trusted;
    file.version = {NewReading(), 0};
    Index(file);
    return file;
}

ReadCache& Cache() {
    static ReadCache cache;
    return cache;
}

} // namespace profile
} // namespace vb
