#include "playerchannel.h"

#include "pcmsource.h"
#include "tempostream.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>

PlayerChannel::PlayerChannel(int id, QObject *parent)
    : QObject(parent)
    , m_id(id)
{
    m_endTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early, before the sound could have been heard.
    m_endTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_endTimer, &QTimer::timeout, this, &PlayerChannel::finish);
    m_pollTimer.setInterval(kEndPollMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &PlayerChannel::checkEnd);
}

PlayerChannel::~PlayerChannel()
{
    stop();
}

void PlayerChannel::setSound(std::shared_ptr<const Pcm> sound)
{
    stop();
    m_sound = std::move(sound);
}

bool PlayerChannel::play()
{
    stop();
    if (!m_sound || m_sound->isEmpty())
        return false;
    ++m_generation;
    m_playing = true;
    m_clock.start();

    const QAudioDevice device = m_useDevice ? QMediaDevices::defaultAudioOutput() : QAudioDevice();
    if (device.isNull()) {
        startOnTimer();
        return true;
    }
    QAudioFormat format;
    format.setSampleRate(m_sound->sampleRate);
    format.setChannelCount(m_sound->channels);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink.reset(new QAudioSink(device, format));
    m_sink->setVolume(m_volume / 100.0);
    m_sink->setBufferSize(format.bytesForDuration(kSinkBufferUs));
    m_source = new PcmSource(m_sound, m_tempo, m_sink.get());
    m_source->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const quint64 generation = m_generation;
    // Queued: the sink may report from PulseAudio's thread, and a report must never arrive
    // inside one of our own calls.
    connect(
            m_sink.get(), &QAudioSink::stateChanged, this,
            [this, generation](QAudio::State state) { onSinkState(generation, state); },
            Qt::QueuedConnection);
    m_sink->start(m_source);
    // Without a server the sink fails at once (OpenError or FatalError) and stays stopped
    // without reporting a state change.
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        releaseSink();
        startOnTimer();
        // Reported from the event loop, never inside the caller's PlaySound().
        QMetaObject::invokeMethod(this, [this] { emit deviceFailed(m_id); }, Qt::QueuedConnection);
        return true;
    }
    m_lastPlayedUs = -1;
    m_lastFramesRead = -1;
    m_sinceProgress.start();
    m_pollTimer.start();
    return true;
}

void PlayerChannel::startOnTimer()
{
    m_endTimer.start(int(std::max<qint64>(0, expectedOutputMs() - m_clock.elapsed())));
}

qint64 PlayerChannel::expectedOutputMs() const
{
    if (!m_sound || m_sound->sampleRate <= 0)
        return 0;
    // Once the source has drained, its estimate of what is left is exactly 0.
    const qint64 frames = m_source
            ? m_source->framesRead() + m_source->remainingFramesEstimate()
            : qint64(std::ceil(double(m_sound->frames()) / (1.0 + m_tempo / 100.0)));
    return frames * 1000 / m_sound->sampleRate;
}

qint64 PlayerChannel::stallLimitMs() const
{
    // The most a sink can be ahead of what is heard is what its buffer holds.
    const qint64 buffered = m_sink ? m_sink->format().durationForBytes(m_sink->bufferSize()) / 1000 : 0;
    return buffered + kStallGraceMs;
}

void PlayerChannel::checkEnd()
{
    if (!m_playing || !m_sink || !m_source)
        return;
    // After the sound the sink plays silence, so its position goes on past the end and is
    // corrected by the device's latency: the sound has been heard once the position has
    // passed it. The stream is closed only then, and whatever it still holds is silence.
    const qint64 playedUs = m_sink->processedUSecs();
    const qint64 framesRead = m_source->framesRead();
    if (playedUs != m_lastPlayedUs || framesRead != m_lastFramesRead) {
        m_lastPlayedUs = playedUs;
        m_lastFramesRead = framesRead;
        m_sinceProgress.start();
    } else if (m_sinceProgress.elapsed() > stallLimitMs()) {
        // The device stopped playing: the play ends rather than leave a screen waiting.
        finish();
        return;
    }
    if (!m_source->isDrained())
        return;
    const qint64 total = expectedOutputMs();
    // Never before the sound's duration has passed since the start, whatever the sink says.
    if (playedUs / 1000 >= total + kEndMarginMs && m_clock.elapsed() >= total)
        finish();
}

void PlayerChannel::onSinkState(quint64 generation, QAudio::State state)
{
    if (generation != m_generation || !m_playing || !m_sink)
        return;
    if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
        // The device went away during the play: finish on the clock instead.
        const qint64 remaining = expectedOutputMs() - m_clock.elapsed();
        releaseSink();
        m_pollTimer.stop();
        m_endTimer.start(int(std::max<qint64>(0, remaining)));
        emit deviceFailed(m_id);
    }
}

void PlayerChannel::halt()
{
    m_playing = false;
    // Notices of the play that ends here are stale from now on.
    ++m_generation;
    m_endTimer.stop();
    m_pollTimer.stop();
    releaseSink();
}

void PlayerChannel::finish()
{
    if (!m_playing)
        return;
    halt();
    if (m_loop && play())
        return;
    emit finished(m_id);
}

void PlayerChannel::stop()
{
    if (m_playing)
        halt();
}

void PlayerChannel::releaseSink()
{
    if (!m_sink)
        return;
    disconnect(m_sink.get(), nullptr, this, nullptr);
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_sink->stop();
    m_sink.reset(); // deleted later, with the source
    m_source = nullptr;
}

void PlayerChannel::setVolume(int percent)
{
    m_volume = std::clamp(percent, 0, 100);
    if (m_sink)
        m_sink->setVolume(m_volume / 100.0);
}

void PlayerChannel::setTempoPercent(int percent)
{
    m_tempo = std::clamp(percent, TempoStream::kMinPercent, TempoStream::kMaxPercent);
    if (m_source) {
        m_source->setTempoPercent(m_tempo);
    } else if (m_playing) {
        startOnTimer(); // a timed play is re-estimated at the new tempo
    }
}
