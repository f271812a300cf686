#pragma once

#include "pcm.h"
#include "waveform.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <array>
#include <memory>
#include <vector>

class PlayerChannel;
class SoundRecorder;

/// The four players (0 settings test sounds, 1 letter/symbol/effect sounds, 2 feedback and
/// recordings, 3 lesson sounds). Each plays one MP3 or WAV sound at its own volume and tempo
/// and reports the end of every play that runs to its end exactly once; a play that is
/// stopped, closed or replaced by a new load reports nothing. Without an output device plays
/// run on a timer for the sound's duration. Called on the UI thread only; the signals arrive
/// there.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPlayerCount = 4;

    explicit SoundPlayer(QObject *parent = nullptr);
    ~SoundPlayer() override;

    /// Loading stops the player's running play silently and replaces its sound; on failure
    /// the player is left empty and lastError() says why.
    bool LoadSound(int player, const QString &fileName);
    bool LoadSoundFromMemory(int player, const QByteArray &data);
    bool LoadSoundFromMemory(int player, const char *data, qsizetype length);
    /// Sound already in memory as PCM (synthesised speech); false when it is empty.
    bool LoadSoundFromPcm(int player, std::shared_ptr<const Pcm> sound);
    /// The recorder's last recording.
    bool LoadSoundFromRecordingSession(int player, const SoundRecorder &recorder);

    /// Plays from the beginning; false (and no notification) when nothing is loaded.
    bool PlaySound(int player);
    void StopSound(int player);
    /// Stops and unloads.
    void CloseSound(int player);
    /// 0 idle, 1 playing.
    int GetPlayerStatus(int player) const;
    /// 0 (mute) .. 100 (full); a muted play still runs and reports its end.
    void SetPlayerVolume(int player, int volume);
    /// −50 .. +50 % tempo, pitch kept; applies to the running play too.
    void SetTempoPerc(int player, int percent);
    void PlayListSetLoop(int player, bool loop);
    /// Accepted; volume changes take effect at once.
    void SetSmoothingTimeLength(int player, int mode, int milliseconds);
    /// For the sound now loaded: its waveform (analysis result, peak count and image) leaves
    /// out the leading and trailing stretches whose samples stay within ±minimumLevel on the
    /// 16-bit scale. The play itself is not cut; the length argument is accepted. A new load
    /// turns the detection off again.
    void RequestSoundSilenceDetection(int player, int enable, int minimumLevel,
                                      int minimumLengthMs);

    /// Starts the waveform analysis of the player's sound on a worker thread;
    /// OnWaveAnalysisStop(player, peak count) follows. False, without a signal, when the
    /// player holds no sound.
    bool analyzeWaveform(int player);
    /// The analysed sound (without its silent edges when detection is on) drawn at `size`;
    /// null until an analysis of the current sound ended.
    QImage waveformImage(int player, const QSize &size, const QColor &background,
                         const QColor &wave) const;
    int waveformPeakCount(int player) const;

    /// Whether an audio output device exists; without one plays are timed only.
    bool hasOutputDevice() const;
    /// Forces the timed path (e.g. when the shell knows the device is unusable).
    void setUseOutputDevice(bool use);
    QString lastError() const { return m_lastError; }
    std::shared_ptr<const Pcm> sound(int player) const;
    /// Moves on at every load, play, stop and close of the player. A sound made for the
    /// player on a worker thread is played only if this has not moved since the work began:
    /// a stop or a newer play in between means the learner no longer wants it.
    quint64 changeCount(int player) const;

signals:
    void OnSoundPlaybackDone(int player);
    /// A player's output device would not play (the play still ends on the clock).
    void outputFailed(int player);
    void OnWaveAnalysisStop(int player, int peakCount);

private:
    struct Analysis
    {
        std::shared_ptr<const Pcm> sound; // the sound the peaks belong to
        std::vector<Waveform::Peak> peaks;
    };

    PlayerChannel *channel(int player) const;
    /// The analysed peaks of a player that hold its sound (all of them without detection).
    std::pair<qsizetype, qsizetype> soundSpan(int player) const;
    bool setSound(int player, std::shared_ptr<const Pcm> sound);
    bool failLoad(int player, const QString &text);
    void noteChange(int player);

    std::array<PlayerChannel *, kPlayerCount> m_channels{};
    std::array<Analysis, kPlayerCount> m_analysis;
    std::array<int, kPlayerCount> m_silenceLevel{}; // 0: no silence detection
    std::array<quint64, kPlayerCount> m_changes{};
    QThreadPool m_workers;
    QString m_lastError;
};
