#include "pcmsource.h"

#include <algorithm>

PcmSource::PcmSource(std::shared_ptr<const Pcm> sound, int tempoPercent, QObject *parent)
    : QIODevice(parent)
    , m_stream(sound, tempoPercent)
    , m_bytesPerFrame(qMax(1, sound ? sound->channels : 1) * int(sizeof(qint16)))
{
}

bool PcmSource::atEnd() const
{
    // Never true. Qt 6.4's PulseAudio sink asks this from PulseAudio's own thread when its
    // buffer runs dry, and on "true" starts a drain whose completion calls back into the sink
    // object, even after the sink has been stopped and deleted (the player releases its sink
    // as soon as the end has been heard), which crashed the program now and then. The player
    // learns of the end from isDrained() and the sink's progress instead, and the question
    // from another thread no longer touches the tempo stream the UI thread is reading.
    return false;
}

qint64 PcmSource::bytesAvailable() const
{
    // The sink sizes its start-up buffering from this; a short sound must not look longer
    // than it is, or playback would wait for data that never comes.
    return qint64(m_stream.remainingFramesEstimate()) * m_bytesPerFrame
        + QIODevice::bytesAvailable();
}

qint64 PcmSource::readData(char *data, qint64 maxSize)
{
    const qsizetype maxFrames = qsizetype(maxSize / m_bytesPerFrame);
    const qsizetype got = m_drained ? 0 : m_stream.read(reinterpret_cast<qint16 *>(data), maxFrames);
    if (got == 0 && m_stream.atEnd())
        m_drained = true;
    if (!m_drained)
        return qint64(got) * m_bytesPerFrame;
    // Silence after the sound keeps the stream running until the player has heard the last
    // sample and closes it: a stream that runs dry is reported as played once the server has
    // taken its data, while the device may still hold much of it, and closing the stream
    // then takes back what the device had not played yet.
    std::fill(data, data + maxFrames * m_bytesPerFrame, char(0));
    return qint64(maxFrames) * m_bytesPerFrame;
}
