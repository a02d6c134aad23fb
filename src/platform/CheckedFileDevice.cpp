#include "CheckedFileDevice.h"

#include "HostWrite.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {

namespace {

// Writers hand over many small pieces: they reach the file a block at a time.
constexpr qsizetype Block = 64 * 1024;

} // namespace

CheckedFileDevice::CheckedFileDevice(int fd) : fd_(fd) {
    held_.reserve(Block);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CheckedFileDevice::~CheckedFileDevice() {
    if (fd_ >= 0) ::close(fd_);
}

qint64 CheckedFileDevice::readData(char*, qint64) {
    return -1;
}

qint64 CheckedFileDevice::writeData(const char* data, qint64 size) {
    if (failure_ != 0 || fd_ < 0) return -1;
    held_.append(data, size);
    written_ += size;
    if (held_.size() >= Block) Flush();
    return failure_ != 0 ? -1 : size;
}

void CheckedFileDevice::Flush() {
    if (failure_ == 0 && !held_.isEmpty() && !WriteAll(fd_, held_.constData(), held_.size()))
        Fail(errno);
    held_.clear();
}

void CheckedFileDevice::Fail(int errnoValue) {
    if (failure_ == 0) failure_ = errnoValue != 0 ? errnoValue : EIO;
}

int CheckedFileDevice::Finish() {
    if (fd_ < 0) return failure_;
    Flush();
    // A file system may only find out at the sync that the room is gone.
    if (failure_ == 0 && ::fsync(fd_) != 0) Fail(errno);
    struct stat written {};
    if (failure_ == 0 && ::fstat(fd_, &written) != 0) Fail(errno);
    if (failure_ == 0 && written.st_size != written_) Fail(EIO);
    if (::close(fd_) != 0) Fail(errno);
    fd_ = -1;
    close();
    return failure_;
}

} // namespace vb
