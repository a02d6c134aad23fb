#include "modINI.h"

#include "INIList.h"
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

QString ListKey(const QString& prefix, qsizetype number) {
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

INISection::Numbered INISection::List(const QString& prefix, qsizetype from) const {
    Numbered list;
    list.values = keys_.NumberedValues(prefix, from, [&list](const QString& value) {
        if (value.size() > LongestValue) {
            list.tooLong = true;
            return false;
        }
        return !Trim(value).isEmpty();
    });
    for (QString& value : list.values)
        value = Trim(value);
    return list;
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
    const INIListValues list = INIListRead(file, section, Trim(prefix));
    if (list.values.contains(Trim(value))) return true;
    // The search reads on to the end of the list, and so reads the value too long for it.
    if (list.cutByLongValue) vb::Raise(vb::ErrNo::Overflow);
    return false;
}

qsizetype INIListNextFree(const QString& file, const QString& section, const QString& prefix,
                          qsizetype first) {
    if (vb::Dir(file).isEmpty()) return 0;
    const INIListValues list = INIListRead(file, section, Trim(prefix));
    // From within the list, the number after its end.
    const qsizetype end = list.values.size() + 1;
    if (first >= 1 && first <= end) {
        if (list.cutByLongValue) vb::Raise(vb::ErrNo::Overflow);
        return end;
    }
    const INISection keys(file, section);
    for (qsizetype number = first;; ++number)
        if (Trim(keys.Read(ListKey(prefix, number))).isEmpty()) return number;
}
