#pragma once

#include "audiofile.h"
#include "exportappender.h"
#include "screen.h"

#include <QNetworkReply>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QToolButton;

/// The read-aloud and translate screen: a source and a target text box, translation through
/// the configured online service (asynchronous, 15 s timeout), reading either box or a mouse
/// selection aloud with the speech engine, and converting what was read into an MP3 file in
/// the output folder shared with the audio export. Created afresh by the main window; UI
/// thread only.
class ReadTranFrame : public Screen
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 15000;

    ReadTranFrame(AppContext &ctx, QWidget *parent = nullptr);
    ~ReadTranFrame() override;

    void enter() override;
    void closeScreen() override;
    void stopAutoReading() override;
    bool fillPlaybackEnd(PlaybackEndState &state) override;
    void applyPlaybackEnd(const PlaybackEndDecision &decision) override;

    const QString &outputRoot() const { return m_outputRoot; }
    void setOutputRoot(const QString &root);
    /// The request timeout (tests shorten it).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    /// True after a successful connectivity check.
    bool online() const { return m_online; }
    /// True while a translation request runs.
    bool translating() const { return m_reply != nullptr; }
    /// The MP3 file the last conversion wrote (empty before any).
    const QString &lastMp3() const { return m_lastMp3; }
    /// The captured selection and its box (1 source, 2 target); box 0 when none is pending.
    const QString &capturedText() const { return m_selText; }
    int capturedBox() const { return m_selPending ? m_selBox : 0; }
    /// Checks the box's radio button and captures its selection, as a mouse release does.
    void captureSelection(int box);

    // Handlers, public so that tests drive the steps as a click or a timer does.
    void reloadLesson();
    void Timer2Timer();
    void ConvertTimerTimer();
    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton3Click();
    void sSpeedButton4Click();
    void sSpeedButton5Click();
    void sSpeedButton6Click();
    void sSpeedButton7Click();
    void sCheckBox2Click();

    QRadioButton *sRadioButton1 = nullptr;
    QRadioButton *sRadioButton2 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QToolButton *sSpeedButton5 = nullptr;
    QToolButton *sSpeedButton6 = nullptr;
    QToolButton *sSpeedButton7 = nullptr;
    QLabel *sLabel3 = nullptr;
    QSlider *sTrackBar1 = nullptr;
    QPlainTextEdit *sMemo1 = nullptr;
    QPlainTextEdit *sMemo2 = nullptr;
    QComboBox *sComboBox1 = nullptr;
    QLabel *sLabel1 = nullptr;
    QComboBox *sComboBox2 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QToolButton *sSpeedButton4 = nullptr;
    QWidget *sPanel11 = nullptr;
    QLabel *sLabel4 = nullptr;
    QLineEdit *Edit_OutFile = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QToolButton *sSpeedButton3 = nullptr;

    QTimer *Timer2 = nullptr;
    QTimer *ConvertTimer = nullptr;

    AudioFile FileR;
    AudioFile FileW;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void setBoxFonts();
    void translationFinished(QNetworkReply *reply);
    void checkFinished(QNetworkReply *reply);
    void speak(const QString &text, bool chinese);
    void startSpeechPlayback(const QString &wavFile);
    void pumpConversion();
    void finishConversion();
    void endReading();
    QString translateBase() const;

    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    QPointer<QNetworkReply> m_check;
    bool m_online = false;
    int m_timeoutMs = kTimeoutMs;
    QString m_appId;
    QString m_baseUrl;
    QString m_outputRoot;
    QString m_selText;
    int m_selBox = 1;
    bool m_selPending = false;
    QString m_speechFile;
    QString m_mp3Name;
    QString m_lastMp3;
    int m_speechRun = 0;
    ExportAppender m_appender;
    QTimer *m_pump = nullptr;
};
