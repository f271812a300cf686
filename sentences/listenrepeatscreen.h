#pragma once

#include "screen.h"
#include "screenpieces.h"

class LessonTable;
class QComboBox;
class QFrame;
class QLabel;
class QSlider;
class QToolButton;
class ReadingSettingsStrip;
class RecordTools;
class VoiceCompareView;

/// The listen-and-repeat screen: one word or sentence lesson, one item at a time with its
/// Russian sound on arrival, and the learner's own recording from a chosen input device,
/// played back for comparison by ear. Created afresh by the main window, destroyed when
/// another screen opens. UI thread only.
class ListenRepeatScreen : public Screen
{
    Q_OBJECT
public:
    ListenRepeatScreen(AppContext &ctx, QWidget *parent = nullptr);

    void enter() override;
    void closeScreen() override;
    void refreshSkinColours() override;
    void lessonChosen(
        int kind, const QString &book, const QString &unit, const QString &lesson) override;

    /// The working table WordTextTemp (word or sentence columns by the lesson kind).
    LessonTable *workingTable() const { return m_table; }
    /// The text the position counter shows ("n/N").
    QString counterText() const;
    bool isWordLesson() const { return m_lessonKind == ScreenPieces::WordLesson; }
    /// The model beside the learner's recording.
    VoiceCompareView *compareView() const { return m_compareView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    QWidget *buildSettingsStrip();
    QWidget *buildRecordStrip();
    void layoutDisplayRows();

    void reloadLesson();
    void pointAtLessonLabel();
    void chooseLesson();
    void previous();
    void next();
    /// The item's Russian sound, as on arrival.
    void playItemSound();
    void playRecording();

    void onRowChanged();
    void showItem();
    void setNavigationByPosition();
    void resetRecording();
    /// The lesson-kind radio buttons: 0 words, 1 sentences.
    void switchLessonKind(int kind);

    ReadingSettingsStrip *m_strip = nullptr;
    ScreenPieces::LessonKindButtons m_kindButtons;
    ScreenPieces::ItemDisplay m_display;
    QFrame *m_navigationPanel = nullptr;
    QLabel *m_counterLabel = nullptr;
    QToolButton *m_previousButton = nullptr;
    QToolButton *m_nextButton = nullptr;
    QToolButton *m_listenButton = nullptr;
    QToolButton *m_recordButton = nullptr;
    QToolButton *m_playRecordingButton = nullptr;
    QFrame *m_spectrumPanel = nullptr;
    QLabel *m_deviceLabel = nullptr;
    QComboBox *m_deviceBox = nullptr;
    QLabel *m_channelLabel = nullptr;
    QComboBox *m_channelBox = nullptr;
    QLabel *m_volumeLabel = nullptr;
    QSlider *m_volumeSlider = nullptr;

    QTimer *m_lessonHintTimer = nullptr;

    ScreenPieces::RememberedLessons m_lessons;
    int m_lessonKind = ScreenPieces::WordLesson;
    bool m_randomOrder = true;
    RecordTools *m_recordTools = nullptr;
    VoiceCompareView *m_compareView = nullptr;
    LessonTable *m_table = nullptr;
    // The course menus open the chosen book themselves; the screen's own loads open it.
    bool m_openBookOnLoad = true;
};
