#pragma once

#include "audiofile.h"
#include "exportappender.h"
#include "screen.h"
#include "screenpieces.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>

class LessonTable;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QSlider;
class QSpinBox;
class QToolButton;

/// The audio export screen: one word or sentence lesson becomes one MP3 file (each item's
/// Russian and Chinese sounds with their repeat counts and pauses, behind one second of
/// silence) and, optionally, an LRC lyric file. Nothing is played aloud; the audio is copied
/// in one-second arrays between event-loop turns, so the window stays responsive and Stop
/// works at any moment. Created afresh by the main window; UI thread only.
class AudioExportScreen : public Screen
{
    Q_OBJECT
public:
    AudioExportScreen(AppContext &ctx, QWidget *parent = nullptr);
    ~AudioExportScreen() override;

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
    /// The MP3 file and the lyric file of the last export started.
    const QString &outputFile() const { return m_outFileName; }
    const QString &lyricsFile() const { return m_lrcFileName; }
    /// Called whenever an export ends (finished, stopped or failed); for tests.
    void setExportEndedHandler(std::function<void()> handler) { m_onEnded = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Layout (audioexportscreen_ui.cpp)
    void buildUi();
    QWidget *buildSettingsPanel();
    QWidget *buildFormatPanel();
    QWidget *buildSavePanel();

    void reloadLesson();
    void startOrStop();
    void speakRussian();
    void speakChinese();
    void moveToNextRow();
    void convertPiece();
    void showElapsed();
    void pointAtLessonLabel();
    void chooseLesson();

    void onRowChanged();
    void showItem();
    void setGauge(int position);
    void setPanelsEnabled(bool enabled);
    void startExport();
    /// completed: the last item is in the output (the export ran to its end).
    void stopExport(bool completed = false);
    /// " 文件建立失败！" for the file, unless the export has already reported a failure.
    void reportWriteFailure(const QString &file);
    /// The end of a finished export: where the files are, with a button to open the folder.
    void tellWhereTheFilesAre();
    void producePiece(bool firstPiece);
    void appendPiece();
    void runAppender(std::function<void()> whenDone);
    void pumpAppender();
    void afterPiece();
    void failAndStop(const QString &text);
    QString pieceText(int language) const;
    QString lessonName() const { return m_lessons.lesson(m_lessonKind); }
    QString bookName() const { return m_lessons.book(m_lessonKind); }

    void switchLessonKind(int kind);
    void onRussianCountChanged();
    void onChineseCountChanged();
    void onIntervalChanged();
    void onChineseVoiceToggled();
    void onRandomOrderToggled();
    void onLyricsToggled();
    void onSpeakOrderChanged();
    void onTempoChanged();

    // Settings panel
    QFrame *m_settingsPanel = nullptr;
    ScreenPieces::LessonKindButtons m_kindButtons;
    QLabel *m_lessonCaption = nullptr;
    QLabel *m_lessonLabel = nullptr;
    QLabel *m_russianRepeatLabel = nullptr;
    QSpinBox *m_russianRepeatSpin = nullptr;
    QLabel *m_chineseRepeatLabel = nullptr;
    QSpinBox *m_chineseRepeatSpin = nullptr;
    QLabel *m_intervalLabel = nullptr;
    QSpinBox *m_intervalSpin = nullptr;
    QCheckBox *m_chineseVoiceBox = nullptr;
    QCheckBox *m_randomOrderBox = nullptr;
    QCheckBox *m_lyricsBox = nullptr;
    QLabel *m_tempoLabel = nullptr;
    QSlider *m_tempoSlider = nullptr;
    QLabel *m_speakOrderLabel = nullptr;
    QComboBox *m_speakOrderBox = nullptr;

    // Format panel
    QFrame *m_formatPanel = nullptr;
    QLabel *m_formatLabel = nullptr;
    QComboBox *m_formatBox = nullptr;
    QLabel *m_lyricsEncodingLabel = nullptr;
    QComboBox *m_lyricsEncodingBox = nullptr;
    QLabel *m_audioParamsLabel = nullptr;
    QComboBox *m_audioParamsBox = nullptr;

    // Progress and display
    QLabel *m_progressLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QToolButton *m_startButton = nullptr;
    QLabel *m_elapsedLabel = nullptr;
    ScreenPieces::ItemDisplay m_display;

    // Save location
    QFrame *m_savePanel = nullptr;
    ScreenPieces::OutputFolderRow m_outputFolder;

    /// The lyric file being assembled; written only at Stop.
    QStringList m_lyrics;

    QTimer *m_russianSpeakTimer = nullptr;
    QTimer *m_chineseSpeakTimer = nullptr;
    QTimer *m_nextRowTimer = nullptr;
    QTimer *m_elapsedClockTimer = nullptr;
    /// The pause before a piece's audio is appended.
    QTimer *m_convertDelayTimer = nullptr;
    QTimer *m_lessonHintTimer = nullptr;

    ScreenPieces::RememberedLessons m_lessons;
    int m_lessonKind = ScreenPieces::WordLesson;
    int m_russianRepeatsLeft = 1;
    int m_chineseRepeatsLeft = 1;
    QString m_exportFolder, m_outFileName, m_lrcFileName;
    QString m_pieceFile;
    int m_pieceKind = 1;
    int m_pieceLanguage = 0;

    AudioFile m_readFile;
    AudioFile m_writeFile;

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
