#pragma once

#include "fullscreenwindow.h"
#include "screen.h"

class AutoReading;
class LessonTable;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class ReadingSettingsStrip;

/// What the reading screens (word memorisation, sentence reading) have in common: a lesson
/// read row by row from a working table on a browse page that shows the current item and
/// its meaning in large type, play/stop/previous/next buttons and automatic reading, a
/// settings strip whose lesson label opens the course menu, and the full-screen window
/// mirroring the browse page while it shows. The subclass builds its page, sets the
/// protected parts below while building, and hands the display over with
/// setBrowseDisplay(). UI thread only.
class ReadingScreen : public Screen, public FullScreenSource
{
    Q_OBJECT
public:
    // FullScreenSource: texts and position read from the browse page and the working table.
    /// What Play on a lesson without rows says: that it has none yet, and how to add some.
    static QString emptyLessonMessage(int lessonKind, const QString &lesson);

    QString fullScreenLessonText() const override;
    QString fullScreenItemText() const override;
    QString fullScreenMeaningText() const override;
    int fullScreenRecNo() const override;
    int fullScreenRowCount() const override;
    /// Goes to the first row; on the first row already, shows and plays it again.
    void fullScreenGoFirst() override;

    /// End of a lesson sound during automatic reading, decided by the automatic reading.
    bool fillPlaybackEnd(PlaybackEndState &state) override;
    void applyPlaybackEnd(const PlaybackEndDecision &decision) override;

protected:
    /// lessonKind: the course menu the lesson label opens (0 words, 1 sentences).
    ReadingScreen(AppContext &ctx, const QString &componentName, int activityKind,
        int lessonKind, QWidget *parent);

    /// The browse page's display: a double click on any of them opens the full-screen window.
    struct BrowseDisplay
    {
        QWidget *itemPanel = nullptr;
        QLabel *itemLabel = nullptr;
        QWidget *meaningPanel = nullptr;
        QLabel *meaningLabel = nullptr;
    };
    /// Called once the page is built; also watches the strip's lesson label for clicks.
    void setBrowseDisplay(const BrowseDisplay &display);

    /// The current row shown again as after a move (fullScreenGoFirst on the first row).
    virtual void showCurrentRowAgain() = 0;
    /// Previous and next enabled for the current row, when no reading is under way.
    virtual void updateNavigation() = 0;
    /// False while another page than the browse page is showing (the word stages).
    virtual bool browsing() const { return true; }

    /// Play: the controls locked but Stop, and the automatic reading started; on an empty
    /// lesson, emptyLessonMessage instead.
    void startReading();
    /// Stop: the automatic reading and the lesson sound ended, the controls unlocked.
    void stop();

    /// Plays Sound_Zv (0) or Sound_Chi (1) of the current row on player 3, with the strip's
    /// mute box and tempo.
    bool playCurrentSound(int language);
    /// The keyboard focus after a button: the full-screen window while it shows, else the
    /// lesson list, so that the arrow keys go on moving through the lesson.
    void focusAfterAction();
    void openFullScreen();
    /// Puts the browse page's texts into the full-screen window, if it shows.
    void mirrorToFullScreen(bool withLesson, const QString &position);
    /// The balloon pointing at the lesson label (m_lessonHintTimer's end).
    void pointAtLessonLabel();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    ReadingSettingsStrip *m_strip = nullptr;
    LessonTable *m_table = nullptr;
    QTableView *m_lessonGrid = nullptr;
    QPushButton *m_playButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    /// Plays the item a move arrived at, a moment later; single shot.
    QTimer *m_speakDelayTimer = nullptr;
    /// The automatic reading: its timers, repeat counters and the language under way.
    AutoReading *m_reading = nullptr;
    /// Shows the lesson balloon a moment after entry when no lesson is chosen; single shot.
    QTimer *m_lessonHintTimer = nullptr;

private:
    int m_lessonKind;
    BrowseDisplay m_display;
};
