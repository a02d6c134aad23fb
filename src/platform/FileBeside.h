#pragma once
// The new files the layer builds beside a file to replace it in one step: a
// failure or a crash part-way leaves the old file as it was. Host paths.

#include <QString>

namespace vb {

// Creates a new, empty hidden file beside `host`, named after it and after
// this machine and process (".NAME.machine-pid-n.tmp"), that no one else
// uses. Answers its descriptor, or -1 with errno set; `created` receives its path.
int CreateFileBeside(const QString& host, QString& created);

// Removes the files beside `host` that a process of this machine no longer
// running left there when it was ended part-way (its new files and the
// database logs beside them). A file of another machine sharing the folder
// is left alone: this one cannot tell whether its process still runs.
void RemoveLeftoversBeside(const QString& host);

// Makes the entries of the folder holding `host` (a rename into it) durable.
void SyncFolderOf(const QString& host);

} // namespace vb
