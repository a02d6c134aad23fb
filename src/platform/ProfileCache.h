#pragma once
// What the profile functions keep of the files they read (Profile.h).
//
// Reading a list of keys one after the other (a settings list of thousands of
// entries) must not read and parse the whole file for each key: a file is
// parsed once and parsed again only when it changed. A file's times are
// coarse, so a file changed in place within the same tick keeps its stamp:
// one written by someone else lately is compared byte for byte, and only a
// settled one, or one this process wrote itself, is trusted by its stamp.
//
// A key added to a section of a file that the rewrite would give back byte
// for byte goes into the kept bytes as its line, and the kept reading takes
// it rather than parsing the file again: a list of a million keys grows a key
// at a time for the cost of writing the file once.

#include "Profile.h"

#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <sys/types.h>
#include <time.h>

namespace vb {

// The keys of one section, the first of each name, in file order.
struct ProfileKeys {
    struct Key {
        QString name;  // profile::LookupName of the key's name
        QString value; // trimmed and unquoted
    };
    QList<Key> keys;
    QHash<QString, qsizetype> places; // a key's place in `keys` by its name

    const Key* Find(const QString& lookupName) const;
};

namespace profile {

// A file's identity and state: when any of it differs, the file was changed
// (a write through here replaces the file, so its inode changes too).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const;
};

// A file as read: its bytes and, by their lookup names, its sections (the
// first of each name).
struct FileReading {
    FileStamp stamp;
    QByteArray bytes;
    QHash<QString, std::shared_ptr<ProfileKeys>> sections;
    bool trusted = false;
    ProfileVersion version;
    // For bytes WrittenAsEncoded, where a new key's line goes into each
    // section: after its last key line, or after its header line.
    bool addable = false;
    QHash<QString, qsizetype> addAt;
};

class ReadCache {
public:
    // The file as it is now; nothing when it is no file or cannot be read.
    const FileReading* Find(const QString& hostPath);
    // The file as this process has just written it.
    void Wrote(const QString& hostPath, const QByteArray& bytes);

    // Adds the change's key to the file as a line of bytes, exactly where a
    // rewrite of all its lines would put it, and has `write` write the whole
    // file: nothing (and nothing is written) unless the file as it is now is
    // WrittenAsEncoded, holds the section and not the key, and the line is a
    // line of that key in windows-1252; else whether `write` wrote it. The
    // kept reading takes the key; a failed write leaves it as it was.
    std::optional<bool> AddKey(const QString& hostPath, const ProfileChange& change,
                               const std::function<bool(const QByteArray&)>& write);

private:
    FileReading* Current(const QString& hostPath);
    FileReading& Keep(const QString& hostPath, const FileStamp& stamp, const QByteArray& bytes,
                      bool trusted);

    QHash<QString, FileReading> files_;
};

ReadCache& Cache();

} // namespace profile
} // namespace vb
