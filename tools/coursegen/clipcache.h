#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

/// Made speech clips kept between runs in a folder (the build folder's), each under a hash
/// of everything that decides its sound: the text, the phonemes the voice is given, the
/// language and the voice, encoder and format settings. A run after a one-line change of
/// the course then makes only the clips of that line. Any thread.
class ClipCache
{
public:
    /// An empty folder keeps nothing: every clip is made.
    ClipCache(QString folder, QString settings);

    /// The kept clip, or the one make() returns, which is then kept (an empty one is not:
    /// a failure is tried again next run).
    QByteArray clip(const QString &text, int language, const QString &phonemes,
                    const std::function<QByteArray()> &make);

    QString fileFor(const QString &text, int language, const QString &phonemes) const;
    int hits() const { return m_hits; }
    int misses() const { return m_misses; }

private:
    QString m_folder;
    QString m_settings;
    std::atomic<int> m_hits{0};
    std::atomic<int> m_misses{0};
};
