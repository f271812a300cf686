#pragma once

#include "screen.h"

class LessonTable;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;
class RecordTools;

/// The listen-and-repeat screen: one word or sentence lesson, one item at a time with its
/// Russian sound on arrival, and the learner's own recording from a chosen input device,
/// played back for comparison by ear. Created afresh by the main window, destroyed when
/// another screen opens. UI thread only.
class VoiceRepeatFrame : public Screen
{
    Q_OBJECT
public:
    VoiceRepeatFrame(AppContext &ctx, QWidget *parent = nullptr);

    void enter() override;
    void closeScreen() override;
    void refreshSkinColours() override;
    void lessonChosen(
        int kind, const QString &book, const QString &unit, const QString &lesson) override;

    /// The working table WordTextTemp (word or sentence columns by the lesson kind).
    LessonTable *workingTable() const { return m_table; }
    /// The text the position counter shows ("n/N").
    QString counterText() const;
    bool isWordLesson() const { return DefLearn == 0; }

    // Handlers, public so that tests can drive the steps the way a click or a timer does.
    void reloadLesson();
    void Timer_HintTimer();
    void sSpeedButton3Click();
    void sSpeedButton4Click();
    void sSpeedButton11Click();
    void sSpeedButton2Click();
    void SelLessonLabelClick();

    QLabel *sLabel8 = nullptr;
    QRadioButton *sRadioButton1 = nullptr;
    QRadioButton *sRadioButton2 = nullptr;
    QLabel *sLabel5 = nullptr;
    QLabel *SelLessonLabel = nullptr;
    QLabel *sLabel3 = nullptr;
    QSlider *sTrackBar1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QLabel *sLabel2 = nullptr;
    QSpinBox *sSpinEdit1 = nullptr;
    QLabel *sLabel1 = nullptr;
    QSpinBox *sSpinEdit2 = nullptr;
    QLabel *sLabel10 = nullptr;
    QSpinBox *sSpinEdit3 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox3 = nullptr;

    QFrame *FD_DispPanel = nullptr;
    QLabel *FD_DispLabel = nullptr;
    QLabel *FD_RomanLabel = nullptr;
    QLabel *FD_ChineseLabel = nullptr;
    QFrame *FD_JSPanel = nullptr;
    QLabel *FD_JSLabel = nullptr;
    QToolButton *sSpeedButton3 = nullptr;
    QToolButton *sSpeedButton4 = nullptr;
    QToolButton *sSpeedButton11 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QFrame *sPanel_SpectrumDisp = nullptr;
    QLabel *sLabel4 = nullptr;
    QComboBox *ComboInputDevices = nullptr;
    QLabel *sLabel6 = nullptr;
    QComboBox *ComboInputChannels = nullptr;
    QLabel *sLabel11 = nullptr;
    QSlider *SliderVolume1 = nullptr;

    QTimer *Timer_Hint = nullptr;

    // State
    QString cBookName, cUnitName, cLessonName;
    QString jBookName, jUnitName, jLessonName;
    int DefLearn = 0;
    bool RandomOrder = true;
    RecordTools *m_recordTools = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    QWidget *buildSettingsStrip();
    QWidget *buildRecordStrip();
    void setFonts();
    void clearLabels();
    void layoutDisplayRows();

    void ABSQuery_TempAfterScroll();
    void showItem();
    void setNavigationByPosition();
    void resetRecording();
    void readRememberedLessons();
    /// The lesson-kind radio buttons: 0 words, 1 sentences.
    void switchLessonKind(int kind);

    LessonTable *m_table = nullptr;
    // The course menus open the chosen book themselves; the screen's own loads open it.
    bool m_openBookOnLoad = true;
};
