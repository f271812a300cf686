#pragma once

#include "choicequiz.h"
#include "screen.h"

#include <QRandomGenerator>

#include <array>

class LessonTable;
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
class WordFrame02 : public Screen
{
    Q_OBJECT
public:
    WordFrame02(AppContext &ctx, QWidget *parent = nullptr);
    /// The section of Config.ini the screen keeps its settings in.
    static const QString &settingsSection();

    void enter() override;
    void closeScreen() override;
    void lessonChosen(
        int kind, const QString &book, const QString &unit, const QString &lesson) override;

    /// The working table WordTemp.
    LessonTable *workingTable() const { return m_table; }
    /// The listen-and-choose queue and counts.
    const ChoiceQuiz &quiz() const { return m_quiz; }
    /// The picture a mode button shows: 0 not done, 1 current mode, 2 done.
    int modePicture(int mode) const;
    /// Restarts the generator behind the distractors and the right slot (tests).
    void setRandomSeed(quint32 seed) { m_rng.seed(seed); }

    // Handlers, public so that tests can drive the steps the way a click or a timer does.
    void sSpeedButtonModeClick(int mode);
    void reloadLesson();
    void Speak_TimerTimer();
    void Timer_HintTimer();
    void Timer_ABCDTimer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void TXie_TimerTimer();
    void choiceClicked(int slot);
    /// Plays Sound_Zv of the current row at full volume with the slider's tempo.
    bool PlayWord();
    void MoveToEnd();
    void RemoveCurrent();

    // Settings strip
    QFrame *sPanel1 = nullptr;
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
    QCheckBox *sCheckBox4 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QToolButton *sSpeedButton3 = nullptr;
    QStackedWidget *sPageControl1 = nullptr;
    QLabel *Image_OK = nullptr;
    QLabel *Image_NO = nullptr;

    // Page 0, recall
    QLabel *HX_DispLabel = nullptr;
    QLabel *HX_RomanLabel = nullptr;
    QLabel *HX_ChineseLabel = nullptr;
    QLabel *HX_JSLabel = nullptr;
    QLabel *HX_RecCount_Label = nullptr;
    QLabel *sLabel7 = nullptr;
    QToolButton *sSpeedButton11 = nullptr;
    QStackedWidget *sPageControl2 = nullptr;
    QToolButton *sSpeedButton8 = nullptr;
    QToolButton *sSpeedButton9 = nullptr;
    QToolButton *sSpeedButton10 = nullptr;

    // Page 1, listen and choose
    QToolButton *sSpeedButton4 = nullptr;
    QLabel *TXuan_JSLabel = nullptr;
    QLabel *TXuan_RecCount_Label = nullptr;
    QLabel *sLabel4 = nullptr;
    QLabel *sLabel_JS_ZQ = nullptr;
    QLabel *sLabel6 = nullptr;
    QLabel *sLabel_JS_CW = nullptr;
    QRadioButton *sRadioButton1 = nullptr;
    QRadioButton *sRadioButton2 = nullptr;
    QCheckBox *sCheckBox3 = nullptr;
    QLabel *sPanel_DispTS = nullptr;
    QLabel *sLabel_TS = nullptr;
    std::array<QToolButton *, 4> sSpeedButton_ABCD {}; ///< sSpeedButton_A .. sSpeedButton_D
    std::array<QLabel *, 4> sLabel_ABCD {}; ///< sLabel_A .. sLabel_D
    std::array<QLabel *, 4> Image_ABCD {}; ///< Image_A .. Image_D

    // Page 2, dictation
    QRadioButton *TXie_sRadioButton1 = nullptr;
    QRadioButton *TXie_sRadioButton2 = nullptr;
    QRadioButton *TXie_sRadioButton3 = nullptr;
    QLabel *TXie_DispLabel = nullptr;
    QLabel *TXie_RomanLabel = nullptr;
    QLabel *TXie_ChineseLabel = nullptr;
    QLineEdit *sEdit1 = nullptr;
    QLabel *Image2 = nullptr;
    QToolButton *sSpeedButton12 = nullptr;
    QLabel *TXie_JSLabel = nullptr;
    QLabel *TXie_RecCount_Label = nullptr;

    QTimer *Speak_Timer = nullptr;
    QTimer *Timer_Hint = nullptr;
    QTimer *Timer_ABCD = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *Timer4 = nullptr;
    QTimer *TXie_Timer = nullptr;

    // State
    QString BookName, UnitName, LessonName;
    bool RandomOrder = true;
    int TotalWords = 0;
    int RevealCount = 0;
    int AnswerRight = 0;
    int CorrectSlot = 0;
    bool AcceptingAnswer = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Layout (wordframe02_ui.cpp)
    void buildUi();
    QWidget *buildModeButtons();
    QWidget *buildRecallPage();
    QWidget *buildChoosePage();
    QWidget *buildDictationPage();
    void setFonts();
    void setChoiceFonts();
    void setModePicture(int mode, int picture);

    // wordframe02.cpp
    void ABSQuery_TempAfterScroll();
    QString meaningText(int row) const;
    QString currentMeaning() const;
    void clearRecallLabels();
    void showRecallWord();
    void revealClicked(QLabel *label);
    void sSpeedButton8Click();
    void sSpeedButton9Click();
    void sSpeedButton10Click();
    void clearQuestion();
    void hideResultPictures();
    void directionClicked();
    void showDictationWord();
    void applyDictationChoice(int mode);
    void fillDictationLabels();
    void dictationChoiceClicked(int mode);
    void sEdit1Enter();
    void sSpeedButton12Click();
    void sCheckBox2Click();
    void sTrackBar1Change();
    void SelLessonLabelClick();
    void stopQuestionTimers();

    LessonTable *m_table = nullptr;
    ChoiceQuiz m_quiz;
    ChoiceQuestion m_question;
    QRandomGenerator m_rng;
    std::array<bool, 3> m_revealed {}; ///< word, transcription, meaning of the current word
};
