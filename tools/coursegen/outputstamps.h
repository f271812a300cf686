#pragma once

#include <QByteArray>
#include <QString>

/// What the last run wrote to each output file: a digest of everything that decided the
/// file's content, and the identity of the file it became (size, modification time, inode).
/// A run that would write the same content again leaves the file as it is, so a run after a
/// one-line change rewrites only the files of that line. A file changed or replaced since
/// (other size, time or inode) is written again. Kept in a folder (the clip cache's); with
/// no folder nothing is kept and every file is written.
class OutputStamps
{
public:
    explicit OutputStamps(QString folder = {});

    bool enabled() const { return !m_folder.isEmpty(); }
    /// True when the file is still the one written for this digest.
    bool unchanged(const QString &file, const QByteArray &digest) const;
    /// Remembers that the file now holds the content of this digest.
    void record(const QString &file, const QByteArray &digest) const;

private:
    QString stampFile(const QString &file) const;
    static QByteArray identity(const QString &file, const QByteArray &digest);

    QString m_folder;
};
