#pragma once

#include "fullscreenwindow.h"
#include "screen.h"

class AutoReading;
class LessonGridSync;
class LessonTable;
class LessonTableModel;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableView;
class QToolButton;

/// The sentence reading screen: one sentence lesson as a list with the current sentence and
/// its meaning in large type, a play on every move, and automatic reading with repeat
/// counts, pauses, Chinese, loop and random order. Serves the full-screen window while it
/// is current. Created afresh by the main window, destroyed when another screen opens.
/// UI thread only.
class TextFrame01 : public Screen, public FullScreenSource
{
    Q_OBJECT
public:
    TextFrame01(AppContext &ctx, QWidget *parent = nullptr);
    ~TextFrame01() override;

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

    /// Plays Sound_Zv (0) or Sound_Chi (1) of the working table's current row on player 3.
    bool PlayCurrentSound(int language, bool mute, int tempo);
    /// The working table TextTemp.
    LessonTable *workingTable() const { return m_table; }

    // Handlers, public so that the main window, the full-screen window and tests can drive
    // the steps the way a click or a timer does.
    void reloadLesson();
    void sBitBtn1Click();
    void sBitBtn3Click();
    void sBitBtn4Click();
    void sBitBtn5Click();
    void Speak_TimerTimer();
    void Timer_HintTimer();
    void SelLessonLabelClick();

    // Settings strip
    QFrame *sPanel1 = nullptr;
    QLabel *sLabel2 = nullptr;
    QSpinBox *sSpinEdit1 = nullptr;
    QLabel *sLabel1 = nullptr;
    QSpinBox *sSpinEdit2 = nullptr;
    QLabel *sLabel9 = nullptr;
    QSpinBox *sSpinEdit3 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QCheckBox *sCheckBox3 = nullptr;
    QLabel *sLabel3 = nullptr;
    QSlider *sTrackBar1 = nullptr;
    QLabel *sLabel5 = nullptr;
    QLabel *SelLessonLabel = nullptr;
    QLabel *sLabel8 = nullptr;
    QLabel *LearnPositionLabel = nullptr;

    // Display, buttons, list
    QFrame *LL_DispPanel = nullptr;
    QLabel *LL_DispLabel = nullptr;
    QFrame *LL_ChinesePanel = nullptr;
    QLabel *LL_ChineseLabel = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QPushButton *sBitBtn2 = nullptr;
    QPushButton *sBitBtn3 = nullptr;
    QPushButton *sBitBtn4 = nullptr;
    QPushButton *sBitBtn5 = nullptr;
    QToolButton *sSpeedButton5 = nullptr;
    QLabel *LL_JSPanel = nullptr;
    QTableView *DBGridEh1 = nullptr;

    QTimer *Speak_Timer = nullptr;
    QTimer *russianSpeakTimer = nullptr;
    QTimer *chineseSpeakTimer = nullptr;
    QTimer *nextRowTimer = nullptr;
    QTimer *Timer_Hint = nullptr;

    // State
    QString BookName;
    QString UnitName;
    QString LessonName;
    int IntervalSeconds = 2;
    /// The automatic reading: its timers are russianSpeakTimer..03 above; it keeps the
    /// repeat counters, the language of the play under way and skipNextEnd.
    AutoReading *reading = nullptr;
    int LastRowNo = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    QFrame *buildSettingsStrip();
    void setFonts();

    void ABSQuery_TempAfterScroll();
    void showSentence();
    void mirrorToFullScreen(bool withLesson);
    void setNavigationByPosition();
    void focusAfterAction();
    void DBGridEh1CellClick();
    void openFullScreen();
    void updateColumnWidths();

    LessonTable *m_table = nullptr;
    LessonTableModel *m_model = nullptr;
    LessonGridSync *m_gridSync = nullptr;
};
