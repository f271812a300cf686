#pragma once

#include <QObject>
#include <QString>

class AppContext;
class QAbstractButton;
class QComboBox;
class QSlider;
class QWidget;

/// The recording controls every recording screen shares: the input device and channel
/// lists, the input volume slider (its position is 100 minus the channel volume) and the
/// record button, whose caption is its state ("录 音" / "停 止"). The screen owns the
/// widgets and names them; this object wires them to the shared recorder. UI thread only.
class RecordTools : public QObject
{
    Q_OBJECT
public:
    static const QString kRecordCaption;
    static const QString kStopCaption;

    RecordTools(AppContext &ctx, QComboBox *devices, QComboBox *channels, QSlider *volume,
                QAbstractButton *recordButton, QWidget *dialogParent);

    /// Fills the devices, selects the first with its default channel and volume, and
    /// discards any recording in memory.
    void prepare();
    /// The record button: with "录 音" it discards the last recording and records from the
    /// chosen device and channel; with "停 止" it stops. The spectrum display shows first.
    void recordButtonClick();
    /// Stops a running recording and puts the caption back (before playing it back).
    void stopRecording();
    /// Stops a running recording, stops its playback and discards it: the learner moved to
    /// another item, whose attempt starts afresh.
    void reset();
    bool isRecording() const;

    /// The device list's choice (also called by tests): a device the recorder refuses shows
    /// "The selected device is not accessible" and the list goes back to the last one taken.
    void chooseDevice(int index);
    void chooseChannel(int index);
    void setVolumeFromSlider(int position);

    int lastDeviceIndex = 0;

signals:
    /// The recording in memory was discarded (a new item, or the screen's entry).
    void recordingDiscarded();

private:
    void fillChannels();
    void showChannelVolume(int device, int channel);

    AppContext &m_ctx;
    QComboBox *m_devices;
    QComboBox *m_channels;
    QSlider *m_volume;
    QAbstractButton *m_record;
    QWidget *m_dialogParent;
};
