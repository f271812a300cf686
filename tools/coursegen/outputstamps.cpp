#include "outputstamps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

OutputStamps::OutputStamps(QString folder)
    : m_folder(std::move(folder))
{
    if (!m_folder.isEmpty())
        QDir().mkpath(m_folder);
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
    return digest.toHex() + ' ' + QByteArray::number(qlonglong(st.st_size)) + ' '
        + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ' '
        + QByteArray::number(qulonglong(st.st_ino)) + '\n';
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
