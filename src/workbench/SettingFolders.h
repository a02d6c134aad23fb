#pragma once
// The folders the configuration dialog's boxes name (program, user and data
// folder): whether a typed folder can be stored, and where the folder chooser
// opens for it.

#include <QString>

// Why the folder typed into a box cannot be stored, as a sentence that names
// the box ("Program Directory") and the folder; "" when it can. A folder that
// exists is fine. One that does not exist is fine only when it could be made:
// with `created` it is to be made now, so its parent folder must exist and
// allow new folders in it (`madeBefore`, a folder made just before this one,
// counts as there); otherwise it only must not lie inside a file.
QString FolderProblem(const QString& box, const QString& typed, bool created,
                      const QString& madeBefore = {});

// The folder the chooser opens at for a box's text: the folder itself when it
// exists, else its nearest existing parent; the root of the Windows drive for
// text that names no drive the computer has ("C:\KVT", "C:\").
QString ChooserStart(const QString& typed);
