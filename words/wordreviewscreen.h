#pragma once

#include "choicequiz.h"
#include "answerkeys.h"
#include "lessonloader.h"
#include "screen.h"
#include "wordmemoryhooks.h"
#include "wordwidgets.h"

#include <QRandomGenerator>

#include <array>

class LessonTable;
class ReadingSettingsStrip;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;

/// The word review screen: one word lesson in three modes (recall with self-judging,
/// listen and choose among four answers, dictation). Created afresh by the main window,
/// destroyed when another screen opens. UI thread only.
class WordReviewScreen : public Screen
{
    Q_OBJECT
public:
    WordReviewScreen(AppContext &ctx, QWidget *parent = nullptr);
    /// The section of Config.ini the screen keeps its settings in.
    static const QString &settingsSection();

    void enter() override;
    void closeScreen() override;
    void lessonChosen(
        int kind, const QString &book, const QString &unit, const QString &lesson) override;
    /// Recall: Space shows the next hidden item, then 1 正确 / 2 错误, Space 下一个;
    /// listen and choose: 1 to 4 answer A to D.
    bool previewKey(QKeyEvent *event) override;

    /// The working table WordTemp.
    LessonTable *workingTable() const { return m_table; }
    /// The listen-and-choose queue and counts.
    const ChoiceQuiz &quiz() const { return m_quiz; }
    /// The picture a mode button shows: 0 not done, 1 current mode, 2 done.
    int modePicture(int mode) const;
    /// Restarts the generator behind the distractors and the right slot (tests).
    void setRandomSeed(quint32 seed) { m_rng.seed(seed); }

    /// What a click on choice slot 0..3 does (tests also press a slot whose button is off).
    void choiceClicked(int slot);
    /// The slot (0 to 3) of the right answer to the question asked.
    int correctSlot() const { return m_correctSlot; }
    /// Whether a click on a choice is taken as the answer now.
    bool acceptingAnswer() const { return m_acceptingAnswer; }
    /// How many of the current word's word and meaning labels the learner has revealed.
    int revealCount() const { return m_revealCount; }
    /// Whether the last word typed in the dictation was right.
    bool lastDictationRight() const { return m_answerRight; }
    /// Makes a working lesson of the words due today and runs it in the current mode (the
    /// recall mode when none is open).
    Q_INVOKABLE void startDueReview();
    /// Whether the working lesson is today's due words rather than a course lesson.
    bool reviewingDueWords() const { return m_dueLesson; }
    /// How many words the 今日复习 button says are due.
    int dueShown() const { return m_dueShown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Layout (wordreviewscreen_pages.cpp)
    void buildUi();
    QWidget *buildRecallPage();
    QWidget *buildChoosePage();
    QWidget *buildDictationPage();
    void setFonts();
    void setChoiceFonts();
    void setModePicture(int mode, int picture);
    void connectSignals();

    // wordreviewscreen.cpp
    void openMode(int mode);
    void reloadLesson();
    void onTableScrolled();
    void speakCurrentWord();
    void showLessonBalloon();
    /// Plays Sound_Zv of the current row at full volume with the slider's tempo.
    bool playWord();
    void requeueCurrent();
    void removeCurrent();
    QString meaningText(int row) const;
    /// The row's word as the learner sees it: with its stress where the course marks it.
    QString shownWord(int row) const;
    QString currentMeaning() const;
    void stopQuestionTimers();
    void clearRecallLabels();
    void showRecallWord();
    void revealClicked(QLabel *label);
    void confirmedRight();
    void confirmedWrong();
    void recallNext();
    void clearQuestion();
    void hideResultPictures();
    /// No question, no marks, the counters back to nothing done.
    void resetChoosePage();
    void askQuestion();
    void showRightAnswer();
    void nextQuestion();
    void announceQuizFinished();
    void directionClicked();
    void showDictationWord();
    void applyDictationChoice(int mode);
    void fillDictationLabels();
    void dictationChoiceClicked(int mode);
    void checkDictation();
    void advanceDictationQueue();
    void playDictationWord();
    void randomOrderClicked();
    void tempoChanged();

    // Settings strip (its own widgets are the strip's) and mode buttons
    ReadingSettingsStrip *m_strip = nullptr;
    QLabel *m_positionLabel = nullptr;
    QList<QToolButton *> m_modeButtons; ///< recall, listen and choose, dictation
    QStackedWidget *m_modePages = nullptr;
    QLabel *m_rightPicture = nullptr;
    QLabel *m_wrongPicture = nullptr;

    // Recall
    WordWidgets::ExerciseHead m_recall {};
    QLabel *m_recallPromptLabel = nullptr;
    QStackedWidget *m_recallAnswerPages = nullptr;
    QToolButton *m_rightButton = nullptr;
    QToolButton *m_wrongButton = nullptr;
    QToolButton *m_recallNextButton = nullptr;
    QToolButton *m_recallSoundButton = nullptr;

    // Listen and choose
    QRadioButton *m_chooseMeaningButton = nullptr;
    QRadioButton *m_chooseWordButton = nullptr;
    QCheckBox *m_showQuestionBox = nullptr;
    QLabel *m_rightCountLabel = nullptr;
    QLabel *m_wrongCountLabel = nullptr;
    QLabel *m_chooseDoneCounter = nullptr;
    QLabel *m_chooseTotalCounter = nullptr;
    QLabel *m_questionCaption = nullptr;
    QLabel *m_questionLabel = nullptr;
    std::array<QToolButton *, 4> m_choiceButtons {}; ///< A to D
    std::array<QLabel *, 4> m_choiceLabels {};
    std::array<QLabel *, 4> m_choiceMarks {}; ///< the right/wrong picture beside each choice
    QToolButton *m_chooseSoundButton = nullptr;

    // Dictation
    WordWidgets::ExerciseHead m_dictation {};
    QLineEdit *m_dictationEdit = nullptr;
    QLabel *m_dictationResultPicture = nullptr;
    QToolButton *m_dictationSoundButton = nullptr;

    QTimer *m_speakDelayTimer = nullptr;
    QTimer *m_lessonHintTimer = nullptr;
    QTimer *m_askQuestionTimer = nullptr;
    QTimer *m_nextQuestionTimer = nullptr;
    QTimer *m_showAnswerTimer = nullptr;
    QTimer *m_quizFinishedTimer = nullptr;
    QTimer *m_dictationAdvanceTimer = nullptr;

    QString m_bookName, m_unitName, m_lessonName;
    bool m_randomOrder = true;
    int m_totalWords = 0;
    int m_revealCount = 0;
    bool m_answerRight = false;
    int m_correctSlot = 0;
    bool m_acceptingAnswer = false;

    LessonTable *m_table = nullptr;
    ChoiceQuiz m_quiz;

    // Word memory: grades of the three modes, modes finished, the day's due words.
    WordMemoryHooks m_memory;
    QToolButton *m_dueButton = nullptr;
    bool m_dueLesson = false;
    int m_dueShown = 0;
    LessonLoadResult loadDueWords();
    void refreshDueCount();
    /// The lesson's name, or 今日复习 for the due words.
    QString shownLesson() const;
    /// The book and lesson a grade goes to: empty for the due words (each row says).
    QString gradeBook() const { return m_dueLesson ? QString() : m_bookName; }
    QString gradeLesson() const { return m_dueLesson ? QString() : m_lessonName; }
    void markModeDone(int mode);
    AnswerKeys::Map answerKeys() const;
    /// The hidden items of the recall mode show as cards saying "点击显示" until revealed.
    void showRecallCards();
    void showRevealed(QLabel *label, const QString &text);
    void revealNext();
    ChoiceQuestion m_question;
    QRandomGenerator m_rng;
    std::array<bool, 3> m_revealed {}; ///< word, transcription, meaning of the current word
};
