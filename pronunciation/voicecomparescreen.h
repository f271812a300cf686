#pragma once

#include "screen.h"

#include <QImage>
#include <QSize>

class WaveformPanel;
class QBoxLayout;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class RecordTools;
class VoiceCompareView;

/// The base of the alphabet and phonetic-symbol screens: a model sound played on player 1
/// with its waveform in the upper strip, the learner's recording (at most 3.5 s, stopped by
/// the playback service) with its waveform in the strip below it, replay, record and
/// playback buttons, and the shared device, channel and volume controls. UI thread only.
class VoiceCompareScreen : public Screen
{
    Q_OBJECT
public:
    static constexpr int kModelPlayer = 1;
    static constexpr int kRecordingPlayer = 2;
    /// Pixel columns per waveform peak (a peak is 10 ms of sound).
    static constexpr int kColumnsPerPeak = 3;

    /// Waveform strips of `panelWidth` pixels (40 and 39 high).
    VoiceCompareScreen(AppContext &ctx, const QString &componentName, int activityKind,
        int panelWidth, QWidget *parent = nullptr);

    void closeScreen() override;
    void refreshSkinColours() override;
    /// A finished waveform analysis: player 1 draws on the model's strip, player 2 on the
    /// recording's, centred when the sound is shorter than the strip is wide.
    void onWaveAnalysisDone(int player, int peakCount) override;

    /// The shared record tools (tests choose the device through them).
    RecordTools *recordTools() const { return m_recordTools; }
    /// The model beside the learner's recording, below the strip.
    VoiceCompareView *compareView() const { return m_compareView; }

protected:
    /// The strip's own row; screens may put controls in front of it.
    QBoxLayout *stripLayout() const { return m_strip; }
    QWidget *strip() const { return m_stripWidget; }

    /// Entry steps of the strip: devices, channels, volume, colours; no recording held.
    void prepareRecording();
    /// Stops and unloads player 1 and erases the model's waveform, or both when `both`.
    void startModel(bool both);
    /// Plays MP3 data on a player through a file of the Temp folder, or from memory when the
    /// file cannot be written; on player 1 the waveform analysis follows. Empty data plays
    /// nothing.
    bool playData(int player, const QByteArray &data, const QString &tempFile);
    /// Plays the current model sound again; false when there is none.
    virtual bool replay() = 0;

private:
    /// "朗 读": plays the current sound again and shows its last waveform at once.
    void onReplayClicked();
    /// "试 听": ends a running recording, then plays the recording back.
    void onPlayRecordingClicked();
    void recordButtonPressed();
    void drawWaveform(int player, int peakCount);
    QColor waveBackground() const;
    QColor waveColour() const;

    WaveformPanel *m_modelWave = nullptr;
    WaveformPanel *m_recordingWave = nullptr;
    QProgressBar *m_recordingGauge = nullptr;
    QPushButton *m_recordButton = nullptr;
    RecordTools *m_recordTools = nullptr;
    VoiceCompareView *m_compareView = nullptr;
    QBoxLayout *m_strip = nullptr;
    QWidget *m_stripWidget = nullptr;
    QImage m_lastModelPicture;
    QPoint m_lastModelOrigin;
    QColor m_drawnWaveColour; ///< the wave colour of the pictures on show
};
