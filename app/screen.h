#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class AppContext;
class QKeyEvent;
struct PlaybackEndState;
struct PlaybackEndDecision;

/// The kinds of screen the main window can open, by ActivityKind.
namespace ActivityKinds {
enum : int {
    None = 0,
    Introduction = 1,
    Alphabet = 2,
    PhoneticSymbols = 3,
    WordMemorisation = 4,
    WordReview = 5,
    MiniWord = 6,
    SentenceReading = 7,
    ListenRepeat = 8,
    AudioExport = 9,
    ReadTranslate = 10,
    Grammar = 11,
    WordGame1 = 12,
    WordGame2 = 13,
    UserWords = 14,
    UserSentences = 15,
};
}

/// A learning screen in the main window's work area: created afresh each time it is
/// opened, given its entry call, destroyed when another opens. Its object name is its
/// component name ("WordStudyScreen", ...), by which the main window tells screens apart.
/// UI thread only.
class Screen : public QWidget
{
    Q_OBJECT
public:
    Screen(
        AppContext &ctx, const QString &componentName, int activityKind, QWidget *parent = nullptr);

    int activityKind() const { return m_activityKind; }

    /// The entry routine, called once right after the screen is placed.
    virtual void enter() { }
    /// The screen's own steps when the main window closes it (stop reading, close queries).
    virtual void closeScreen() { }
    /// Colours that follow the skin, set again after a tint change.
    virtual void refreshSkinColours() { }
    /// A lesson was chosen from a course menu (kind 0 words, 1 sentences); the names are
    /// already written to the settings file. The screen shows the lesson name.
    virtual void lessonChosen(
        int kind, const QString &book, const QString &unit, const QString &lesson)
    {
        Q_UNUSED(kind)
        Q_UNUSED(book)
        Q_UNUSED(unit)
        Q_UNUSED(lesson)
    }
    /// Stops automatic reading as the screen's stop button does.
    virtual void stopAutoReading() { }
    /// The full-screen menu's "自动播放": clicks the screen's play button (reading screens).
    virtual void clickPlay() { }
    /// End of a lesson sound during automatic reading: the screen fills in its counters and
    /// the settings it reads now (false: the screen takes no part), then applies the decision.
    virtual bool fillPlaybackEnd(PlaybackEndState &) { return false; }
    virtual void applyPlaybackEnd(const PlaybackEndDecision &) { }
    /// Recorder and waveform notifications, for the screens that record.
    virtual void onRecordingDuration(int) { }
    virtual void onRecordingFinalized(int) { }
    virtual void onWaveAnalysisDone(int, int) { }
    /// Keys the main window sees first; true when the screen used the key.
    virtual bool previewKey(QKeyEvent *) { return false; }

    /// Loads the lesson; enabled by the entry routine, the course menus and settings changes.
    QTimer *lessonLoadTimer = nullptr;
    /// True while the entry routine or a reload fills controls; change handlers return at once.
    bool fillingControls = false;

protected:
    /// The balloon "点击这里，选择学习课程！" pointing at the lesson label; not while the
    /// screen is hidden or the full-screen window covers it.
    void showLessonHint(QWidget *lessonLabel);

public:
    /// Where the lesson balloon points, in the label's own coordinates: a third into the
    /// text as drawn (a label may be far wider than its text), on the label's top edge.
    static QPoint lessonHintAnchor(const QWidget *lessonLabel);

protected:
    /// The course menu of words (kind 0) or sentences (1) at the mouse, the balloon put away.
    void popupLessonMenu(int kind);

    AppContext &m_ctx;

private:
    int m_activityKind;
};
