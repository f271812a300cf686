#include "clipcache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QThread>

ClipCache::ClipCache(QString folder, QString settings)
    : m_folder(std::move(folder))
    , m_settings(std::move(settings))
{
    if (!m_folder.isEmpty())
        QDir().mkpath(m_folder);
}

QString ClipCache::fileFor(const QString &text, int language, const QString &phonemes) const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &part : {m_settings, QString::number(language), text, phonemes}) {
        const QByteArray bytes = part.toUtf8();
        // Lengths first, so that no two different lists of parts hash the same bytes.
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return QDir(m_folder).filePath(QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".mp3"));
}

QByteArray ClipCache::clip(const QString &text, int language, const QString &phonemes,
                           const std::function<QByteArray()> &make)
{
    if (m_folder.isEmpty()) {
        ++m_misses;
        return make();
    }
    const QString name = fileFor(text, language, phonemes);
    {
        QFile kept(name);
        if (kept.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = kept.readAll();
            if (!bytes.isEmpty() && kept.error() == QFileDevice::NoError) {
                ++m_hits;
                return bytes;
            }
        }
    }
    ++m_misses;
    const QByteArray made = make();
    if (made.isEmpty())
        return made;
    // A cache needs no durability, only no half-written clip under the final name: written
    // under a name of this thread's own, then renamed, without waiting for the disk.
    const QString part = name + QStringLiteral(".part%1").arg(quintptr(QThread::currentThreadId()));
    QFile out(part);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(made) == made.size() && out.flush()) {
        out.close();
        if (!QFile::exists(name) && QFile::rename(part, name))
            return made;
    }
    out.close();
    QFile::remove(part);
    return made;
}
