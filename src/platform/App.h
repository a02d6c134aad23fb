#pragma once
// What the program knows of itself: its folder, title, name, version and command line.

#include <QString>
#include <QStringList>

namespace vb::App {

// Remembers the command line; called once by main() with the arguments after the program's name.
void SetCommandLine(const QStringList& arguments);

// The whole command line as one text: the arguments joined by single blanks.
QString Command();

// The folder the executable was started from, in Windows form, without a trailing backslash.
QString Path();

QString Title();   // "Tarnwick": the default title of message boxes
QString EXEName(); // the executable's name without folder or extension
int Major();
int Minor();
int Revision();

} // namespace vb::App
