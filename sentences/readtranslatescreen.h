#pragma once

#include "audiofile.h"
#include "boundedreply.h"
#include "exportappender.h"
#include "screen.h"
#include "screenpieces.h"
#include "worddictionary.h"

#include <QNetworkReply>
#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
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
class ReadTranslateScreen : public Screen
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 15000;
    /// A translation is text: a reply larger than this is no translation.
    static constexpr qint64 kMaxReplyBytes = 1 << 20;

    ReadTranslateScreen(AppContext &ctx, QWidget *parent = nullptr);
    ~ReadTranslateScreen() override;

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
    bool translating() const { return m_request != nullptr; }
    /// The MP3 file the last conversion wrote (empty before any).
    const QString &lastMp3() const { return m_lastMp3; }
    /// The captured selection and its box (1 source, 2 target); box 0 when none is pending.
    const QString &capturedText() const { return m_selText; }
    int capturedBox() const { return m_selPending ? m_selBox : 0; }
    /// Checks the box's radio button and captures its selection, as a mouse release does.
    void captureSelection(int box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void setBoxFonts();
    void checkConnection();
    void translate();
    void readServiceSettings();
    /// The service dialog; a service set there is used from the next translation on.
    void setUpService();
    /// Without a service: the meanings of the selected (or all) words from the dictionaries.
    void lookUpInDictionaries();
    void sendTranslation();
    void swapLanguages();
    void loadTextFile();
    void readAloud();
    void stopReading();
    void convert();
    void onConvertToggled();
    void translationFinished(const QByteArray &body, const QString &refusal);
    void checkFinished(QNetworkReply *reply);
    void speak(const QString &text, bool chinese);
    void startSpeechPlayback(const QString &wavFile);
    void pumpConversion();
    void finishConversion();
    void endReading();
    QString translateBase() const;

    QRadioButton *m_sourceBoxButton = nullptr;
    QRadioButton *m_targetBoxButton = nullptr;
    QCheckBox *m_selectionReadBox = nullptr;
    QCheckBox *m_convertMp3Box = nullptr;
    QToolButton *m_loadButton = nullptr;
    QToolButton *m_readButton = nullptr;
    QToolButton *m_stopButton = nullptr;
    QLabel *m_tempoLabel = nullptr;
    QSlider *m_tempoSlider = nullptr;
    QPlainTextEdit *m_sourceEdit = nullptr;
    QPlainTextEdit *m_targetEdit = nullptr;
    QComboBox *m_sourceLanguageBox = nullptr;
    QLabel *m_toLabel = nullptr;
    QComboBox *m_targetLanguageBox = nullptr;
    QToolButton *m_swapLanguagesButton = nullptr;
    QToolButton *m_translateButton = nullptr;
    QToolButton *m_serviceButton = nullptr;
    QLabel *m_serviceNoteLabel = nullptr;
    /// Loaded on the first look-up without a service.
    std::unique_ptr<WordDictionary> m_dictionary;
    QWidget *m_savePanel = nullptr;
    ScreenPieces::OutputFolderRow m_outputFolder;

    /// Checks that the translation service answers, a second after entry and again before
    /// a translation while it did not.
    QTimer *m_connectionCheckTimer = nullptr;
    /// Sends the translation request just after the click.
    QTimer *m_translateDelayTimer = nullptr;
    /// The pause between the end of the speech and its conversion to MP3.
    QTimer *m_convertDelayTimer = nullptr;

    AudioFile m_readFile;
    AudioFile m_writeFile;

    QNetworkAccessManager *m_net = nullptr;
    QPointer<BoundedReply> m_request;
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
