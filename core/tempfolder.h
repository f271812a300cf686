#pragma once

#include <QString>

/// Emptying the program's Temp folder at start. Any thread, but only one caller at a time
/// per folder.
namespace TempFolder {

/// The program's Temp folder (it may not exist).
QString path();

struct EmptyResult
{
    bool ok = true;     ///< false when a file could not be deleted
    int removed = 0;    ///< files deleted
    QString failedFile; ///< the file the walk stopped at
};

/// Deletes every file in folder and, recursively, in its sub-folders; the folders stay.
/// Entries whose names begin with "." are skipped (a dot-folder is not entered). Write
/// permission is given to each file and folder first, so read-only entries go too.
/// Symbolic links are deleted as links: their targets are neither entered nor changed.
/// Stops at the first file that cannot be deleted. A missing folder is not created.
EmptyResult empty(const QString &folder);

} // namespace TempFolder
