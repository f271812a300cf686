#pragma once

#include <QObject>
#include <QString>

#include <functional>

class AppContext;
class LessonTable;
class QTimer;
struct PlaybackEndDecision;
struct PlaybackEndState;

/// The automatic reading of a lesson that the word, sentence and mini word screens share:
/// the three AutoSpeakTimers (play the Russian sound, play the Chinese sound, move to the
/// next row), the repeat counters, and the decision at each end of playback, which the
/// screen hands in through fill() and apply(). The screen says how a row is played and
/// what ends the reading. Interface thread only.
class AutoReading : public QObject
{
public:
    /// The settings the reading takes its counts from: the screen's section and the
    /// defaults of `ZvSpeakCiShu`, `ChiSpeakCiShu` and `JGTime`, one set for every place a
    /// missing key is read, so that the spin boxes show what the reading then does.
    struct Settings
    {
        QString section;
        int zvCount = 1;
        int chiCount = 1;
        int interval = 2;
    };
    /// After the last row: stop unless `LoopSpeak` is set, or always start again.
    enum class AtLastRow { StopUnlessLoopSpeak, StartAgain };

    /// The timers are the screen's children, under their own object names.
    AutoReading(QObject *screen, AppContext &ctx, Settings settings, AtLastRow atLastRow);

    /// Plays the current row in the language (0 Russian, 1 Chinese); false when the row
    /// has neither a sound that plays nor a text to speak, and the reading moves on.
    std::function<bool(int language)> play;
    /// The lesson being read; it may be replaced when another lesson is chosen.
    std::function<LessonTable *()> table;
    /// Ends the reading at the last row (the screen's Stop).
    std::function<void()> stop;
    /// After moving back to the first row; optional.
    std::function<void(bool alreadyFirst)> rewound;

    QTimer *russianSpeakTimer = nullptr;
    QTimer *chineseSpeakTimer = nullptr;
    QTimer *nextRowTimer = nullptr;
    int russianRepeatsLeft = 1;
    int chineseRepeatsLeft = 1;
    int speakingLanguage = 0;
    bool skipNextEnd = false;

    int storedZvCount() const;
    int storedChiCount() const;
    int storedInterval() const;
    /// The repeat counters as stored, for a fresh row.
    void resetCounts();
    /// `AutoPlaying` on and the current row read at once.
    void start();
    void stopTimers();
    /// Everything the end-of-playback decision needs but the screen's page.
    void fill(PlaybackEndState &state) const;
    void apply(const PlaybackEndDecision &decision);

private:
    void playTimer(QTimer *timer, int language);
    void nextRow();
    void skipUnplayableRow();

    AppContext &m_ctx;
    Settings m_settings;
    AtLastRow m_atLastRow;
    /// Plays that failed one after the other; a whole lesson of them ends the reading.
    int m_failedPlays = 0;
    /// A play said to be on its way and not yet ended: should it come to nothing, the row is
    /// passed over as one that cannot play.
    bool m_playUnderWay = false;
};
