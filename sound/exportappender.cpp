/*
 * Implements ExportAppender: copyNext opens queued sources in order through openNext, reads one
 * second of each from the reader per call and hands it to the writer, which converts each source's
 * format after SetFormatArray. createOutput must come first. A required source that fails empties
 * the queue; an optional one is skipped.
 */
#include "exportappender.h"

#include <QFile>

ExportAppender::ExportAppender(AudioFile &reader, AudioFile &writer)
    : m_reader(reader)
    , m_writer(writer)
{
}

bool ExportAppender::createOutput(
    const QString &fileName, int sampleRate, int bitrateKbps, int channels)
{
    m_writer.SetFormatMP3(sampleRate, bitrateKbps, channels);
    // CreateFile's result is read back through LastErrorNum.
    m_writer.CreateFile(fileName, AudioFile::FormatMp3);
    m_lengthMs = 0;
    return m_writer.LastErrorNum() == 0;
}

void ExportAppender::enqueue(const Source &source)
{
    m_queue.append(source);
}

void ExportAppender::clear()
{
    m_queue.clear();
    if (m_open)
        m_reader.CloseFile();
    m_open = false;
}

bool ExportAppender::openNext()
{
    // The queue must not be empty; copyNext checks this first.
    m_current = m_queue.takeFirst();
    m_usedFallback = false;
    m_reader.OpenFile(m_current.file, AudioFile::FormatMp3, 1);
    // The spoken WAV replaces the source's file at the same path, so a removeAfter source deletes
    // the spoken file too.
    if (m_reader.LastErrorNum() != 0 && !m_current.fallbackText.trimmed().isEmpty()) {
        // A lesson item without a usable recording still belongs in the export: it is
        // spoken by the speech engine into the piece's place.
        if (Speech::synthesizeToWavFile(
                m_current.fallbackText, m_current.language, 0, m_current.file)) {
            m_reader.OpenFile(m_current.file, AudioFile::FormatWav, 1);
            m_usedFallback = true;
        }
    }
    if (m_reader.LastErrorNum() != 0) {
        m_reader.CloseFile();
        // Recorded for optional sources as well, though copyNext then moves on.
        m_failedFile = m_current.file;
        return false;
    }
    // Counted when the source opens, before any of it is copied.
    m_lengthMs += m_reader.Duration();
    m_writer.SetFormatArray(m_reader.ArrayFrequency(), m_reader.ArrayChannels());
    m_open = true;
    return true;
}

ExportAppender::Status ExportAppender::copyNext()
{
    // Loops past optional sources that fail to open.
    while (!m_open) {
        if (m_queue.isEmpty())
            return Status::Done;
        if (!openNext() && !m_current.optional) {
            m_queue.clear();
            return Status::ReadFailed;
        }
    }
    const AudioFile::SampleArray array
        = m_reader.ReadFile(m_reader.ArrayChannels() * m_reader.ArrayFrequency());
    if (array.empty()) {
        // A piece that stops decoding partway (a read error on a file that opened well) is
        // a failed read, not a short piece.
        const bool failed = m_reader.LastErrorNum() != 0;
        m_reader.CloseFile();
        m_open = false;
        if (failed && !m_current.optional) {
            m_failedFile = m_current.file;
            m_queue.clear();
            return Status::ReadFailed;
        }
        // Also reached when an optional piece stopped early.
        if (m_current.removeAfter)
            QFile::remove(m_current.file);
        return m_queue.isEmpty() ? Status::Done : Status::Working;
    }
    if (!m_writer.WriteFile(array)) {
        // The output stays open; the caller decides what to do with it.
        clear();
        return Status::WriteFailed;
    }
    return Status::Working;
}

ExportAppender::Status ExportAppender::runToEnd()
{
    Status s;
    do
        s = copyNext();
    while (s == Status::Working);
    return s;
}
