#pragma once

#include "fullscreenwindow.h"
#include "screen.h"

class AutoReading;
class LessonGridSync;
class LessonTable;
class LessonTableModel;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class ReadingSettingsStrip;

/// The sentence reading screen: one sentence lesson as a list with the current sentence and
/// its meaning in large type, a play on every move, and automatic reading with repeat
/// counts, pauses, Chinese, loop and random order. Serves the full-screen window while it
/// is current. Created afresh by the main window, destroyed when another screen opens.
/// UI thread only.
class SentenceReadingScreen : public Screen, public FullScreenSource
{
    Q_OBJECT
public:
    SentenceReadingScreen(AppContext &ctx, QWidget *parent = nullptr);
    ~SentenceReadingScreen() override;

    void enter() override;
    void closeScreen() override;
    void lessonChosen(
        int kind, const QString &book, const QString &unit, const QString &lesson) override;
    void stopAutoReading() override;
    void clickPlay() override;
    bool fillPlaybackEnd(PlaybackEndState &state) override;
    void applyPlaybackEnd(const PlaybackEndDecision &decision) override;

    // FullScreenSource
    QString fullScreenLessonText() const override;
    QString fullScreenItemText() const override;
    QString fullScreenMeaningText() const override;
    int fullScreenRecNo() const override;
    int fullScreenRowCount() const override;
    void fullScreenClickStop() override;
    void fullScreenClickPrevious() override;
    void fullScreenClickNext() override;
    void fullScreenGoFirst() override;
    void fullScreenReplay() override;

    /// The working table TextTemp.
    LessonTable *workingTable() const { return m_table; }
    /// The automatic reading, for tests that follow its plays and counters.
    AutoReading *autoReading() const { return m_reading; }
    /// The pause between plays, in seconds, as automatic reading uses it.
    int intervalSeconds() const { return m_intervalSeconds; }
    /// The row a click on the list last chose: a second click on it plays it at once.
    int lastClickedRow() const { return m_lastClickedRow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    ReadingSettingsStrip *buildSettingsStrip();
    void setFonts();

    void reloadLesson();
    void play();
    void stop();
    void previous();
    void next();
    void playCurrentSentence();
    void pointAtLessonLabel();
    void chooseLesson();
    /// Plays Sound_Zv (0) or Sound_Chi (1) of the working table's current row on player 3.
    bool playCurrentSound(int language);

    void onRowChanged();
    void showSentence();
    void mirrorToFullScreen(bool withLesson);
    void setNavigationByPosition();
    void focusAfterAction();
    void onGridClicked();
    void openFullScreen();
    void updateColumnWidths();

    ReadingSettingsStrip *m_strip = nullptr;
    QLabel *m_positionCaption = nullptr;
    QLabel *m_positionLabel = nullptr;

    QFrame *m_sentencePanel = nullptr;
    QLabel *m_sentenceLabel = nullptr;
    QFrame *m_meaningPanel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    QPushButton *m_playButton = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QToolButton *m_fullScreenButton = nullptr;
    QLabel *m_counterLabel = nullptr;
    QTableView *m_lessonGrid = nullptr;

    /// Plays the sentence a move arrived at, half a second later.
    QTimer *m_speakDelayTimer = nullptr;
    QTimer *m_lessonHintTimer = nullptr;

    QString m_bookName;
    QString m_unitName;
    QString m_lessonName;
    int m_intervalSeconds = 2;
    /// Keeps the repeat counters, the language of the play under way and skipNextEnd.
    AutoReading *m_reading = nullptr;
    int m_lastClickedRow = 0;

    LessonTable *m_table = nullptr;
    LessonTableModel *m_model = nullptr;
    LessonGridSync *m_gridSync = nullptr;
};
