#pragma once

#include "readingscreen.h"
#include "wordwidgets.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>
#include <memory>

class AutoReading;
class ReadingSettingsStrip;
class LessonGridSync;
class LessonTable;
class LessonTableModel;
class WordMemoryHooks;
namespace AnswerKeys {
struct Map;
}
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordTools;
class VoiceCompareView;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QToolButton;

/// The word memorisation screen: one word lesson in four stages (browse with automatic
/// reading, follow-read with recording, word-by-word judging, spelling). Created afresh by
/// the main window, destroyed when another screen opens. UI thread only.
class WordStudyScreen : public ReadingScreen
{
    Q_OBJECT
public:
    WordStudyScreen(AppContext &ctx, QWidget *parent = nullptr);
    /// The section of Config.ini the screen keeps its settings in.
    static const QString &settingsSection();
    ~WordStudyScreen() override;

    void enter() override;
    void closeScreen() override;
    void refreshSkinColours() override;
    void lessonChosen(
        int kind, const QString &book, const QString &unit, const QString &lesson) override;
    void stopAutoReading() override;
    void clickPlay() override;
    bool previewKey(QKeyEvent *event) override;

    // FullScreenSource
    void fullScreenClickStop() override;
    void fullScreenClickPrevious() override;
    void fullScreenClickNext() override;
    void fullScreenReplay() override;

    /// The working table WordTemp.
    LessonTable *workingTable() const { return m_table; }
    /// The model beside the learner's recording on the follow-read page.
    VoiceCompareView *compareView() const { return m_compareView; }
    /// The automatic reading of the browse stage (tests watch its plays).
    AutoReading &autoReading() const { return *m_reading; }
    /// The picture a stage button shows: 0 not done, 1 current stage, 2 done.
    int stagePicture(int stage) const;
    /// Whether the last word typed in the spelling stage was right.
    bool lastSpellingRight() const { return m_answerRight; }
    /// Replaces the millisecond tick count the judging countdown reads (tests).
    void setTickSource(std::function<qint64()> tick) { m_tick = std::move(tick); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showCurrentRowAgain() override;
    void updateNavigation() override;
    bool browsing() const override;

private:
    // Layout (wordstudyscreen_pages.cpp)
    void buildUi();
    QWidget *buildBrowsePage();
    QWidget *buildFollowPage();
    QWidget *buildJudgePage();
    QWidget *buildSpellPage();
    void setFonts();
    void setStagePicture(int stage, int picture);
    void connectSignals();

    // Stage buttons, lesson load, browse stage (wordstudyscreen.cpp)
    void openStage(int stage);
    void reloadLesson();
    void clearStageLabels();
    /// Ticks the display choice stored under key, without the tick writing it back.
    void restoreDisplayChoice(const WordWidgets::ExerciseHead &head, const QString &key);
    void onTableScrolled();
    void showBrowseWord();
    void afterLoadBrowse();
    /// Previous/next enabled by the current record: off at record 1, next off at the last.
    void setNavigationByPosition(QAbstractButton *previous, QAbstractButton *next);
    void play();
    void previousWord();
    void nextWord();
    void speakCurrentWord();
    void onGridClicked();
    void bindGrid(bool bind);
    void updateColumnWidths();
    QString meaningText() const;
    QString wordText() const;

    // Stages 2 to 4 (wordstudyscreen_stages.cpp)
    void prepareRecording();
    void listenBack();
    void afterLoadFollow();
    void showFollowWord(bool fromLoad);
    void showNeighbours(int n, int total);
    void followPrevious();
    void followNext();
    void markFollowed();
    /// After a load of the judging or spelling stage: position, counters, the first word.
    void afterLoadExercise(const WordWidgets::ExerciseHead &head, const QString &position);
    void afterLoadJudge();
    void showJudgeWord();
    void startCountdown();
    void judgeCountdownTick();
    void remembered();
    void forgot();
    void confirmedRight();
    void confirmedWrong();
    void judgeNext();
    void judgeModeClicked(int mode);
    void afterLoadSpell();
    void showSpellWord();
    void checkSpelling();
    void advanceSpellQueue();
    void spellModeClicked(int mode);
    void playSpellWord();
    void requeueCurrent();
    void removeCurrent();
    void applyDisplayChoice(const WordWidgets::ExerciseHead &head, int mode);
    void showAllLabels(const WordWidgets::ExerciseHead &head);
    /// 1 word, 2 meaning, 3 listening: the display choice ticked.
    static int displayChoice(const WordWidgets::ExerciseHead &head);
    void fillWordLabels(const WordWidgets::ExerciseHead &head);
    void fillWordLabels(QLabel *word, QLabel *roman, QLabel *meaning);
    void playFeedback(const QString &file);
    void playWord();
    qint64 tickNow() const;

    // Settings strip (its own widgets are the strip's) and stage buttons
    QLabel *m_positionLabel = nullptr;
    QList<QToolButton *> m_stageButtons; ///< browse, follow, judge, spell
    QStackedWidget *m_stagePages = nullptr;

    // Browse stage
    QWidget *m_browseWordPanel = nullptr;
    QLabel *m_browseWordLabel = nullptr;
    QWidget *m_browseMeaningPanel = nullptr;
    QLabel *m_browseMeaningLabel = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QToolButton *m_fullScreenButton = nullptr;
    QLabel *m_browseCounter = nullptr;

    // Follow-read stage
    QLabel *m_followPreviousLabel = nullptr; ///< the word before, already learned
    QLabel *m_followWordLabel = nullptr;
    QLabel *m_followTranscriptionLabel = nullptr;
    QLabel *m_followMeaningLabel = nullptr;
    QLabel *m_followNextLabel = nullptr; ///< the word after, still to learn
    QLabel *m_followCounter = nullptr;
    QLabel *m_followedMark = nullptr;
    QComboBox *m_recordDeviceBox = nullptr;
    QComboBox *m_recordChannelBox = nullptr;
    QSlider *m_volumeSlider = nullptr;
    QToolButton *m_recordButton = nullptr;
    QToolButton *m_listenBackButton = nullptr;
    QWidget *m_spectrumPanel = nullptr;
    QToolButton *m_followPreviousButton = nullptr;
    QToolButton *m_followNextButton = nullptr;
    QToolButton *m_markFollowedButton = nullptr;
    QToolButton *m_followSoundButton = nullptr;

    // Judging stage
    /// Display choices (show the word, the meaning, nothing), counters and word labels.
    WordWidgets::ExerciseHead m_judge {};
    QLabel *m_judgePromptLabel = nullptr;
    QToolButton *m_judgeSoundButton = nullptr;
    QStackedWidget *m_judgeAnswerPages = nullptr;
    QToolButton *m_rememberButton = nullptr;
    QToolButton *m_forgotButton = nullptr;
    QToolButton *m_rightButton = nullptr;
    QToolButton *m_wrongButton = nullptr;
    QToolButton *m_judgeNextButton = nullptr;

    // Spelling stage
    WordWidgets::ExerciseHead m_spell {};
    QLineEdit *m_spellEdit = nullptr;
    QLabel *m_spellResultPicture = nullptr;
    QLabel *m_rightPicture = nullptr;
    QLabel *m_wrongPicture = nullptr;
    QToolButton *m_spellSoundButton = nullptr;

    QTimer *m_judgeCountdownTimer = nullptr;
    QTimer *m_spellAdvanceTimer = nullptr;

    QString m_lessonName;
    RecordTools *m_recordTools = nullptr;
    VoiceCompareView *m_compareView = nullptr;
    int m_lastRowNo = 0;
    int m_totalWords = 0;
    QStringList m_neighbourWords;
    qint64 m_judgeStart = 0;
    bool m_answerRight = false;

    LessonTableModel *m_model = nullptr;
    LessonGridSync *m_gridSync = nullptr;
    QElapsedTimer m_clock;
    std::function<qint64()> m_tick;

    // What the word memory is told: grades of stages 3 and 4, stages finished.
    std::unique_ptr<WordMemoryHooks> m_memory;
    QString m_bookName;
    void gradeJudged(bool right);
    /// 1 记得 / 正确, 2 不记得 / 错误, Space 下一个.
    AnswerKeys::Map judgeKeys() const;
};
