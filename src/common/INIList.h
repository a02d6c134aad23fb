#pragma once
// A numbered list of a settings section: the keys prefix1, prefix2, ... (the
// number in digits) up to the first that reads empty, as modINI.h reads them.
//
// The editor looks its list of remembered cities up at each keystroke, and a
// user of many years has a million of them. A list is read whole once and
// kept; while the file changes only by keys this process adds, the kept list
// takes on the keys that continue it instead of being read again.

#include <QString>
#include <QStringList>

struct INIListValues {
    QStringList values; // trimmed
    // The list reached a value too long for INIRead, which raises 6
    // (overflow) reading it: `values` are the ones before it.
    bool cutByLongValue = false;
};

// The list as the file holds it now; none when the file or the section is
// missing. The keys are prefix + number, looked up as INIRead looks a key up.
INIListValues INIListRead(const QString& file, const QString& section, const QString& prefix);
