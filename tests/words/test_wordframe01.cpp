/*
 * Drives the WordFrame01 word study screen through a ScreenHarness built on a prepared program
 * folder, covering its four stages, automatic reading, the full-screen window, lesson changes and
 * lessons that are empty, unreadable or have unplayable sounds. initTestCase prepares the folder
 * once and registers the word screens. init builds a fresh harness and ReadingRecorder before each
 * test function, and cleanup destroys both afterwards, so no screen, timer or player carries over
 * between tests. Most tests call open with a map of settings, stop Speak_Timer so that a stray
 * single play does not interfere, then press the screen's buttons and compare its labels, pages,
 * settings and player channels.
 */
#include "appcontext.h"
#include "autoreading.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "fullscreenwindow.h"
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
#include "wordframe01.h"
#include "wordscreens.h"

#include <QAction>
#include <QCheckBox>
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

// Settings section the screen is opened with. The maps passed to open land here, and the
// assertions read the written values back from the same section.
const QString kSection = QStringLiteral("WordSteno");
// Prefix of the judge-stage prompt in sLabel7. judgeCountdown appends the number of seconds left
// to it.
const QString kJudge = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");

} // namespace

// QTest runs each private slot in declaration order, calling init before it and cleanup after it.
// A slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
class TestWordFrame01 : public QObject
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
    void followReadNeighboursMarksAndKeys();
    void fullScreenWindow();
    void lessonChangeStopsReadingFirst();
    void emptyLessonShowsNothing();
    void unreadableLessonIsReported();
    void unplayableSoundsAreSpokenToTheEnd();
    void chineseBoxAgreesWithTheReading();
    void recordingStopsOnEveryMove();
    void lessonBalloonLeavesTheFirstPageBalloon();

private:
    // Opens the screen as activity kind 4 under kSection with the given settings and keeps it in
    // m_screen. recordReading and the assertions use that pointer. Callers wrap the call in
    // QVERIFY, so a null result ends the test function.
    WordFrame01 *open(const QMap<QString, QVariant> &settings = {});
    // Only valid after open. Call it before the reading starts, or the first play events are not
    // captured.
    void recordReading();

    // Created once in initTestCase and shared by all test functions; files inside it are renamed
    // or damaged and then put back.
    std::unique_ptr<TestProgramFolder> m_folder;
    // Rebuilt in init for each test function; owns the main window, context, players and the open
    // screen.
    std::unique_ptr<ScreenHarness> m_h;
    // Non-owning; the screen belongs to the harness, so cleanup clears this pointer when the
    // harness goes.
    WordFrame01 *m_screen = nullptr;
    // Collects timestamped play-start and play-end events with their record numbers; see
    // recordReading.
    std::unique_ptr<ReadingRecorder> m_rec;
};

void TestWordFrame01::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    // The whole run stops here, with the folder's own output as the message, if the folder could
    // not be prepared.
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    registerWordScreens();
}

void TestWordFrame01::init()
{
    m_h = std::make_unique<ScreenHarness>(*m_folder);
    // The main window must really be exposed, because later key clicks, focus and balloon
    // visibility depend on it.
    QVERIFY(m_h->exposed);
    m_rec = std::make_unique<ReadingRecorder>();
}

void TestWordFrame01::cleanup()
{
    // The recorder goes first because it watches the reading, table, context and player that the
    // harness owns.
    m_rec.reset();
    m_h.reset();
    m_screen = nullptr;
}

WordFrame01 *TestWordFrame01::open(const QMap<QString, QVariant> &settings)
{
    m_screen = m_h->open<WordFrame01>(4, kSection, settings);
    return m_screen;
}

void TestWordFrame01::recordReading()
{
    m_rec->watch(*m_screen->reading, *m_screen->workingTable(), *m_h->ctx, *m_h->player);
}

void TestWordFrame01::firstPageOpensTheRememberedLesson()
{
    // Enters the screen the way a learner does, from the main window's button, instead of through
    // open.
    m_h->main->findChild<QToolButton *>("wordStudyButton")->click();
    // The screen appears asynchronously, so the check polls until the context reports a current
    // screen.
    QTRY_VERIFY(m_h->ctx->CurrentScreen);
    m_screen = qobject_cast<WordFrame01 *>(m_h->ctx->CurrentScreen.data());
    QVERIFY(m_screen);
    QCOMPARE(m_h->ctx->ActivityKind, 4);
    // The lesson is filled in after entry, so the count is polled rather than read once.
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 4);
    QCOMPARE(m_screen->SelLessonLabel->text(), QStringLiteral("俄语高频词汇(一)第1组"));
    QCOMPARE(m_screen->sPageControl1->currentIndex(), 0);
    QCOMPARE(m_screen->LL_JSPanel->text(), QStringLiteral("1/4"));
    QCOMPARE(m_screen->DBGridEh1->model()->rowCount(), 4);
    QVERIFY(m_screen->sCheckBox2->isChecked());
    m_screen->sBitBtn1->click();
    // Channel 3 is the one the word readings use in these tests; status 1 while reading and 0
    // after Stop.
    QTRY_COMPARE(m_h->player->GetPlayerStatus(3), 1);
    QCOMPARE(m_screen->reading->speakingLanguage, 0);
    m_screen->sBitBtn3->click();
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
}

void TestWordFrame01::readingPlaysCountsAndPauses()
{
    QVERIFY(open({ { "ZvSpeakCiShu", 2 }, { "ChiSpeakCiShu", 1 }, { "SpeakChinese", 1 },
        { "JGTime", 1 }, { "Mute", 1 } }));
    LessonTable *table = m_screen->workingTable();
    QCOMPARE(table->RecordCount(), 4);
    // Starting at the last of the four rows makes the reading finish after a single word.
    table->setRecNo(4);
    // Moving to a record can start Speak_Timer for a single play, as browseShowsMeaningsAndCounter
    // shows. Stopping it keeps that play out of the recorded events.
    m_screen->Speak_Timer->stop();
    recordReading();
    m_screen->sBitBtn1->click();
    QVERIFY(m_h->ctx->AutoPlaying);
    // While reading runs, the settings panel and the previous and next buttons are locked.
    QVERIFY(!m_screen->sPanel1->isEnabled());
    QVERIFY(!m_screen->sBitBtn4->isEnabled() && !m_screen->sBitBtn5->isEnabled());
    // The timeout is long because the sounds really play: two Russian readings, one Chinese
    // reading and three one-second pauses.
    QTRY_VERIFY_WITH_TIMEOUT(!m_h->ctx->AutoPlaying, 20000);
    const qint64 stoppedAt = m_rec->clock.elapsed();

    // Russian, pause, Russian, pause, Chinese, pause, then the end of the lesson.
    QString kinds;
    // Each event is a play start (R for Russian, C for Chinese) or a play end (E), and all of them
    // must belong to row 4.
    for (const ReadingEvent &e : m_rec->events) {
        kinds += QLatin1Char(e.kind);
        QCOMPARE(e.recNo, 4);
    }
    QCOMPARE(kinds, QStringLiteral("RERECE"));
    // The check compares each end with the next start. With six events, i=1 checks E to R and i=3
    // checks E to C, then i=5 stops because events[6] does not exist. The margin of 950 ms allows
    // for timer jitter around the one-second JGTime.
    for (int i = 1; i + 1 < m_rec->events.size(); i += 2)
        QVERIFY2(
            m_rec->events[i + 1].ms - m_rec->events[i].ms >= 950, "the pause is JGTime seconds");
    // A pause also follows the last play before the reading reports that it stopped.
    QVERIFY(stoppedAt - m_rec->events.last().ms >= 950);
    // Idle again at the last word.
    QVERIFY(m_screen->sBitBtn1->isEnabled());
    QVERIFY(!m_screen->sBitBtn3->isEnabled());
    // Previous is enabled and Next disabled because the reading stopped on the last of the four
    // rows.
    QVERIFY(m_screen->sBitBtn4->isEnabled());
    QVERIFY(!m_screen->sBitBtn5->isEnabled());
    QVERIFY(m_screen->sPanel1->isEnabled());
}

void TestWordFrame01::readingLoopsOrStopsAtTheEnd_data()
{
    // loop says whether LoopSpeak is written; with false the key is left out entirely rather than
    // set to 0.
    QTest::addColumn<bool>("loop");
    QTest::newRow("LoopSpeak absent") << false;
    QTest::newRow("LoopSpeak true") << true;
}

void TestWordFrame01::readingLoopsOrStopsAtTheEnd()
{
    QFETCH(bool, loop);
    // ChiSpeakCiShu is set to 5 while SpeakChinese is 0, so any use of the Chinese count would
    // show up as a C event.
    QMap<QString, QVariant> keys { { "ZvSpeakCiShu", 1 }, { "ChiSpeakCiShu", 5 },
        { "SpeakChinese", 0 }, { "JGTime", 1 } };
    if (loop)
        keys.insert("LoopSpeak", 1);
    QVERIFY(open(keys));
    LessonTable *table = m_screen->workingTable();
    table->setRecNo(4);
    m_screen->Speak_Timer->stop();
    recordReading();
    m_screen->sBitBtn1->click();
    if (!loop) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_h->ctx->AutoPlaying, 10000);
        // Without LoopSpeak the reading ends where it started, on row 4 of 4.
        QCOMPARE(table->RecNo(), 4);
    } else {
        // With LoopSpeak the reading passes the end, goes to row 1 and reads its Russian side.
        QTRY_VERIFY_WITH_TIMEOUT(!m_rec->events.isEmpty() && m_rec->events.last().kind == 'R'
                && m_rec->events.last().recNo == 1,
            10000);
        // The next word follows the advance at once.
        QCOMPARE(m_screen->russianSpeakTimer->interval(), 1);
        QVERIFY(m_h->ctx->AutoPlaying);
        m_screen->sBitBtn3->click();
        QVERIFY(!m_h->ctx->AutoPlaying);
        QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
        // Stopped on row 1, Previous is disabled and Next enabled.
        QVERIFY(!m_screen->sBitBtn4->isEnabled() && m_screen->sBitBtn5->isEnabled());
    }
    for (const ReadingEvent &e : m_rec->events)
        QVERIFY2(e.kind != 'C', "with SpeakChinese false the Chinese count is never used");
}

void TestWordFrame01::entryResumesByProgress_data()
{
    // finish and unfinished are written as FinishProgress and UnfinishedWZ. page is the expected
    // sPageControl1 index, pictures holds stagePicture for stages 1 to 4, and message says whether
    // a warning dialog is expected.
    QTest::addColumn<int>("finish");
    QTest::addColumn<int>("unfinished");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("pictures");
    QTest::addColumn<bool>("message");
    // In these rows, a stage marked as learned shows 2, the current stage shows 1 and an untouched
    // stage shows 0. Stage 3 is marked learned here while stage 1 is the one in progress. Stage n
    // opens page n-1, an unknown stage 9 gives page 4 with all pictures 0, and a finished lesson
    // returns to page 0 with every picture 2.
    QTest::newRow("start at stage 1") << 0 << 3 << 0 << QList<int> { 1, 0, 2, 0 } << false;
    QTest::newRow("resume stage 3") << 1 << 3 << 2 << QList<int> { 2, 0, 1, 0 } << false;
    QTest::newRow("resume stage 4") << 1 << 4 << 3 << QList<int> { 2, 0, 2, 1 } << false;
    QTest::newRow("resume unknown stage") << 1 << 9 << 4 << QList<int> { 0, 0, 0, 0 } << false;
    QTest::newRow("lesson finished") << 2 << 1 << 0 << QList<int> { 2, 2, 2, 2 } << true;
}

void TestWordFrame01::entryResumesByProgress()
{
    QFETCH(int, finish);
    QFETCH(int, unfinished);
    QFETCH(int, page);
    QFETCH(QList<int>, pictures);
    QFETCH(bool, message);
    // Learn_1 and Learn_3 done.
    QVERIFY(open({ { "FinishProgress", finish }, { "UnfinishedWZ", unfinished }, { "Learn_1", 1 },
        { "Learn_3", 7 } }));
    QCOMPARE(m_screen->sPageControl1->currentIndex(), page);
    for (int s = 1; s <= 4; ++s)
        QCOMPARE(m_screen->stagePicture(s), pictures[s - 1]);
    // Only the finished lesson raises a dialog; every other row must show none.
    const auto &shown = m_h->ctx->dialogs().shown();
    QCOMPARE(shown.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(shown[0].caption, m_h->main->windowTitle() + QStringLiteral("提示"));
        QCOMPARE(shown[0].text,
            QStringLiteral("俄语高频词汇(一)第1组 在智能记忆中已学习完！可选择新内容进行学习。"));
        QCOMPARE(shown[0].icon, Dialogs::Icon::Warning);
        QCOMPARE(m_screen->LearnPositionLabel->text(), QStringLiteral("浏览记忆"));
    }
    // Whenever the screen lands on the first page, including the finished case, the stored stage
    // is reset to 1.
    if (page == 0)
        QCOMPARE(m_h->ctx->settings().ReadInteger(kSection, "UnfinishedWZ", 0), 1);
}

void TestWordFrame01::stageButtonsWriteTheirSettings()
{
    QVERIFY(open({ { "ZvSpeakCiShu", 3 }, { "ChiSpeakCiShu", 2 }, { "JGTime", 4 },
        { "SpeakChinese", 1 }, { "Mute", 1 } }));
    QCOMPARE(m_screen->sSpinEdit1->value(), 3);
    // Reading is started first so that the stage-2 button has a running reading to stop.
    m_screen->sBitBtn1->click();
    m_screen->sSpeedButton2->click(); // stops the reading first
    QVERIFY(!m_h->ctx->AutoPlaying);
    IniFile &ini = m_h->ctx->settings();
    // Entering stage 2 overwrites the values opened with (3, 2, 4, on, on) with 1, 1, 1, off and
    // off.
    QCOMPARE(ini.ReadString(kSection, "ZvSpeakCiShu", {}), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(kSection, "ChiSpeakCiShu", {}), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(kSection, "JGTime", {}), QStringLiteral("1"));
    // The defaults passed here are the opposite of the expected values, so the result must come
    // from what was written.
    QCOMPARE(ini.ReadBool(kSection, "SpeakChinese", true), false);
    QCOMPARE(ini.ReadBool(kSection, "Mute", true), false);
    // The reading options are locked while stage 2 is shown.
    QVERIFY(!m_screen->sCheckBox1->isEnabled() && !m_screen->sSpinEdit1->isEnabled());
    m_screen->sSpeedButton1->click();
    // Back on stage 1, the spin box shows the 1 written by stage 2, not the 3 the screen was
    // opened with.
    QCOMPARE(m_screen->sSpinEdit1->value(), 1);
    QVERIFY(m_screen->sSpinEdit1->isEnabled() && m_screen->sCheckBox1->isEnabled()
        && m_screen->sCheckBox3->isEnabled());
    // A learner's change is written at once.
    m_screen->sSpinEdit3->setValue(5);
    QCOMPARE(ini.ReadString(kSection, "JGTime", {}), QStringLiteral("5"));
    m_screen->sCheckBox1->click();
    // The default of false means a true result can only come from the click being written.
    QCOMPARE(ini.ReadBool(kSection, "SpeakChinese", false), true);
}

void TestWordFrame01::browseShowsMeaningsAndCounter()
{
    QVERIFY(open());
    LessonTable *table = m_screen->workingTable();
    // The first display after a load shows the meaning without its part of speech.
    QCOMPARE(m_screen->LL_DispLabel->text(), QStringLiteral("и"));
    QCOMPARE(m_screen->LL_ChineseLabel->text(), QStringLiteral("和；而"));
    QCOMPARE(m_screen->LL_JSPanel->text(), QStringLiteral("1/4"));
    QVERIFY(!m_screen->sBitBtn4->isEnabled() && m_screen->sBitBtn5->isEnabled());
    // Next and then Previous returns to row 1 through a record move, which redisplays the meaning
    // with its bracketed part of speech.
    m_screen->sBitBtn5->click();
    m_screen->sBitBtn4->click();
    QCOMPARE(m_screen->LL_ChineseLabel->text(), QStringLiteral("[连] 和；而"));
    // A move by these buttons schedules one play of the word through Speak_Timer after 500 ms.
    QVERIFY(m_screen->Speak_Timer->isActive());
    QCOMPARE(m_screen->Speak_Timer->interval(), 500);
    // A word without a meaning shows "无".
    table->setRecNo(3);
    // The meaning of row 3 is set to null. Moving away and back makes the labels read the row
    // again, so the change becomes visible.
    table->setFieldByName(u"CiYi", QVariant());
    table->setRecNo(2);
    table->setRecNo(3);
    QCOMPARE(m_screen->LL_ChineseLabel->text(), QStringLiteral("无"));
    QCOMPARE(m_screen->LL_JSPanel->text(), QStringLiteral("3/4"));
}

void TestWordFrame01::judgeQueueRequeuesForgottenWords()
{
    // FinishProgress 1 with UnfinishedWZ 3 resumes at the judge stage. ZC_Learn_Mode 2 selects the
    // mode that hides the Russian word and shows only the meaning.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 3 }, { "ZC_Learn_Mode", 2 } }));
    QCOMPARE(m_screen->LearnPositionLabel->text(), QStringLiteral("逐词记忆"));
    QCOMPARE(m_screen->ZC_RecCount_Label->text(), QStringLiteral("总共:4"));
    QVERIFY(m_screen->ZC_sRadioButton2->isChecked());
    QVERIFY(m_screen->ZC_DispLabel->isHidden() && !m_screen->ZC_ChineseLabel->isHidden());
    QCOMPARE(m_screen->ZC_DispLabel->text(), QStringLiteral("и"));

    // Not remembered: "下一个" puts it at the end of the queue.
    m_screen->sSpeedButton7->click();
    QCOMPARE(m_screen->sPageControl2->currentIndex(), 2);
    QVERIFY(!m_screen->ZC_DispLabel->isHidden());
    m_screen->sSpeedButton10->click();
    QCOMPARE(m_screen->ZC_DispLabel->text(), QStringLiteral("я"));
    QCOMPARE(m_screen->sPageControl2->currentIndex(), 0);
    const QStringList expected { QStringLiteral("я"), QStringLiteral("молоко"),
        QStringLiteral("стол (м.)") };
    // sSpeedButton6 (remembered) leads to page 1 and sSpeedButton8 moves on. The queue at this
    // point is я, молоко, стол (м.), then the requeued и.
    for (const QString &word : expected) {
        QCOMPARE(m_screen->ZC_DispLabel->text(), word);
        m_screen->sSpeedButton6->click();
        QCOMPARE(m_screen->sPageControl2->currentIndex(), 1);
        m_screen->sSpeedButton8->click();
    }
    // The requeued word comes back with everything it had.
    QCOMPARE(m_screen->ZC_DispLabel->text(), QStringLiteral("и"));
    QCOMPARE(m_screen->ZC_RomanLabel->text(), QStringLiteral("[i]"));
    QCOMPARE(m_screen->ZC_ChineseLabel->text(), QStringLiteral("[连] 和；而"));
    // The requeued row keeps its fields: GD_Flag still reads "0" and the Russian sound is still
    // present.
    QCOMPARE(m_screen->workingTable()->FieldByName(u"GD_Flag").toString(), QStringLiteral("0"));
    QVERIFY(!m_screen->workingTable()->FieldByName(u"Sound_Zv").toByteArray().isEmpty());
    // Only the three remembered words count toward the total of 4, so the counter reads 3 and no
    // completion dialog has appeared yet.
    QCOMPARE(m_screen->ZC_JSLabel->text(), QStringLiteral("完成:3"));
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());

    // The last word: Cancel starts the stage again from the full lesson.
    m_h->ctx->dialogs().pushAnswer(QMessageBox::Cancel);
    m_screen->sSpeedButton6->click();
    m_screen->sSpeedButton8->click();
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    QCOMPARE(m_h->ctx->dialogs().shown()[0].text,
        QStringLiteral("俄语高频词汇(一)"
                       "第1组\r\n在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“取消”"
                       "则重新开始逐词记忆学习。"));
    QCOMPARE(m_screen->ZC_JSLabel->text(), QStringLiteral("完成:4"));
    // Cancel reloads the full lesson and stays on stage 3 (page 2) with the counter back at 0.
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 4);
    QCOMPARE(m_screen->sPageControl1->currentIndex(), 2);
    QCOMPARE(m_screen->sPageControl2->currentIndex(), 0);
    QCOMPARE(m_screen->ZC_JSLabel->text(), QStringLiteral("完成:0"));

    // OK leads on to spelling.
    for (int i = 0; i < 3; ++i) {
        m_screen->sSpeedButton6->click();
        m_screen->sSpeedButton8->click();
    }
    m_screen->sSpeedButton6->click();
    m_screen->sSpeedButton8->click();
    QCOMPARE(m_screen->sPageControl1->currentIndex(), 3);
    QCOMPARE(m_screen->stagePicture(4), 1);
}

void TestWordFrame01::judgeCountdown()
{
    // Fake clock read by the screen through setTickSource, so the countdown depends on this value
    // and not on real time.
    qint64 now = 0;
    m_h->ctx->settings().WriteInteger(kSection, "FinishProgress", 1);
    m_h->ctx->settings().WriteInteger(kSection, "UnfinishedWZ", 3);
    // Opened through the main window so that the tick source can be installed before waiting for
    // the lesson load to finish.
    m_h->main->openScreen(4);
    m_screen = qobject_cast<WordFrame01 *>(m_h->ctx->CurrentScreen.data());
    QVERIFY(m_screen);
    m_screen->setTickSource([&now] { return now; });
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive() && !m_screen->fillingControls);
    QVERIFY(m_screen->ZC_JSTimer->isActive());
    // Each step sets the clock 1 ms short of the next whole second. For example, second 15 gives
    // now = 15999, the prompt ends in 0, and the word is still not revealed (page 0).
    for (int second = 0; second <= 15; ++second) {
        now = second * 1000 + 999;
        // The timer slot is called directly, so each tick happens exactly when the loop chooses.
        m_screen->ZC_JSTimerTimer();
        QCOMPARE(m_screen->sLabel7->text(), kJudge + QString::number(15 - second));
        QCOMPARE(m_screen->sPageControl2->currentIndex(), 0);
    }
    // Stopped so that a play on channel 3 after the next tick can only come from the timeout.
    m_screen->Speak_Timer->stop();
    // At 16000 ms the 16 seconds have run out: the timer stops, page 2 reveals the word, meaning
    // and romanization, and the prompt changes.
    now = 16000;
    m_screen->ZC_JSTimerTimer();
    QVERIFY(!m_screen->ZC_JSTimer->isActive());
    QCOMPARE(m_screen->sPageControl2->currentIndex(), 2);
    QCOMPARE(m_screen->sLabel7->text(), QStringLiteral(" 请大声朗读三遍，并认真记忆！"));
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1); // the word plays once more
    QVERIFY(!m_screen->ZC_DispLabel->isHidden() && !m_screen->ZC_RomanLabel->isHidden()
        && !m_screen->ZC_ChineseLabel->isHidden());
}

void TestWordFrame01::spellingComparesExactly()
{
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 4 } }));
    QCOMPARE(m_screen->LearnPositionLabel->text(), QStringLiteral("拼写记忆"));
    QLineEdit *edit = m_screen->sEdit1;
    // Types the text and presses Return, which submits the answer in sEdit1.
    const auto answer = [edit](const QString &text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };

    // An answer made only of spaces is ignored: no result image appears and no advance is
    // scheduled.
    answer(QStringLiteral("   "));
    QVERIFY(m_screen->Image2->pixmap().isNull());
    QVERIFY(!m_screen->PX_Timer->isActive());

    // Case counts: "И" is not "и".
    answer(QStringLiteral("И"));
    QVERIFY(!m_screen->Image2->pixmap().isNull());
    // The comparison is case-sensitive, so "И" is wrong. A wrong answer waits 3500 ms before
    // moving on, plays on channel 2 and reveals the word and meaning.
    QCOMPARE(m_screen->AnswerRight, 0);
    QCOMPARE(m_screen->PX_Timer->interval(), 3500);
    QCOMPARE(m_h->player->GetPlayerStatus(2), 1); // no.wav
    QVERIFY(!m_screen->PX_DispLabel->isHidden() && !m_screen->PX_ChineseLabel->isHidden());
    // Enter again checks again.
    answer(QStringLiteral(" и "));
    // Surrounding spaces are trimmed, so " и " is right. A right answer waits only 1500 ms before
    // moving on.
    QCOMPARE(m_screen->AnswerRight, 1);
    QCOMPARE(m_screen->PX_Timer->interval(), 1500);
    // The real timer is allowed to fire here; then the next word shows, the counter reaches 1 and
    // the edit box is cleared.
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->PX_Timer->isActive(), 3000);
    QCOMPARE(m_screen->PX_DispLabel->text(), QStringLiteral("я"));
    QCOMPARE(m_screen->PX_JSLabel->text(), QStringLiteral("完成:1"));
    QVERIFY(m_screen->sEdit1->text().isEmpty());

    // я answered wrongly goes to the end of the queue. PX_TimerTimer is called directly to skip
    // the 3.5 s wait.
    answer(QStringLiteral("x"));
    m_screen->PX_TimerTimer();
    QCOMPARE(m_screen->PX_DispLabel->text(), QStringLiteral("молоко"));

    // Without ok.wav the check works and stays silent.
    const QString ok = m_folder->file(QStringLiteral("ok.wav"));
    QVERIFY(QFile::rename(ok, ok + ".away"));
    // The channel is stopped first, so a status of 0 afterwards shows that the missing ok.wav
    // played nothing, not that an earlier sound had ended.
    m_h->player->StopSound(2);
    answer(QStringLiteral("молоко"));
    QCOMPARE(m_screen->AnswerRight, 1);
    QCOMPARE(m_h->player->GetPlayerStatus(2), 0);
    // ok.wav is restored at once, because the folder is shared with later test functions.
    QVERIFY(QFile::rename(ok + ".away", ok));
    m_screen->PX_TimerTimer();
    // A bracketed grammar note is not typed; the word shows with it once answered.
    answer(QStringLiteral("стол (м.)"));
    // The full text including the bracketed note counts as wrong; only the bare word is accepted.
    QCOMPARE(m_screen->AnswerRight, 0);
    answer(QStringLiteral("стол"));
    QCOMPARE(m_screen->AnswerRight, 1);
    QVERIFY(!m_screen->PX_DispLabel->isHidden());
    QCOMPARE(m_screen->PX_DispLabel->text(), QStringLiteral("стол (м.)"));
    m_screen->PX_TimerTimer();
    // After стол (м.) the requeued я comes back, as the last word of the queue.
    QCOMPARE(m_screen->PX_DispLabel->text(), QStringLiteral("я"));

    // The last word ends the stage even when it is wrong.
    answer(QStringLiteral("ja"));
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    QCOMPARE(m_h->ctx->dialogs().shown()[0].text,
        QStringLiteral("俄语高频词汇(一)"
                       "第1组\r\n在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”"
                       "则重新开始拼写记忆学习。"));
    QCOMPARE(m_screen->PX_JSLabel->text(), QStringLiteral("完成:4"));
    QVERIFY(!m_screen->PX_Timer->isActive());
    QVERIFY(m_screen->Timer_Hint->isActive());
    QCOMPARE(m_screen->Timer_Hint->interval(), 500);
    QTRY_VERIFY(m_h->main->balloon()->isVisible());
    QCOMPARE(m_h->main->balloon()->text(), QStringLiteral("点击这里，选择学习课程！"));
}

void TestWordFrame01::followReadNeighboursMarksAndKeys()
{
    // UnfinishedWZ 2 resumes at the follow-read stage on row 1.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    QCOMPARE(m_screen->GD_DispLabel->text(), QStringLiteral("и"));
    QCOMPARE(m_screen->GD_RomanLabel->text(), QStringLiteral("[i]"));
    // The previous-word label is empty and the next-word label shows row 2, because row 1 has no
    // predecessor.
    QVERIFY(m_screen->GD_YiXueLabel->text().isEmpty());
    QCOMPARE(m_screen->GD_WeiXueLabel->text(), QStringLiteral("я"));
    QCOMPARE(m_screen->GD_JSLabel->text(), QStringLiteral("1/4"));
    QVERIFY(!m_screen->sSpeedButton15->isEnabled());
    QCOMPARE(m_screen->sSpeedButton13->text(), QStringLiteral("录 音"));

    // The window must be active for key clicks to reach the focused button.
    m_h->main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_h->main.get()));
    QWidget *focus = m_screen->sSpeedButton18;
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Left); // disabled at the first word
    QCOMPARE(m_screen->workingTable()->RecNo(), 1);
    QTest::keyClick(focus, Qt::Key_Right);
    QCOMPARE(m_screen->workingTable()->RecNo(), 2);
    QCOMPARE(m_screen->GD_YiXueLabel->text(), QStringLiteral("и"));
    QCOMPARE(m_screen->GD_WeiXueLabel->text(), QStringLiteral("молоко"));
    // sSpeedButton17 sets a mark on the current word, shown as Image1. The image follows the mark
    // as the learner moves between words.
    m_screen->sSpeedButton17->click();
    QVERIFY(!m_screen->Image1->isHidden());
    QTest::keyClick(focus, Qt::Key_Right);
    QVERIFY(m_screen->Image1->isHidden());
    QTest::keyClick(focus, Qt::Key_Right);
    // On row 4 there is no next word: the label is empty and the Next button is disabled.
    QVERIFY(m_screen->GD_WeiXueLabel->text().isEmpty());
    QVERIFY(!m_screen->sSpeedButton16->isEnabled());
    QTest::keyClick(focus, Qt::Key_Left);
    QTest::keyClick(focus, Qt::Key_Left);
    QVERIFY(!m_screen->Image1->isHidden()); // the mark stays until the next load
    // The channel is stopped first, so a status of 1 afterwards comes from the Space key replaying
    // the word.
    m_h->player->StopSound(3);
    QTest::keyClick(focus, Qt::Key_Space);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
}

void TestWordFrame01::fullScreenWindow()
{
    QVERIFY(open({ { "JGTime", 1 }, { "ZvSpeakCiShu", 1 }, { "SpeakChinese", 0 } }));
    LessonTable *table = m_screen->workingTable();
    table->setRecNo(4);
    // sSpeedButton5 opens the full-screen window on the current row, row 4 of 4.
    m_screen->sSpeedButton5->click();
    QVERIFY(m_h->full->isVisible());
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "lessonLabel")->text(), QStringLiteral("俄语高频词汇(一)第1组"));
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "itemLabel")->text(), QStringLiteral("стол (м.)"));
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "positionLabel")->text(), QStringLiteral("4/4"));

    // ">" on the last item wraps to the first and plays it.
    m_screen->Speak_Timer->stop();
    findWidget<QToolButton>(m_h->full.get(), "nextButton")->click();
    QCOMPARE(table->RecNo(), 1);
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "itemLabel")->text(), QStringLiteral("и"));
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "positionLabel")->text(), QStringLiteral("1/4"));
    // A wrap to row 1 also schedules a play of the new word through Speak_Timer.
    QVERIFY(m_screen->Speak_Timer->isActive());
    findWidget<QToolButton>(m_h->full.get(), "previousButton")->click(); // "<" on the first item changes nothing
    QCOMPARE(table->RecNo(), 1);
    QTest::keyClick(m_h->full.get(), Qt::Key_Left); // Left moves forward
    QCOMPARE(table->RecNo(), 2);
    // Return also moves forward, here from row 2 to row 3.
    QTest::keyClick(m_h->full.get(), Qt::Key_Return);
    QCOMPARE(table->RecNo(), 3);

    // Reading from the menu; Space does nothing while it runs.
    QMenu *menu = m_h->main->fullScreenMenu();
    auto *autoPlay = menu->findChild<QAction *>("autoPlayItem");
    auto *stop = menu->findChild<QAction *>("stopPlayItem");
    m_screen->Speak_Timer->stop();
    // The first finished play proves the reading is running. In the one-second pause that follows,
    // Space would start a play if it were not ignored, so a status of 0 shows that it was ignored.
    QSignalSpy done(m_h->player.get(), &SoundPlayer::OnSoundPlaybackDone);
    autoPlay->trigger();
    QVERIFY(m_h->ctx->AutoPlaying);
    // The menu items swap their enabled states while the reading runs.
    QVERIFY(!autoPlay->isEnabled() && stop->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
    QTest::keyClick(m_h->full.get(), Qt::Key_Space);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
    // ">" during reading stops it first.
    findWidget<QToolButton>(m_h->full.get(), "nextButton")->click();
    QVERIFY(!m_h->ctx->AutoPlaying);
    QVERIFY(autoPlay->isEnabled() && !stop->isEnabled());
    QCOMPARE(table->RecNo(), 4);
    m_screen->Speak_Timer->stop();
    QTest::keyClick(m_h->full.get(), Qt::Key_Space);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);

    // Escape closes the window, and a double-click on the meaning closes it too.
    QTest::keyClick(m_h->full.get(), Qt::Key_Escape);
    QVERIFY(!m_h->full->isVisible());
    m_screen->sSpeedButton5->click();
    QVERIFY(m_h->full->isVisible());
    QTest::mouseDClick(findWidget<QLabel>(m_h->full.get(), "meaningLabel"), Qt::LeftButton);
    QVERIFY(!m_h->full->isVisible());
}

void TestWordFrame01::lessonChangeStopsReadingFirst()
{
    // The course menus are built asynchronously, so the spy is connected before open and the test
    // waits up to 10 s.
    QSignalSpy built(m_h->main->courseMenus(), &CourseMenus::menuBuilt);
    QVERIFY(open({ { "JGTime", 1 } }));
    QTRY_VERIFY_WITH_TIMEOUT(!built.isEmpty(), 10000);
    QMenu *menu = m_h->main->courseMenus()->wordMenu;
    QAction *book = menu->actions().at(0);
    QAction *unit = book->menu()->actions().at(0);
    // The first book, its first unit and that unit's second lesson.
    QAction *lesson = unit->menu()->actions().at(1);
    m_screen->sBitBtn1->click();
    QVERIFY(m_h->ctx->AutoPlaying);
    QSignalSpy load(m_screen->lessonLoadTimer, &QTimer::timeout);
    // The book and unit are passed through itemClicked in the same way as a learner's clicks,
    // before the lesson action is triggered.
    m_h->main->courseMenus()->itemClicked(CourseKind::Word, book);
    m_h->main->courseMenus()->itemClicked(CourseKind::Word, unit);
    lesson->trigger();
    QVERIFY(!m_h->ctx->AutoPlaying);
    // The reading is already stopped and the new lesson named, while the load timer has not fired
    // yet. This shows the stop happens before the load.
    QVERIFY(load.isEmpty()); // stopped before the load
    QCOMPARE(m_screen->SelLessonLabel->text(), QStringLiteral("俄语高频词汇(一)第2组"));
    // The new lesson has a single word, so the counter reads 1/1.
    QTRY_COMPARE(load.size(), 1);
    QCOMPARE(m_screen->workingTable()->RecordCount(), 1);
    QCOMPARE(m_screen->LL_DispLabel->text(), QStringLiteral("ёлка"));
    QCOMPARE(m_screen->LL_JSPanel->text(), QStringLiteral("1/1"));
}

void TestWordFrame01::emptyLessonShowsNothing()
{
    // A lesson name that matches no lesson yields an empty table, and the counter reads 1/0.
    QVERIFY(open({ { "LessonName", QStringLiteral("没有这一课") } }));
    QCOMPARE(m_screen->workingTable()->RecordCount(), 0);
    QCOMPARE(m_screen->LL_JSPanel->text(), QStringLiteral("1/0"));
    m_screen->sBitBtn1->click();
    // Nothing to play: the reading waits, and Stop always ends it.
    QTest::qWait(50);
    QVERIFY(m_h->ctx->AutoPlaying);
    m_screen->sBitBtn3->click();
    QVERIFY(!m_h->ctx->AutoPlaying);
    QVERIFY(m_screen->sBitBtn1->isEnabled());
    // Each stage is entered on the empty lesson, waiting for its load each time, to check that
    // none of them fails without words.
    for (int stage : { 2, 3, 4 }) {
        m_screen->sSpeedButtonStageClick(stage);
        QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    }
    // Return in the spelling box with no word loaded.
    QTest::keyClick(m_screen->sEdit1, Qt::Key_Return);
    // Judging an empty lesson announces no completion.
    m_screen->sSpeedButtonStageClick(3);
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    m_screen->sSpeedButton6->click();
    m_screen->sSpeedButton8->click();
    // Neither judge button announces completion when there are no words.
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

void TestWordFrame01::unreadableLessonIsReported()
{
    // The book opens, but its word table is gone: the learner is told, and the list is empty.
    const QString book = m_folder->file(QStringLiteral("data/cw_test.dat"));
    const QString kept = book + QStringLiteral(".kept");
    QVERIFY(QFile::copy(book, kept));
    {
        // The scope closes this connection before the screen opens the damaged file.
        SqlDatabase db(QStringLiteral("damage"));
        // The book file is opened with the runtime database password so that its word table can be
        // dropped.
        db.configure(book, RuntimeKeys::databasePassword());
        QVERIFY(db.connect());
        QVERIFY(db.exec(QStringLiteral("drop table TB_Word")));
    }
    WordFrame01 *screen = open();
    // The undamaged copy is put back right after open, because the folder is shared with later
    // test functions.
    QVERIFY(QFile::remove(book) && QFile::rename(kept, book));
    QVERIFY(screen);
    QCOMPARE(screen->workingTable()->RecordCount(), 0);
    QCOMPARE(screen->LL_JSPanel->text(), QStringLiteral("1/0"));
    const auto &shown = m_h->ctx->dialogs().shown();
    QCOMPARE(shown.size(), 1);
    // A single error dialog whose text must contain the read-failure phrase; the full text is
    // printed if the check fails.
    QCOMPARE(shown.first().icon, Dialogs::Icon::Error);
    QVERIFY2(
        shown.first().text.contains(QStringLiteral("读取失败")), qPrintable(shown.first().text));
}

void TestWordFrame01::unplayableSoundsAreSpokenToTheEnd()
{
    // Rows of a learner's own lesson have no recording; a damaged one does not decode.
    QVERIFY(open(
        { { "ZvSpeakCiShu", 1 }, { "SpeakChinese", 1 }, { "ChiSpeakCiShu", 1 }, { "JGTime", 0 } }));
    LessonTable *table = m_screen->workingTable();
    // Row 3 gets an empty Russian sound and Chinese bytes that do not decode. Row 4 gets 3000
    // bytes of 0x7f as its Russian sound. The last move back to row 3 sets where the reading
    // starts.
    table->setRecNo(3);
    table->setFieldByName(u"Sound_Zv", QByteArray());
    table->setFieldByName(u"Sound_Chi", QByteArray("not an mp3 at all"));
    table->setRecNo(4);
    table->setFieldByName(u"Sound_Zv", QByteArray(3000, '\x7f'));
    table->setRecNo(3);
    m_screen->Speak_Timer->stop();
    // Three sounds cannot play but the signal is expected only once, so the notice is given once
    // for the lesson.
    QSignalSpy told(m_h->playback.get(), &PlaybackService::speechFallbackUsed);
    recordReading();
    m_screen->sBitBtn1->click();
    // JGTime 0 removes the pauses, and reading both languages of rows 3 and 4 then stops at the
    // end of the lesson.
    QTRY_VERIFY_WITH_TIMEOUT(!m_h->ctx->AutoPlaying, 20000);
    QCOMPARE(table->RecNo(), 4);
    // Russian and Chinese of row 3, Russian and Chinese of row 4: every play ended.
    QStringList ends;
    for (const ReadingEvent &e : m_rec->events)
        if (e.kind == 'E')
            ends << QString::number(e.recNo);
    // Every one of the four plays, the three failing ones included, must produce an end event.
    QCOMPARE(ends, QStringList({ "3", "3", "4", "4" }));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().first().toString(), QStringLiteral("本课部分单词使用合成语音"));
    // The same notice is also shown in the main window's welcome label.
    QCOMPARE(m_h->main->findChild<QLabel *>("welcomeLabel")->text(),
        QStringLiteral("本课部分单词使用合成语音"));
}

void TestWordFrame01::chineseBoxAgreesWithTheReading()
{
    // Entered straight into follow-read, with Chinese reading stored as on.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 }, { "SpeakChinese", 1 } }));
    // The Chinese-reading box is not checked on the follow-read stage, even though the stored
    // value was on.
    QVERIFY(!m_screen->sCheckBox1->isChecked());
    m_screen->sSpeedButton1->click();
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    // The box is compared with whatever is stored after the stage change rather than with a fixed
    // value, because entering a stage may rewrite these settings.
    const bool stored = m_h->ctx->settings().ReadBool(kSection, "SpeakChinese", true);
    QCOMPARE(m_screen->sCheckBox1->isChecked(), stored);
    QVERIFY(m_screen->sCheckBox1->isEnabled());
    QCOMPARE(
        m_screen->sCheckBox3->isChecked(), m_h->ctx->settings().ReadBool(kSection, "Mute", false));
}

void TestWordFrame01::recordingStopsOnEveryMove()
{
    // Recording needs a real input device; without one, the test function is skipped rather than
    // failed.
    if (!m_h->recorder->hasInputDevice())
        QSKIP("no input device");
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    QAbstractButton *record = m_screen->sSpeedButton13;
    record->click();
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Recording));
    QCOMPARE(record->text(), QStringLiteral("停 止"));
    // Another word: the attempt for the last one ends and is discarded.
    m_screen->sSpeedButton16->click();
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Idle));
    QCOMPARE(record->text(), QStringLiteral("录 音"));
    // The assertion requires a nonzero result from playing back, because the interrupted attempt
    // is not kept.
    QVERIFY(m_h->recorder->RecordedSoundPlay() != 0);
    // Another stage, and back: the same.
    record->click();
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Recording));
    // Leaving for stage 3 also ends a recording in progress. Returning to stage 2 then waits for
    // the reload before checking the button label.
    m_screen->sSpeedButton3->click();
    QCOMPARE(m_h->recorder->GetRecorderStatus(), int(SoundRecorder::Idle));
    m_screen->sSpeedButton2->click();
    QTRY_VERIFY(!m_screen->lessonLoadTimer->isActive());
    QCOMPARE(record->text(), QStringLiteral("录 音"));
    QVERIFY(m_h->recorder->RecordedSoundPlay() != 0);
}

void TestWordFrame01::lessonBalloonLeavesTheFirstPageBalloon()
{
    // Yes is queued first, so any question the close raises is answered without blocking.
    m_h->ctx->dialogs().pushAnswer(QMessageBox::Yes);
    m_h->main->close();
    // Both hint flags are written before the new window is built, so it starts with them.
    m_h->ctx->settings().WriteInteger("SystemSet", "FirstPageTS", 1);
    m_h->ctx->settings().WriteInteger("SystemSet", "Hint_TS", 1);
    m_h->main = std::make_unique<MainWindow>(*m_h->ctx, nullptr);
    // The window size is fixed so that the check below can require both balloons to lie within the
    // available screen area.
    m_h->main->resize(1010, 700);
    m_h->main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_h->main.get()));
    QVERIFY(open());
    QTRY_VERIFY(m_h->main->firstPageBalloon()->isVisible());
    // Two seconds after entry the lesson balloon comes, and the first-page one stays.
    QTRY_VERIFY_WITH_TIMEOUT(m_h->main->balloon()->isVisible(), 4000);
    QCOMPARE(m_h->main->balloon()->text(), QStringLiteral("点击这里，选择学习课程！"));
    QVERIFY(m_h->main->firstPageBalloon()->isVisible());
    const QRect area = m_h->main->screen()->availableGeometry();
    QVERIFY(area.contains(m_h->main->balloon()->geometry()));
    QVERIFY(area.contains(m_h->main->firstPageBalloon()->geometry()));
}

// Creates the application and runs every slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestWordFrame01)
#include "test_wordframe01.moc"
