#pragma once
// The Windows profile functions over INI files.
//
// A file is "[section]" lines and "key=value" lines. Sections and keys are
// compared without regard to case and with their blanks trimmed; a value is
// trimmed and loses one pair of surrounding matching quotes (" or '). The
// first section and the first key of a name count. Lines starting with ";"
// and lines that are neither are ignored on read and kept on write. A file
// named without a folder ("qel.ini") lives in the Windows folder. The file's
// bytes are windows-1252; a file that holds a character windows-1252 has no
// byte for is UTF-8 and begins with a byte-order mark, which is how a read
// tells the two apart.

#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vb {

struct ProfileKeys;

// Which reading of a file a section was taken from: the file read whole,
// and how many keys this process has added to it since as lines of their own.
struct ProfileVersion {
    quint64 reading = 0; // 0: no file
    quint64 additions = 0;

    bool operator==(const ProfileVersion&) const = default;
};

// The value of a key, cut to bufferSize - 1 characters. The default (without
// its trailing blanks) is given only when the file, the section or the key is
// missing: a key present with an empty value reads "". *copied, when given,
// receives the number of characters returned, so a cut value shows as
// bufferSize - 1.
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferSize, const QString& file,
                                int* copied = nullptr);

// One section of a file, read with one look at the file, for reading many
// of its keys (a numbered list of thousands) without a look for each.
class ProfileSection {
public:
    ProfileSection(const QString& section, const QString& file);
    // The value of a key as GetPrivateProfileString reads it with a buffer
    // large enough; nothing when the file, the section or the key is missing.
    std::optional<QString> Value(const QString& key) const;
    // The values of the keys prefix<from>, prefix<from + 1>, ... (the number
    // in digits), in order, up to the first key that is missing or whose
    // value `more` refuses. Read in one walk over a section whose keys stand
    // in their order, not looked up one by one.
    QStringList NumberedValues(const QString& prefix, qsizetype from,
                               const std::function<bool(const QString&)>& more) const;

    ProfileVersion Version() const { return version_; }
    // Whether the file is the one read at `earlier` but for keys this
    // process added since: every key read then reads the same now, and
    // only keys missing then can have come.
    bool OnlyAddedSince(const ProfileVersion& earlier) const;

private:
    std::shared_ptr<const ProfileKeys> keys_; // none when the file or the section is missing
    ProfileVersion version_;
};

// Whether a text can stand in a file as a section, key or value: a line break
// (CR or LF) would end its line, and the rest would be read as lines of its own.
bool FitsProfileLine(const QString& text);

// Writes "key=value" in the section: in place of the key's line when it is
// there, else after the section's last key, else in a new section at the end
// of the file. No key deletes the whole section; no value deletes the key.
// Creates the file and the section but never the folder: false when the file
// cannot be written (read-only among the reasons, see ReadOnly.h), and the
// file is left as it was. A section, key or value
// that does not fit on a line (FitsProfileLine) is refused: nothing is
// written and the answer is false.
bool WritePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file);

// One write of WritePrivateProfileString: no key deletes the section, no value the key.
struct ProfileChange {
    QString section;
    std::optional<QString> key;
    std::optional<QString> value;
};
// Makes the changes in their order and writes the file once: all of them are
// in the file, or (false) none is, as when one of them does not fit on a line.
// *why, when given, receives the reason of a failure in plain words ("the
// file is read-only", "No space left on device").
bool WritePrivateProfileStrings(const QString& file, const QList<ProfileChange>& changes,
                                QString* why = nullptr);

} // namespace vb
