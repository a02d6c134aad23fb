/*
 * Puts a file layer of its own (a VFS) in front of SQLite's default one and counts how far the
 * files in one folder grow. The constructor fills the two method tables and registers the layer as
 * the default; Open then marks the files that count, and Write, Truncate and Delete move bytes
 * between those files and the room left. The other calls go straight to the layer underneath. All
 * state sits in one static Disk, so only one FullDisk can be in use at a time.
 */
#include "FullDisk.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <string>

namespace tarnwick::test {

namespace {

// A file opened through the layer; the file of the layer underneath follows
// it in the same allocation.
struct File {
    // Must stay the first member: SQLite hands back a sqlite3_file pointer, which is cast to File.
    sqlite3_file base;
    sqlite3_file* real;
    bool limited; // it lies in the folder with little room
    char path[1024];
};

struct Disk {
    bool active = false;
    std::string folder; // with a trailing slash
    qint64 room = 0;
    // Keyed by path, so two connections to the same file share one size and its growth is charged
    // once.
    std::map<std::string, qint64> sizes; // the limited files' sizes as written
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs layer{};
    sqlite3_io_methods methods{};
};

// The record is static and so outlives each FullDisk: files still open after the destructor need
// its method table.
Disk& TheDisk() {
    static Disk disk;
    return disk;
}

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->real;
}

// Once the FullDisk is gone this is false for every file, and writes are no longer counted.
bool Limited(sqlite3_file* file) {
    return TheDisk().active && reinterpret_cast<File*>(file)->limited;
}

// The file's entry in sizes stays after closing, so that a later Delete can still give its bytes
// back.
int Close(sqlite3_file* file) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xClose(real);
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}

// Only bytes past the known end cost room. With a size of 4096, writing 4096 bytes at offset 4096
// gives an end of 8192 and a growth of 4096, which is refused when 3000 are left. Writing over the
// first 4096 bytes again has no growth and passes even with no room.
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = Real(file);
    if (!Limited(file)) return real->pMethods->xWrite(real, buffer, amount, offset);
    Disk& disk = TheDisk();
    qint64& size = disk.sizes[reinterpret_cast<File*>(file)->path];
    const qint64 end = offset + amount;
    const qint64 growth = end > size ? end - size : 0;
    // No room for the new bytes: refused as a full disk is.
    if (growth > disk.room) return SQLITE_FULL;
    const int rc = real->pMethods->xWrite(real, buffer, amount, offset);
    // Room is charged only after the real write succeeded, so a failed one leaves the count as it
    // was.
    if (rc == SQLITE_OK && growth > 0) {
        disk.room -= growth;
        size = end;
    }
    return rc;
}

int Truncate(sqlite3_file* file, sqlite3_int64 length) {
    sqlite3_file* real = Real(file);
    const int rc = real->pMethods->xTruncate(real, length);
    if (rc == SQLITE_OK && Limited(file)) {
        Disk& disk = TheDisk();
        qint64& size = disk.sizes[reinterpret_cast<File*>(file)->path];
        // A file of 8192 bytes cut to 4096 gives 4096 bytes back.
        if (length < size) disk.room += size - length;
        size = length;
    }
    return rc;
}

int Sync(sqlite3_file* file, int flags) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xSync(real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xFileSize(real, size);
}

int Lock(sqlite3_file* file, int level) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xLock(real, level);
}

int Unlock(sqlite3_file* file, int level) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xUnlock(real, level);
}

int CheckReservedLock(sqlite3_file* file, int* out) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xCheckReservedLock(real, out);
}

int FileControl(sqlite3_file* file, int op, void* argument) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xFileControl(real, op, argument);
}

int SectorSize(sqlite3_file* file) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xSectorSize(real);
}

int DeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

// The shared memory that goes with a write-ahead log is mapped by the layer underneath and is not
// charged against the room.
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xShmMap(real, region, size, extend, out);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xShmLock(real, offset, n, flags);
}

void ShmBarrier(sqlite3_file* file) {
    sqlite3_file* real = Real(file);
    real->pMethods->xShmBarrier(real);
}

int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xFetch(real, offset, amount, out);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    sqlite3_file* real = Real(file);
    return real->pMethods->xUnfetch(real, offset, page);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    Disk& disk = TheDisk();
    File* layered = reinterpret_cast<File*>(file);
    // SQLite allocates szOsFile bytes for each file, which the constructor sets to a File plus the
    // real layer's own size; the real file therefore begins right after this File.
    layered->real = reinterpret_cast<sqlite3_file*>(layered + 1);
    layered->limited = false;
    layered->path[0] = '\0';
    const int rc = disk.real->xOpen(disk.real, name, layered->real, flags, outFlags);
    // SQLite closes a file only if its pMethods is set. When the real open left it null there is
    // nothing to close, so the layered file must say the same.
    if (!layered->real->pMethods) {
        file->pMethods = nullptr;
        return rc;
    }
    // Temporary files may come without a name and are not limited. The folder ends in a slash, so
    // "/tmp/a/" does not match "/tmp/ab/x.db", and the length check makes sure that the name and
    // its ending zero fit into path.
    if (name && disk.active && std::strlen(name) < sizeof layered->path &&
        std::strncmp(name, disk.folder.c_str(), disk.folder.size()) == 0) {
        layered->limited = true;
        std::strcpy(layered->path, name);
        // Counting starts from the size the file has now, so bytes already there cost nothing.
        sqlite3_int64 size = 0;
        layered->real->pMethods->xFileSize(layered->real, &size);
        disk.sizes[name] = size;
    }
    // The version tells SQLite how many of the methods it may call: shared memory from 2, Fetch
    // and Unfetch from 3. It must not promise more than the real file has, nor more than this
    // table fills.
    disk.methods.iVersion = std::min(layered->real->pMethods->iVersion, 3);
    file->pMethods = &disk.methods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDirectory) {
    Disk& disk = TheDisk();
    const int rc = disk.real->xDelete(disk.real, name, syncDirectory);
    // Only files that were opened as limited have an entry; deleting another file leaves the room
    // unchanged.
    if (rc == SQLITE_OK)
        if (const auto it = disk.sizes.find(name); it != disk.sizes.end()) {
            if (disk.active) disk.room += it->second;
            disk.sizes.erase(it);
        }
    return rc;
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    sqlite3_vfs* real = TheDisk().real;
    return real->xAccess(real, name, flags, out);
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    sqlite3_vfs* real = TheDisk().real;
    return real->xFullPathname(real, name, size, out);
}

void* DlOpen(sqlite3_vfs*, const char* name) {
    sqlite3_vfs* real = TheDisk().real;
    return real->xDlOpen(real, name);
}

void DlError(sqlite3_vfs*, int size, char* out) {
    sqlite3_vfs* real = TheDisk().real;
    real->xDlError(real, size, out);
}

void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    sqlite3_vfs* real = TheDisk().real;
    return real->xDlSym(real, handle, symbol);
}

void DlClose(sqlite3_vfs*, void* handle) {
    sqlite3_vfs* real = TheDisk().real;
    real->xDlClose(real, handle);
}

int Randomness(sqlite3_vfs*, int size, char* out) {
    sqlite3_vfs* real = TheDisk().real;
    return real->xRandomness(real, size, out);
}

int Sleep(sqlite3_vfs*, int microseconds) {
    sqlite3_vfs* real = TheDisk().real;
    return real->xSleep(real, microseconds);
}

int CurrentTime(sqlite3_vfs*, double* out) {
    sqlite3_vfs* real = TheDisk().real;
    return real->xCurrentTime(real, out);
}

int GetLastError(sqlite3_vfs*, int size, char* out) {
    sqlite3_vfs* real = TheDisk().real;
    return real->xGetLastError(real, size, out);
}

int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    sqlite3_vfs* real = TheDisk().real;
    return real->xCurrentTimeInt64(real, out);
}

} // namespace

FullDisk::FullDisk(const QString& hostFolder, qint64 roomBytes) {
    Disk& disk = TheDisk();
    // Has to be looked up before the layer is registered as the default, or the layer would find
    // itself and call itself without end.
    disk.real = sqlite3_vfs_find(nullptr);
    disk.folder = QFile::encodeName(QFileInfo(hostFolder).absoluteFilePath()).toStdString() + '/';
    disk.room = roomBytes;
    disk.sizes.clear();

    disk.methods = {};
    disk.methods.xClose = Close;
    disk.methods.xRead = Read;
    disk.methods.xWrite = Write;
    disk.methods.xTruncate = Truncate;
    disk.methods.xSync = Sync;
    disk.methods.xFileSize = FileSize;
    disk.methods.xLock = Lock;
    disk.methods.xUnlock = Unlock;
    disk.methods.xCheckReservedLock = CheckReservedLock;
    disk.methods.xFileControl = FileControl;
    disk.methods.xSectorSize = SectorSize;
    disk.methods.xDeviceCharacteristics = DeviceCharacteristics;
    disk.methods.xShmMap = ShmMap;
    disk.methods.xShmLock = ShmLock;
    disk.methods.xShmBarrier = ShmBarrier;
    disk.methods.xShmUnmap = ShmUnmap;
    disk.methods.xFetch = Fetch;
    disk.methods.xUnfetch = Unfetch;

    disk.layer = {};
    // Version 2 is the first with xCurrentTimeInt64; the system call methods of version 3 are not
    // offered.
    disk.layer.iVersion = 2;
    // Leaves space for both the File and the real layer's file, as Open lays them out.
    disk.layer.szOsFile = static_cast<int>(sizeof(File)) + disk.real->szOsFile;
    disk.layer.mxPathname = disk.real->mxPathname;
    disk.layer.zName = "tarnwick-full-disk";
    disk.layer.xOpen = Open;
    disk.layer.xDelete = Delete;
    disk.layer.xAccess = Access;
    disk.layer.xFullPathname = FullPathname;
    disk.layer.xDlOpen = DlOpen;
    disk.layer.xDlError = DlError;
    disk.layer.xDlSym = DlSym;
    disk.layer.xDlClose = DlClose;
    disk.layer.xRandomness = Randomness;
    disk.layer.xSleep = Sleep;
    disk.layer.xCurrentTime = CurrentTime;
    disk.layer.xGetLastError = GetLastError;
    disk.layer.xCurrentTimeInt64 = CurrentTimeInt64;
    disk.active = true;
    // The 1 makes this the default, so connections that name no layer open their files through it.
    sqlite3_vfs_register(&disk.layer, 1);
}

FullDisk::~FullDisk() {
    Disk& disk = TheDisk();
    // Files still open through the layer are passed through from now on.
    disk.active = false;
    sqlite3_vfs_unregister(&disk.layer);
    // Registering the real layer again with 1 makes it the default once more.
    sqlite3_vfs_register(disk.real, 1);
}

qint64 FullDisk::Room() const {
    return TheDisk().room;
}

} // namespace tarnwick::test
