#pragma once
// File operations on Windows-form paths, raising the platform's errors:
// 53 file not found, 76 path not found, 68 device unavailable, 61 disk full,
// 57 device I/O error, 70 permission denied, 75 path/file access error.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vb {

enum FileAttribute : int {
    vbNormal = 0,
    vbReadOnly = 1,
    vbHidden = 2,
    vbSystem = 4,
    vbVolume = 8,
    vbDirectory = 16,
    vbArchive = 32,
};

// The name (without folder) of the first entry matching the path, whose last
// component may hold the wildcards * and ?; "" when nothing matches. Plain
// files always match; folders only with vbDirectory; hidden files only with vbHidden.
QString Dir(const QString& pathPattern, int attributes = vbNormal);

// The size of a file in bytes; 53 when it does not exist.
qint64 FileLen(const QString& path);

// Copies a file, replacing the destination when it exists.
void FileCopy(const QString& source, const QString& destination);

// Puts a finished file in the place of the destination in one step, as a
// rename does: whatever ends the program, the destination is afterwards
// either the old file whole or the replacement whole. The replacement must
// be closed (a database no connection holds and whose log was folded in,
// 70 otherwise) and stands in the same folder. The destination keeps its
// permissions; it is not replaced when it is a database the program or
// another running program holds open (70), nor when it is a folder (75).
void ReplaceFile(const QString& destination, const QString& replacement);
// Raises what ReplaceFile would raise for the destination itself, before
// a replacement is built; nothing for a destination that is not there.
void CheckReplaceable(const QString& destination);

// Creates one folder; its parent must exist (76 otherwise), and a folder or
// file of that name must not (75).
void MkDir(const QString& path);

// Deletes a file (53 when it does not exist).
void Kill(const QString& path);

// The whole of a file, read to its end in large blocks (a file that grows or
// shrinks meanwhile is read to the end it has then). A folder is no file
// to read (75), and a database the program holds open is not read (70).
QByteArray ReadFileBytes(const QString& path);

// The file's last-write time, in local time.
QDateTime FileDateTime(const QString& path);

// Raises the platform's error for a failed operation on a path, from errno.
[[noreturn]] void RaiseFileError(int errnoValue, const QString& path);
// The number RaiseFileError raises.
long FileErrorNumber(int errnoValue, const QString& path);

} // namespace vb
