#pragma once

#include "readingscreen.h"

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
class SentenceReadingScreen : public ReadingScreen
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

    // FullScreenSource
    void fullScreenClickStop() override;
    void fullScreenClickPrevious() override;
    void fullScreenClickNext() override;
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
    void showCurrentRowAgain() override;
    void updateNavigation() override;

private:
    void buildUi();
    ReadingSettingsStrip *buildSettingsStrip();
    void setFonts();

    void reloadLesson();
    void play();
    void previous();
    void next();
    void playCurrentSentence();

    void onRowChanged();
    void showSentence();
    void onGridClicked();
    void updateColumnWidths();

    QLabel *m_positionCaption = nullptr;
    QLabel *m_positionLabel = nullptr;

    QFrame *m_sentencePanel = nullptr;
    QLabel *m_sentenceLabel = nullptr;
    QFrame *m_meaningPanel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QToolButton *m_fullScreenButton = nullptr;
    QLabel *m_counterLabel = nullptr;


    QString m_bookName;
    QString m_unitName;
    QString m_lessonName;
    int m_intervalSeconds = 2;
    int m_lastClickedRow = 0;

    LessonTableModel *m_model = nullptr;
    LessonGridSync *m_gridSync = nullptr;
};
