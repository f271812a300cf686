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
/// finished() exactly once for every play that reaches its end and never for a play that
/// was stopped or replaced. Called on the UI thread only.
class PlayerChannel : public QObject
{
    Q_OBJECT
public:
    /// The end is reported at the latest this long after the sound's expected end, even if
    /// the sink stalls or never reports that it has played everything.
    static constexpr int kDrainGraceMs = 3000;
    /// How often the sink's progress is checked once it has taken the last sample.
    static constexpr int kEndPollMs = 20;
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
    void armWatchdog();
    void onDrained();
    void onSinkState(quint64 generation, QAudio::State state);
    void checkEnd();
    void finish();
    void halt();
    void releaseSink();
    qint64 expectedOutputMs() const;

    int m_id;
    std::shared_ptr<const Pcm> m_sound;
    DeferredPtr<QAudioSink> m_sink;
    PcmSource *m_source = nullptr; // child of m_sink
    QTimer m_endTimer;  // the end on the clock: timed plays, and the bound for device plays
    QTimer m_pollTimer; // watches the sink's progress after the last sample was taken
    QElapsedTimer m_clock;
    quint64 m_generation = 0;
    bool m_playing = false;
    bool m_loop = false;
    bool m_useDevice = true;
    int m_volume = 100;
    int m_tempo = 0;
};
