/*
 * Declares the word memorisation screen, a QObject widget that is both a Screen driven by the main
 * window and the FullScreenSource the full-screen window reads from and steers. The main window
 * calls the Screen overrides to enter the screen, choose a lesson, settle the end of playback,
 * preview keys and close it. The full-screen window queries the lesson, item, meaning and record
 * position, then sends stop, previous, next, first and replay back. Every widget, timer and helper
 * pointer starts null, so any code that uses one must run after the private build functions have
 * laid the screen out. The private section groups its helpers by the source file that holds them.
 */
#pragma once

#include "fullscreenwindow.h"
#include "screen.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>

// Each forward-declared type is used here only as a pointer or a pointer parameter, so its full
// definition is needed only in the source files, not by every includer of this header.
class AutoReading;
class ReadingSettingsStrip;
class LessonGridSync;
class LessonTable;
class LessonTableModel;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordTools;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QToolButton;

/// The word memorisation screen: one word lesson in four stages (browse with automatic
/// reading, follow-read with recording, word-by-word judging, spelling). Created afresh by
/// the main window, destroyed when another screen opens. UI thread only.
class WordFrame01 : public Screen, public FullScreenSource
{
    Q_OBJECT
public:
    WordFrame01(AppContext &ctx, QWidget *parent = nullptr);
    /// The section of Config.ini the screen keeps its settings in.
    static const QString &settingsSection();
    // Overrides a virtual destructor in Screen, so deleting the screen through a Screen pointer
    // still runs this one.
    ~WordFrame01() override;

    void enter() override;
    void closeScreen() override;
    void refreshSkinColours() override;
    void lessonChosen(
        int kind, const QString &book, const QString &unit, const QString &lesson) override;
    void stopAutoReading() override;
    void clickPlay() override;
    // The pair splits the end of a playback into two calls: the first fills the state passed in
    // and reports through its bool, and the second acts on a decision made elsewhere from that
    // state.
    bool fillPlaybackEnd(PlaybackEndState &state) override;
    void applyPlaybackEnd(const PlaybackEndDecision &decision) override;
    bool previewKey(QKeyEvent *event) override;

    // FullScreenSource
    QString fullScreenLessonText() const override;
    // The const queries cannot change the screen's state, so the full-screen window may poll them
    // freely; only the commands from fullScreenClickStop on move the position or touch playback.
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
    /// The working table WordTemp.
    LessonTable *workingTable() const { return m_table; }
    /// The picture a stage button shows: 0 not done, 1 current stage, 2 done.
    int stagePicture(int stage) const;
    /// Replaces the millisecond tick count the judging countdown reads (tests).
    void setTickSource(std::function<qint64()> tick) { m_tick = std::move(tick); }

    // Handlers, public so that the main window, the full-screen window and tests can drive
    // the steps the way a click or a timer does.
    void sSpeedButtonStageClick(int stage);
    // Calling one of these does what the matching click would do, so a test or another window gets
    // the same result without a real mouse event.
    void reloadLesson();
    void sBitBtn1Click();
    void sBitBtn3Click();
    void sBitBtn4Click();
    void sBitBtn5Click();
    // Each of these four handlers shares its name, plus a Timer suffix, with one QTimer member
    // below (Speak_Timer, Timer_Hint, ZC_JSTimer, PX_Timer), so one call stands in for one tick of
    // that timer.
    void Speak_TimerTimer();
    void Timer_HintTimer();
    void ZC_JSTimerTimer();
    void PX_TimerTimer();
    void MoveToEnd();
    void RemoveCurrent();

    // Settings strip
    QWidget *sPanel1 = nullptr;
    QLabel *sLabel3 = nullptr;
    QSlider *sTrackBar1 = nullptr;
    QLabel *sLabel5 = nullptr;
    QLabel *SelLessonLabel = nullptr;
    QLabel *sLabel8 = nullptr;
    QLabel *LearnPositionLabel = nullptr;
    QLabel *sLabel2 = nullptr;
    QSpinBox *sSpinEdit1 = nullptr;
    QLabel *sLabel1 = nullptr;
    QSpinBox *sSpinEdit2 = nullptr;
    QLabel *sLabel9 = nullptr;
    QSpinBox *sSpinEdit3 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QCheckBox *sCheckBox3 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QToolButton *sSpeedButton3 = nullptr;
    QToolButton *sSpeedButton4 = nullptr;
    QStackedWidget *sPageControl1 = nullptr;

    // Page 0, browse
    QWidget *LL_DispPanel = nullptr;
    QLabel *LL_DispLabel = nullptr;
    QWidget *LL_ChinesePanel = nullptr;
    QLabel *LL_ChineseLabel = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QPushButton *sBitBtn2 = nullptr;
    QPushButton *sBitBtn3 = nullptr;
    QPushButton *sBitBtn4 = nullptr;
    QPushButton *sBitBtn5 = nullptr;
    QToolButton *sSpeedButton5 = nullptr;
    QLabel *LL_JSPanel = nullptr;
    QTableView *DBGridEh1 = nullptr;

    // Page 1, follow-read
    QLabel *GD_YiXueLabel = nullptr;
    QLabel *GD_DispLabel = nullptr;
    QLabel *GD_RomanLabel = nullptr;
    QLabel *GD_ChineseLabel = nullptr;
    QLabel *GD_WeiXueLabel = nullptr;
    QLabel *GD_JSLabel = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *sLabel4 = nullptr;
    QComboBox *ComboInputDevices = nullptr;
    QLabel *sLabel6 = nullptr;
    QComboBox *ComboInputChannels = nullptr;
    QLabel *sLabel11 = nullptr;
    QSlider *SliderVolume1 = nullptr;
    QToolButton *sSpeedButton13 = nullptr;
    QToolButton *sSpeedButton14 = nullptr;
    QWidget *sPanel_SpectrumDisp = nullptr;
    QToolButton *sSpeedButton15 = nullptr;
    QToolButton *sSpeedButton16 = nullptr;
    QToolButton *sSpeedButton17 = nullptr;
    QToolButton *sSpeedButton18 = nullptr;

    // Page 2, word-by-word
    QRadioButton *ZC_sRadioButton1 = nullptr;
    QRadioButton *ZC_sRadioButton2 = nullptr;
    QRadioButton *ZC_sRadioButton3 = nullptr;
    QLabel *ZC_DispLabel = nullptr;
    QLabel *ZC_RomanLabel = nullptr;
    QLabel *ZC_ChineseLabel = nullptr;
    QLabel *ZC_JSLabel = nullptr;
    QLabel *ZC_RecCount_Label = nullptr;
    QLabel *sLabel7 = nullptr;
    QToolButton *sSpeedButton11 = nullptr;
    QStackedWidget *sPageControl2 = nullptr;
    QToolButton *sSpeedButton6 = nullptr;
    QToolButton *sSpeedButton7 = nullptr;
    QToolButton *sSpeedButton8 = nullptr;
    QToolButton *sSpeedButton9 = nullptr;
    QToolButton *sSpeedButton10 = nullptr;

    // Page 3, spelling
    QRadioButton *PX_sRadioButton1 = nullptr;
    QRadioButton *PX_sRadioButton2 = nullptr;
    QRadioButton *PX_sRadioButton3 = nullptr;
    QLabel *PX_DispLabel = nullptr;
    QLabel *PX_RomanLabel = nullptr;
    QLabel *PX_ChineseLabel = nullptr;
    QLabel *PX_JSLabel = nullptr;
    QLabel *PX_RecCount_Label = nullptr;
    QLineEdit *sEdit1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image_OK = nullptr;
    QLabel *Image_NO = nullptr;
    QToolButton *sSpeedButton12 = nullptr;

    // Seven separate timers let speaking, hints, the judging countdown and the spelling step each
    // run on its own interval; stopping one leaves the others running.
    QTimer *Speak_Timer = nullptr;
    QTimer *russianSpeakTimer = nullptr;
    QTimer *chineseSpeakTimer = nullptr;
    QTimer *nextRowTimer = nullptr;
    QTimer *Timer_Hint = nullptr;
    QTimer *ZC_JSTimer = nullptr;
    QTimer *PX_Timer = nullptr;

    // State
    QString LessonName;
    /// The automatic reading: its timers are russianSpeakTimer..03 above; it keeps the
    /// repeat counters and the language of the play under way.
    AutoReading *reading = nullptr;
    // Plain public state that the handlers share between calls; tests can read or preset it before
    // driving a handler.
    int LastRowNo = 0;
    int TotalWords = 0;
    QStringList NeighbourWords;
    // A qint64 like the millisecond count from the tick source, so subtracting it from a later
    // tick gives elapsed milliseconds.
    qint64 JudgeStart = 0;
    int AnswerRight = 0;
    RecordTools *m_recordTools = nullptr;

protected:
    // Sees only the events of objects it was installed on; returning true stops an event there,
    // and returning false lets the watched object handle it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Layout (wordframe01_ui.cpp)
    void buildUi();
    QWidget *buildSettingsStrip();
    QWidget *buildStageButtons();
    QWidget *buildBrowsePage();
    QWidget *buildFollowPage();
    QWidget *buildJudgePage();
    QWidget *buildSpellPage();
    void setFonts();

    // Shell and stage 1 (wordframe01.cpp)
    void ABSQuery_TempAfterScroll();
    void showBrowseWord();
    void afterLoadBrowse();
    /// Previous/next enabled by the current record: off at record 1, next off at the last.
    void setNavigationByPosition(QAbstractButton *previous, QAbstractButton *next);
    void focusAfterAction();
    void setFullScreenMenuReading(bool reading);
    void DBGridEh1CellClick();
    void SelLessonLabelClick();
    void openFullScreen();
    void bindGrid(bool bind);
    void updateColumnWidths();
    QString meaningText() const;
    QString wordText() const;
    void clearStageLabels();
    void setStagePicture(int stage, int picture);

    // Stages 2 to 4 (wordexercises.cpp)
    void prepareRecording();
    void sSpeedButton14Click();
    void afterLoadFollow();
    void showFollowWord(bool fromLoad);
    void ShowNeighbours(int n, int total);
    void sSpeedButton15Click();
    void sSpeedButton16Click();
    void sSpeedButton17Click();
    void sSpeedButton18Click();
    void afterLoadJudge();
    void showJudgeWord();
    void startCountdown();
    void sSpeedButton6Click();
    void sSpeedButton7Click();
    void sSpeedButton8Click();
    void sSpeedButton9Click();
    void sSpeedButton10Click();
    void judgeModeClicked(int mode);
    void afterLoadSpell();
    void showSpellWord();
    void sEdit1Enter();
    void spellModeClicked(int mode);
    void sSpeedButton12Click();
    // These helpers take a word, romanised and meaning label as a triple, matching the Disp, Roman
    // and Chinese labels each exercise page declares, so one function serves any page's set.
    void applyDisplayChoice(QLabel *word, QLabel *roman, QLabel *meaning, int mode);
    void showAllLabels(QLabel *word, QLabel *roman, QLabel *meaning);
    void fillWordLabels(QLabel *word, QLabel *roman, QLabel *meaning);
    void playFeedback(const QString &file);
    void playWord();
    // Declared const, so reading the time never changes the screen; together with setTickSource,
    // this lets tests fix the time the countdown sees.
    qint64 tickNow() const;

    // The same pointer workingTable() hands out, so callers share this table and never get a copy
    // of it.
    LessonTable *m_table = nullptr;
    ReadingSettingsStrip *m_strip = nullptr;
    LessonTableModel *m_model = nullptr;
    LessonGridSync *m_gridSync = nullptr;
    // A QElapsedTimer is monotonic, so wall-clock changes do not affect it, and it yields a
    // meaningful count only after start() has been called.
    QElapsedTimer m_clock;
    // Default-constructed and therefore empty until setTickSource assigns a function. Calling an
    // empty std::function throws std::bad_function_call, so any reader must check it first, and
    // passing an empty function to setTickSource makes it empty again.
    std::function<qint64()> m_tick;
};
