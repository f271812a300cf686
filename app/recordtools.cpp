/*
 * Connects a screen's device list, channel list, volume slider and record button to the recorder
 * held by the context, and does nothing where that recorder is null. The record button's caption
 * is the recording state: isRecording compares it with kStopCaption, so each path that stops the
 * recorder also puts "录 音" back. prepare fills the devices and then calls fillChannels for the
 * selected one, which shows that channel's volume; chooseDevice and chooseChannel repeat the later
 * steps for the learner's choice. Each time the recording in memory is freed, recordingDiscarded
 * is emitted.
 */
#include "recordtools.h"

#include "appcontext.h"
#include "soundrecorder.h"
#include "spectrumdisplay.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>

const QString RecordTools::kRecordCaption = QStringLiteral("录 音");
const QString RecordTools::kStopCaption = QStringLiteral("停 止");

RecordTools::RecordTools(AppContext &ctx, QComboBox *devices, QComboBox *channels, QSlider *volume,
    QAbstractButton *recordButton, QWidget *dialogParent)
    : QObject(dialogParent)
    , m_ctx(ctx)
    , m_devices(devices)
    , m_channels(channels)
    , m_volume(volume)
    , m_record(recordButton)
    , m_dialogParent(dialogParent)
{
    // The range matches the 100-minus-volume mapping: a channel volume of 80 puts the slider at
    // position 20, and position 0 stands for volume 100.
    m_volume->setRange(0, 100);
    // The position is 100 minus the volume, so the slider's own low end is the loud one; drawn
    // and keyed inverted, the loud end is at the top (or the right) as a learner expects.
    m_volume->setInvertedAppearance(true);
    m_volume->setInvertedControls(true);
    connect(m_devices, &QComboBox::activated, this, &RecordTools::chooseDevice);
    connect(m_channels, &QComboBox::activated, this, &RecordTools::chooseChannel);
    connect(m_volume, &QSlider::valueChanged, this, &RecordTools::setVolumeFromSlider);
    connect(m_record, &QAbstractButton::clicked, this, &RecordTools::recordButtonClick);
    if (SoundRecorder *recorder = m_ctx.recorder) {
        // A microphone that goes away ends the recording on its own; the button must not go
        // on saying "停 止", and the learner should know why. What was recorded is kept.
        connect(recorder, &SoundRecorder::OnRecordingFinalizationDone, this, [this](int result) {
            // Only a device failure while the caption still reads "停 止" is reported. Any other
            // result, or a finalisation after the caption went back to "录 音", returns without a
            // dialog.
            if (result != SoundRecorder::DeviceFailed || !isRecording())
                return;
            m_record->setText(kRecordCaption);
            m_ctx.dialogs().error(
                m_dialogParent, QStringLiteral("录音设备在录音时停止工作，录音已结束。"));
        });
    }
}

void RecordTools::showChannelVolume(int device, int channel)
{
    // The blocker stops setValue from emitting valueChanged. Without it, setVolumeFromSlider would
    // write the volume just read straight back to the recorder.
    const QSignalBlocker block(m_volume);
    // For example, a channel volume of 30 puts the slider at position 70.
    m_volume->setValue(100 - m_ctx.recorder->GetInputDeviceChannelVolume(device, channel));
}

void RecordTools::prepare()
{
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    m_devices->clear();
    for (int d = 0; d < recorder->GetInputDevicesCount(); ++d)
        m_devices->addItem(recorder->GetInputDeviceDesc(d));
    // The first device is selected here, so a device the recorder later refuses sends the list
    // back to the first entry.
    lastDeviceIndex = 0;
    // The index is -1 when the recorder reports no devices; fillChannels then leaves the channel
    // list empty.
    m_devices->setCurrentIndex(m_devices->count() > 0 ? 0 : -1);
    fillChannels();
    // Whatever was recorded under the previous screen or item is freed, and listeners are told.
    recorder->RecordedSoundFreeMemory();
    emit recordingDiscarded();
}

void RecordTools::fillChannels()
{
    SoundRecorder *recorder = m_ctx.recorder;
    // Clearing comes before the checks, so with no device the list is empty rather than still
    // showing the previous device's channels.
    m_channels->clear();
    const int device = m_devices->currentIndex();
    if (!recorder || device < 0)
        return;
    for (int c = 0; c < recorder->GetInputDeviceChannelsCount(device); ++c)
        m_channels->addItem(recorder->GetInputDeviceChannelDesc(device, c));
    // The recorder's default channel is both selected in the list and set on the recorder. Its
    // volume is shown only when the recorder accepts it with 0.
    const int def = recorder->GetInputDeviceChannelDefault(device);
    m_channels->setCurrentIndex(def);
    if (recorder->SetInputDeviceChannelDefault(device, def) == 0)
        showChannelVolume(device, def);
}

void RecordTools::chooseDevice(int index)
{
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    // A non-zero result means the device was refused. lastDeviceIndex is left unchanged, so the
    // list returns to the device that is still in use.
    if (recorder->RecorderChangeInputDevice(index) != 0) {
        m_ctx.dialogs().message(m_dialogParent, QStringLiteral("提示"),
            QStringLiteral("The selected device is not accessible"), Dialogs::Icon::Error,
            QMessageBox::Ok);
        m_devices->setCurrentIndex(lastDeviceIndex);
        return;
    }
    // The index is remembered only after the recorder has taken the device.
    lastDeviceIndex = index;
    fillChannels();
}

void RecordTools::chooseChannel(int index)
{
    SoundRecorder *recorder = m_ctx.recorder;
    const int device = m_devices->currentIndex();
    if (recorder && device >= 0 && recorder->SetInputDeviceChannelDefault(device, index) == 0)
        showChannelVolume(device, index);
}

void RecordTools::setVolumeFromSlider(int position)
{
    SoundRecorder *recorder = m_ctx.recorder;
    const int device = m_devices->currentIndex();
    if (recorder && device >= 0)
        recorder->SetInputDeviceChannelVolume(
            device, std::max(0, m_channels->currentIndex()), 100 - position);
}

bool RecordTools::isRecording() const
{
    return m_record->text() == kStopCaption;
}

void RecordTools::stopRecording()
{
    // Unlike reset, this keeps the recording in memory, so it can still be played back.
    if (m_ctx.recorder && isRecording()) {
        m_ctx.recorder->RecorderStop();
        m_record->setText(kRecordCaption);
    }
}

void RecordTools::reset()
{
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    // The recorder is stopped only if its own status says it is recording. The caption is reset in
    // every case, and playback is stopped before the memory is freed.
    if (recorder->GetRecorderStatus() == SoundRecorder::Recording)
        recorder->RecorderStop();
    m_record->setText(kRecordCaption);
    recorder->RecordedSoundStop();
    recorder->RecordedSoundFreeMemory();
    emit recordingDiscarded();
}

void RecordTools::recordButtonClick()
{
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    // The spectrum display is shown on every click, whether it starts or stops a recording.
    recorder->GetSpectrum().show();
    if (isRecording()) {
        recorder->RecorderStop();
        m_record->setText(kRecordCaption);
        return;
    }
    // The previous attempt is freed, its playback stopped and listeners told before a new
    // recording starts. A recorder still recording while the caption reads "录 音" is stopped first.
    recorder->RecordedSoundFreeMemory();
    recorder->RecordedSoundStop();
    emit recordingDiscarded();
    if (recorder->GetRecorderStatus() == SoundRecorder::Recording)
        recorder->RecorderStop();
    recorder->RecorderSetMode(0);
    // Indices of -1 from empty lists become 0.
    const int result = recorder->StartFromDirectSoundDevice(
        std::max(0, m_devices->currentIndex()), std::max(0, m_channels->currentIndex()));
    if (result != 0) {
        // NoInputDevice gets its own message; any other non-zero result gets the general one. The
        // caption stays "录 音", so the learner can try again.
        const QString text = result == SoundRecorder::NoInputDevice
            ? QStringLiteral("没有找到录音设备，无法录音。请接好麦克风后再试。")
            : QStringLiteral("无法从所选的录音设备录音，请检查设备或选择其他录音设备。");
        m_ctx.dialogs().error(m_dialogParent, text);
        return;
    }
    // The caption changes only after a successful start, so isRecording stays false when the start
    // fails.
    m_record->setText(kStopCaption);
}
