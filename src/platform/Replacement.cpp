/*
 * Keeps the destination untouched while a copy is built beside it: the constructor makes the copy,
 * PutInPlace swaps it in, and destruction without a swap deletes it.
 */
#include "Replacement.h"

#include "FileBeside.h"
#include "VbError.h"
#include "VbFile.h"
#include "WinPath.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace vb {

Replacement::Replacement(const QString& destination, const QString& startFrom)
    : destination_(destination), startFrom_(startFrom) {
    const QString hostDestination = ToHost(destination);
    RemoveLeftoversBeside(hostDestination);
    CheckReplaceable(destination);
    const int fd = CreateFileBeside(hostDestination, host_);
    if (fd < 0) RaiseFileError(errno, destination);
    ::close(fd);
    path_ = ToWindows(host_);
    // A constructor that throws gets no destructor call, so the file is removed here.
    try {
        StartAgain();
    } catch (const VbError&) {
        Remove();
        throw;
    }
}

Replacement::~Replacement() {
    if (!placed_) Remove();
}

void Replacement::Remove() const {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink(QFile::encodeName(host_ + QLatin1String(suffix)).constData());
}

void Replacement::PutInPlace() {
    ReplaceFile(destination_, path_);
    // Reached only when ReplaceFile didn't raise; otherwise the destructor still removes the file.
    placed_ = true;
}

void Replacement::StartAgain() {
    FileCopy(startFrom_, path_);
}

} // namespace vb
