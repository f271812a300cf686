/*
 * Records from a chosen audio input into memory as kSampleRate Hz, kChannels-channel 16-bit audio,
 * and plays the result back. Device and layout queries re-read the system's input list on every
 * call, and per-device default layouts and volumes are keyed by device id, so they survive
 * renumbering. StartFromDirectSoundDevice opens a QAudioSource. Its readyRead and the duration
 * timer both drive readAvailable, which converts the device's bytes to 16-bit, resamples them
 * through PcmConverter into m_samples and feeds the spectrum. RecorderStop, or a device failure
 * reported through onSourceState, calls finalize. finalize drains the last input, tears the source
 * down, publishes the Pcm as m_recorded and posts OnRecordingFinalizationDone through the event
 * loop.
 */
#include "soundrecorder.h"

#include <QAudioSource>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

namespace {
// A small device buffer keeps the recording close behind the microphone.
constexpr qint64 kSourceBufferUs = 50000;

// Converts raw device samples to interleaved 16-bit.
void toInt16(const QByteArray &bytes, const QAudioFormat &format, std::vector<qint16> &out)
{
    // A format with no sample size returns before resizing, so a freshly made `out` stays empty
    // and the caller converts zero frames.
    const int bytesPerSample = format.bytesPerSample();
    if (bytesPerSample <= 0)
        return;
    // Bytes that do not fill a whole sample are dropped. For example, 4099 bytes of Int16 give
    // 2049 samples and the last byte is ignored.
    const qsizetype count = bytes.size() / bytesPerSample;
    out.resize(size_t(count));
    const char *p = bytes.constData();
    for (qsizetype i = 0; i < count; ++i, p += bytesPerSample) {
        switch (format.sampleFormat()) {
        case QAudioFormat::UInt8:
            // Unsigned 8-bit is centred on 128 and scaled by 256: 255 becomes 32512, 128 becomes 0
            // and 0 becomes -32768.
            out[size_t(i)] = qint16((int(quint8(*p)) - 128) * 256);
            break;
        case QAudioFormat::Int16: {
            qint16 v;
            // memcpy reads the sample even where p is not aligned for qint16, in the machine's
            // byte order.
            std::memcpy(&v, p, 2);
            out[size_t(i)] = v;
            break;
        }
        case QAudioFormat::Int32: {
            qint32 v;
            std::memcpy(&v, p, 4);
            // Only the top 16 bits are kept, so 0x7FFF0000 becomes 32767.
            out[size_t(i)] = qint16(v >> 16);
            break;
        }
        case QAudioFormat::Float: {
            float v;
            std::memcpy(&v, p, 4);
            // Out-of-range floats are clamped before scaling. 1.0 gives 32767, -1.0 gives -32767,
            // and 0.5 gives 16383 because the conversion truncates.
            out[size_t(i)] = qint16(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
            break;
        }
        default:
            // Any other sample format yields silence but keeps the sample count, so frame counting
            // downstream still matches.
            out[size_t(i)] = 0;
        }
    }
}

// The text shown for a channel count: fixed names for 1 and 2, and the number put into a template
// for any other count.
QString layoutName(int channels)
{
    switch (channels) {
    case 1:
        return QStringLiteral("单声道");
    case 2:
        return QStringLiteral("立体声");
    default:
        return QStringLiteral("%1 声道").arg(channels);
    }
}
}

SoundRecorder::SoundRecorder(QObject *parent)
    : QObject(parent)
    , m_playback(-1)
{
    // Each tick first pulls pending input, so the reported duration includes audio that readyRead
    // has not yet delivered.
    m_durationTimer.setInterval(kDurationIntervalMs);
    connect(&m_durationTimer, &QTimer::timeout, this, [this] {
        readAvailable();
        emit OnRecordingDuration(int(recordedMs()));
    });
    connect(&m_playback, &PlayerChannel::finished, this, [this] { emit OnSoundPlaybackDone(); });
}

SoundRecorder::~SoundRecorder()
{
    if (m_source) {
        // Disconnecting before stop() means the state change that stopping may cause reaches no
        // slot of this half-destroyed object, so neither finalize nor any signal runs.
        disconnect(m_source.get(), nullptr, this, nullptr);
        m_source->stop();
    }
}

// Stores the message for lastError() and returns the code as an int, so callers can write `return
// fail(...)`.
int SoundRecorder::fail(Result result, const QString &text)
{
    m_lastError = text;
    return result;
}

bool SoundRecorder::hasInputDevice() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

int SoundRecorder::GetInputDevicesCount() const
{
    return int(QMediaDevices::audioInputs().size());
}

std::optional<QAudioDevice> SoundRecorder::deviceAt(int device) const
{
    // The list is fetched again on each call, so an index refers to the device order of that
    // moment. An index out of range or a null entry gives nullopt.
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (device < 0 || device >= inputs.size() || inputs[device].isNull())
        return std::nullopt;
    return inputs[device];
}

QString SoundRecorder::GetInputDeviceDesc(int device) const
{
    const auto d = deviceAt(device);
    return d ? d->description() : QString();
}

QList<int> SoundRecorder::layouts(int device) const
{
    const auto d = deviceAt(device);
    if (!d)
        return {};
    // The preferred channel count comes first and is taken as at least 1, without a range check.
    // Stereo and mono follow if the device's range allows them and they are not already first.
    // Preferred 1 with range 1..2 gives {1, 2}, and preferred 6 with range 1..8 gives {6, 2, 1}.
    // The public "channel" index is an index into this list.
    const int preferred = std::max(1, d->preferredFormat().channelCount());
    QList<int> result { preferred };
    for (int channels : { 2, 1 }) {
        if (channels != preferred && channels >= d->minimumChannelCount()
            && channels <= d->maximumChannelCount())
            result.append(channels);
    }
    return result;
}

int SoundRecorder::GetInputDeviceChannelsCount(int device) const
{
    return int(layouts(device).size());
}

QString SoundRecorder::GetInputDeviceChannelDesc(int device, int channel) const
{
    const QList<int> list = layouts(device);
    if (channel < 0 || channel >= list.size())
        return {};
    return layoutName(list[channel]);
}

int SoundRecorder::GetInputDeviceChannelDefault(int device) const
{
    const auto d = deviceAt(device);
    if (!d)
        return -1;
    // The remembered index may no longer fit if the device's layouts changed, and then index 0 is
    // returned. An unknown device gives -1.
    const int channel = m_defaultChannel.value(d->id(), 0);
    return channel < GetInputDeviceChannelsCount(device) ? channel : 0;
}

int SoundRecorder::SetInputDeviceChannelDefault(int device, int channel)
{
    const auto d = deviceAt(device);
    if (!d)
        return fail(BadDevice, QStringLiteral("没有第 %1 个录音设备").arg(device + 1));
    if (channel < 0 || channel >= GetInputDeviceChannelsCount(device))
        return fail(BadChannel,
            QStringLiteral("录音设备 %2 没有第 %1 个声道").arg(channel + 1).arg(device + 1));
    m_defaultChannel.insert(d->id(), channel);
    return Ok;
}

int SoundRecorder::GetInputDeviceChannelVolume(int device, int channel) const
{
    const auto d = deviceAt(device);
    if (!d)
        return 0;
    // An unset device or channel reads as 100, while a device index that does not exist reads as
    // 0.
    return m_volumes.value(d->id()).value(channel, 100);
}

int SoundRecorder::SetInputDeviceChannelVolume(int device, int channel, int volume)
{
    const auto d = deviceAt(device);
    if (!d)
        return fail(BadDevice, QStringLiteral("没有第 %1 个录音设备").arg(device + 1));
    if (channel < 0 || channel >= GetInputDeviceChannelsCount(device))
        return fail(BadChannel,
            QStringLiteral("录音设备 %2 没有第 %1 个声道").arg(channel + 1).arg(device + 1));
    // Out-of-range input is clamped rather than refused, so 150 is stored as 100. QAudioSource
    // takes a fraction, so the value is divided by 100.
    volume = std::clamp(volume, 0, 100);
    m_volumes[d->id()].insert(channel, volume);
    // Only the device and channel being recorded from change the running recording; the
    // numbering may have moved since it started, the device's id does not.
    if (m_source && d->id() == m_recordingDevice && channel == m_recordingChannel)
        m_source->setVolume(volume / 100.0);
    return Ok;
}

int SoundRecorder::RecorderChangeInputDevice(int device)
{
    if (!hasInputDevice())
        return fail(NoInputDevice, QStringLiteral("没有找到录音设备（麦克风），无法录音。"));
    const auto d = deviceAt(device);
    if (!d)
        return fail(BadDevice, QStringLiteral("无法使用第 %1 个录音设备").arg(device + 1));
    // The running recording holds its own device; a probe now would compete with it.
    if (m_source)
        return Ok;
    // Open the device briefly, so a device that is listed but unusable is refused when the
    // learner picks it rather than later at the record button.
    QAudioSource probe(*d, d->preferredFormat());
    QIODevice *input = probe.start();
    const bool usable = input && probe.error() == QAudio::NoError;
    probe.stop();
    if (!usable)
        return fail(BadDevice, QStringLiteral("录音设备“%1”无法打开").arg(d->description()));
    // A passing probe clears the text of an earlier failure.
    m_lastError.clear();
    return Ok;
}

int SoundRecorder::StartFromDirectSoundDevice(int device, int channel)
{
    // m_source being non-null is what "recording" means throughout, so a second start is refused.
    if (m_source)
        return fail(Busy, QStringLiteral("正在录音"));
    if (!hasInputDevice())
        return fail(NoInputDevice, QStringLiteral("没有找到录音设备（麦克风），无法录音。"));
    const auto d = deviceAt(device);
    if (!d)
        return fail(BadDevice, QStringLiteral("无法使用第 %1 个录音设备").arg(device + 1));
    const QList<int> list = layouts(device);
    if (channel < 0 || channel >= list.size())
        return fail(BadChannel,
            QStringLiteral("录音设备 %2 没有第 %1 个声道").arg(channel + 1).arg(device + 1));
    // Playback of an earlier recording is stopped before the input is opened.
    m_playback.stop();

    QAudioFormat wanted;
    wanted.setSampleRate(kSampleRate);
    wanted.setChannelCount(list[channel]);
    wanted.setSampleFormat(QAudioFormat::Int16);
    QAudioFormat format = wanted;
    // The fallback is first the device's preferred format with the chosen layout's channel count,
    // then the plain preferred format. Whatever rate and channel count result are handled by the
    // converter.
    if (!d->isFormatSupported(format)) {
        // Record what the device offers and convert; never refuse over the format.
        format = d->preferredFormat();
        format.setChannelCount(list[channel]);
        if (!d->isFormatSupported(format))
            format = d->preferredFormat();
    }
    m_source.reset(new QAudioSource(*d, format));
    m_source->setVolume(GetInputDeviceChannelVolume(device, channel) / 100.0);
    // The connection is queued, so onSourceState (and finalize) run from the event loop rather
    // than inside QAudioSource's own signal emission.
    connect(m_source.get(), &QAudioSource::stateChanged, this, &SoundRecorder::onSourceState,
        Qt::QueuedConnection);
    // The buffer holds 50 ms of the chosen format; for 44 100 Hz stereo Int16 that is 44100 × 0.05
    // × 4 = 8820 bytes.
    m_source->setBufferSize(format.bytesForDuration(kSourceBufferUs));
    m_input = m_source->start();
    // On failure everything set up so far is undone, so m_source returns to null and later calls
    // see an idle recorder.
    if (!m_input || m_source->error() != QAudio::NoError) {
        disconnect(m_source.get(), nullptr, this, nullptr);
        m_source->stop();
        m_source.reset();
        m_input = nullptr;
        return fail(DeviceFailed, QStringLiteral("录音设备“%1”无法打开，无法录音。").arg(d->description()));
    }
    connect(m_input, &QIODevice::readyRead, this, &SoundRecorder::readAvailable);
    // The device id and layout index are remembered so SetInputDeviceChannelVolume can adjust the
    // live source even if device numbering changes.
    m_recordingDevice = d->id();
    m_recordingChannel = channel;
    m_inputFormat = format;
    // The converter takes the device's actual rate and channel count to the fixed output format.
    m_converter = std::make_unique<PcmConverter>(
        format.sampleRate(), format.channelCount(), kSampleRate, kChannels);
    m_samples.clear();
    // Room for ten seconds up front: 44100 × 2 × 10 = 882000 samples, so short recordings do not
    // reallocate.
    m_samples.reserve(size_t(kSampleRate) * kChannels * 10);
    // The spectrum is cleared so the bars do not start from whatever was shown before this
    // recording.
    m_spectrum.clear();
    m_durationTimer.start();
    m_lastError.clear();
    return Ok;
}

void SoundRecorder::readAvailable()
{
    // The timer and finalize can call this when no source or converter exists, and then it does
    // nothing.
    if (!m_input || !m_converter)
        return;
    const QByteArray bytes = m_input->readAll();
    if (bytes.isEmpty())
        return;
    std::vector<qint16> raw;
    toInt16(bytes, m_inputFormat, raw);
    // At least 1, so a format with no channel count cannot cause a division by zero.
    const int channels = std::max(1, m_inputFormat.channelCount());
    const size_t before = m_samples.size();
    m_converter->process(raw.data(), qsizetype(raw.size()) / channels, m_samples);
    // The converter appends, so only the samples past `before` are new, and only those go to the
    // spectrum.
    const size_t added = m_samples.size() - before;
    m_spectrum.push(
        m_samples.data() + before, qsizetype(added) / kChannels, kChannels, kSampleRate);
}

qint64 SoundRecorder::recordedMs() const
{
    // Frames times 1000 over the rate: 88200 samples are 44100 frames, which is 1000 ms.
    return qint64(m_samples.size() / kChannels) * 1000 / kSampleRate;
}

void SoundRecorder::onSourceState(QAudio::State state)
{
    // Only a stop caused by an error ends the recording here. A normal stop in finalize
    // disconnects first, so its state change never arrives.
    if (m_source && state == QAudio::StoppedState && m_source->error() != QAudio::NoError) {
        m_lastError = QStringLiteral("录音设备在录音时停止工作，录音已结束。");
        finalize(DeviceFailed);
    }
}

int SoundRecorder::RecorderStop()
{
    if (!m_source)
        return fail(NotRecording, QStringLiteral("当前没有在录音"));
    finalize(Ok);
    return Ok;
}

void SoundRecorder::finalize(int result)
{
    // Input still buffered in the device is read before the source is stopped, so the end of the
    // recording is not lost.
    readAvailable();
    m_durationTimer.stop();
    // Disconnecting before stop() keeps the resulting queued stateChanged from reaching
    // onSourceState and finalizing a second time.
    disconnect(m_source.get(), nullptr, this, nullptr);
    if (m_input)
        disconnect(m_input, nullptr, this, nullptr);
    m_source->stop();
    m_source.reset();
    m_input = nullptr;
    if (m_converter)
        m_converter->finish(m_samples);
    m_converter.reset();
    // The bars would otherwise stay frozen on the last moment of the recording.
    m_spectrum.clear();

    auto pcm = std::make_shared<Pcm>();
    pcm->sampleRate = kSampleRate;
    pcm->channels = kChannels;
    pcm->samples = std::move(m_samples);
    // After the move, m_samples is reset explicitly so the next recording starts from a known
    // empty vector.
    m_samples = {};
    // An empty result turns Ok into NothingRecorded, while a DeviceFailed code is kept. Either way
    // m_recorded is cleared, so an older recording can no longer be played.
    if (pcm->isEmpty()) {
        if (result == Ok)
            result = NothingRecorded;
        m_recorded.reset();
    } else {
        m_recorded = pcm;
    }
    // Delivered from the event loop, never inside the caller's RecorderStop().
    QMetaObject::invokeMethod(
        this, [this, result] { emit OnRecordingFinalizationDone(result); }, Qt::QueuedConnection);
}

int SoundRecorder::GetRecorderStatus() const
{
    // Recording is checked first, so it is the status reported whenever a source exists.
    if (m_source)
        return Recording;
    if (m_playback.isPlaying())
        return PlayingRecording;
    return Idle;
}

int SoundRecorder::RecordedSoundPlay()
{
    if (m_source)
        return fail(Busy, QStringLiteral("正在录音"));
    if (!m_recorded)
        return fail(NothingRecorded, QStringLiteral("还没有录音"));
    // The player receives the same shared Pcm that GetRecordedSound returns.
    m_playback.setSound(m_recorded);
    m_playback.play();
    return Ok;
}

void SoundRecorder::RecordedSoundStop()
{
    m_playback.stop();
}

void SoundRecorder::RecordedSoundFreeMemory()
{
    // Both this object's reference and the player's are dropped. The Pcm is freed once any copy
    // handed out by GetRecordedSound is also released.
    m_playback.setSound(nullptr);
    m_recorded.reset();
}
