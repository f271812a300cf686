/*
 * Drives the listen-and-repeat screen through a fresh ScreenHarness for each test: stepping
 * through a word lesson, switching between word and sentence lessons with each kind remembered in
 * settings, changing order and tempo, recording against a played model, and leaving the screen.
 * One TestProgramFolder is made in initTestCase and shared by every test. init builds a new
 * harness and cleanup drops it, so each test opens the screen on its own. Tests that need real
 * sound look for an input named "mic" and skip when there is none, and loudest measures whether a
 * recording carries sound.
 */
#include "appcontext.h"
#include "coursemenus.h"
#include "fullscreenwindow.h"
#include "lessontable.h"
#include "listenrepeatscreen.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "recordtools.h"
#include "screenharness.h"
#include "sentencescreens.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "screenshots.h"
#include "voicecompareview.h"
#include "widgetlookup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMediaDevices>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

// This is the settings section the screen reads and writes. open passes it to the harness, and the
// checks read DefLearn, cLessonName, RandomOrder and cBookName from it.
const QString kSection = QStringLiteral("VoiceRepeat");

/// Root mean square of the loudest tenth of a second.
double loudest(const Pcm &pcm)
{
    double best = 0;
    // The window length in samples counts every channel: at 44100 Hz stereo it is 44100 / 10 * 2 =
    // 8820. Integer division drops any remainder of the rate.
    const size_t window = size_t(pcm.sampleRate / 10 * pcm.channels);
    // Only whole windows are measured. A trailing part shorter than a window is ignored, and a
    // recording shorter than one window gives 0.
    for (size_t at = 0; at + window <= pcm.samples.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i)
            sum += double(pcm.samples[i]) * pcm.samples[i];
        // The window's RMS is kept only if it beats the loudest so far.
        best = std::max(best, std::sqrt(sum / double(window)));
    }
    return best;
}

// Returns the index of the input named "mic" in Qt's list of audio inputs, or -1 when there is
// none; the first match wins.
int micIndex()
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (int d = 0; d < inputs.size(); ++d) {
        if (inputs[d].id() == "mic")
            return d;
    }
    return -1;
}

} // namespace

class TestListenRepeatScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wordLessonOneItemAtATime();
    void sentenceLessonAndBothRememberedLessons();
    void orderAndSpeedSettings();
    void recordingIsHeardAndAMoveResetsIt();
    void leavingResetsRecorderAndPlayer();

private:
    // Opens the screen through the harness with kSection and the given settings, and keeps it in
    // m_screen for the checks.
    ListenRepeatScreen *open(const QMap<QString, QVariant> &settings = {});

    // Shared by all tests and built once in initTestCase.
    std::unique_ptr<TestProgramFolder> m_folder;
    // Rebuilt for each test in init and destroyed in cleanup.
    std::unique_ptr<ScreenHarness> m_h;
    // Not owned by the test; cleanup clears it together with the harness reset.
    ListenRepeatScreen *m_screen = nullptr;
};

void TestListenRepeatScreen::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    // Makes the sentence screens known before any harness opens one.
    registerSentenceScreens();
}

void TestListenRepeatScreen::init()
{
    m_h = std::make_unique<ScreenHarness>(*m_folder);
    // Each test starts only once the main window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_h->main.get()));
}

void TestListenRepeatScreen::cleanup()
{
    m_h.reset();
    m_screen = nullptr;
}

ListenRepeatScreen *TestListenRepeatScreen::open(const QMap<QString, QVariant> &settings)
{
    m_screen = m_h->open<ListenRepeatScreen>(8, kSection, settings);
    return m_screen;
}

void TestListenRepeatScreen::wordLessonOneItemAtATime()
{
    QVERIFY(open());
    QCOMPARE(m_screen->objectName(), QStringLiteral("ListenRepeatScreen"));
    // The number passed to open becomes the context's activity kind.
    QCOMPARE(m_h->ctx->ActivityKind, 8);
    QVERIFY(findWidget<QRadioButton>(m_screen, "wordLessonButton")->isChecked());
    QCOMPARE(findWidget<QLabel>(m_screen, "lessonLabel")->text(),
        QStringLiteral("俄语高频词汇(一)第1组"));
    QCOMPARE(findWidget<QLabel>(m_screen, "russianRepeatLabel")->text(),
        QStringLiteral("俄语发音次数:"));
    // Each of these controls must be present yet greyed out on this screen.
    for (QWidget *w :
        std::initializer_list<QWidget *> { findWidget<QSpinBox>(m_screen, "russianRepeatSpin"),
            findWidget<QSpinBox>(m_screen, "chineseRepeatSpin"),
            findWidget<QSpinBox>(m_screen, "intervalSpin"),
            findWidget<QCheckBox>(m_screen, "chineseVoiceBox"),
            findWidget<QCheckBox>(m_screen, "muteBox") })
        QVERIFY2(!w->isEnabled() && w->isVisible(), qPrintable(w->objectName()));
    QCOMPARE(findWidget<QLabel>(m_screen, "itemLabel")->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(findWidget<QLabel>(m_screen, "meaningLabel")->font().family(), QStringLiteral("宋体"));

    // The first item shows and plays.
    LessonTable *table = m_screen->workingTable();
    // Group 1 of the word lesson holds four records, so the counter runs from 1/4 to 4/4.
    QCOMPARE(table->RecordCount(), 4);
    QCOMPARE(findWidget<QLabel>(m_screen, "itemLabel")->text(), QStringLiteral("и"));
    QCOMPARE(findWidget<QLabel>(m_screen, "transcriptionLabel")->text(), QStringLiteral("[i]"));
    QCOMPARE(findWidget<QLabel>(m_screen, "meaningLabel")->text(), QStringLiteral("[连] 和；而"));
    QCOMPARE(m_screen->counterText(), QStringLiteral("1/4"));
    // A status of 1 right after opening shows that the first item starts playing without a click.
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    // On the first item only "previous" is disabled.
    QVERIFY(!findWidget<QToolButton>(m_screen, "previousButton")->isEnabled()
        && findWidget<QToolButton>(m_screen, "nextButton")->isEnabled());

    // Each move plays the new item; the last one disables "next".
    m_h->player->StopSound(3);
    findWidget<QToolButton>(m_screen, "nextButton")->click();
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    QCOMPARE(findWidget<QLabel>(m_screen, "itemLabel")->text(), QStringLiteral("я"));
    QVERIFY(findWidget<QToolButton>(m_screen, "previousButton")->isEnabled()
        && findWidget<QToolButton>(m_screen, "nextButton")->isEnabled());
    findWidget<QToolButton>(m_screen, "nextButton")->click();
    // Empties CiXing in the current record, the third. The meaning expected on returning to it
    // then has no bracketed prefix like the first item's "[连] ".
    table->setFieldByName(u"CiXing", QString());
    findWidget<QToolButton>(m_screen, "nextButton")->click();
    QCOMPARE(m_screen->counterText(), QStringLiteral("4/4"));
    QVERIFY(findWidget<QToolButton>(m_screen, "previousButton")->isEnabled()
        && !findWidget<QToolButton>(m_screen, "nextButton")->isEnabled());
    // Going back to the third item re-reads the edited record.
    findWidget<QToolButton>(m_screen, "previousButton")->click();
    QCOMPARE(findWidget<QLabel>(m_screen, "meaningLabel")->text(), QStringLiteral("牛奶"));
    // Stopping again means the status proves that "listen" itself replays the item.
    m_h->player->StopSound(3);
    findWidget<QToolButton>(m_screen, "listenButton")->click();
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
}

void TestListenRepeatScreen::sentenceLessonAndBothRememberedLessons()
{
    // The spy is made before open so that no menuBuilt emission is missed. The test then waits up
    // to 10 s for at least two.
    QSignalSpy built(m_h->main->courseMenus(), &CourseMenus::menuBuilt);
    QVERIFY(open());
    QTRY_VERIFY_WITH_TIMEOUT(built.size() >= 2, 10000);

    // Choose word group 2 from the word menu.
    QMenu *words = m_h->main->courseMenus()->wordMenu;
    QAction *book = words->actions().at(0);
    QAction *unit = book->menu()->actions().at(0);
    // The book and then the unit go through itemClicked, as when a user opens them, before the
    // unit's second action, group 2, is triggered.
    m_h->main->courseMenus()->itemClicked(CourseKind::Word, book);
    m_h->main->courseMenus()->itemClicked(CourseKind::Word, unit);
    unit->menu()->actions().at(1)->trigger();
    QCOMPARE(findWidget<QLabel>(m_screen, "lessonLabel")->text(),
        QStringLiteral("俄语高频词汇(一)第2组"));
    // The choice is written to cLessonName at once.
    QCOMPARE(m_h->ctx->settings().ReadString(kSection, "cLessonName", {}),
        QStringLiteral("俄语高频词汇(一)第2组"));
    // Group 2 loads after a delay and holds a single record.
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 1);
    QCOMPARE(m_screen->counterText(), QStringLiteral("1/1"));
    QVERIFY(!findWidget<QToolButton>(m_screen, "previousButton")->isEnabled()
        && findWidget<QToolButton>(m_screen, "nextButton")->isEnabled());

    // Sentences: no transcription, the sentence lesson of the j keys.
    findWidget<QRadioButton>(m_screen, "sentenceLessonButton")->click();
    // DefLearn stores the lesson kind: 1 for sentences, 0 for words. The default 0 here means only
    // a stored 1 passes.
    QCOMPARE(m_h->ctx->settings().ReadInteger(kSection, "DefLearn", 0), 1);
    QCOMPARE(
        findWidget<QLabel>(m_screen, "lessonLabel")->text(), QStringLiteral("招呼与问候—对话1"));
    // The sentence lesson loads after a delay, hence the QTRY wait for its two records.
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 2);
    QCOMPARE(findWidget<QLabel>(m_screen, "itemLabel")->text(), QStringLiteral("Здра\u0301вствуйте!"));
    // Sentence items have no transcription, so the label is empty.
    QVERIFY(findWidget<QLabel>(m_screen, "transcriptionLabel")->text().isEmpty());
    QCOMPARE(findWidget<QLabel>(m_screen, "meaningLabel")->text(), QStringLiteral("您好！"));
    QCOMPARE(m_screen->counterText(), QStringLiteral("1/2"));
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);

    // Back to words: the group chosen before.
    findWidget<QRadioButton>(m_screen, "wordLessonButton")->click();
    // The default 1 means a missing key cannot pass as 0; the 0 must really be stored.
    QCOMPARE(m_h->ctx->settings().ReadInteger(kSection, "DefLearn", 1), 0);
    QCOMPARE(findWidget<QLabel>(m_screen, "lessonLabel")->text(),
        QStringLiteral("俄语高频词汇(一)第2组"));
    // The remembered group 2 comes back, not group 1.
    QTRY_COMPARE(findWidget<QLabel>(m_screen, "itemLabel")->text(), QStringLiteral("ёлка"));

    // The next entry starts on the sentence lesson when it was the last kind used.
    findWidget<QRadioButton>(m_screen, "sentenceLessonButton")->click();
    // Waits until the pending lesson load has fired before leaving, so the screen is reopened from
    // a settled state.
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    m_h->main->showFirstPage();
    // Reopening reads DefLearn and starts on sentences. The table is expected full at once,
    // without a wait.
    QVERIFY(open());
    QVERIFY(findWidget<QRadioButton>(m_screen, "sentenceLessonButton")->isChecked());
    QCOMPARE(m_screen->workingTable()->RecordCount(), 2);
    // None of these switches may raise a dialog.
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

void TestListenRepeatScreen::orderAndSpeedSettings()
{
    QVERIFY(open({ { "DefLearn", 1 } }));
    QVERIFY(!findWidget<QCheckBox>(m_screen, "randomOrderBox")->isChecked());
    // The spy is made before the click so that it counts the reload the setting triggers.
    QSignalSpy load(m_screen->lessonLoadTimer, &QTimer::timeout);
    findWidget<QCheckBox>(m_screen, "randomOrderBox")->click();
    QCOMPARE(m_h->ctx->settings().ReadBool(kSection, "RandomOrder", false), true);
    // Ticking random order saves the setting and reloads the lesson through lessonLoadTimer; the
    // record count stays two.
    QTRY_COMPARE(load.size(), 1);
    QCOMPARE(m_screen->workingTable()->RecordCount(), 2);
    // The tempo goes both to the shared context value and to SystemSet/ZvTTSSpeed_A.
    findWidget<QSlider>(m_screen, "tempoSlider")->setValue(15);
    QCOMPARE(m_h->ctx->SharedTempo, 15);
    QCOMPARE(m_h->ctx->settings().ReadInteger("SystemSet", "ZvTTSSpeed_A", 0), 15);

    // The word book opens once, so its connection is there when the next book is missing.
    findWidget<QRadioButton>(m_screen, "wordLessonButton")->click();
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 4);
    findWidget<QRadioButton>(m_screen, "sentenceLessonButton")->click();
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 2);
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());

    // A book the catalogue does not know: the course menus' message, and none of the
    // other book's words under the same lesson name; the screen stays usable.
    m_h->ctx->settings().WriteString(kSection, "cBookName", QStringLiteral("没有这本书"));
    findWidget<QRadioButton>(m_screen, "wordLessonButton")->click();
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    // No records appear, so none of the other book's words under the same lesson name are shown.
    QCOMPARE(m_screen->workingTable()->RecordCount(), 0);
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    QVERIFY(m_h->ctx->dialogs().shown()[0].text.startsWith(
        QStringLiteral("没有这本书 数据库文件不存在")));
    // An empty table still shows position 1, as "1/0".
    QCOMPARE(m_screen->counterText(), QStringLiteral("1/0"));
    // Switching back to sentences recovers, which shows the screen stays usable.
    findWidget<QRadioButton>(m_screen, "sentenceLessonButton")->click();
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 2);
}

void TestListenRepeatScreen::recordingIsHeardAndAMoveResetsIt()
{
    const int mic = micIndex();
    if (mic < 0)
        QSKIP("no \"mic\" source (the null sink's monitor): run scripts/start-audio.sh");
    // Plays to the real output device, so the model is heard on the monitor that "mic" records.
    m_h->player->setUseOutputDevice(true);
    QVERIFY(open({ { "DefLearn", 1 } }));
    // The combo has one entry per input device the recorder reports.
    QCOMPARE(findWidget<QComboBox>(m_screen, "deviceBox")->count(),
        m_h->recorder->GetInputDevicesCount());
    QVERIFY(findWidget<QComboBox>(m_screen, "channelBox")->count() >= 1);
    QCOMPARE(
        findWidget<QSlider>(m_screen, "volumeSlider")->value(), 0); // 100 minus the full volume
    findWidget<QComboBox>(m_screen, "deviceBox")->setCurrentIndex(mic);
    // setCurrentIndex alone does not emit activated, which QComboBox sends only on user
    // interaction. It is emitted by hand so the screen switches device as after a user choice.
    emit findWidget<QComboBox>(m_screen, "deviceBox")->activated(mic);

    // Record while the sentence plays again and again, until a few seconds are taken.
    QSignalSpy duration(m_h->recorder.get(), &SoundRecorder::OnRecordingDuration);
    QSignalSpy done(m_h->player.get(), &SoundPlayer::OnSoundPlaybackDone);
    findWidget<QToolButton>(m_screen, "recordButton")->click();
    QCOMPARE(findWidget<QToolButton>(m_screen, "recordButton")->text(), QStringLiteral("停 止"));
    // Recording has begun, and the spectrum is shown.
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Recording));
    QVERIFY(m_h->recorder->GetSpectrum().isVisible());
    findWidget<QToolButton>(m_screen, "listenButton")->click();
    // Each time the model finishes, the spy is cleared and the model is played again. Sound keeps
    // reaching the monitor until the recorder reports at least 3000 ms, and the wait gives up
    // after 30 s.
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (!done.isEmpty()) {
                done.clear();
                findWidget<QToolButton>(m_screen, "listenButton")->click();
            }
            return !duration.isEmpty() && duration.last().first().toInt() >= 3000;
        },
        30000));
    // Stops the model so that what follows is the recording alone.
    m_h->player->StopSound(3);

    // "试 听" while recording stops the recording and plays it back.
    QSignalSpy playedBack(m_h->recorder.get(), &SoundRecorder::OnSoundPlaybackDone);
    // Playing back while recording ends the recording: the caption returns to the record caption
    // and the recorder switches to playing.
    findWidget<QToolButton>(m_screen, "playRecordingButton")->click();
    QCOMPARE(findWidget<QToolButton>(m_screen, "recordButton")->text(), QStringLiteral("录 音"));
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::PlayingRecording));
    const auto recording = m_h->recorder->GetRecordedSound();
    QVERIFY(recording);
    // The recording must hold a 100 ms window with RMS above 500; the value is printed on failure.
    QVERIFY2(loudest(*recording) > 500, qPrintable(QString::number(loudest(*recording))));
    // The model beside the recording, on the model's time axis.
    VoiceCompareView *view = m_screen->compareView();
    // The comparison appears after the recording ends, so the test waits up to 5 s for it.
    QTRY_VERIFY_WITH_TIMEOUT(view->comparison().has_value(), 5000);
    // Own peaks and model peaks are paired one to one.
    QCOMPARE(view->comparison()->ownPeaks.size(), view->comparison()->modelPeaks.size());
    QVERIFY(!view->comparison()->hint.isEmpty());
    saveScreenshots(m_h->main.get(), QStringLiteral("listenrepeat"));

    // What plays back reaches the device: a second recorder on the monitor hears it.
    SoundRecorder listener;
    QSignalSpy heardFor(&listener, &SoundRecorder::OnRecordingDuration);
    // A return of 0 means the listener started.
    QCOMPARE(listener.StartFromDirectSoundDevice(mic, 0), 0);
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Replays the recording each time it ends, so the listener keeps hearing it until it
            // has 3000 ms.
            if (!playedBack.isEmpty()) {
                playedBack.clear();
                m_h->recorder->RecordedSoundPlay();
            }
            return !heardFor.isEmpty() && heardFor.last().first().toInt() >= 3000;
        },
        30000));
    QCOMPARE(listener.RecorderStop(), 0);
    QVERIFY(listener.GetRecordedSound());
    QVERIFY2(loudest(*listener.GetRecordedSound()) > 500,
        qPrintable(QString::number(loudest(*listener.GetRecordedSound()))));

    // A move to another item discards the recording.
    findWidget<QToolButton>(m_screen, "nextButton")->click();
    QVERIFY(!m_h->recorder->GetRecordedSound());
    QVERIFY(!view->comparison().has_value());
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Idle));
    QCOMPARE(findWidget<QLabel>(m_screen, "itemLabel")->text(), QStringLiteral("Как дела\u0301?"));
    // "试 听" with nothing recorded says so.
    findWidget<QToolButton>(m_screen, "playRecordingButton")->click();
    // This is the only dialog in this test, since nothing earlier raised one.
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
}

void TestListenRepeatScreen::leavingResetsRecorderAndPlayer()
{
    QVERIFY(open());
    // The first item is playing when the test leaves the screen.
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    // Starts a recording, so leaving must stop both it and the player.
    findWidget<QToolButton>(m_screen, "recordButton")->click();
    m_h->main->showFirstPage();
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Idle));
    QVERIFY(!m_h->recorder->GetRecordedSound());
    // The spectrum widget is left with no host.
    QVERIFY(m_h->recorder->GetSpectrum().host() == nullptr);
}

// QTEST_MAIN builds the application and runs each private slot as a test, with init before and
// cleanup after each one.
QTEST_MAIN(TestListenRepeatScreen)
#include "test_listenrepeatscreen.moc"
