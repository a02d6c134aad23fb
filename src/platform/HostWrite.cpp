/*
 * Repeats the system's write call until no bytes remain or an error stops it.
 */
#include "HostWrite.h"

#include <cerrno>
#include <unistd.h>

namespace vb {

bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After 4 of 10 bytes, 6 remain.
        data += written;
        size -= written;
    }
    return true;
}

} // namespace vb
