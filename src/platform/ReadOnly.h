#pragma once
// The read-only attribute of a file or folder on the host.
//
// A file or folder whose mode holds no write bit at all is marked read-only,
// and stays so for the administrator too, as the read-only attribute does on
// Windows (root could otherwise write anything).

class QFileInfo;

namespace vb {

// The mode holds no write bit (owner, group or other).
bool MarkedReadOnly(const QFileInfo& entry);

// Marked read-only, or this user may not write it.
bool IsReadOnlyEntry(const QFileInfo& entry);

} // namespace vb
