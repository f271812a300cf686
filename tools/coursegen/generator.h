#pragma once

#include "content.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

/// Writes the data files of a program folder from parsed course sources. Every file is
/// built under a temporary name and renamed into place, so an interrupted run leaves the
/// previous files whole. The learner's data/u_Data.dat is created only when it is missing.
class Generator
{
public:
    /// Turns Russian (language 0) or Chinese (language 1) text into MP3 bytes; empty when
    /// no sound is wanted or speech failed.
    using SoundMaker = std::function<QByteArray(const QString &text, int language)>;

    explicit Generator(SoundMaker soundMaker = {});

    /// Icons (Windows icon files) and JPEG pictures for the word games.
    void setPictures(QList<QByteArray> icons, QList<QByteArray> pictures)
    {
        m_icons = std::move(icons);
        m_pictures = std::move(pictures);
    }

    /// Sounds are made this many at a time ahead of the writing (the sound maker must then
    /// be callable from any thread); 1 makes each where it is written.
    void setSoundThreads(int threads) { m_soundThreads = threads; }

    /// Where to remember what each database file was written from, so that a later run
    /// leaves a file alone when it would write the same again; empty: write every file.
    void setStampFolder(const QString &folder) { m_stampFolder = folder; }

    bool write(const Content::Course &course, const QString &programFolder, QStringList *errors);

    /// Messages about what was written, for the command line.
    const QStringList &log() const { return m_log; }

private:
    QByteArray sound(const QString &text, int language) const;
    /// Makes every sound the course needs, m_soundThreads at a time, for sound() to take.
    void makeSoundsAhead(const Content::Course &course);

    SoundMaker m_soundMaker;
    QHash<QString, QString> m_pronunciations; ///< of the course being written
    QList<QByteArray> m_icons;
    QList<QByteArray> m_pictures;
    QStringList m_log;
    int m_soundThreads = 1;
    QString m_stampFolder;
    QHash<QPair<QString, int>, QByteArray> m_madeAhead; ///< by (text as spoken, language)
};
