#pragma once

#include "voiceanalysis.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QFutureWatcher>

#include <functional>
#include <memory>
#include <optional>

class AppContext;
class QLabel;
class QPushButton;
class RecordTools;

/// The model beside the learner's own recording, shown after every recording of a screen
/// that records: both waveforms on the model's time axis (the recording without its silent
/// edges and warped onto the model), both pitch contours in semitones around each speaker's
/// median, a 0–100 similarity with a short hint, and buttons to play the model, the
/// recording, both one after the other, and the model slowed. The analysis runs on a worker
/// thread. UI thread only.
class VoiceCompareView : public QFrame
{
    Q_OBJECT
public:
    /// The settings dialog's test player: free while a screen is on show, and it keeps no
    /// waveform the screens draw.
    static constexpr int kPlayer = 0;
    static constexpr int kSlowTempo = -30;

    using ModelSource = std::function<std::shared_ptr<const Pcm>()>;

    /// `model` gives the model sound of the item on show when a recording ends (null when
    /// there is none); the recording is the recorder's last one.
    VoiceCompareView(AppContext &ctx, ModelSource model, QWidget *parent = nullptr);
    ~VoiceCompareView() override;

    /// Clears the view whenever the tools discard a recording (another item).
    void follow(RecordTools *tools);
    /// Back to the empty view; a running analysis is forgotten.
    void clear();
    /// Starts comparing the recorder's last recording with the model; false when either
    /// is missing. Called when a recording of the screen on show ends.
    bool compareRecording();

    /// The comparison on show, if any.
    const std::optional<VoiceAnalysis::Comparison> &comparison() const { return m_result; }
    /// Milliseconds from the start of the last comparison to its display.
    qint64 lastDelayMs() const { return m_lastDelayMs; }

signals:
    void comparisonShown(int score);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    class Canvas;

    void showResult();
    void playModel(bool slowed);
    void playOwn();
    void playBoth();
    void onPlaybackDone(int player);
    void stopPlaying();
    void setButtonsEnabled(bool enabled);

    AppContext &m_ctx;
    ModelSource m_modelSource;
    Canvas *m_canvas = nullptr;
    QLabel *m_scoreLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    QPushButton *m_playModelButton = nullptr;
    QPushButton *m_playOwnButton = nullptr;
    QPushButton *m_playBothButton = nullptr;
    QPushButton *m_playSlowButton = nullptr;
    QFutureWatcher<VoiceAnalysis::Comparison> m_watcher;
    QElapsedTimer m_clock;
    qint64 m_lastDelayMs = -1;
    int m_generation = 0;
    std::shared_ptr<const Pcm> m_model;
    std::optional<VoiceAnalysis::Comparison> m_result;
    bool m_ownAfterModel = false;
    bool m_playingModel = false;
};
