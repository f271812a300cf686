/*
 * Drives four PlayerChannel objects by player index and keeps, for each player, a change counter,
 * a silence level and the latest waveform analysis. Every call checks the index through channel(),
 * so an out-of-range player fails or does nothing. A load stops the channel and decodes through
 * SoundDecoder. It ends in setSound, which clears the error and silence detection, or in failLoad,
 * which records the error and empties the channel. Waveform analysis runs on a one-thread pool and
 * posts its peaks back to this object's thread. The peaks are kept only if the player still holds
 * the same sound; the image and peak count read them through soundSpan.
 */
#include "soundplayer.h"

#include "playerchannel.h"
#include "sounddecoder.h"
#include "soundrecorder.h"

#include <QMediaDevices>

#include <algorithm>

SoundPlayer::SoundPlayer(QObject *parent)
    : QObject(parent)
{
    // With one worker, analyses run one at a time, in the order they were started.
    m_workers.setMaxThreadCount(1);
    for (int i = 0; i < kPlayerCount; ++i) {
        // The channels are children of this object, so they are deleted with it.
        m_channels[size_t(i)] = new PlayerChannel(i, this);
        // Channel signals are forwarded as this object's signals, with the channel's index.
        connect(m_channels[size_t(i)], &PlayerChannel::finished, this,
                &SoundPlayer::OnSoundPlaybackDone);
        connect(m_channels[size_t(i)], &PlayerChannel::deviceFailed, this,
                &SoundPlayer::outputFailed);
    }
}

SoundPlayer::~SoundPlayer()
{
    // Analyses post their results to this object; none may be running once it is gone.
    m_workers.waitForDone();
}

PlayerChannel *SoundPlayer::channel(int player) const
{
    // Valid players are 0 to kPlayerCount − 1.
    if (player < 0 || player >= kPlayerCount)
        return nullptr;
    return m_channels[size_t(player)];
}

void SoundPlayer::noteChange(int player)
{
    // Only valid players count. For example, a stop followed by a play moves the count by 2.
    if (channel(player))
        ++m_changes[size_t(player)];
}

quint64 SoundPlayer::changeCount(int player) const
{
    return channel(player) ? m_changes[size_t(player)] : 0;
}

// Always returns false, so a load method can return its result directly. The channel is emptied,
// so no earlier sound survives a failed load. An old analysis is then ignored because its sound no
// longer matches.
bool SoundPlayer::failLoad(int player, const QString &text)
{
    m_lastError = text;
    if (PlayerChannel *c = channel(player))
        c->setSound(nullptr);
    return false;
}

bool SoundPlayer::setSound(int player, std::shared_ptr<const Pcm> sound)
{
    PlayerChannel *c = channel(player);
    if (!c)
        return false;
    c->setSound(std::move(sound));
    // Each new sound starts with silence detection off and must request it again.
    m_silenceLevel[size_t(player)] = 0;
    m_lastError.clear();
    return true;
}

bool SoundPlayer::LoadSound(int player, const QString &fileName)
{
    noteChange(player);
    if (!channel(player))
        return failLoad(player, QStringLiteral("there is no player %1").arg(player));
    // Stopping before decoding ends the old play silently, even when the decode then fails.
    channel(player)->stop();
    QString error;
    auto pcm = SoundDecoder::decodeFile(fileName, &error);
    if (!pcm)
        return failLoad(player, error);
    return setSound(player, std::make_shared<const Pcm>(std::move(*pcm)));
}

bool SoundPlayer::LoadSoundFromMemory(int player, const QByteArray &data)
{
    return LoadSoundFromMemory(player, data.constData(), data.size());
}

bool SoundPlayer::LoadSoundFromMemory(int player, const char *data, qsizetype length)
{
    noteChange(player);
    if (!channel(player))
        return failLoad(player, QStringLiteral("there is no player %1").arg(player));
    channel(player)->stop();
    // A null pointer or a length of zero or less is refused before the decoder is called.
    if (!data || length <= 0)
        return failLoad(player, QStringLiteral("the sound data is empty"));
    QString error;
    auto pcm = SoundDecoder::decode(QByteArrayView(data, length), &error);
    if (!pcm)
        return failLoad(player, error);
    return setSound(player, std::make_shared<const Pcm>(std::move(*pcm)));
}

bool SoundPlayer::LoadSoundFromPcm(int player, std::shared_ptr<const Pcm> sound)
{
    noteChange(player);
    if (!channel(player))
        return failLoad(player, QStringLiteral("there is no player %1").arg(player));
    channel(player)->stop();
    if (!sound || sound->isEmpty())
        return failLoad(player, QStringLiteral("the sound data is empty"));
    return setSound(player, std::move(sound));
}

bool SoundPlayer::LoadSoundFromRecordingSession(int player, const SoundRecorder &recorder)
{
    noteChange(player);
    if (!channel(player))
        return failLoad(player, QStringLiteral("there is no player %1").arg(player));
    auto recording = recorder.GetRecordedSound();
    // An empty recording is treated the same as none.
    if (!recording || recording->isEmpty())
        return failLoad(player, QStringLiteral("there is no recording"));
    return setSound(player, std::move(recording));
}

bool SoundPlayer::PlaySound(int player)
{
    noteChange(player);
    PlayerChannel *c = channel(player);
    // A missing channel, or a play() that reports nothing loaded, gives false.
    return c && c->play();
}

void SoundPlayer::StopSound(int player)
{
    noteChange(player);
    if (PlayerChannel *c = channel(player))
        c->stop();
}

void SoundPlayer::CloseSound(int player)
{
    noteChange(player);
    if (PlayerChannel *c = channel(player)) {
        c->setSound(nullptr);
        // The peaks are dropped along with the sound they describe.
        m_analysis[size_t(player)] = {};
    }
}

int SoundPlayer::GetPlayerStatus(int player) const
{
    const PlayerChannel *c = channel(player);
    // An invalid player reads as idle.
    return c && c->isPlaying() ? 1 : 0;
}

void SoundPlayer::SetPlayerVolume(int player, int volume)
{
    if (PlayerChannel *c = channel(player))
        c->setVolume(volume);
}

void SoundPlayer::SetTempoPerc(int player, int percent)
{
    if (PlayerChannel *c = channel(player))
        c->setTempoPercent(percent);
}

void SoundPlayer::PlayListSetLoop(int player, bool loop)
{
    if (PlayerChannel *c = channel(player))
        c->setLoop(loop);
}

void SoundPlayer::SetSmoothingTimeLength(int player, int mode, int milliseconds)
{
    Q_UNUSED(player);
    Q_UNUSED(mode);
    Q_UNUSED(milliseconds);
}

void SoundPlayer::RequestSoundSilenceDetection(int player, int enable, int minimumLevel,
                                               int minimumLengthMs)
{
    Q_UNUSED(minimumLengthMs);
    // A negative level is clamped to 0, and 0 means off. For example, enable with level −5 stores
    // 0, so no detection happens.
    if (channel(player))
        m_silenceLevel[size_t(player)] = enable ? std::max(0, minimumLevel) : 0;
}

// The player must already be valid. The result is a half-open range: without detection, 100 peaks
// give {0, 100}, and the peak count is last − first.
std::pair<qsizetype, qsizetype> SoundPlayer::soundSpan(int player) const
{
    const auto &peaks = m_analysis[size_t(player)].peaks;
    if (m_silenceLevel[size_t(player)] <= 0)
        return {0, qsizetype(peaks.size())};
    return Waveform::soundSpan(peaks, m_silenceLevel[size_t(player)]);
}

bool SoundPlayer::analyzeWaveform(int player)
{
    PlayerChannel *c = channel(player);
    if (!c || !c->sound())
        return false;
    // The copy captured by the task keeps the samples alive while the worker reads them, even if
    // the player unloads the sound meanwhile.
    std::shared_ptr<const Pcm> sound = c->sound();
    m_workers.start([this, player, sound] {
        auto peaks = Waveform::analyze(*sound);
        // The queued call runs on this object's thread, so m_analysis and the signal are only
        // touched there.
        QMetaObject::invokeMethod(
                this,
                [this, player, sound, peaks = std::move(peaks)]() mutable {
                    // A result for a sound the player no longer holds is dropped.
                    if (channel(player)->sound() != sound)
                        return;
                    m_analysis[size_t(player)] = {sound, std::move(peaks)};
                    // Silence detection is requested right after the analysis starts, so
                    // the edges are cut here, when the result is handed out.
                    const auto [first, last] = soundSpan(player);
                    // The count is taken after the silent edges are cut, so it matches
                    // waveformPeakCount.
                    emit OnWaveAnalysisStop(player, int(last - first));
                },
                Qt::QueuedConnection);
    });
    return true;
}

QImage SoundPlayer::waveformImage(int player, const QSize &size, const QColor &background,
                                  const QColor &wave) const
{
    const PlayerChannel *c = channel(player);
    // The sound pointers are compared: no analysis, or one of an earlier sound, gives a null
    // image.
    if (!c || !c->sound() || m_analysis[size_t(player)].sound != c->sound())
        return {};
    const auto &peaks = m_analysis[size_t(player)].peaks;
    const auto [first, last] = soundSpan(player);
    // Only the kept span is copied into a new vector and drawn.
    return Waveform::render(std::vector<Waveform::Peak>(peaks.begin() + first, peaks.begin() + last),
                            size, background, wave);
}

int SoundPlayer::waveformPeakCount(int player) const
{
    const PlayerChannel *c = channel(player);
    if (!c || !c->sound() || m_analysis[size_t(player)].sound != c->sound())
        return 0;
    const auto [first, last] = soundSpan(player);
    return int(last - first);
}

bool SoundPlayer::hasOutputDevice() const
{
    // The device list is queried afresh on each call.
    return !QMediaDevices::audioOutputs().isEmpty();
}

void SoundPlayer::setUseOutputDevice(bool use)
{
    // The setting applies to all four channels at once.
    for (PlayerChannel *c : m_channels)
        c->setUseDevice(use);
}

std::shared_ptr<const Pcm> SoundPlayer::sound(int player) const
{
    const PlayerChannel *c = channel(player);
    return c ? c->sound() : nullptr;
}
