#pragma once
// The shell's execute function: opening a document with the desktop's default
// application, or starting a program, by a Windows-form path. It never raises;
// like the platform's function it answers a code: above 32 is success, 32 and
// below say what went wrong.

#include <functional>
#include <QString>
#include <QStringList>

class QWidget;

namespace vb {

namespace ShellCode {
inline constexpr long OutOfMemory = 0;
inline constexpr long FileNotFound = 2;
inline constexpr long PathNotFound = 3;
inline constexpr long AccessDenied = 5;
inline constexpr long BadFormat = 11;
inline constexpr long NoAssociation = 31;
// What a successful call answers (the platform gives an instance handle above 32).
inline constexpr long Success = 42;
} // namespace ShellCode

enum ShowWindowMode : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
};

// What the shell has decided to do once the file is found.
struct ShellRequest {
    enum class Kind { StartProgram, OpenDocument };
    Kind kind = Kind::OpenDocument;
    QString verb;
    QString hostPath;      // the program or the document, on the host
    QStringList arguments; // a program's parameters, split on blanks
    QString workingFolder; // a program's working folder on the host; "" keeps the current one
    int showMode = SW_SHOWNORMAL;
};

// Carries out a request and answers the shell's code. The real launcher starts
// a program as a detached process and opens a document with the desktop's
// default application (31 when the desktop names none).
using ShellLauncher = std::function<long(const ShellRequest&)>;

// Replaces the launcher, so that tests see what would be opened or started
// without starting anything; an empty launcher restores the real one.
void SetShellLauncher(ShellLauncher launcher);

// The real launcher, for a replacement that passes some requests on to it.
long LaunchOnHost(const ShellRequest& request);

// Opens or runs a Windows-form file. As on Windows, the name decides: a file
// ending with ".exe", ".com", ".bat" or ".cmd" (in any case) is a program and
// starts with the parameters as its arguments and the folder as its working
// folder; any other file, whatever its execute bit, is a document and opens
// with its default application. Only the verbs "" and "open" are known; any
// other has no application (31).
long ShellExecute(QWidget* owner, const QString& verb, const QString& file,
                  const QString& parameters, const QString& folder, int showMode);

} // namespace vb
