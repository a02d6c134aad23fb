#pragma once
// The program's INI helpers over the profile functions. None of them traps
// an error: what is raised reaches the caller.

#include "platform/Profile.h"

#include <QString>
#include <QStringList>

// The value of a key, or the default when the file, the section or the key is
// missing. Reads with a buffer grown 256 characters at a time; a value too long
// for the largest buffer (32,512 characters) raises 6 (overflow).
QString INIRead(const QString& file, const QString& section, const QString& key,
                const QString& defaultValue);

// One section read with one look at the file, for reading many of its keys:
// a numbered list of thousands is read once, not once for each key.
class INISection {
public:
    INISection(const QString& file, const QString& section);
    // The value of a key as INIRead reads it with an empty default.
    QString Read(const QString& key) const;

    // The values of the keys prefix<from>, prefix<from + 1>, ... (the number
    // in digits) as Read reads them, trimmed, up to the first that is empty.
    struct Numbered {
        QStringList values;
        // The list stopped at a value too long for Read, which raises 6
        // (overflow) reading it.
        bool tooLong = false;
    };
    Numbered List(const QString& prefix, qsizetype from) const;

    vb::ProfileVersion Version() const { return keys_.Version(); }
    bool OnlyAddedSince(const vb::ProfileVersion& earlier) const {
        return keys_.OnlyAddedSince(earlier);
    }

private:
    vb::ProfileSection keys_;
};

// Writes a key. False when nothing was written: the write failed (a missing
// folder, which callers pass over as the settings' defaults expect), or the
// section, key or value holds a line break, which the file cannot hold
// (vb::FitsProfileLine tells the two apart, so that a caller can say so to the
// user).
bool INIWrite(const QString& file, const QString& section, const QString& key,
              const QString& value);

void INIDeleteSection(const QString& file, const QString& section);

// A numbered list is the keys prefix1, prefix2, ... up to the first that reads
// empty. Whether one of them holds the value (both trimmed, case counts);
// false when the file does not exist, which is not created.
bool INIListHasValue(const QString& file, const QString& section, const QString& prefix,
                     const QString& value);

// The first number from `first` upward whose key reads empty; 0 when the file
// does not exist, which is not created. A list has no limit to its length.
qsizetype INIListNextFree(const QString& file, const QString& section, const QString& prefix,
                          qsizetype first);
