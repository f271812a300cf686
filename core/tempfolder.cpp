/*
 * Empties a folder tree of its files while keeping the folders. empty() accepts only a real folder
 * that is not a link, and emptyFolder then walks it depth-first. Before each deletion the owner is
 * given the permissions it needs, and removals are counted in one shared EmptyResult until the
 * first failure.
 */
#include "tempfolder.h"

#include "programpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TempFolder {
namespace {

void makeWritable(const QFileInfo &info)
{
    // Owner read and write are added to whatever bits the entry already has, and setPermissions is
    // called only when one of them is missing.
    const QFile::Permissions p = QFile::permissions(info.filePath());
    QFile::Permissions wanted = p | QFile::WriteOwner | QFile::ReadOwner;
    // Deleting inside a folder needs write and search permission on the folder.
    if (info.isDir())
        wanted |= QFile::ExeOwner;
    if (wanted != p)
        QFile::setPermissions(info.filePath(), wanted);
}

bool emptyFolder(const QString &folder, EmptyResult &result)
{
    // The folder itself is made writable first, since removing its entries depends on the folder's
    // own permissions.
    const QFileInfo self(folder);
    makeWritable(self);
    const QDir dir(folder);
    const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                              QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().startsWith(u'.'))
            continue;
        // This is tested before isDir because QFileInfo::isDir follows links, which would make the
        // walk enter a linked folder.
        if (entry.isSymLink()) {
            // Removes the link only; permissions of its target are none of our business.
            if (!QFile::remove(entry.filePath())) {
                result.ok = false;
                result.failedFile = entry.filePath();
                return false;
            }
            ++result.removed;
            continue;
        }
        if (entry.isDir()) {
            if (!emptyFolder(entry.filePath(), result))
                return false;
            continue;
        }
        makeWritable(entry);
        if (!QFile::remove(entry.filePath())) {
            result.ok = false;
            result.failedFile = entry.filePath();
            return false;
        }
        ++result.removed;
    }
    return true;
}

} // namespace

QString path()
{
    return ProgramPaths::file(QStringLiteral("Temp"));
}

EmptyResult empty(const QString &folder)
{
    EmptyResult result;
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return result;
    emptyFolder(folder, result);
    return result;
}

} // namespace TempFolder
