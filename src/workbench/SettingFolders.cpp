/*
 * Checks folder paths typed into a settings box and finds where a chooser can open for them. Both
 * entry points trim the text, test its drive and only then look at the disk, climbing from the
 * folder through its parents. One turns the first obstacle into a sentence for the user, the other
 * falls back to a folder nearby or a drive's root. Nothing is created here, so an answer holds
 * only for the moment it is given.
 */
#include "SettingFolders.h"

#include "common/modCommon.h"
#include "common/modShell.h"
#include "platform/Drives.h"
#include "platform/FailureWords.h"
#include "platform/Profile.h"
#include "platform/ReadOnly.h"
#include "platform/VbError.h"
#include "platform/WinPath.h"

#include <QFileInfo>

namespace {

bool IsSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// "C:" followed by nothing or a separator: a path from a drive's root.
bool HasDrive(const QString& path) {
    return path.size() >= 2 && path[0].isLetter() && path[1] == QLatin1Char(':');
}
// Needs a path that passed HasDrive: two characters end at the colon, and from three on path[2]
// can be read.
bool FromRoot(const QString& path) {
    return path.size() == 2 || IsSeparator(path[2]);
}

// The path without trailing separators; a drive's root keeps its own ("C:\").
QString WithoutTrailingSeparators(QString path) {
    // Stopping at three characters keeps the root's separator. A bare "C:" gains one below,
    // because Windows reads it as the drive's current directory, not its root.
    while (path.size() > 3 && IsSeparator(path.back()))
        path.chop(1);
    if (path.size() == 2) path += QLatin1Char('\\');
    return path;
}

// "C:\KVT\DATA" -> "C:\KVT" -> "C:\" -> "".
QString Parent(const QString& folder) {
    // A root has no parent; the empty answer is what ends the climbing loops.
    if (folder.size() <= 3) return {};
    qsizetype cut = folder.size() - 1;
    while (cut > 2 && !IsSeparator(folder[cut]))
        --cut;
    // A cut at index 2 means the folder lies directly under the root, whose separator is put back:
    // "C:\KVT" gives "C:\", not "C:".
    return cut <= 2 ? folder.left(2) + QLatin1Char('\\') : folder.left(cut);
}

struct Entry {
    bool exists = false;
    bool folder = false;
    bool readOnly = false;
};

Entry Look(const QString& path) {
    const QFileInfo info(vb::ToHost(path));
    return {info.exists(), info.isDir(), info.exists() && vb::IsReadOnlyEntry(info)};
}

QString Quoted(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

QString FolderProblem(const QString& box, const QString& typed, bool created,
                      const QString& madeBefore) {
    const QString path = Trim(typed);
    const QString named = QStringLiteral("The ") + box + QLatin1Char(' ') + Quoted(path);
    if (path.isEmpty()) return QStringLiteral("The ") + box + QStringLiteral(" box is empty.");
    if (!vb::FitsProfileLine(path))
        return QStringLiteral("The ") + box +
               QStringLiteral(" holds a line break, which the settings file cannot hold.");
    // The order matters: letter and colon must be established before FromRoot reads further, and
    // the drive must be readable before the disk is asked about folders.
    if (!HasDrive(path))
        return named + QStringLiteral(" names no drive: a folder is written from its drive, "
                                      "as in C:\\KVT.");
    const QString drive = path.left(2).toUpper();
    if (!FromRoot(path))
        return named + QStringLiteral(" does not start at the root of its drive: write it as ") +
               drive + QLatin1Char('\\') + path.mid(2) + QLatin1Char('.');
    if (vb::DriveOf(drive).isEmpty())
        return named + QStringLiteral(" is on drive ") + drive +
               QStringLiteral(", which this computer does not have.");
    if (!vb::DriveAvailable(drive))
        return named + QStringLiteral(" is on drive ") + drive +
               QStringLiteral(", which cannot be read now.");

    try {
        const QString folder = WithoutTrailingSeparators(path);
        const QString made =
            HasDrive(Trim(madeBefore)) ? WithoutTrailingSeparators(Trim(madeBefore)) : QString();
        // The folder made before this one counts as there, ready for new folders.
        const auto look = [&made](const QString& candidate) {
            if (!made.isEmpty() && candidate.compare(made, Qt::CaseInsensitive) == 0)
                return Entry{true, true, false};
            return Look(candidate);
        };
        // The folder itself is looked up on the disk alone; madeBefore counts only among the
        // folders above it.
        const Entry entry = Look(folder);
        if (entry.exists)
            return entry.folder ? QString() : named + QStringLiteral(" is a file, not a folder.");
        // The nearest part of the path that exists must be a folder.
        QString above = Parent(folder);
        Entry existing;
        while (!above.isEmpty() && !(existing = look(above)).exists)
            above = Parent(above);
        if (!above.isEmpty() && !existing.folder)
            return named + QStringLiteral(" cannot be a folder: ") + Quoted(above) +
                   QStringLiteral(" is a file.");
        if (!created) return {};
        const QString parent = Parent(folder);
        // Just one level may be missing. With only C:\KVT there, C:\KVT\USER\DATA climbs to C:\KVT
        // while its parent is C:\KVT\USER, so it is refused; C:\KVT\USER as madeBefore makes the
        // two equal.
        if (above != parent)
            return named + QStringLiteral(" cannot be created: the folder ") + Quoted(parent) +
                   QStringLiteral(" it would be made in does not exist.");
        if (existing.readOnly)
            return named + QStringLiteral(" cannot be created: the folder ") + Quoted(parent) +
                   QStringLiteral(" does not allow new folders in it.");
        return {};
    } catch (const vb::VbError& error) {
        return named + QStringLiteral(" cannot be used: ") + vb::FailureInWords(error) +
               QLatin1Char('.');
    }
}

QString ChooserStart(const QString& typed) {
    const QString windowsRoot = GetWinDrive() + QLatin1Char('\\');
    const QString path = Trim(typed);
    if (!HasDrive(path)) return windowsRoot;
    const QString drive = path.left(2).toUpper();
    if (vb::DriveOf(drive).isEmpty() || !vb::DriveAvailable(drive)) return windowsRoot;
    // "D:KVT" depends on the drive's current directory, so the chooser opens at "D:\" instead.
    if (!FromRoot(path)) return drive + QLatin1Char('\\');
    try {
        for (QString folder = WithoutTrailingSeparators(path); !folder.isEmpty();
             folder = Parent(folder)) {
            const Entry entry = Look(folder);
            // A file does not end the climb: for an existing "C:\KVT\KVT.INI" the chooser opens at
            // C:\KVT.
            if (entry.exists && entry.folder) return folder;
        }
    } catch (const vb::VbError&) {
        return windowsRoot; // the drive went away meanwhile
    }
    // Reached when not even the root was reported as an existing folder.
    return drive + QLatin1Char('\\');
}
