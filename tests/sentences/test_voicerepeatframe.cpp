/*
 * Qt Test suite that drives a VoiceRepeatFrame screen through a ScreenHarness. The harness is
 * built over a TestProgramFolder created once for the whole run. init builds a fresh harness for
 * each test and waits for its main window, and cleanup tears it down again. Each test then opens
 * the screen through open(), which keeps the pointer in m_screen. The tests check the labels and
 * item moves, lesson choices remembered in the "VoiceRepeat" settings section, the order and speed
 * settings, recording and playback through the "mic" input, and the reset that happens on leaving
 * the screen.
 */
#include "appcontext.h"
#include "coursemenus.h"
#include "fullscreenwindow.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "screenharness.h"
#include "recordtools.h"
#include "sentencescreens.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "voicerepeatframe.h"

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

// Settings section that open() hands to the harness and that the tests read back through
// ctx->settings().
const QString kSection = QStringLiteral("VoiceRepeat");

/// Root mean square of the loudest tenth of a second.
double loudest(const Pcm &pcm)
{
    // Windows are a tenth of a second of interleaved samples and do not overlap. For 22 050 Hz
    // mono that is 2205 samples. A trailing partial window is ignored, so a sound shorter than one
    // window gives 0.
    double best = 0;
    const size_t window = size_t(pcm.sampleRate / 10 * pcm.channels);
    for (size_t at = 0; at + window <= pcm.samples.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i)
            sum += double(pcm.samples[i]) * pcm.samples[i];
        best = std::max(best, std::sqrt(sum / double(window)));
    }
    return best;
}

int micIndex()
{
    // Returns the position of the input whose id is "mic" in QMediaDevices' list, or -1 when there
    // is none. The recording test uses this position both as a combo index and as a device number.
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (int d = 0; d < inputs.size(); ++d) {
        if (inputs[d].id() == "mic")
            return d;
    }
    return -1;
}

} // namespace

class TestVoiceRepeatFrame : public QObject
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
    VoiceRepeatFrame *open(const QMap<QString, QVariant> &settings = {});

    // Created once in initTestCase and shared by every test.
    std::unique_ptr<TestProgramFolder> m_folder;
    // Rebuilt for each test, so no screen or player state carries over between tests.
    std::unique_ptr<ScreenHarness> m_h;
    // Borrowed from the harness. It is only valid between open() and cleanup().
    VoiceRepeatFrame *m_screen = nullptr;
};

void TestVoiceRepeatFrame::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    registerSentenceScreens();
}

void TestVoiceRepeatFrame::init()
{
    m_h = std::make_unique<ScreenHarness>(*m_folder);
    QVERIFY(QTest::qWaitForWindowExposed(m_h->main.get()));
}

void TestVoiceRepeatFrame::cleanup()
{
    // Destroying the harness destroys the screen, so m_screen is cleared afterwards to keep it
    // from dangling.
    m_h.reset();
    m_screen = nullptr;
}

VoiceRepeatFrame *TestVoiceRepeatFrame::open(const QMap<QString, QVariant> &settings)
{
    // Activity kind 8 is what the first test expects to find in ctx->ActivityKind once the screen
    // is open.
    m_screen = m_h->open<VoiceRepeatFrame>(8, kSection, settings);
    return m_screen;
}

void TestVoiceRepeatFrame::wordLessonOneItemAtATime()
{
    QVERIFY(open());
    QCOMPARE(m_screen->objectName(), QStringLiteral("ListenRepeatScreen"));
    QCOMPARE(m_h->ctx->ActivityKind, 8);
    QVERIFY(m_screen->sRadioButton1->isChecked());
    QCOMPARE(m_screen->SelLessonLabel->text(), QStringLiteral("俄语高频词汇(一)第1组"));
    QCOMPARE(m_screen->sLabel2->text(), QStringLiteral("俄语发音次数:"));
    // These five controls are expected to be shown but disabled on this screen.
    for (QWidget *w : std::initializer_list<QWidget *> { m_screen->sSpinEdit1, m_screen->sSpinEdit2,
             m_screen->sSpinEdit3, m_screen->sCheckBox1, m_screen->sCheckBox3 })
        QVERIFY2(!w->isEnabled() && w->isVisible(), qPrintable(w->objectName()));
    QCOMPARE(m_screen->FD_DispLabel->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(m_screen->FD_ChineseLabel->font().family(), QStringLiteral("宋体"));

    // The first item shows and plays.
    LessonTable *table = m_screen->workingTable();
    // The default word group holds four items, so the counter runs from 1/4 to 4/4.
    QCOMPARE(table->RecordCount(), 4);
    QCOMPARE(m_screen->FD_DispLabel->text(), QStringLiteral("и"));
    QCOMPARE(m_screen->FD_RomanLabel->text(), QStringLiteral("[i]"));
    QCOMPARE(m_screen->FD_ChineseLabel->text(), QStringLiteral("[连] 和；而"));
    QCOMPARE(m_screen->counterText(), QStringLiteral("1/4"));
    // Status 1 on player 3 means the first item started playing when the screen opened. At the
    // first item "previous" (sSpeedButton3) is off and "next" (sSpeedButton4) is on.
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    QVERIFY(!m_screen->sSpeedButton3->isEnabled() && m_screen->sSpeedButton4->isEnabled());

    // Each move plays the new item; the last one disables "next".
    m_h->player->StopSound(3);
    m_screen->sSpeedButton4->click();
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    QCOMPARE(m_screen->FD_DispLabel->text(), QStringLiteral("я"));
    QVERIFY(m_screen->sSpeedButton3->isEnabled() && m_screen->sSpeedButton4->isEnabled());
    m_screen->sSpeedButton4->click();
    // Empties CiXing on the third record. Coming back to that record then shows the Chinese text
    // without the bracketed prefix seen on the first item.
    table->setFieldByName(u"CiXing", QString());
    m_screen->sSpeedButton4->click();
    QCOMPARE(m_screen->counterText(), QStringLiteral("4/4"));
    QVERIFY(m_screen->sSpeedButton3->isEnabled() && !m_screen->sSpeedButton4->isEnabled());
    m_screen->sSpeedButton3->click();
    QCOMPARE(m_screen->FD_ChineseLabel->text(), QStringLiteral("牛奶"));
    m_h->player->StopSound(3);
    // sSpeedButton11 replays the current item without moving.
    m_screen->sSpeedButton11->click();
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
}

void TestVoiceRepeatFrame::sentenceLessonAndBothRememberedLessons()
{
    // The spy is attached before the screen opens because the course menus are built later. The
    // test waits until two builds have been reported.
    QSignalSpy built(m_h->main->courseMenus(), &CourseMenus::menuBuilt);
    QVERIFY(open());
    QTRY_VERIFY_WITH_TIMEOUT(built.size() >= 2, 10000);

    // Choose word group 2 from the word menu.
    QMenu *words = m_h->main->courseMenus()->wordMenu;
    QAction *book = words->actions().at(0);
    QAction *unit = book->menu()->actions().at(0);
    // Clicking the book and then the unit comes before triggering the unit's second entry, which
    // is word group 2.
    m_h->main->courseMenus()->itemClicked(CourseKind::Word, book);
    m_h->main->courseMenus()->itemClicked(CourseKind::Word, unit);
    unit->menu()->actions().at(1)->trigger();
    QCOMPARE(m_screen->SelLessonLabel->text(), QStringLiteral("俄语高频词汇(一)第2组"));
    QCOMPARE(m_h->ctx->settings().ReadString(kSection, "cLessonName", {}),
        QStringLiteral("俄语高频词汇(一)第2组"));
    // QTRY is used because the new lesson loads later, through lessonLoadTimer.
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 1);
    QCOMPARE(m_screen->counterText(), QStringLiteral("1/1"));
    QVERIFY(!m_screen->sSpeedButton3->isEnabled() && m_screen->sSpeedButton4->isEnabled());

    // Sentences: no transcription, the sentence lesson of the j keys.
    m_screen->sRadioButton2->click();
    // The fallback value of 0 differs from the expected 1, so this passes only if the click wrote
    // DefLearn. The read after the next click uses the opposite fallback for the same reason.
    QCOMPARE(m_h->ctx->settings().ReadInteger(kSection, "DefLearn", 0), 1);
    QCOMPARE(m_screen->SelLessonLabel->text(), QStringLiteral("招呼与问候—对话1"));
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 2);
    QCOMPARE(m_screen->FD_DispLabel->text(), QStringLiteral("Здравствуйте!"));
    QVERIFY(m_screen->FD_RomanLabel->text().isEmpty());
    QCOMPARE(m_screen->FD_ChineseLabel->text(), QStringLiteral("您好！"));
    QCOMPARE(m_screen->counterText(), QStringLiteral("1/2"));
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);

    // Back to words: the group chosen before.
    m_screen->sRadioButton1->click();
    QCOMPARE(m_h->ctx->settings().ReadInteger(kSection, "DefLearn", 1), 0);
    QCOMPARE(m_screen->SelLessonLabel->text(), QStringLiteral("俄语高频词汇(一)第2组"));
    QTRY_COMPARE(m_screen->FD_DispLabel->text(), QStringLiteral("ёлка"));

    // The next entry starts on the sentence lesson when it was the last kind used.
    m_screen->sRadioButton2->click();
    // Waits for the pending load before leaving. The reopened screen then starts on the sentence
    // lesson with its two records.
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    m_h->main->showFirstPage();
    QVERIFY(open());
    QVERIFY(m_screen->sRadioButton2->isChecked());
    QCOMPARE(m_screen->workingTable()->RecordCount(), 2);
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

void TestVoiceRepeatFrame::orderAndSpeedSettings()
{
    QVERIFY(open({ { "DefLearn", 1 } }));
    QVERIFY(!m_screen->sCheckBox2->isChecked());
    // Toggling random order should write the setting and reload the lesson exactly once.
    QSignalSpy load(m_screen->lessonLoadTimer, &QTimer::timeout);
    m_screen->sCheckBox2->click();
    QCOMPARE(m_h->ctx->settings().ReadBool(kSection, "RandomOrder", false), true);
    QTRY_COMPARE(load.size(), 1);
    QCOMPARE(m_screen->workingTable()->RecordCount(), 2);
    // The speed slider sets the shared tempo in the context and persists it under SystemSet.
    m_screen->sTrackBar1->setValue(15);
    QCOMPARE(m_h->ctx->SharedTempo, 15);
    QCOMPARE(m_h->ctx->settings().ReadInteger("SystemSet", "ZvTTSSpeed_A", 0), 15);

    // A book the catalogue does not know: the course menus' message; the screen stays usable.
    m_h->ctx->settings().WriteString(kSection, "cBookName", QStringLiteral("没有这本书"));
    m_screen->sRadioButton1->click();
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    QVERIFY(m_h->ctx->dialogs().shown()[0].text.startsWith(
        QStringLiteral("没有这本书 数据库文件不存在")));
    QCOMPARE(m_screen->counterText(), QStringLiteral("1/0"));
    m_screen->sRadioButton2->click();
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 2);
}

void TestVoiceRepeatFrame::recordingIsHeardAndAMoveResetsIt()
{
    const int mic = micIndex();
    if (mic < 0)
        QSKIP("no \"mic\" source (the null sink's monitor): run scripts/start-audio.sh");
    // Sends the player to the real output device so that its sound reaches the sink monitor that
    // "mic" reads.
    m_h->player->setUseOutputDevice(true);
    QVERIFY(open({ { "DefLearn", 1 } }));
    QCOMPARE(m_screen->ComboInputDevices->count(), m_h->recorder->GetInputDevicesCount());
    QVERIFY(m_screen->ComboInputChannels->count() >= 1);
    QCOMPARE(m_screen->SliderVolume1->value(), 0); // 100 minus the full volume
    m_screen->ComboInputDevices->setCurrentIndex(mic);
    // The same index goes to both the combo box and the record tools, so they are expected to list
    // the inputs in the same order as QMediaDevices.
    m_screen->m_recordTools->chooseDevice(mic);

    // Record while the sentence plays again and again, until a few seconds are taken.
    QSignalSpy duration(m_h->recorder.get(), &SoundRecorder::OnRecordingDuration);
    QSignalSpy done(m_h->player.get(), &SoundPlayer::OnSoundPlaybackDone);
    m_screen->sSpeedButton1->click();
    QCOMPARE(m_screen->sSpeedButton1->text(), QStringLiteral("停 止"));
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Recording));
    QVERIFY(m_h->recorder->GetSpectrum().isVisible());
    m_screen->sSpeedButton11->click();
    // Each time the sentence finishes it is replayed. This keeps sound on the monitor until the
    // recorder reports at least 3000 ms, within a 30 s limit.
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (!done.isEmpty()) {
                done.clear();
                m_screen->sSpeedButton11->click();
            }
            return !duration.isEmpty() && duration.last().first().toInt() >= 3000;
        },
        30000));
    m_h->player->StopSound(3);

    // "试 听" while recording stops the recording and plays it back.
    QSignalSpy playedBack(m_h->recorder.get(), &SoundRecorder::OnSoundPlaybackDone);
    m_screen->sSpeedButton2->click();
    QCOMPARE(m_screen->sSpeedButton1->text(), QStringLiteral("录 音"));
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::PlayingRecording));
    const auto recording = m_h->recorder->GetRecordedSound();
    QVERIFY(recording);
    // An RMS above 500 in the loudest tenth of a second shows the recording caught the sentence
    // and not silence.
    QVERIFY2(loudest(*recording) > 500, qPrintable(QString::number(loudest(*recording))));

    // What plays back reaches the device: a second recorder on the monitor hears it.
    SoundRecorder listener;
    QSignalSpy heardFor(&listener, &SoundRecorder::OnRecordingDuration);
    // A second, independent recorder listens on the same monitor and returns 0 on a successful
    // start. The playback is restarted each time it ends until this recorder has 3000 ms.
    QCOMPARE(listener.StartFromDirectSoundDevice(mic, 0), 0);
    QVERIFY(QTest::qWaitFor(
        [&] {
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
    m_screen->sSpeedButton4->click();
    QVERIFY(!m_h->recorder->GetRecordedSound());
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Idle));
    QCOMPARE(m_screen->FD_DispLabel->text(), QStringLiteral("Как дела?"));
    // "试 听" with nothing recorded says so.
    m_screen->sSpeedButton2->click();
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
}

void TestVoiceRepeatFrame::leavingResetsRecorderAndPlayer()
{
    QVERIFY(open());
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    // Recording is started before leaving, so the checks that follow show that leaving stops the
    // player, the recorder and the spectrum host.
    m_screen->sSpeedButton1->click();
    m_h->main->showFirstPage();
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Idle));
    QVERIFY(!m_h->recorder->GetRecordedSound());
    QVERIFY(m_h->recorder->GetSpectrum().host() == nullptr);
}

QTEST_MAIN(TestVoiceRepeatFrame)
#include "test_voicerepeatframe.moc"
