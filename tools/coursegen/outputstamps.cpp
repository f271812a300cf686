#include "outputstamps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

OutputStamps::OutputStamps(QString folder)
    : m_folder(std::move(folder))
{
    if (m_folder.isEmpty())
        return;
    QDir().mkpath(m_folder);
    // The stamps of files that are gone (program folders made for a benchmark, since
    // removed) would only pile up.
    for (const QFileInfo &entry : QDir(m_folder).entryInfoList(QDir::Files)) {
        QFile stamp(entry.filePath());
        const QList<QByteArray> lines = stamp.open(QIODevice::ReadOnly) ? stamp.readAll().split('\n') : QList<QByteArray>();
        stamp.close();
        if (lines.size() < 2 || !QFileInfo::exists(QFile::decodeName(lines[1])))
            QFile::remove(entry.filePath());
    }
}

QString OutputStamps::stampFile(const QString &file) const
{
    const QByteArray path = QFileInfo(file).absoluteFilePath().toUtf8();
    return QDir(m_folder).filePath(
        QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex()));
}

QByteArray OutputStamps::identity(const QString &file, const QByteArray &digest)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    // The file's path on the second line lets a later run drop the stamp of a file that is gone.
    return digest.toHex() + ' ' + QByteArray::number(qlonglong(st.st_size)) + ' '
        + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ' '
        + QByteArray::number(qulonglong(st.st_ino)) + '\n'
        + QFile::encodeName(QFileInfo(file).absoluteFilePath()) + '\n';
}

bool OutputStamps::unchanged(const QString &file, const QByteArray &digest) const
{
    if (!enabled())
        return false;
    const QByteArray now = identity(file, digest);
    if (now.isEmpty())
        return false;
    QFile stamp(stampFile(file));
    return stamp.open(QIODevice::ReadOnly) && stamp.readAll() == now;
}

void OutputStamps::record(const QString &file, const QByteArray &digest) const
{
    if (!enabled())
        return;
    const QString name = stampFile(file);
    const QByteArray now = identity(file, digest);
    // No durability needed: a lost stamp only means the file is written again next time.
    QFile stamp(name);
    if (now.isEmpty() || !stamp.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || stamp.write(now) != now.size())
        QFile::remove(name);
}
