#pragma once
// The running processes, as the platform's process snapshot lists them.

#include <QStringList>

namespace vb {

// The executable file name of every running process ("qel.exe"), one entry
// per process in the order of their ids, so a program that runs twice is
// named twice. A process started through a link or run by an interpreter is
// named by the file it was started as, not by the file that runs it.
QStringList RunningProcessNames();

} // namespace vb
