#include "modINI.h"

#include "modCommon.h"

#include "platform/Profile.h"
#include "platform/VbError.h"
#include "platform/VbFile.h"

#include <limits>

namespace {

constexpr int BufferStep = 256;
// The longest value INIRead returns whole: its largest buffer (32,512) holds
// 32,511 characters, and a value that fills it may have been cut.
constexpr int LongestValue = 32510;

QString ListKey(const QString& prefix, int number) {
    return Trim(prefix) + QString::number(number);
}

} // namespace

QString INIRead(const QString& file, const QString& section, const QString& key,
                const QString& defaultValue) {
    // The buffer size is a 16-bit count: growing past 32,512 overflows.
    int size = BufferStep;
    for (;;) {
        int copied = 0;
        const QString value =
            vb::GetPrivateProfileString(section, key, defaultValue, size, file, &copied);
        // A value that filled the buffer may have been cut: read it again with a larger one.
        if (copied != size - 1) return value.left(copied);
        if (size + BufferStep > std::numeric_limits<int16_t>::max()) vb::Raise(vb::ErrNo::Overflow);
        size += BufferStep;
    }
}

INISection::INISection(const QString& file, const QString& section) : keys_(section, file) {}

QString INISection::Read(const QString& key) const {
    const QString value = keys_.Value(key).value_or(QString());
    if (value.size() > LongestValue) vb::Raise(vb::ErrNo::Overflow);
    return value;
}

bool INIWrite(const QString& file, const QString& section, const QString& key,
              const QString& value) {
    return vb::WritePrivateProfileString(section, key, value, file);
}

void INIDeleteSection(const QString& file, const QString& section) {
    vb::WritePrivateProfileString(section, std::nullopt, std::nullopt, file);
}

bool INIListHasValue(const QString& file, const QString& section, const QString& prefix,
                     const QString& value) {
    if (vb::Dir(file).isEmpty()) return false;
    const INISection list(file, section);
    const QString sought = Trim(value);
    for (int number = 1;; ++number) {
        const QString entry = Trim(list.Read(ListKey(prefix, number)));
        if (entry.isEmpty()) return false; // the end of the list
        if (entry == sought) return true;
    }
}

int16_t INIListNextFree(const QString& file, const QString& section, const QString& prefix,
                        int16_t first) {
    if (vb::Dir(file).isEmpty()) return 0;
    const INISection list(file, section);
    for (int number = first;; ++number) {
        if (number > std::numeric_limits<int16_t>::max()) vb::Raise(vb::ErrNo::Overflow);
        if (Trim(list.Read(ListKey(prefix, number))).isEmpty()) return static_cast<int16_t>(number);
    }
}
