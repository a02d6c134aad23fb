/*
 * Opens files through the shell, reports its failures, and finds out the Windows version and the
 * folders that depend on it. GShell and GShellHelp share one path: Execute returns a code,
 * Succeeded judges it, FailureOf translates it and Tell records and shows it. GetWinVersion builds
 * the version name and sets IsVistaFlag; IsVista searches that name, and GetQelIniPath chooses its
 * folder by the answer. ListProcesses stands apart and adds the names of running processes to a
 * list on the main window.
 */
#include "modShell.h"

#include "ErrReport.h"
#include "modCommon.h"
#include "modLST.h"

#include "platform/App.h"
#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/MsgBox.h"
#include "platform/Processes.h"
#include "platform/Shell.h"
#include "platform/VbError.h"
#include "platform/WinEnv.h"
#include "platform/WinVersion.h"

// Holds false until GetWinVersion first runs, and is set afresh by each call of it, including
// those made through IsVista.
bool IsVistaFlag = false;

namespace {

// The shell's failure codes start from &H80040418 when no run-time error fits.
constexpr long kShellErrorBase = -2147220456;

struct ShellFailure {
    long number;
    QString message;
};

// Codes with a fitting run-time error take its number, such as 53 for code 2. The others keep
// their own code on top of the base: 31 gives -2147220456 + 31 = -2147220425.
ShellFailure FailureOf(long code) {
    const long byCode = kShellErrorBase + code;
    switch (code) {
    case 0:
    case 8:
        return {7, QStringLiteral("Out of memory")};
    case 2:
        return {53, QStringLiteral("File not found")};
    case 3:
        return {76, QStringLiteral("Path not found")};
    case 5:
        return {75, QStringLiteral("Path/file access error")};
    case 11:
        return {byCode, QStringLiteral("The executable file is invalid or corrupt")};
    case 26:
        return {75, QStringLiteral("A sharing violation occurred.")};
    case 27:
        return {byCode, QStringLiteral("This file type does not have a valid file association.")};
    case 28:
        return {286, QStringLiteral("The file could not be opened due to time out. "
                                    "Please try again in a moment.")};
    case 29:
        return {285, QStringLiteral("The file could not be opened because the DDE transaction "
                                    "failed. Please try again in a moment.")};
    case 30:
        return {285, QStringLiteral("The file could not be opened because the target "
                                    "application is busy. Please try again in a moment.")};
    case 31:
        return {byCode, QStringLiteral("No application is associated with this file type.")};
    case 32:
        return {48, QStringLiteral("The specified dynamic-link library was not found.")};
    default:
        return {byCode, QStringLiteral("An error occurred occurred whilst trying to open or "
                                       "print the selected file.")};
    }
}

bool NoApplicationOpens(long code) {
    return code == 27 || code == 31;
}

// The shell's code for the file; above 32 (or a negative handle) is success.
long Execute(const QString& file, long showMode, const QString& parameters, const QString& folder,
             const QString& verb, QWidget* window) {
    if (file.toUpper().contains(QStringLiteral(".EXE"))) showMode = vb::SW_HIDE;

    // The shell answers with a code and never raises, so no statement here can fail.
    if (parameters.isEmpty() && folder.isEmpty())
        return vb::ShellExecute(window, verb, file, {}, {}, vb::SW_SHOWNORMAL);
    // Reached only when parameters or a folder were given, the one case in which showMode counts.
    // With both empty the file has already been opened with SW_SHOWNORMAL.
    return vb::ShellExecute(window, verb, file, parameters, folder, static_cast<int>(showMode));
}

bool Succeeded(long code) {
    return code > 32 || code < 0;
}

// Records the failure as the current error and tells the user.
void Tell(const ShellFailure& failure) {
    vb::Err().Set(vb::VbError(failure.number, failure.message,
                              vb::App::EXEName() + QStringLiteral(".GShell")));
    // ReplaceAll edits its text in place and so needs a variable, not the temporary title.
    QString title = vb::App::Title();
    vb::MsgBox(failure.message, vb::vbOKOnly | vb::vbInformation,
               ReplaceAll(title, QStringLiteral("_"), QStringLiteral(" ")));
}

} // namespace

// False means that the failure is already recorded in Err and shown to the user, so a caller need
// not report it again. Neither verb nor window is changed, although both come by reference.
bool GShell(const QString& file, long showMode, const QString& parameters, const QString& folder,
            QString& verb, QWidget*& window) {
    const long code = Execute(file, showMode, parameters, folder, verb, window);
    if (Succeeded(code)) return true;
    Tell(FailureOf(code));
    return false;
}

bool GShellHelp(const QString& file, long showMode, QWidget* window) {
    const long code = Execute(file, showMode, QString(), QString(), QStringLiteral("open"), window);
    if (Succeeded(code)) return true;
    // Only the wording may change below. The number stays the one FailureOf chose, so codes 27 and
    // 31 can still be told apart in Err.
    ShellFailure failure = FailureOf(code);
    // The help is a page of HTML: what is missing is a browser, not an association.
    if (NoApplicationOpens(code))
        failure.message = QStringLiteral("The help file '") + file +
                          QStringLiteral("' could not be opened: a web browser is needed to "
                                         "read it.");
    Tell(failure);
    return false;
}

QString ReplaceAll(QString& text, const QString& find, const QString& replacement) {
    // An empty search text is found at every position, so the loop below would never end.
    if (find.isEmpty()) return text;
    // The search goes on behind the inserted text, so a replacement that contains the search text
    // is not replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (qsizetype at = text.indexOf(find); at >= 0;
         at = text.indexOf(find, at + replacement.size()))
        text.replace(at, find.size(), replacement);
    return text;
}

QString GetWinVersion() {
    IsVistaFlag = false;
    vb::OsVersionInfo version;
    // The Windows function expects the size field to be filled in before the call.
    version.dwOSVersionInfoSize = 148;
    vb::GetVersionEx(version);

    const bool onNT = version.dwPlatformId == vb::VER_PLATFORM_WIN32_NT;
    QString name;
    switch (version.dwMajorVersion) {
    case 3:
        name = onNT ? QStringLiteral("Windows NT 3.x") : QStringLiteral("Windows 3.x");
        break;
    case 4:
        if (onNT)
            name = QStringLiteral("Windows NT 4.0");
        else if (version.dwMinorVersion == 0)
            name = QStringLiteral("Windows 95");
        else
            name = QStringLiteral("Windows 98/Windows ME");
        break;
    case 5:
        if (version.dwMinorVersion == 0)
            name = QStringLiteral("Windows 2000 ") + version.szCSDVersion;
        else if (version.dwMinorVersion == 1)
            name = QStringLiteral("Windows XP ") + version.szCSDVersion;
        break;
    case 6:
        name = QStringLiteral("Windows Vista ") + version.szCSDVersion;
        IsVistaFlag = true;
        break;
    default:
        name = QStringLiteral("Unknown Windows Version");
        break;
    }
    // With an empty szCSDVersion a name such as "Windows XP " ends in a space, which the inner
    // trim removes. The outer one takes off spaces that PrintableOnly may leave at the ends.
    return Trim(PrintableOnly(Trim(name)));
}

bool IsVista() {
    // Asks for the name instead of reading IsVistaFlag, which tells nothing before GetWinVersion
    // has run. UTrim upper-cases the name, hence the capitals in the search text.
    QString version = GetWinVersion();
    return UTrim(version).contains(QStringLiteral("WINDOWS VISTA"));
}

QString ZYBGETWinDir() {
    ErrContext = QStringLiteral("ZYBGETWinDir");
    QString folder;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] {
            // The system fills a buffer of 144 characters, its end mark included.
            const QString windows = vb::GetWindowsDirectory();
            // The longest path accepted has 143 characters, which leaves room for the end mark;
            // otherwise the result stays empty. The closing backslash lets a caller append a file
            // name directly.
            if (!windows.isEmpty() && windows.size() < 144) folder = windows + QLatin1Char('\\');
        });
    });
    return folder;
}

QString GetWinDrive() {
    const QString windows = GetWinDir();
    // C:\Windows is cut at its first colon to C, and the colon is put back to give C:.
    return windows.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':');
}

QString GetAppraiseDir() {
    // Without a drive letter Windows looks for this path on the current drive.
    return QStringLiteral("\\Appraise");
}

QString GetWinSysDir() {
    // The system fills a buffer of 255 characters.
    return vb::GetSystemDirectory().left(255);
}

QString GetQelIniPath() {
    // Here the folder is returned without checking that Qel.ini exists. In the other cases the
    // file must be found, the Windows folder is tried before \Appraise, and an empty text means
    // neither has it.
    if (IsVista()) return GetAppraiseDir() + QLatin1Char('\\');
    const QString windows = ZYBGETWinDir();
    if (FileExists(windows + QStringLiteral("Qel.ini"))) return windows;
    if (FileExists(QStringLiteral("\\Appraise\\Qel.ini"))) return QStringLiteral("\\Appraise\\");
    return {};
}

void ListProcesses() {
    vb::Form* main = vb::Forms::ByName(QStringLiteral("frmMain"));
    if (!main) return;
    auto* processes =
        dynamic_cast<vb::ListBox*>(main->ControlByName(QStringLiteral("lstProcesses")));
    // The cast gives null both for a missing control and for one that is not a list box.
    if (!processes) return;
    // The list is not cleared, so names from an earlier call stay. LstAddUnique ignores case, so a
    // program running several times appears once.
    for (const QString& name : vb::RunningProcessNames())
        LstAddUnique(*processes, name);
}
