/*
 * Tests the word-study screen, activity kind 4, inside a ScreenHarness that supplies the main
 * window, the settings, the sound player and recorder, and a dialog log, all built over a
 * TestProgramFolder made once for the whole run. Each test opens the screen with keys seeded under
 * the WordSteno section. It then drives the screen through its named child widgets, its timers
 * (either fired directly or waited on), key events passed to previewKey, and the record number of
 * the lesson table. It checks labels, stage pages, written settings, player channels, dialogs and
 * the word-memory store. A ReadingRecorder, attached after the screen opens, logs timed start and
 * end events so the order and pauses of automatic reading can be checked. init and cleanup rebuild
 * the harness for every test, but the program folder persists, so any test that damages or renames
 * a file in it puts the file back.
 */
#include "appcontext.h"
#include "autoreading.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "fullscreenwindow.h"
#include "stressmarks.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "readingrecorder.h"
#include "runtimekeys.h"
#include "screenharness.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "sqldatabase.h"
#include "wordstudyscreen.h"
#include "widgetlookup.h"
#include "wordscreens.h"
#include "screenshots.h"
#include "voicecompareview.h"
#include "lessondefaults.h"
#include "wordmemory.h"

#include <QKeyEvent>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMediaDevices>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The settings section the screen reads and writes. Tests seed it through open() and read it back
// to prove what the screen wrote.
const QString kSection = QStringLiteral("WordSteno");
// The fixed part of the judge prompt. The countdown test appends the remaining seconds to it and
// compares the whole label text.
const QString kJudge = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");

} // namespace

// QTest runs every private slot as a test. It runs initTestCase once, and calls init before and
// cleanup after each test.
class TestWordStudyScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstPageOpensTheRememberedLesson();
    void readingPlaysCountsAndPauses();
    void readingLoopsOrStopsAtTheEnd_data();
    void readingLoopsOrStopsAtTheEnd();
    void entryResumesByProgress_data();
    void entryResumesByProgress();
    void stageButtonsWriteTheirSettings();
    void browseShowsMeaningsAndCounter();
    void judgeQueueRequeuesForgottenWords();
    void judgeCountdown();
    void spellingComparesExactly();
    void spellingKindlyShowsTheLettersThatDiffer();
    void followReadComparesTheRecording();
    void followReadNeighboursMarksAndKeys();
    void fullScreenWindow();
    void lessonChangeStopsReadingFirst();
    void emptyLessonShowsNothing();
    void unreadableLessonIsReported();
    void damagedCatalogueGivesOneMessage();
    void unplayableSoundsAreSpokenToTheEnd();
    void chineseBoxAgreesWithTheReading();
    void recordingStopsOnEveryMove();
    void lessonBalloonLeavesTheFirstPageBalloon();
    void judgeAndSpellingGradeWordsAndRecordTheStage();

private:
    /// A key as the main window hands it to the screen.
    bool key(int k);
    // The default empty map opens the screen with whatever the folder's settings already hold.
    WordStudyScreen *open(const QMap<QString, QVariant> &settings = {});
    void recordReading();
    /// Runs what the screen's timer of that name does when it fires.
    void fire(const char *timer);

    // Created once in initTestCase and kept for the whole run. Every harness is built over it by
    // reference.
    std::unique_ptr<TestProgramFolder> m_folder;
    // Rebuilt for each test. It owns the main window, the context, the player and the recorder,
    // and with them the screen that m_screen points to.
    std::unique_ptr<ScreenHarness> m_h;
    // Not owning: the screen belongs to the harness, so the pointer is only valid until m_h is
    // reset.
    WordStudyScreen *m_screen = nullptr;
    // Logs reading events only after recordReading has attached it to the open screen.
    std::unique_ptr<ReadingRecorder> m_rec;
};

void TestWordStudyScreen::initTestCase()
{
    // A folder that fails to set up stops the whole run, and its captured output is printed as the
    // reason.
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    // Registers the word screens before any harness asks the main window for screen 4.
    registerWordScreens();
}

void TestWordStudyScreen::init()
{
    // The exposed check makes sure the main window is really on screen, so later focus and key
    // checks have a visible window to act on.
    m_h = std::make_unique<ScreenHarness>(*m_folder);
    QVERIFY(m_h->exposed);
    m_rec = std::make_unique<ReadingRecorder>();
}

void TestWordStudyScreen::cleanup()
{
    // The recorder goes first because it was handed references to the harness's context and
    // player.
    m_rec.reset();
    m_h.reset();
    // The screen died with the harness, so the pointer is cleared so that no later test can reach
    // it.
    m_screen = nullptr;
}

WordStudyScreen *TestWordStudyScreen::open(const QMap<QString, QVariant> &settings)
{
    // 4 is the activity kind that firstPageOpensTheRememberedLesson sees in ActivityKind after
    // opening the screen from the first page.
    m_screen = m_h->open<WordStudyScreen>(4, kSection, settings);
    return m_screen;
}

void TestWordStudyScreen::recordReading()
{
    // Must follow open(): it reads the screen's AutoReading and working table, together with the
    // context and player of the current harness.
    m_rec->watch(m_screen->autoReading(), *m_screen->workingTable(), *m_h->ctx, *m_h->player);
}

void TestWordStudyScreen::fire(const char *timer)
{
    // Emits the timer's timeout through the meta-object, so the timer's slot runs at once, whether
    // or not the timer is active. The test does not wait for the interval. A failed lookup or
    // invocation fails the test, but it returns only from this helper.
    QVERIFY(QMetaObject::invokeMethod(findWidget<QTimer>(m_screen, timer), "timeout"));
}

void TestWordStudyScreen::firstPageOpensTheRememberedLesson()
{
    // Goes in through the main window's button rather than open(), so the lesson that loads is the
    // one remembered in the stored settings.
    m_h->main->findChild<QToolButton *>("wordStudyButton")->click();
    QTRY_VERIFY(m_h->ctx->CurrentScreen);
    m_screen = qobject_cast<WordStudyScreen *>(m_h->ctx->CurrentScreen.data());
    QVERIFY(m_screen);
    QCOMPARE(m_h->ctx->ActivityKind, 4);
    // The lesson is loaded after the screen appears, so the count is polled until the four words
    // are in.
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 4);
    QCOMPARE(findWidget<QLabel>(m_screen, "lessonLabel")->text(),
        QStringLiteral("俄语高频词汇(一)第1组"));
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "stagePages")->currentIndex(), 0);
    QCOMPARE(findWidget<QLabel>(m_screen, "browseCounter")->text(), QStringLiteral("1/4"));
    // The grid shows each word with its stress, as the card does; the table keeps the word.
    const QAbstractItemModel *grid = findWidget<QTableView>(m_screen, "lessonGrid")->model();
    // The grid's rows follow the table's rows, so row n of the grid can be checked against record
    // n.
    QCOMPARE(grid->rowCount(), 4);
    QStringList gridWords;
    for (int row = 0; row < grid->rowCount(); ++row) {
        gridWords << grid->index(row, 0).data().toString();
        // Stripping the stress mark from the grid text gives back the plain DanCi field, so the
        // grid only adds the marks for display.
        QCOMPARE(StressMarks::strip(gridWords.last()), m_screen->workingTable()->value(row, u"DanCi").toString());
    }
    QVERIFY2(gridWords.contains(QStringLiteral("молоко́")), qPrintable(gridWords.join(u' ')));
    // Random order is on for a lesson opened with the stored settings.
    QVERIFY(findWidget<QCheckBox>(m_screen, "randomOrderBox")->isChecked());
    findWidget<QPushButton>(m_screen, "playButton")->click();
    // Channel 3 is the one every word playback here is checked on. Status 1 means playing and 0
    // means stopped, as this file uses them.
    QTRY_COMPARE(m_h->player->GetPlayerStatus(3), 1);
    QCOMPARE(m_screen->autoReading().speakingLanguage, 0);
    findWidget<QPushButton>(m_screen, "stopButton")->click();
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
}

void TestWordStudyScreen::readingPlaysCountsAndPauses()
{
    // Russian twice, Chinese once, a pause of one second, Mute on. The expected sequence below
    // follows from these counts.
    QVERIFY(open({ { "ZvSpeakCiShu", 2 }, { "ChiSpeakCiShu", 1 }, { "SpeakChinese", 1 },
        { "JGTime", 1 }, { "Mute", 1 } }));
    LessonTable *table = m_screen->workingTable();
    QCOMPARE(table->RecordCount(), 4);
    // Starting on the last word makes the reading end after one word instead of moving through the
    // lesson.
    table->setRecNo(4);
    // Moving the record arms this timer to speak the word later. Stopping it keeps that extra
    // playback out of the recorded events.
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    recordReading();
    findWidget<QPushButton>(m_screen, "playButton")->click();
    QVERIFY(m_h->ctx->AutoPlaying);
    // While reading runs, the settings strip and both navigation buttons are locked.
    QVERIFY(!findWidget<QWidget>(m_screen, "settingsStrip")->isEnabled());
    QVERIFY(!findWidget<QPushButton>(m_screen, "previousButton")->isEnabled()
        && !findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!m_h->ctx->AutoPlaying, 20000);
    // Read as soon as the wait ends, on the recorder's own clock, so it approximates the moment
    // reading stopped on the same scale as the event times.
    const qint64 stoppedAt = m_rec->clock.elapsed();

    // Russian, pause, Russian, pause, Chinese, pause, then the end of the lesson.
    QString kinds;
    // Events come in as starts ('R' Russian, 'C' Chinese) and ends ('E'), and every one of them
    // must belong to record 4.
    for (const ReadingEvent &e : m_rec->events) {
        kinds += QLatin1Char(e.kind);
        QCOMPARE(e.recNo, 4);
    }
    QCOMPARE(kinds, QStringLiteral("RERECE"));
    // With six events, i=1 measures E to R and i=3 measures E to C. At i=5 the loop stops, so the
    // last pause is checked against stoppedAt instead. 950 ms leaves slack below the one-second
    // JGTime.
    for (int i = 1; i + 1 < m_rec->events.size(); i += 2)
        QVERIFY2(
            m_rec->events[i + 1].ms - m_rec->events[i].ms >= 950, "the pause is JGTime seconds");
    QVERIFY(stoppedAt - m_rec->events.last().ms >= 950);
    // Idle again at the last word.
    QVERIFY(findWidget<QPushButton>(m_screen, "playButton")->isEnabled());
    // Back at word 4 of 4, so previous is enabled and next is not.
    QVERIFY(!findWidget<QPushButton>(m_screen, "stopButton")->isEnabled());
    QVERIFY(findWidget<QPushButton>(m_screen, "previousButton")->isEnabled());
    QVERIFY(!findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
    QVERIFY(findWidget<QWidget>(m_screen, "settingsStrip")->isEnabled());
}

void TestWordStudyScreen::readingLoopsOrStopsAtTheEnd_data()
{
    // One row leaves LoopSpeak unset and the other sets it to 1.
    QTest::addColumn<bool>("loop");
    QTest::newRow("LoopSpeak absent") << false;
    QTest::newRow("LoopSpeak true") << true;
}

void TestWordStudyScreen::readingLoopsOrStopsAtTheEnd()
{
    QFETCH(bool, loop);
    // The Chinese count of 5 is there to show that it is ignored while SpeakChinese is 0, as the
    // final loop checks.
    QMap<QString, QVariant> keys { { "ZvSpeakCiShu", 1 }, { "ChiSpeakCiShu", 5 },
        { "SpeakChinese", 0 }, { "JGTime", 1 } };
    if (loop)
        keys.insert("LoopSpeak", 1);
    QVERIFY(open(keys));
    LessonTable *table = m_screen->workingTable();
    table->setRecNo(4);
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    recordReading();
    findWidget<QPushButton>(m_screen, "playButton")->click();
    if (!loop) {
        // Without looping, reading ends on the last word and the record stays at 4.
        QTRY_VERIFY_WITH_TIMEOUT(!m_h->ctx->AutoPlaying, 10000);
        QCOMPARE(table->RecNo(), 4);
    } else {
        // Looping is shown by a Russian start on record 1 after starting on record 4, meaning the
        // reading wrapped to the first word.
        QTRY_VERIFY_WITH_TIMEOUT(!m_rec->events.isEmpty() && m_rec->events.last().kind == 'R'
                && m_rec->events.last().recNo == 1,
            10000);
        // The next word follows the advance at once.
        QCOMPARE(findWidget<QTimer>(m_screen, "russianSpeakTimer")->interval(), 1);
        QVERIFY(m_h->ctx->AutoPlaying);
        findWidget<QPushButton>(m_screen, "stopButton")->click();
        QVERIFY(!m_h->ctx->AutoPlaying);
        QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
        // After stopping on the first word, previous is disabled and next is enabled.
        QVERIFY(!findWidget<QPushButton>(m_screen, "previousButton")->isEnabled()
            && findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
    }
    // Checked for both rows.
    for (const ReadingEvent &e : m_rec->events)
        QVERIFY2(e.kind != 'C', "with SpeakChinese false the Chinese count is never used");
}

void TestWordStudyScreen::entryResumesByProgress_data()
{
    // finish and unfinished seed FinishProgress and UnfinishedWZ. page is the expected stagePages
    // index, pictures gives stagePicture for stages 1 to 4, and message says whether a warning
    // dialog appears.
    QTest::addColumn<int>("finish");
    QTest::addColumn<int>("unfinished");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("pictures");
    QTest::addColumn<bool>("message");
    // Across the rows, picture 1 marks the stage entered and 2 marks a stage whose Learn_n key is
    // set. The entered stage wins over done: in "resume stage 3", stage 3 shows 1. An UnfinishedWZ
    // of 9 opens page 4 with every picture 0. A FinishProgress of 2 lands on page 0 with all four
    // pictures done, and the dialog is shown.
    QTest::newRow("start at stage 1") << 0 << 3 << 0 << QList<int> { 1, 0, 2, 0 } << false;
    QTest::newRow("resume stage 3") << 1 << 3 << 2 << QList<int> { 2, 0, 1, 0 } << false;
    QTest::newRow("resume stage 4") << 1 << 4 << 3 << QList<int> { 2, 0, 2, 1 } << false;
    QTest::newRow("resume unknown stage") << 1 << 9 << 4 << QList<int> { 0, 0, 0, 0 } << false;
    QTest::newRow("lesson finished") << 2 << 1 << 0 << QList<int> { 2, 2, 2, 2 } << true;
}

void TestWordStudyScreen::entryResumesByProgress()
{
    QFETCH(int, finish);
    QFETCH(int, unfinished);
    QFETCH(int, page);
    QFETCH(QList<int>, pictures);
    QFETCH(bool, message);
    // Learn_1 and Learn_3 done.
    QVERIFY(open({ { "FinishProgress", finish }, { "UnfinishedWZ", unfinished }, { "Learn_1", 1 },
        { "Learn_3", 7 } }));
    // Learn_3 holds 7, which still counts as done in the pictures.
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "stagePages")->currentIndex(), page);
    for (int s = 1; s <= 4; ++s)
        QCOMPARE(m_screen->stagePicture(s), pictures[s - 1]);
    const auto &shown = m_h->ctx->dialogs().shown();
    QCOMPARE(shown.size(), message ? 1 : 0);
    if (message) {
        // The caption is the main window's title with a suffix, so a change to the title changes
        // the expected caption too.
        QCOMPARE(shown[0].caption, m_h->main->windowTitle() + QStringLiteral("提示"));
        QCOMPARE(shown[0].text,
            QStringLiteral("俄语高频词汇(一)第1组 在智能记忆中已学习完！可选择新内容进行学习。"));
        QCOMPARE(shown[0].icon, Dialogs::Icon::Warning);
        QCOMPARE(findWidget<QLabel>(m_screen, "positionLabel")->text(), QStringLiteral("浏览记忆"));
    }
    // Entering at stage 1, including the finished-lesson row, writes the stage back as 1.
    if (page == 0)
        QCOMPARE(m_h->ctx->settings().ReadInteger(kSection, "UnfinishedWZ", 0), 1);
}

void TestWordStudyScreen::stageButtonsWriteTheirSettings()
{
    // Non-default values, so the reset that follow-read performs is visible in both the spin box
    // and the file.
    QVERIFY(open({ { "ZvSpeakCiShu", 3 }, { "ChiSpeakCiShu", 2 }, { "JGTime", 4 },
        { "SpeakChinese", 1 }, { "Mute", 1 } }));
    QCOMPARE(findWidget<QSpinBox>(m_screen, "russianRepeatSpin")->value(), 3);
    findWidget<QPushButton>(m_screen, "playButton")->click();
    findWidget<QToolButton>(m_screen, "followStageButton")->click(); // stops the reading first
    QVERIFY(!m_h->ctx->AutoPlaying);
    IniFile &ini = m_h->ctx->settings();
    // An empty default means "1" can only come from a value the screen wrote.
    QCOMPARE(ini.ReadString(kSection, "ZvSpeakCiShu", {}), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(kSection, "ChiSpeakCiShu", {}), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(kSection, "JGTime", {}), QStringLiteral("1"));
    // The default is true, so reading false proves the key was written as false. The Mute check
    // below works the same way.
    QCOMPARE(ini.ReadBool(kSection, "SpeakChinese", true), false);
    QCOMPARE(ini.ReadBool(kSection, "Mute", true), false);
    // In follow-read, the reading controls are locked at their reset values.
    QVERIFY(!findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isEnabled()
        && !findWidget<QSpinBox>(m_screen, "russianRepeatSpin")->isEnabled());
    findWidget<QToolButton>(m_screen, "browseStageButton")->click();
    // Back in browse, the controls come back enabled, showing the values follow-read wrote, not
    // the ones the test seeded.
    QCOMPARE(findWidget<QSpinBox>(m_screen, "russianRepeatSpin")->value(), 1);
    QVERIFY(findWidget<QSpinBox>(m_screen, "russianRepeatSpin")->isEnabled()
        && findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isEnabled()
        && findWidget<QCheckBox>(m_screen, "muteBox")->isEnabled());
    // A learner's change is written at once.
    findWidget<QSpinBox>(m_screen, "intervalSpin")->setValue(5);
    // A spin box change reaches the settings file with no separate save step.
    QCOMPARE(ini.ReadString(kSection, "JGTime", {}), QStringLiteral("5"));
    findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->click();
    // The default is false, so true proves the click wrote the key.
    QCOMPARE(ini.ReadBool(kSection, "SpeakChinese", false), true);
}

void TestWordStudyScreen::browseShowsMeaningsAndCounter()
{
    QVERIFY(open());
    LessonTable *table = m_screen->workingTable();
    // The first display after a load shows the meaning without its part of speech.
    QCOMPARE(findWidget<QLabel>(m_screen, "browseWordLabel")->text(), QStringLiteral("и"));
    QCOMPARE(findWidget<QLabel>(m_screen, "browseMeaningLabel")->text(), QStringLiteral("和；而"));
    QCOMPARE(findWidget<QLabel>(m_screen, "browseCounter")->text(), QStringLiteral("1/4"));
    QVERIFY(!findWidget<QPushButton>(m_screen, "previousButton")->isEnabled()
        && findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
    findWidget<QPushButton>(m_screen, "nextButton")->click();
    findWidget<QPushButton>(m_screen, "previousButton")->click();
    // After moving away and back to the same first word, its meaning now carries the
    // part-of-speech prefix.
    QCOMPARE(
        findWidget<QLabel>(m_screen, "browseMeaningLabel")->text(), QStringLiteral("[连] 和；而"));
    // Each move arms a 500 ms delay before the word is spoken.
    QVERIFY(findWidget<QTimer>(m_screen, "speakDelayTimer")->isActive());
    QCOMPARE(findWidget<QTimer>(m_screen, "speakDelayTimer")->interval(), 500);
    // A word without a meaning shows "无".
    table->setRecNo(3);
    // The meaning is cleared on record 3. The display only refreshes when the record changes, so
    // the test moves to 2 and back to 3 to redraw it from the changed row.
    table->setFieldByName(u"CiYi", QVariant());
    table->setRecNo(2);
    table->setRecNo(3);
    QCOMPARE(findWidget<QLabel>(m_screen, "browseMeaningLabel")->text(), QStringLiteral("无"));
    QCOMPARE(findWidget<QLabel>(m_screen, "browseCounter")->text(), QStringLiteral("3/4"));
}

void TestWordStudyScreen::judgeQueueRequeuesForgottenWords()
{
    // Stage 3 is judging. ZC_Learn_Mode 2 selects the meaning choice, so the meaning is shown and
    // the word is held back.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 3 }, { "ZC_Learn_Mode", 2 } }));
    QCOMPARE(findWidget<QLabel>(m_screen, "positionLabel")->text(), QStringLiteral("逐词记忆"));
    // The total covers all four words of the lesson.
    QCOMPARE(findWidget<QLabel>(m_screen, "judgeTotalCounter")->text(), QStringLiteral("总共:4"));
    QVERIFY(findWidget<QRadioButton>(m_screen, "judgeMeaningChoice")->isChecked());
    QVERIFY(findWidget<QLabel>(m_screen, "judgeWordLabel")->isHidden()
        && !findWidget<QLabel>(m_screen, "judgeMeaningLabel")->isHidden());
    // The hidden word label already holds the word, ready to be revealed.
    QCOMPARE(findWidget<QLabel>(m_screen, "judgeWordLabel")->text(), QStringLiteral("и"));

    // Not remembered: "下一个" puts it at the end of the queue.
    findWidget<QToolButton>(m_screen, "forgotButton")->click();
    // Answer pages as this file uses them: 0 for the question, 1 after "remember" (the right and
    // wrong buttons), 2 after "forgot" or "wrong", with the word revealed and a next button.
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "judgeAnswerPages")->currentIndex(), 2);
    QVERIFY(!findWidget<QLabel>(m_screen, "judgeWordLabel")->isHidden());
    findWidget<QToolButton>(m_screen, "judgeNextButton")->click();
    QCOMPARE(findWidget<QLabel>(m_screen, "judgeWordLabel")->text(), QStringLiteral("я"));
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "judgeAnswerPages")->currentIndex(), 0);
    // The forgotten first word has gone to the back of the queue, so the rest come in order: я,
    // молоко, стол, and then и again. The stress is stripped because the label shows marks.
    const QStringList expected { QStringLiteral("я"), QStringLiteral("молоко"),
        QStringLiteral("стол (м.)") };
    for (const QString &word : expected) {
        QCOMPARE(StressMarks::strip(findWidget<QLabel>(m_screen, "judgeWordLabel")->text()), word);
        findWidget<QToolButton>(m_screen, "rememberButton")->click();
        QCOMPARE(findWidget<QStackedWidget>(m_screen, "judgeAnswerPages")->currentIndex(), 1);
        findWidget<QToolButton>(m_screen, "rightButton")->click();
    }
    // The requeued word comes back with everything it had.
    QCOMPARE(findWidget<QLabel>(m_screen, "judgeWordLabel")->text(), QStringLiteral("и"));
    // The requeued copy keeps its transcription, its meaning with its prefix, its GD_Flag and its
    // recorded sound.
    QCOMPARE(
        findWidget<QLabel>(m_screen, "judgeTranscriptionLabel")->text(), QStringLiteral("[i]"));
    QCOMPARE(
        findWidget<QLabel>(m_screen, "judgeMeaningLabel")->text(), QStringLiteral("[连] 和；而"));
    QCOMPARE(m_screen->workingTable()->FieldByName(u"GD_Flag").toString(), QStringLiteral("0"));
    QVERIFY(!m_screen->workingTable()->FieldByName(u"Sound_Zv").toByteArray().isEmpty());
    // Three words done and no dialog yet: the requeued word still waits.
    QCOMPARE(findWidget<QLabel>(m_screen, "judgeDoneCounter")->text(), QStringLiteral("完成:3"));
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());

    // The last word: Cancel starts the stage again from the full lesson.
    m_h->ctx->dialogs().pushAnswer(QMessageBox::Cancel);
    findWidget<QToolButton>(m_screen, "rememberButton")->click();
    findWidget<QToolButton>(m_screen, "rightButton")->click();
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    QCOMPARE(m_h->ctx->dialogs().shown()[0].text,
        QStringLiteral("俄语高频词汇(一)"
                       "第1组\r\n在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“取消”"
                       "则重新开始逐词记忆学习。"));
    QCOMPARE(findWidget<QLabel>(m_screen, "judgeDoneCounter")->text(), QStringLiteral("完成:4"));
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 4);
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "stagePages")->currentIndex(), 2);
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "judgeAnswerPages")->currentIndex(), 0);
    QCOMPARE(findWidget<QLabel>(m_screen, "judgeDoneCounter")->text(), QStringLiteral("完成:0"));

    // OK leads on to spelling.
    for (int i = 0; i < 3; ++i) {
        // Four right answers empty the restarted queue. This time no answer is queued, and the
        // screen moves to spelling, with stage 4 as the entered stage.
        findWidget<QToolButton>(m_screen, "rememberButton")->click();
        findWidget<QToolButton>(m_screen, "rightButton")->click();
    }
    findWidget<QToolButton>(m_screen, "rememberButton")->click();
    findWidget<QToolButton>(m_screen, "rightButton")->click();
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "stagePages")->currentIndex(), 3);
    QCOMPARE(m_screen->stagePicture(4), 1);
}

bool TestWordStudyScreen::key(int k)
{
    // A bare press with no modifiers. The result says whether the screen used the key, so a false
    // return means it would pass on.
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    return m_screen->previewKey(&e);
}

void TestWordStudyScreen::judgeAndSpellingGradeWordsAndRecordTheStage()
{
    // now is captured by reference, so the clock the memory store reads can be moved forward later
    // in the test.
    QDateTime now = QDateTime::currentDateTime();
    m_h->ctx->setMemoryClock([&now] { return now; });
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 3 } }));
    // Builds a memory key for a word in the default book and lesson, the lesson this test opens.
    const auto word = [](const char *w) {
        return WordMemory::WordRef { LessonDefaults::kWordBook, LessonDefaults::kWordLesson,
            QString::fromUtf8(w) };
    };
    // The tooltips name the shortcut keys that the key sequence below relies on.
    QVERIFY(findWidget<QToolButton>(m_screen, "rememberButton")->toolTip().contains(
        QStringLiteral("快捷键：1")));
    QVERIFY(findWidget<QToolButton>(m_screen, "wrongButton")->toolTip().contains(
        QStringLiteral("快捷键：2")));

    // By keys: и not remembered (2, then Space for 下一个), я remembered and right (1, 1),
    // молоко remembered but wrong (1, 2, Space), стол right.
    QVERIFY(key(Qt::Key_2));
    // Each pair is one answer: 2 then Space for a forgotten word, 1 then 1 for remembered and
    // right, 1 then 2 for remembered but wrong.
    QVERIFY(key(Qt::Key_Space));
    QVERIFY(key(Qt::Key_1));
    QVERIFY(key(Qt::Key_1));
    QVERIFY(key(Qt::Key_1));
    QVERIFY(key(Qt::Key_2));
    // A wrong answer shows the same revealed page as a forgotten word, and Space then leads on to
    // the next.
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "judgeAnswerPages")->currentIndex(), 2);
    QVERIFY(key(Qt::Key_Space));
    QVERIFY(key(Qt::Key_1));
    QVERIFY(key(Qt::Key_1));
    // A digit means nothing on a page without numbered buttons.
    QVERIFY(!key(Qt::Key_3));
    // The requeued words come back and are answered right: practice, not a second grade.
    m_h->ctx->dialogs().pushAnswer(QMessageBox::Cancel);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(key(Qt::Key_1));
        QVERIFY(key(Qt::Key_1));
    }
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);

    WordMemory::Store &memory = m_h->ctx->memory();
    const QDate today = now.date();
    // A forgotten word and a wrongly judged one are both due tomorrow. A right answer, on я, puts
    // the word two days out. The right answers given to requeued words left the forgotten word at
    // one day.
    QCOMPARE(memory.state(word("и"))->due, today.addDays(1));
    QCOMPARE(memory.state(word("молоко"))->due, today.addDays(1));
    QCOMPARE(memory.state(word("я"))->due, today.addDays(2));
    QCOMPARE(memory.state(word("стол (м.)"))->reviews, 1);
    // Four reviews for the day, one per word on first answer, with two of them good (я and стол).
    // The requeued answers add none.
    const auto st = memory.statistics(1);
    QCOMPARE(st->days.last().reviews, 4);
    QCOMPARE(st->days.last().good, 2);

    // The stage is recorded as done and shows so; reopening resumes at spelling.
    QCOMPARE(memory.doneStages(WordMemory::kStudyScreen, LessonDefaults::kWordBook,
                 LessonDefaults::kWordLesson),
        QSet<int> { 3 });
    // Cancel restarted judging, so the reload is awaited before stage 3 is checked as the entered
    // stage.
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 4);
    QCOMPARE(m_screen->stagePicture(3), 1);
    // FinishProgress 0 would enter at stage 1 in the settings-only case. Reopening still lands on
    // spelling, because the memory store records judging as done, and stage 3 then shows as done.
    m_h->ctx->settings().WriteInteger(kSection, "FinishProgress", 0);
    QVERIFY(open());
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "stagePages")->currentIndex(), 3);
    QCOMPARE(m_screen->stagePicture(3), 2);
    QCOMPARE(m_screen->stagePicture(4), 1);

    // Spelling: a wrong answer is Again, a right one Good; the next day и is due for the
    // second time.
    auto *edit = findWidget<QLineEdit>(m_screen, "spellEdit");
    // The first spelling word is read from the table rather than assumed, since the lesson may be
    // ordered randomly.
    const QString first = m_screen->workingTable()->FieldByName(u"DanCi").toString();
    edit->setText(QStringLiteral("xyz"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!m_screen->lastSpellingRight());
    // The wrong spelling adds a second review to the review this word got while judging.
    QCOMPARE(memory.state(word(first.toUtf8().constData()))->reviews, 2);
    // Moving the captured clock forward a day makes the words graded for tomorrow due, at least
    // two of them.
    now = now.addDays(1);
    QVERIFY(*memory.dueCount() >= 2);
}

void TestWordStudyScreen::judgeCountdown()
{
    // Fake milliseconds for the screen's tick source, which the test sets and advances.
    qint64 now = 0;
    m_h->ctx->settings().WriteInteger(kSection, "FinishProgress", 1);
    m_h->ctx->settings().WriteInteger(kSection, "UnfinishedWZ", 3);
    // The settings are written before the screen opens, so it enters judging directly, with the
    // countdown running from the first word.
    m_h->main->openScreen(4);
    m_screen = qobject_cast<WordStudyScreen *>(m_h->ctx->CurrentScreen.data());
    QVERIFY(m_screen);
    // Replaces the tick source only after opening. The wait that follows lets the load and the
    // filling of controls finish before counting starts.
    m_screen->setTickSource([&now] { return now; });
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive() && !m_screen->fillingControls);
    QVERIFY(findWidget<QTimer>(m_screen, "judgeCountdownTimer")->isActive());
    // Each fire happens just before a whole second passes: 999 ms shows 15 and 15999 ms shows 0,
    // and the question page stays all along.
    for (int second = 0; second <= 15; ++second) {
        now = second * 1000 + 999;
        fire("judgeCountdownTimer");
        QCOMPARE(findWidget<QLabel>(m_screen, "judgePromptLabel")->text(),
            kJudge + QString::number(15 - second));
        QCOMPARE(findWidget<QStackedWidget>(m_screen, "judgeAnswerPages")->currentIndex(), 0);
    }
    // Stopping the delayed speech means the playback checked after the timeout comes from the
    // timeout itself.
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    now = 16000;
    // At 16000 ms the time is up: the timer stops, the revealed page shows and the word plays
    // again.
    fire("judgeCountdownTimer");
    QVERIFY(!findWidget<QTimer>(m_screen, "judgeCountdownTimer")->isActive());
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "judgeAnswerPages")->currentIndex(), 2);
    QCOMPARE(findWidget<QLabel>(m_screen, "judgePromptLabel")->text(),
        QStringLiteral(" 请大声朗读三遍，并认真记忆！"));
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1); // the word plays once more
    QVERIFY(!findWidget<QLabel>(m_screen, "judgeWordLabel")->isHidden()
        && !findWidget<QLabel>(m_screen, "judgeTranscriptionLabel")->isHidden()
        && !findWidget<QLabel>(m_screen, "judgeMeaningLabel")->isHidden());
}

void TestWordStudyScreen::spellingComparesExactly()
{
    // Stage 4 is spelling.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 4 } }));
    QCOMPARE(findWidget<QLabel>(m_screen, "positionLabel")->text(), QStringLiteral("拼写记忆"));
    QLineEdit *edit = findWidget<QLineEdit>(m_screen, "spellEdit");
    const auto answer = [edit](const QString &text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };

    // An answer of spaces alone is ignored: no result picture appears and no advance timer starts.
    answer(QStringLiteral("   "));
    QVERIFY(findWidget<QLabel>(m_screen, "spellResultPicture")->pixmap().isNull());
    QVERIFY(!findWidget<QTimer>(m_screen, "spellAdvanceTimer")->isActive());

    // Case counts: "И" is not "и".
    answer(QStringLiteral("И"));
    // A wrong answer keeps the word for 3500 ms and plays feedback on channel 2, with the word and
    // meaning revealed.
    QVERIFY(!findWidget<QLabel>(m_screen, "spellResultPicture")->pixmap().isNull());
    QVERIFY(!m_screen->lastSpellingRight());
    QCOMPARE(findWidget<QTimer>(m_screen, "spellAdvanceTimer")->interval(), 3500);
    QCOMPARE(m_h->player->GetPlayerStatus(2), 1); // no.wav
    QVERIFY(!findWidget<QLabel>(m_screen, "spellWordLabel")->isHidden()
        && !findWidget<QLabel>(m_screen, "spellMeaningLabel")->isHidden());
    // Enter again checks again.
    answer(QStringLiteral(" и "));
    // Spaces around an exact answer are accepted. A right answer advances after 1500 ms, which the
    // wait below lets pass in real time.
    QVERIFY(m_screen->lastSpellingRight());
    QCOMPARE(findWidget<QTimer>(m_screen, "spellAdvanceTimer")->interval(), 1500);
    QTRY_VERIFY_WITH_TIMEOUT(!findWidget<QTimer>(m_screen, "spellAdvanceTimer")->isActive(), 3000);
    QCOMPARE(findWidget<QLabel>(m_screen, "spellWordLabel")->text(), QStringLiteral("я"));
    // The counter counts words, not attempts: и took two answers and counts once.
    QCOMPARE(findWidget<QLabel>(m_screen, "spellDoneCounter")->text(), QStringLiteral("完成:1"));
    QVERIFY(findWidget<QLineEdit>(m_screen, "spellEdit")->text().isEmpty());

    // A wrong я, advanced by firing its timer, is left unanswered. It comes back after the last
    // word of the lesson.
    answer(QStringLiteral("x"));
    fire("spellAdvanceTimer");
    // The answer is shown with the course's stress; it was typed without it.
    QCOMPARE(findWidget<QLabel>(m_screen, "spellWordLabel")->text(), QStringLiteral("молоко́"));

    // Without ok.wav the check works and stays silent.
    const QString ok = m_folder->file(QStringLiteral("ok.wav"));
    // Channel 2 is stopped first, so its status of 0 after the answer proves that no feedback
    // played. The file is renamed back before the next step, because the folder outlives this
    // test.
    QVERIFY(QFile::rename(ok, ok + ".away"));
    m_h->player->StopSound(2);
    answer(QStringLiteral("молоко"));
    QVERIFY(m_screen->lastSpellingRight());
    QCOMPARE(m_h->player->GetPlayerStatus(2), 0);
    QVERIFY(QFile::rename(ok + ".away", ok));
    fire("spellAdvanceTimer");
    // A bracketed grammar note is not typed; the word shows with it once answered.
    answer(QStringLiteral("стол (м.)"));
    // Typing the grammar note counts as wrong; the bare word is right.
    QVERIFY(!m_screen->lastSpellingRight());
    answer(QStringLiteral("стол"));
    QVERIFY(m_screen->lastSpellingRight());
    QVERIFY(!findWidget<QLabel>(m_screen, "spellWordLabel")->isHidden());
    QCOMPARE(findWidget<QLabel>(m_screen, "spellWordLabel")->text(), QStringLiteral("стол (м.)"));
    fire("spellAdvanceTimer");
    // After стол comes the requeued я rather than the end of the stage.
    QCOMPARE(findWidget<QLabel>(m_screen, "spellWordLabel")->text(), QStringLiteral("я"));

    // The last word ends the stage even when it is wrong.
    answer(QStringLiteral("ja"));
    // The final word ends the stage although it was wrong, with one completion dialog and all four
    // words done.
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    QCOMPARE(m_h->ctx->dialogs().shown()[0].text,
        QStringLiteral("俄语高频词汇(一)"
                       "第1组\r\n在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”"
                       "则重新开始拼写记忆学习。"));
    QCOMPARE(findWidget<QLabel>(m_screen, "spellDoneCounter")->text(), QStringLiteral("完成:4"));
    QVERIFY(!findWidget<QTimer>(m_screen, "spellAdvanceTimer")->isActive());
    // Ending the stage arms a 500 ms hint, which then shows the main window's balloon.
    QVERIFY(findWidget<QTimer>(m_screen, "lessonHintTimer")->isActive());
    QCOMPARE(findWidget<QTimer>(m_screen, "lessonHintTimer")->interval(), 500);
    QTRY_VERIFY(m_h->main->balloon()->isVisible());
    QCOMPARE(m_h->main->balloon()->text(), QStringLiteral("点击这里，选择学习课程！"));
}

void TestWordStudyScreen::spellingKindlyShowsTheLettersThatDiffer()
{
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 4 } }));
    QLineEdit *edit = findWidget<QLineEdit>(m_screen, "spellEdit");
    QLabel *diff = findWidget<QLabel>(m_screen, "spellEditDiff");
    const auto answer = [edit](const QString &text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    // Firing the advance timer moves to the next word without any answer.
    fire("spellAdvanceTimer"); // "я"
    fire("spellAdvanceTimer"); // "молоко"
    // The label holds the word followed by a combining acute accent for its stress.
    QCOMPARE(findWidget<QLabel>(m_screen, "spellWordLabel")->text(), QStringLiteral("молоко\u0301"));

    // Exact by default: a final period makes the answer wrong (a stress mark does not), and
    // the letters that differ show under the box.
    answer(QStringLiteral("молоко\u0301."));
    // The extra period shows up struck through in the difference text.
    QVERIFY(!m_screen->lastSpellingRight());
    QVERIFY(diff->text().contains(QStringLiteral("<s>.</s>")));
    answer(QStringLiteral("малок"));
    QVERIFY(!m_screen->lastSpellingRight());
    // Expected молоко, typed малок. The typed а in place of о shows red and bold, and the final о
    // that was never typed shows green and underlined. Letters that match stay plain.
    QCOMPARE(diff->text(),
        QStringLiteral("你的答案：м<span style=\"color:#d02020\"><b>а</b></span>лок"
                       "<span style=\"color:#108040\"><u>о</u></span>"));
    saveScreenshots(m_h->main.get(), QStringLiteral("spelling"));
    // Typing again empties it.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Any edit to the box clears the difference text.
    QVERIFY(diff->text().isEmpty());

    // Kind: the same answers are right, and a right answer shows no diff.
    m_h->ctx->settings().WriteBool(QStringLiteral("SystemSet"), QStringLiteral("KindAnswerCheck"), true);
    // KindAnswerCheck is written after the screen opened and already applies to this check.
    // Spaces, the stress mark and the final period are then all accepted.
    answer(QStringLiteral(" молоко\u0301. "));
    QVERIFY(m_screen->lastSpellingRight());
    QVERIFY(diff->text().isEmpty());

    // The on-screen keyboard types into the box; with Latin typing, keys become letters.
    edit->clear();
    // On-screen letter keys are named key_ plus the letter. The backspace key removes the last
    // character.
    findWidget<QToolButton>(m_screen, "key_м")->click();
    findWidget<QToolButton>(m_screen, "key_о")->click();
    QCOMPARE(edit->text(), QStringLiteral("мо"));
    findWidget<QToolButton>(m_screen, "backspaceKey")->click();
    QCOMPARE(edit->text(), QStringLiteral("м"));
    // The box writes LatinTyping under SystemSet as soon as it is checked.
    findWidget<QCheckBox>(m_screen, "latinTypingBox")->setChecked(true);
    QVERIFY(m_h->ctx->settings().ReadBool(QStringLiteral("SystemSet"), QStringLiteral("LatinTyping"), false));
    // Typed after the м already in the box: o→о, l→л, k→к, zh→ж, shch→щ, ' →ь, ya→я, giving молоко
    // жщья.
    QTest::keyClicks(edit, QStringLiteral("oloko zhshch'ya"));
    QCOMPARE(edit->text(), QStringLiteral("молоко жщья"));
}

void TestWordStudyScreen::followReadComparesTheRecording()
{
    // The same index is used for the recorder's device list and for QMediaDevices, so both must
    // list the inputs in the same order.
    int mic = -1;
    for (int d = 0; d < m_h->recorder->GetInputDevicesCount(); ++d)
        if (QMediaDevices::audioInputs()[d].id() == "mic")
            mic = d;
    if (mic < 0)
        QSKIP("no \"mic\" source (the null sink's monitor): run scripts/start-audio.sh");
    // Playback goes to a real output so the microphone source can pick it up.
    m_h->player->setUseOutputDevice(true);
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    findWidget<QToolButton>(m_screen, "followNextButton")->click();
    findWidget<QToolButton>(m_screen, "followNextButton")->click();
    QCOMPARE(findWidget<QLabel>(m_screen, "followWordLabel")->text(), QStringLiteral("молоко\u0301"));
    findWidget<QComboBox>(m_screen, "recordDeviceBox")->setCurrentIndex(mic);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to make the screen
    // switch devices.
    emit findWidget<QComboBox>(m_screen, "recordDeviceBox")->activated(mic);
    // Moving the record plays the word; the test waits for that playback to end before recording
    // starts.
    QTRY_COMPARE_WITH_TIMEOUT(m_h->player->GetPlayerStatus(3), 0, 5000);

    // The word plays once into the microphone while it records (after the monitor's stream
    // has settled, which swallows the first moments).
    QSignalSpy duration(m_h->recorder.get(), &SoundRecorder::OnRecordingDuration);
    // The spies are set up before recording, so no duration or end signal is missed.
    QSignalSpy done(m_h->player.get(), &SoundPlayer::OnSoundPlaybackDone);
    findWidget<QToolButton>(m_screen, "recordButton")->click();
    // Playing starts only once the recording has run at least a second.
    QTRY_VERIFY_WITH_TIMEOUT(!duration.isEmpty() && duration.last().first().toInt() >= 1000, 5000);
    findWidget<QToolButton>(m_screen, "followSoundButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty(), 5000);
    // The short wait keeps the tail of the playback inside the recording.
    QTest::qWait(300);
    findWidget<QToolButton>(m_screen, "recordButton")->click();
    VoiceCompareView *view = m_screen->compareView();
    // The comparison arrives some time after recording stops. The hint is printed if the score
    // falls short.
    QTRY_VERIFY_WITH_TIMEOUT(view->comparison().has_value(), 5000);
    QVERIFY2(view->comparison()->score >= 50, qPrintable(view->comparison()->hint));
    QVERIFY(findWidget<QPushButton>(view, "playBothButton")->isEnabled());
    saveScreenshots(m_h->main.get(), QStringLiteral("followread"));

    // Another word starts afresh.
    findWidget<QToolButton>(m_screen, "followPreviousButton")->click();
    // Moving to another word clears the previous comparison.
    QVERIFY(!view->comparison().has_value());
}

void TestWordStudyScreen::followReadNeighboursMarksAndKeys()
{
    // Stage 2 is follow-read.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    QCOMPARE(findWidget<QLabel>(m_screen, "followWordLabel")->text(), QStringLiteral("и"));
    QCOMPARE(
        findWidget<QLabel>(m_screen, "followTranscriptionLabel")->text(), QStringLiteral("[i]"));
    QVERIFY(findWidget<QLabel>(m_screen, "followPreviousLabel")->text().isEmpty());
    QCOMPARE(findWidget<QLabel>(m_screen, "followNextLabel")->text(), QStringLiteral("я"));
    QCOMPARE(findWidget<QLabel>(m_screen, "followCounter")->text(), QStringLiteral("1/4"));
    QVERIFY(!findWidget<QToolButton>(m_screen, "followPreviousButton")->isEnabled());
    // This is the idle text; recordingStopsOnEveryMove shows it changing while recording.
    QCOMPARE(findWidget<QToolButton>(m_screen, "recordButton")->text(), QStringLiteral("录 音"));

    // The window must be active for key clicks to reach the focused button.
    m_h->main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_h->main.get()));
    QWidget *focus = findWidget<QToolButton>(m_screen, "followSoundButton");
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Left); // disabled at the first word
    QCOMPARE(m_screen->workingTable()->RecNo(), 1);
    QTest::keyClick(focus, Qt::Key_Right);
    QCOMPARE(m_screen->workingTable()->RecNo(), 2);
    // The neighbour labels follow the record: the previous one is plain, the next one shows its
    // stress.
    QCOMPARE(findWidget<QLabel>(m_screen, "followPreviousLabel")->text(), QStringLiteral("и"));
    QCOMPARE(findWidget<QLabel>(m_screen, "followNextLabel")->text(), QStringLiteral("молоко́"));
    findWidget<QToolButton>(m_screen, "markFollowedButton")->click();
    QVERIFY(!findWidget<QLabel>(m_screen, "followedMark")->isHidden());
    // The mark belongs to the record it was set on, so moving on hides it.
    QTest::keyClick(focus, Qt::Key_Right);
    QVERIFY(findWidget<QLabel>(m_screen, "followedMark")->isHidden());
    // At the last word the next label is empty and the next button is disabled.
    QTest::keyClick(focus, Qt::Key_Right);
    QVERIFY(findWidget<QLabel>(m_screen, "followNextLabel")->text().isEmpty());
    QVERIFY(!findWidget<QToolButton>(m_screen, "followNextButton")->isEnabled());
    QTest::keyClick(focus, Qt::Key_Left);
    QTest::keyClick(focus, Qt::Key_Left);
    QVERIFY(!findWidget<QLabel>(m_screen, "followedMark")
                 ->isHidden()); // the mark stays until the next load
    // Stopping channel 3 first makes Space's playback observable.
    m_h->player->StopSound(3);
    QTest::keyClick(focus, Qt::Key_Space);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
}

void TestWordStudyScreen::fullScreenWindow()
{
    // A one-second pause, Russian once, no Chinese, so one reading cycle is short.
    QVERIFY(open({ { "JGTime", 1 }, { "ZvSpeakCiShu", 1 }, { "SpeakChinese", 0 } }));
    LessonTable *table = m_screen->workingTable();
    table->setRecNo(4);
    findWidget<QToolButton>(m_screen, "fullScreenButton")->click();
    QVERIFY(m_h->full->isVisible());
    // The full-screen window repeats the lesson, the word and its position from the screen.
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "lessonLabel")->text(), QStringLiteral("俄语高频词汇(一)第1组"));
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "itemLabel")->text(), QStringLiteral("стол (м.)"));
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "positionLabel")->text(), QStringLiteral("4/4"));

    // ">" on the last item wraps to the first and plays it.
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    // The wrap also re-arms the delayed speech.
    findWidget<QToolButton>(m_h->full.get(), "nextButton")->click();
    QCOMPARE(table->RecNo(), 1);
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "itemLabel")->text(), QStringLiteral("и"));
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "positionLabel")->text(), QStringLiteral("1/4"));
    QVERIFY(findWidget<QTimer>(m_screen, "speakDelayTimer")->isActive());
    findWidget<QToolButton>(m_h->full.get(), "previousButton")->click(); // "<" on the first item changes nothing
    QCOMPARE(table->RecNo(), 1);
    QTest::keyClick(m_h->full.get(), Qt::Key_Left); // Left moves forward
    QCOMPARE(table->RecNo(), 2);
    QTest::keyClick(m_h->full.get(), Qt::Key_Return);
    // Return moves forward too.
    QCOMPARE(table->RecNo(), 3);

    // Reading from the menu; Space does nothing while it runs.
    QMenu *menu = m_h->main->fullScreenMenu();
    // The reading controls here are actions of the main window's full-screen menu, found by name.
    auto *autoPlay = menu->findChild<QAction *>("autoPlayItem");
    auto *stop = menu->findChild<QAction *>("stopPlayItem");
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    QSignalSpy done(m_h->player.get(), &SoundPlayer::OnSoundPlaybackDone);
    autoPlay->trigger();
    QVERIFY(m_h->ctx->AutoPlaying);
    QVERIFY(!autoPlay->isEnabled() && stop->isEnabled());
    // Waiting for the first playback end puts the test in the pause between plays, where Space
    // must not start channel 3.
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
    QTest::keyClick(m_h->full.get(), Qt::Key_Space);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
    // ">" during reading stops it first.
    findWidget<QToolButton>(m_h->full.get(), "nextButton")->click();
    // The menu actions switch back as well, and the advance still happens after stopping.
    QVERIFY(!m_h->ctx->AutoPlaying);
    QVERIFY(autoPlay->isEnabled() && !stop->isEnabled());
    QCOMPARE(table->RecNo(), 4);
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    // Once idle, Space plays the word.
    QTest::keyClick(m_h->full.get(), Qt::Key_Space);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);

    // Escape closes the full-screen window; a double-click on the meaning closes it too.
    QTest::keyClick(m_h->full.get(), Qt::Key_Escape);
    QVERIFY(!m_h->full->isVisible());
    findWidget<QToolButton>(m_screen, "fullScreenButton")->click();
    QVERIFY(m_h->full->isVisible());
    QTest::mouseDClick(findWidget<QLabel>(m_h->full.get(), "meaningLabel"), Qt::LeftButton);
    QVERIFY(!m_h->full->isVisible());
}

void TestWordStudyScreen::lessonChangeStopsReadingFirst()
{
    // The course menus are built some time after opening, so the spy and the wait come before any
    // menu lookups.
    QSignalSpy built(m_h->main->courseMenus(), &CourseMenus::menuBuilt);
    QVERIFY(open({ { "JGTime", 1 } }));
    QTRY_VERIFY_WITH_TIMEOUT(!built.isEmpty(), 10000);
    QMenu *menu = m_h->main->courseMenus()->wordMenu;
    // First book, first unit, second lesson.
    QAction *book = menu->actions().at(0);
    QAction *unit = book->menu()->actions().at(0);
    QAction *lesson = unit->menu()->actions().at(1);
    findWidget<QPushButton>(m_screen, "playButton")->click();
    QVERIFY(m_h->ctx->AutoPlaying);
    // Counting the load timer's firings shows whether reading stopped before the load, not after.
    QSignalSpy load(m_screen->lessonLoadTimer, &QTimer::timeout);
    // Book and unit are clicked through the course menus rather than triggered.
    m_h->main->courseMenus()->itemClicked(CourseKind::Word, book);
    m_h->main->courseMenus()->itemClicked(CourseKind::Word, unit);
    lesson->trigger();
    // Stopping and relabelling happen at once on the trigger; the load follows on the timer.
    QVERIFY(!m_h->ctx->AutoPlaying);
    QVERIFY(load.isEmpty()); // stopped before the load
    QCOMPARE(findWidget<QLabel>(m_screen, "lessonLabel")->text(),
        QStringLiteral("俄语高频词汇(一)第2组"));
    QTRY_COMPARE(load.size(), 1);
    QCOMPARE(m_screen->workingTable()->RecordCount(), 1);
    QCOMPARE(findWidget<QLabel>(m_screen, "browseWordLabel")->text(), QStringLiteral("ёлка"));
    QCOMPARE(findWidget<QLabel>(m_screen, "browseCounter")->text(), QStringLiteral("1/1"));
}

void TestWordStudyScreen::emptyLessonShowsNothing()
{
    // A lesson name that matches nothing loads an empty table.
    QVERIFY(open({ { "LessonName", QStringLiteral("没有这一课") } }));
    QCOMPARE(m_screen->workingTable()->RecordCount(), 0);
    // The counter shows position 1 even over zero records.
    QCOMPARE(findWidget<QLabel>(m_screen, "browseCounter")->text(), QStringLiteral("1/0"));
    findWidget<QPushButton>(m_screen, "playButton")->click();
    // Nothing to play: the learner is told so and no reading starts.
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    // Playing an empty lesson shows one dialog and leaves the buttons as they were when idle.
    QVERIFY(!m_h->ctx->AutoPlaying);
    QVERIFY(!findWidget<QPushButton>(m_screen, "stopButton")->isEnabled());
    QVERIFY(findWidget<QPushButton>(m_screen, "playButton")->isEnabled());
    m_h->ctx->dialogs().clearShown();
    // The dialog log is cleared before the stage visits, so the final empty check covers them, the
    // Return in spelling and the judge answers.
    for (const char *stage : { "followStageButton", "judgeStageButton", "spellStageButton" }) {
        findWidget<QToolButton>(m_screen, stage)->click();
        QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    }
    QTest::keyClick(findWidget<QLineEdit>(m_screen, "spellEdit"), Qt::Key_Return);
    // Judging an empty lesson announces no completion.
    findWidget<QToolButton>(m_screen, "judgeStageButton")->click();
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    findWidget<QToolButton>(m_screen, "rememberButton")->click();
    findWidget<QToolButton>(m_screen, "rightButton")->click();
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

void TestWordStudyScreen::unreadableLessonIsReported()
{
    // The book opens, but its word table is gone: the learner is told, and the list is empty.
    const QString book = m_folder->file(QStringLiteral("data/cw_test.dat"));
    // The copy is taken before the damage so the book can be put back for later tests.
    const QString kept = book + QStringLiteral(".kept");
    QVERIFY(QFile::copy(book, kept));
    {
        // The connection lives in its own scope, so it closes before the screen opens the same
        // file.
        SqlDatabase db(QStringLiteral("damage"));
        db.configure(book, RuntimeKeys::databasePassword());
        QVERIFY(db.connect());
        QVERIFY(db.exec(QStringLiteral("drop table TB_Word")));
    }
    WordStudyScreen *screen = open();
    // The book is restored right after the screen has read it, before any check can fail and leave
    // it damaged.
    QVERIFY(QFile::remove(book) && QFile::rename(kept, book));
    QVERIFY(screen);
    QCOMPARE(screen->workingTable()->RecordCount(), 0);
    QCOMPARE(findWidget<QLabel>(screen, "browseCounter")->text(), QStringLiteral("1/0"));
    const auto &shown = m_h->ctx->dialogs().shown();
    QCOMPARE(shown.size(), 1);
    // The error dialog's text must name the read failure.
    QCOMPARE(shown.first().icon, Dialogs::Icon::Error);
    QVERIFY2(
        shown.first().text.contains(QStringLiteral("读取失败")), qPrintable(shown.first().text));
}

void TestWordStudyScreen::damagedCatalogueGivesOneMessage()
{
    // The catalogue file is damaged before the program starts (a disk fault, a bad copy).
    m_rec.reset();
    // The harness is torn down first, so the catalogue can be rewritten while nothing has it open.
    m_h.reset();
    const QString catalogue = m_folder->file(QStringLiteral("data/m_Data.dat"));
    const QString kept = catalogue + QStringLiteral(".kept");
    QVERIFY(QFile::copy(catalogue, kept));
    {
        QFile f(catalogue);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(0);
        // Overwrites the whole file with one repeated byte, keeping its length.
        f.write(QByteArray(f.size(), '\x5a'));
    }
    m_h = std::make_unique<ScreenHarness>(*m_folder);
    // Messages from the harness's own startup are dropped, so only those from entering the screen
    // are counted.
    m_h->ctx->dialogs().clearShown();
    // Every entry says it once, not twice.
    for (int entry = 0; entry < 2; ++entry) {
        // Two entries in a row each show exactly one message, and each leaves an empty table.
        WordStudyScreen *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(!screen->lessonLoadTimer->isActive());
        // The short wait gives any late second message a chance to appear before counting.
        QTest::qWait(100);
        const auto &shown = m_h->ctx->dialogs().shown();
        QStringList texts;
        for (const auto &s : shown)
            texts << s.text;
        QVERIFY2(shown.size() == 1, qPrintable(texts.join(u'|')));
        QCOMPARE(screen->workingTable()->RecordCount(), 0);
        // Going back to the first page leaves the screen, so the next pass enters it afresh.
        m_h->main->showFirstPage();
        m_h->ctx->dialogs().clearShown();
    }
    // The harness goes before the file is restored. cleanup then finds it already empty.
    m_h.reset();
    QVERIFY(QFile::remove(catalogue) && QFile::rename(kept, catalogue));
}

void TestWordStudyScreen::unplayableSoundsAreSpokenToTheEnd()
{
    // Rows of a learner's own lesson have no recording; a damaged one does not decode.
    QVERIFY(open(
        { { "ZvSpeakCiShu", 1 }, { "SpeakChinese", 1 }, { "ChiSpeakCiShu", 1 }, { "JGTime", 0 } }));
    // JGTime 0 removes the pauses, so reading two rows takes only as long as the playbacks.
    LessonTable *table = m_screen->workingTable();
    // Row 3 gets an empty Russian sound and an undecodable Chinese one. Row 4 gets 3000 bytes of
    // noise for Russian and keeps its Chinese. Reading starts back on row 3.
    table->setRecNo(3);
    table->setFieldByName(u"Sound_Zv", QByteArray());
    table->setFieldByName(u"Sound_Chi", QByteArray("not an mp3 at all"));
    table->setRecNo(4);
    table->setFieldByName(u"Sound_Zv", QByteArray(3000, '\x7f'));
    table->setRecNo(3);
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    QSignalSpy told(m_h->playback.get(), &PlaybackService::speechFallbackUsed);
    recordReading();
    findWidget<QPushButton>(m_screen, "playButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_h->ctx->AutoPlaying, 20000);
    QCOMPARE(table->RecNo(), 4);
    // Russian and Chinese of row 3, Russian and Chinese of row 4: every play ended.
    QStringList ends;
    // Only end events are kept, as their record numbers.
    for (const ReadingEvent &e : m_rec->events)
        if (e.kind == 'E')
            ends << QString::number(e.recNo);
    // Every one of the four plays ends, including the unplayable ones, and reading stops on row 4.
    QCOMPARE(ends, QStringList({ "3", "3", "4", "4" }));
    // Three sounds fell back, but the notice comes once, and the main window's welcome label shows
    // the same text.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().first().toString(), QStringLiteral("本课部分单词使用合成语音"));
    QCOMPARE(m_h->main->findChild<QLabel *>("welcomeLabel")->text(),
        QStringLiteral("本课部分单词使用合成语音"));
}

void TestWordStudyScreen::chineseBoxAgreesWithTheReading()
{
    // Entered straight into follow-read, with Chinese reading stored as on.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 }, { "SpeakChinese", 1 } }));
    // Entering follow-read clears the Chinese box even though SpeakChinese was seeded as 1.
    QVERIFY(!findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isChecked());
    findWidget<QToolButton>(m_screen, "browseStageButton")->click();
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    // Whatever follow-read left in the file is read back with a default of true. The box must
    // agree with the stored value either way.
    const bool stored = m_h->ctx->settings().ReadBool(kSection, "SpeakChinese", true);
    QCOMPARE(findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isChecked(), stored);
    QVERIFY(findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isEnabled());
    QCOMPARE(findWidget<QCheckBox>(m_screen, "muteBox")->isChecked(),
        m_h->ctx->settings().ReadBool(kSection, "Mute", false));
}

void TestWordStudyScreen::recordingStopsOnEveryMove()
{
    // Without any input device, recording cannot start.
    if (!m_h->recorder->hasInputDevice())
        QSKIP("no input device");
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    QAbstractButton *record = findWidget<QToolButton>(m_screen, "recordButton");
    record->click();
    // Recording changes the button's text; moving ends it.
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Recording));
    QCOMPARE(record->text(), QStringLiteral("停 止"));
    // Another word: the attempt for the last one ends and is discarded.
    findWidget<QToolButton>(m_screen, "followNextButton")->click();
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Idle));
    QCOMPARE(record->text(), QStringLiteral("录 音"));
    // A nonzero result from RecordedSoundPlay goes with the discarded attempt: nothing is left to
    // play back.
    QVERIFY(m_h->recorder->RecordedSoundPlay() != 0);
    // Another stage, and back: the same.
    record->click();
    // Switching stages ends a recording just as moving to another word does.
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Recording));
    findWidget<QToolButton>(m_screen, "judgeStageButton")->click();
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Idle));
    findWidget<QToolButton>(m_screen, "followStageButton")->click();
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    QCOMPARE(record->text(), QStringLiteral("录 音"));
    QVERIFY(m_h->recorder->RecordedSoundPlay() != 0);
}

void TestWordStudyScreen::lessonBalloonLeavesTheFirstPageBalloon()
{
    // Answers the dialog that closing the window may show.
    m_h->ctx->dialogs().pushAnswer(QMessageBox::Yes);
    m_h->main->close();
    // Both hint flags are set before the new main window is built, so it starts with them on.
    m_h->ctx->settings().WriteInteger("SystemSet", "FirstPageTS", 1);
    m_h->ctx->settings().WriteInteger("SystemSet", "Hint_TS", 1);
    m_h->main = std::make_unique<MainWindow>(*m_h->ctx, nullptr);
    // A fixed size, so the balloon positions can be checked against the available screen area.
    m_h->main->resize(1010, 700);
    m_h->main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_h->main.get()));
    QVERIFY(open());
    QTRY_VERIFY(m_h->main->firstPageBalloon()->isVisible());
    // Two seconds after entry the lesson balloon comes, and the first-page one stays.
    QTRY_VERIFY_WITH_TIMEOUT(m_h->main->balloon()->isVisible(), 4000);
    // The lesson balloon shows the same hint text as at the end of spelling.
    QCOMPARE(m_h->main->balloon()->text(), QStringLiteral("点击这里，选择学习课程！"));
    QVERIFY(m_h->main->firstPageBalloon()->isVisible());
    const QRect area = m_h->main->screen()->availableGeometry();
    // Both balloons must fit inside the screen's available geometry.
    QVERIFY(area.contains(m_h->main->balloon()->geometry()));
    QVERIFY(area.contains(m_h->main->firstPageBalloon()->geometry()));
}

// Creates the application and runs the slots. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(TestWordStudyScreen)
#include "test_wordstudyscreen.moc"
