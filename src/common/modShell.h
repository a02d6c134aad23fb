#pragma once
// The program's window onto the operating system: opening a document or
// starting a program through the shell with a readable message for every
// failure, the Windows version, drive and folders, the folder of QEL's
// settings file, and the list of running programs.

#include <QString>

class QWidget;

// Set to False at the start of every GetWinVersion and to True on a version 6
// Windows; read by the folder macros of the tag-bound settings.
extern bool IsVistaFlag;

// Opens or runs a file through the shell. A file whose name holds ".EXE" runs
// hidden (show mode 0); with neither parameters nor folder the file opens in a
// normal window (mode 1) whatever mode was given. A failure records its error
// as the current error, shows its message and answers False; nothing is raised.
bool GShell(const QString& file, long showMode, const QString& parameters, const QString& folder,
            QString& verb, QWidget*& window);

// GShell of a help file (a page of HTML under its .chm name) with the verb
// "open" and neither parameters nor folder. When no application here opens
// it, the message names the file and says that a web browser is needed to
// read it; any other failure is told as GShell tells it.
bool GShellHelp(const QString& file, long showMode, QWidget* window);

// Every occurrence of find replaced, from left to right, the search going on
// after each replacement; the caller's text receives the result as well.
QString ReplaceAll(QString& text, const QString& find, const QString& replacement);

// The Windows name ("Windows XP Service Pack 3", "Unknown Windows Version").
QString GetWinVersion();
bool IsVista();

// The Windows folder with a trailing "\" ("C:\WINDOWS\"); "" when the system call fails.
QString ZYBGETWinDir();
// The drive of the Windows folder with its colon ("C:").
QString GetWinDrive();
// "\Appraise": the fixed folder of the settings, without drive and trailing "\".
QString GetAppraiseDir();
// The Windows system folder without a trailing "\"; "" when the system call fails.
QString GetWinSysDir();
// The folder where QEL's "Qel.ini" is found: "\Appraise\" on Vista, the Windows
// folder when it holds the file, else "\Appraise\" when that folder of the
// current drive holds it, else "".
QString GetQelIniPath();

// Adds the file name of every running program to the main window's hidden
// list lstProcesses, each once; the list is not cleared first. Nothing
// happens while the main window is not loaded.
void ListProcesses();
