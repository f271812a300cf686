#include "atomicfile.h"

#include <QFile>
#include <QSaveFile>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace AtomicFile {

bool write(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        // Destroying an uncommitted QSaveFile removes its temporary file.
        file.cancelWriting();
        return false;
    }
    return commit(file, error);
}

bool commit(QSaveFile &file, QString *error)
{
    // QSaveFile::commit() notices a failed write only when write() itself failed: bytes still
    // in its buffer that the disk refuses at the close are lost silently and the old file is
    // replaced by a short one. Flushing and syncing here makes every refusal a failure.
    if (!file.flush()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace AtomicFile

namespace ScratchFile {

bool write(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return true;
    QFile::remove(fileName);
    return false;
}

} // namespace ScratchFile
