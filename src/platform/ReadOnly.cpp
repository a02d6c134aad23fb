/*
 * Judges whether an entry is read-only, from its permission bits alone or from those and the
 * user's own access together.
 */
#include "ReadOnly.h"

#include <QFileInfo>

namespace vb {

bool MarkedReadOnly(const QFileInfo& entry) {
    constexpr QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(entry.permissions() & anyWrite);
}

bool IsReadOnlyEntry(const QFileInfo& entry) {
    return MarkedReadOnly(entry) || !entry.isWritable();
}

} // namespace vb
