#pragma once
// Writing bytes to an open host file descriptor, for the layer's file code.

#include <QtGlobal>

namespace vb {

// Writes all of the bytes, through interrupted and partial writes; false
// with errno set when the write fails.
bool WriteAll(int fd, const char* data, qint64 size);

} // namespace vb
