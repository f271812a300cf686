#pragma once

#include "audiofile.h"
#include "exportappender.h"
#include "screen.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>

class LessonTable;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;

/// The audio export screen: one word or sentence lesson becomes one MP3 file (each item's
/// Russian and Chinese sounds with their repeat counts and pauses, behind one second of
/// silence) and, optionally, an LRC lyric file. Nothing is played aloud; the audio is copied
/// in one-second arrays between event-loop turns, so the window stays responsive and Stop
/// works at any moment. Created afresh by the main window; UI thread only.
class VoiceOutFrame : public Screen
{
    Q_OBJECT
public:
    VoiceOutFrame(AppContext &ctx, QWidget *parent = nullptr);
    ~VoiceOutFrame() override;

    void enter() override;
    void closeScreen() override;
    void lessonChosen(
        int kind, const QString &book, const QString &unit, const QString &lesson) override;
    void stopAutoReading() override;
    bool fillPlaybackEnd(PlaybackEndState &state) override;
    void applyPlaybackEnd(const PlaybackEndDecision &decision) override;

    /// The working table WordTextTemp.
    LessonTable *workingTable() const { return m_table; }
    /// The output root, ending with "/".
    const QString &outputRoot() const { return m_outputRoot; }
    /// Sets the output root (the folder dialog's confirmation).
    void setOutputRoot(const QString &root);
    /// True while an export runs.
    bool exporting() const { return m_exporting; }
    /// Called whenever an export ends (finished, stopped or failed); for tests.
    void setExportEndedHandler(std::function<void()> handler) { m_onEnded = std::move(handler); }

    // Handlers, public so that tests drive the steps as a click or a timer does.
    void reloadLesson();
    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton3Click();
    void speakRussian();
    void speakChinese();
    void moveToNextRow();
    void ConvertTimerTimer();
    void updateClock();
    void Timer_HintTimer();
    void SelLessonLabelClick();

    // Settings strip
    QWidget *sPanel1 = nullptr;
    QLabel *sLabel8 = nullptr;
    QRadioButton *sRadioButton1 = nullptr;
    QRadioButton *sRadioButton2 = nullptr;
    QLabel *sLabel5 = nullptr;
    QLabel *SelLessonLabel = nullptr;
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
    QLabel *sLabel11 = nullptr;
    QComboBox *sComboBox1 = nullptr;

    // Format panel
    QWidget *sPanel2 = nullptr;
    QLabel *sLabel6 = nullptr;
    QComboBox *sComboBox3 = nullptr;
    QLabel *sLabel12 = nullptr;
    QComboBox *sComboBox2 = nullptr;
    QLabel *sLabel14 = nullptr;
    QComboBox *sComboBox4 = nullptr;

    // Progress and display
    QLabel *sLabel15 = nullptr;
    QProgressBar *sGauge1 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QLabel *sLabelFX2 = nullptr;
    QWidget *DispPanel = nullptr;
    QLabel *DispLabel = nullptr;
    QLabel *RomanLabel = nullptr;
    QLabel *ChineseLabel = nullptr;

    // Save location
    QWidget *sPanel3 = nullptr;
    QLabel *sLabel4 = nullptr;
    QLineEdit *Edit_OutFile = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QToolButton *sSpeedButton3 = nullptr;

    /// The lyric file being assembled; written only at Stop.
    QStringList sMemo_LRC;

    QTimer *russianSpeakTimer = nullptr;
    QTimer *chineseSpeakTimer = nullptr;
    QTimer *nextRowTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
    QTimer *ConvertTimer = nullptr;
    QTimer *Timer_Hint = nullptr;

    // State
    QString cBookName, cUnitName, cLessonName;
    QString jBookName, jUnitName, jLessonName;
    int LessonKind = 0; ///< 0 words, 1 sentences
    int russianRepeatsLeft = 1;
    int chineseRepeatsLeft = 1;
    QString ExportFolder, OutFileName, LrcFileName;
    QString PieceFile;
    int PieceKind = 1;
    int PieceLanguage = 0;

    AudioFile FileR;
    AudioFile FileW;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Layout (voiceoutframe_ui.cpp)
    void buildUi();
    QWidget *buildSettingsStrip();
    QWidget *buildFormatPanel();
    QWidget *buildSavePanel();
    void setFonts();

    void ABSQuery_TempAfterScroll();
    void showItem();
    void setGauge(int position);
    void setPanelsEnabled(bool enabled);
    void startExport();
    void stopExport();
    void producePiece(bool firstPiece);
    void appendPiece();
    void runAppender(std::function<void()> whenDone);
    void pumpAppender();
    void afterPiece();
    void failAndStop(const QString &text);
    void playOk();
    QString pieceText(int language) const;
    QString lessonName() const { return LessonKind == 0 ? cLessonName : jLessonName; }
    QString bookName() const { return LessonKind == 0 ? cBookName : jBookName; }

    void sRadioButtonClick(int kind);
    void sSpinEdit1Change();
    void sSpinEdit2Change();
    void sSpinEdit3Change();
    void sCheckBox1Click();
    void sCheckBox2Click();
    void sCheckBox3Click();
    void sComboBox1Change();
    void sTrackBar1Change();

    LessonTable *m_table = nullptr;
    ExportAppender m_appender;
    QTimer *m_pump = nullptr;
    std::function<void()> m_whenAppended;
    QString m_outputRoot;
    bool m_exporting = false;
    bool m_failed = false;
    QElapsedTimer m_clock;
    std::function<void()> m_onEnded;
};
