#pragma once

#include "deferreddelete.h"
#include "pcm.h"

#include <QAudio>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QAudioSink;
class PcmSource;

/// One player: plays one sound through its own QAudioSink in the sound's own format, or,
/// when no output device can be opened, on a timer for the sound's duration. Emits
/// finished() exactly once for every play that reaches its end, after the device has played
/// its last sample, and never for a play that was stopped or replaced (which is cut at once).
/// Called on the UI thread only.
class PlayerChannel : public QObject
{
    Q_OBJECT
public:
    /// How often the sink's progress is checked during a play.
    static constexpr int kEndPollMs = 20;
    /// A sink whose play position stands still this long beyond what its buffer can hold has
    /// stalled, and the play ends without it.
    static constexpr int kStallGraceMs = 500;
    /// How far the sink's play position must be past the sound's end before the stream is
    /// closed: the position is an estimate from the server's timing reports.
    static constexpr int kEndMarginMs = 50;
    /// The device buffer asked for. A generous buffer lets a short sound be handed over at
    /// once; PulseAudio grants about half of it.
    static constexpr qint64 kSinkBufferUs = 2000000;

    PlayerChannel(int id, QObject *parent = nullptr);
    ~PlayerChannel() override;

    int id() const { return m_id; }

    /// Replaces the sound; a running play stops without a notification.
    void setSound(std::shared_ptr<const Pcm> sound);
    const std::shared_ptr<const Pcm> &sound() const { return m_sound; }

    /// Starts from the beginning (restarting a running play silently). False without a sound.
    bool play();
    void stop();
    bool isPlaying() const { return m_playing; }

    void setVolume(int percent);
    void setTempoPercent(int percent);
    void setLoop(bool loop) { m_loop = loop; }

    /// Whether plays try an output device at all (false: always the timer).
    void setUseDevice(bool use) { m_useDevice = use; }

signals:
    void finished(int id);
    /// An output device exists but would not play, or went away during a play; the play
    /// goes on (silently) on the clock.
    void deviceFailed(int id);

private:
    void startOnTimer();
    void onSinkState(quint64 generation, QAudio::State state);
    void checkEnd();
    qint64 stallLimitMs() const;
    void finish();
    void halt();
    void releaseSink();
    qint64 expectedOutputMs() const;

    int m_id;
    std::shared_ptr<const Pcm> m_sound;
    DeferredPtr<QAudioSink> m_sink;
    PcmSource *m_source = nullptr; // child of m_sink
    QTimer m_endTimer;  // the end on the clock: timed plays
    QTimer m_pollTimer; // watches the sink's play position during a device play
    QElapsedTimer m_clock;
    qint64 m_lastPlayedUs = -1;  // the sink's play position at the last check
    QElapsedTimer m_sinceProgress; // since the play position (or the data taken) last moved
    qint64 m_lastFramesRead = -1;
    quint64 m_generation = 0;
    bool m_playing = false;
    bool m_loop = false;
    bool m_useDevice = true;
    int m_volume = 100;
    int m_tempo = 0;
};
