#pragma once

#include "deferreddelete.h"
#include "pcm.h"
#include "pcmconverter.h"
#include "playerchannel.h"
#include "spectrumdisplay.h"

#include <QAudio>
#include <QAudioDevice>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QAudioSource;
class QIODevice;

/// The recorder: lists input devices and their channel layouts, records from one into
/// memory as 44 100 Hz stereo (converting from whatever the device delivers), plays the
/// recording back and feeds the live spectrum display. Results are 0 on success and a
/// Result code otherwise. Called on the UI thread only; notifications arrive there.
class SoundRecorder : public QObject
{
    Q_OBJECT
public:
    enum Result {
        Ok = 0,
        NoInputDevice = 1,
        BadDevice = 2,
        BadChannel = 3,
        Busy = 4,
        DeviceFailed = 5,
        NotRecording = 6,
        NothingRecorded = 7,
    };
    enum Status { Idle = 0, Recording = 1, PlayingRecording = 2 };

    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kDurationIntervalMs = 50;

    explicit SoundRecorder(QObject *parent = nullptr);
    ~SoundRecorder() override;

    bool hasInputDevice() const;
    int GetInputDevicesCount() const;
    QString GetInputDeviceDesc(int device) const;

    /// A device's channels are the channel layouts it can record (default layout first).
    int GetInputDeviceChannelsCount(int device) const;
    QString GetInputDeviceChannelDesc(int device, int channel) const;
    int GetInputDeviceChannelDefault(int device) const;
    int SetInputDeviceChannelDefault(int device, int channel);
    /// Input volume 0..100 (100 unless set); applied to the recording's source.
    int GetInputDeviceChannelVolume(int device, int channel) const;
    int SetInputDeviceChannelVolume(int device, int channel, int volume);

    /// Checks that a device can be recorded from; non-zero when it is not accessible. (Each
    /// recording names its device when it starts.)
    int RecorderChangeInputDevice(int device);

    /// Starts recording into memory.
    int StartFromDirectSoundDevice(int device, int channel);
    /// Stops recording; OnRecordingFinalizationDone follows.
    int RecorderStop();
    /// Accepted; there is one recording mode, into memory.
    void RecorderSetMode(int) { }
    void CdRippingStop() { }
    int GetRecorderStatus() const;

    int RecordedSoundPlay();
    void RecordedSoundStop();
    void RecordedSoundFreeMemory();
    /// The last finished recording (kSampleRate, kChannels), or null.
    std::shared_ptr<const Pcm> GetRecordedSound() const { return m_recorded; }

    SpectrumDisplay &GetSpectrum() { return m_spectrum; }

    /// Text of the last failure.
    QString lastError() const { return m_lastError; }

signals:
    void OnRecordingDuration(int milliseconds);
    void OnRecordingFinalizationDone(int result);
    void OnSoundPlaybackDone();

private:
    std::optional<QAudioDevice> deviceAt(int device) const;
    QList<int> layouts(int device) const;
    int fail(Result result, const QString &text);
    void readAvailable();
    void onSourceState(QAudio::State state);
    void finalize(int result);
    qint64 recordedMs() const;

    QByteArray m_recordingDevice; ///< id of the device of the running recording
    int m_recordingChannel = -1;
    QHash<QByteArray, int> m_defaultChannel; // by device id
    QHash<QByteArray, QHash<int, int>> m_volumes; // by device id, then channel
    DeferredPtr<QAudioSource> m_source;
    QIODevice *m_input = nullptr; // owned by m_source
    QAudioFormat m_inputFormat;
    std::unique_ptr<PcmConverter> m_converter;
    std::vector<qint16> m_samples; // the recording in progress, kSampleRate x kChannels
    std::shared_ptr<const Pcm> m_recorded;
    QTimer m_durationTimer;
    PlayerChannel m_playback;
    SpectrumDisplay m_spectrum;
    QString m_lastError;
};
