#pragma once

#include "audiofile.h"
#include "speech.h"

#include <QList>
#include <QString>

/// Appends sound files one after another to an MP3 file being written, one array of one
/// second of samples per call, so that the caller can hand control back to its event loop
/// between arrays and memory holds one source at a time whatever the length of the output.
/// A source that cannot be read may name a text to speak instead. Uses the caller's reader
/// and writer (which it does not own). Not shared between threads.
class ExportAppender
{
public:
    struct Source
    {
        QString file;
        /// Spoken in place of a file that is empty or does not decode; empty: no fallback.
        QString fallbackText;
        Speech::Language language = Speech::Language::Russian;
        /// The file is a temporary piece: deleted once it has been copied.
        bool removeAfter = false;
        /// A source that cannot be read is left out silently (a missing pause file).
        bool optional = false;
    };

    enum class Status {
        Working, ///< call copyNext() again
        Done, ///< every queued source is in the output
        ReadFailed, ///< failedFile() could not be read (and had no usable fallback)
        WriteFailed ///< the output could not be written (for example a full disk)
    };

    ExportAppender(AudioFile &reader, AudioFile &writer);

    /// Creates the output file in the format; false with the writer's error set.
    bool createOutput(const QString &fileName, int sampleRate, int bitrateKbps, int channels);

    /// Adds a source to copy after the ones already queued.
    void enqueue(const Source &source);
    /// Forgets the queue and the source being copied (closes the reader).
    void clear();

    /// Opens the next source when needed and copies one array of it.
    Status copyNext();
    /// Copies until done or failed (for callers without an event loop to serve).
    Status runToEnd();

    /// Running length of the output in milliseconds: the durations of the sources opened.
    qint64 audioLengthMs() const { return m_lengthMs; }
    void setAudioLengthMs(qint64 ms) { m_lengthMs = ms; }
    /// The source that could not be read, after ReadFailed.
    const QString &failedFile() const { return m_failedFile; }
    /// True when the last source opened was spoken instead of read.
    bool usedFallback() const { return m_usedFallback; }
    bool idle() const { return !m_open && m_queue.isEmpty(); }

private:
    bool openNext();

    AudioFile &m_reader;
    AudioFile &m_writer;
    QList<Source> m_queue;
    Source m_current;
    bool m_open = false;
    bool m_usedFallback = false;
    qint64 m_lengthMs = 0;
    QString m_failedFile;
};
