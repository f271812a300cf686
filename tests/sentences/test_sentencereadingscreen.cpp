/*
 * Drives the sentence-reading screen end to end inside a ScreenHarness built on one test program
 * folder. The tests open the screen with chosen Sentence settings, then click its buttons, spin
 * boxes and grid, and use the full-screen window and its pop-up menu. Each test gets a fresh
 * harness and recorder from init, and cleanup drops both and forgets the screen pointer, so no
 * state passes between tests. Reading order and timing are checked through a ReadingRecorder that
 * logs events with a kind letter, a record number and a time in milliseconds. A last test records
 * the audio monitor to check that speech is really heard.
 */
#include "appcontext.h"
#include "autoreading.h"
#include "coursemenus.h"
#include "fullscreenwindow.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "readingrecorder.h"
#include "screenharness.h"
#include "sentencereadingscreen.h"
#include "sentencescreens.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "widgetlookup.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMediaDevices>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

// Settings section the screen's keys live in, as the ini reads in the tests confirm.
const QString kSection = QStringLiteral("Sentence");
// Stored sentence texts as the working table keeps them, with no stress mark.
const QString kHello = QStringLiteral("Здравствуйте!");
const QString kHowAreYou = QStringLiteral("Как дела?");
// As the card and the list show them: with the stress the course marks.
const QString kHelloShown = QStringLiteral("Здра\u0301вствуйте!");
// U+0301 is a combining acute accent, placed right after the stressed vowel.
const QString kHowAreYouShown = QStringLiteral("Как дела\u0301?");

} // namespace

class TestSentenceReadingScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void entryLoadsTheRememberedLesson();
    void readingPlaysCountsAndPauses();
    void readingLoopsOrStopsAtTheEnd_data();
    void readingLoopsOrStopsAtTheEnd();
    void settingsAreWrittenAtEachChange();
    void movesAndGridClicksPlay();
    void missingMeaningAndEmptyLesson();
    void missingBookAfterAnotherShowsAnEmptyList();
    void fullScreenWindow();
    void lessonChangeStopsReadingFirst();
    void readingIsHeard();

private:
    // Opens activity 7 with the given keys under kSection and keeps the screen in m_screen for the
    // other helpers.
    SentenceReadingScreen *open(const QMap<QString, QVariant> &settings = {});
    // Needs open() first, since it reads the reading state and working table from m_screen.
    void recordReading();

    // Made once for the whole run in initTestCase; every harness is built on it.
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<ScreenHarness> m_h;
    SentenceReadingScreen *m_screen = nullptr;
    std::unique_ptr<ReadingRecorder> m_rec;
};

void TestSentenceReadingScreen::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    // Aborts the run, with the folder's output as the message, if the folder could not be made.
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    // Done once, before any test opens a screen.
    registerSentenceScreens();
}

void TestSentenceReadingScreen::init()
{
    m_h = std::make_unique<ScreenHarness>(*m_folder);
    // Waits until the main window is shown, so the later checks on grid widths and cell positions
    // see real geometry.
    QVERIFY(QTest::qWaitForWindowExposed(m_h->main.get()));
    m_rec = std::make_unique<ReadingRecorder>();
}

void TestSentenceReadingScreen::cleanup()
{
    // The recorder goes first, so it never outlives the context and player it watches inside the
    // harness.
    m_rec.reset();
    m_h.reset();
    // m_screen pointed into the harness just destroyed; clearing it keeps a later test from using
    // it.
    m_screen = nullptr;
}

SentenceReadingScreen *TestSentenceReadingScreen::open(const QMap<QString, QVariant> &settings)
{
    m_screen = m_h->open<SentenceReadingScreen>(7, kSection, settings);
    return m_screen;
}

void TestSentenceReadingScreen::recordReading()
{
    m_rec->watch(*m_screen->autoReading(), *m_screen->workingTable(), *m_h->ctx, *m_h->player);
}

void TestSentenceReadingScreen::entryLoadsTheRememberedLesson()
{
    // No Sentence keys at all: the default lesson and one set of defaults.
    m_h->main->openScreen(7);
    // openScreen leaves the screen in the context's CurrentScreen; qobject_cast gives null if it
    // is another kind of screen.
    m_screen = qobject_cast<SentenceReadingScreen *>(m_h->ctx->CurrentScreen.data());
    QVERIFY(m_screen);
    QCOMPARE(m_screen->objectName(), QStringLiteral("SentenceReadingScreen"));
    QCOMPARE(m_h->ctx->ActivityKind, 7);
    // The lesson loads after the screen opens, so QTRY polls until both sentences are there.
    QTRY_COMPARE(m_screen->workingTable()->RecordCount(), 2);
    QCOMPARE(
        findWidget<QLabel>(m_screen, "lessonLabel")->text(), QStringLiteral("招呼与问候—对话1"));
    QCOMPARE(findWidget<QLabel>(m_screen, "positionLabel")->text(), QStringLiteral("朗读句子"));
    QCOMPARE(findWidget<QLabel>(m_screen, "russianRepeatLabel")->text(),
        QStringLiteral("俄语发音次数:"));
    // With no keys the defaults are one Russian and one Chinese repeat, a 2-second interval and
    // the Chinese voice on.
    QCOMPARE(findWidget<QSpinBox>(m_screen, "russianRepeatSpin")->value(), 1);
    QCOMPARE(findWidget<QSpinBox>(m_screen, "chineseRepeatSpin")->value(), 1);
    QCOMPARE(findWidget<QSpinBox>(m_screen, "intervalSpin")->value(), 2);
    QVERIFY(findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isChecked());
    // A dialogue opens in its own order: its first line first.
    QVERIFY(!findWidget<QCheckBox>(m_screen, "randomOrderBox")->isChecked());
    QCOMPARE(findWidget<QLabel>(m_screen, "sentenceLabel")->text(), kHelloShown);
    QVERIFY(!findWidget<QCheckBox>(m_screen, "muteBox")->isChecked());
    // The tempo slider spans −50 to 50; settingsAreWrittenAtEachChange checks where its value
    // goes.
    QCOMPARE(findWidget<QSlider>(m_screen, "tempoSlider")->minimum(), -50);
    QCOMPARE(findWidget<QSlider>(m_screen, "tempoSlider")->maximum(), 50);
    QCOMPARE(findWidget<QLabel>(m_screen, "counterLabel")->text(), QStringLiteral("1/2"));
    QCOMPARE(
        findWidget<QLabel>(m_screen, "sentenceLabel")->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(findWidget<QLabel>(m_screen, "meaningLabel")->font().family(), QStringLiteral("宋体"));
    QVERIFY(findWidget<QLabel>(m_screen, "meaningLabel")->font().bold());
    QAbstractItemModel *grid = findWidget<QTableView>(m_screen, "lessonGrid")->model();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("句子"));
    QCOMPARE(grid->headerData(1, Qt::Horizontal).toString(), QStringLiteral("中文"));
    QCOMPARE(
        grid->index(0, 0).data(Qt::FontRole).value<QFont>().family(), QStringLiteral("Tahoma"));
    // Random order still holds every sentence once.
    QStringList sentences { grid->index(0, 0).data().toString(),
        grid->index(1, 0).data().toString() };
    // Sorting makes the comparison independent of the row order.
    sentences.sort();
    // The list shows each sentence with its stress; the working table keeps the stored text.
    QCOMPARE(sentences, (QStringList { kHelloShown, kHowAreYouShown }));
    QCOMPARE(
        findWidget<QLabel>(m_screen, "sentenceLabel")->text(), grid->index(0, 0).data().toString());
    // The columns share the list's width.
    const int w = findWidget<QTableView>(m_screen, "lessonGrid")->width();
    // Same rule as listColumnWidth: 57 comes off the width and the rest is halved, with nearbyint
    // rounding halves to even in the default rounding mode.
    QCOMPARE(findWidget<QTableView>(m_screen, "lessonGrid")->columnWidth(0),
        static_cast<int>(std::nearbyint((w - 57) * 0.5)));
    QVERIFY(findWidget<QPushButton>(m_screen, "playButton")->isEnabled()
        && !findWidget<QPushButton>(m_screen, "stopButton")->isEnabled());
    // At record 1 of 2 only next is enabled, matching navigation(1, 2, false).
    QVERIFY(!findWidget<QPushButton>(m_screen, "previousButton")->isEnabled()
        && findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
    QVERIFY(findWidget<QPushButton>(m_screen, "pauseButton")->isHidden());
    // The first sentence shows without playing.
    QVERIFY(!findWidget<QTimer>(m_screen, "speakDelayTimer")->isActive());
    // Channel 3 is the one these tests watch: status 1 while a sound plays there, 0 otherwise.
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
}

void TestSentenceReadingScreen::readingPlaysCountsAndPauses()
{
    // Two Russian plays and one Chinese play per sentence, a one-second pause, and Mute on as in
    // most tests here; only readingIsHeard turns it off.
    QVERIFY(open({ { "ZvSpeakCiShu", 2 }, { "ChiSpeakCiShu", 1 }, { "SpeakChinese", 1 },
        { "JGTime", 1 }, { "Mute", 1 } }));
    QCOMPARE(findWidget<QLabel>(m_screen, "sentenceLabel")->text(), kHelloShown);
    // Play while the sentence's own sound still runs: that play ends unheard and reading
    // starts from this sentence without waiting on it.
    m_screen->fullScreenReplay();
    // The replay is still running, so the play below starts over it.
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    // The recorder is hooked up only after the replay, so its events cover just the reading.
    recordReading();
    findWidget<QPushButton>(m_screen, "playButton")->click();
    QVERIFY(m_h->ctx->AutoPlaying);
    QVERIFY(!findWidget<QWidget>(m_screen, "settingsStrip")->isEnabled()
        && !findWidget<QPushButton>(m_screen, "playButton")->isEnabled());
    QVERIFY(!findWidget<QPushButton>(m_screen, "previousButton")->isEnabled()
        && !findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
    QVERIFY(findWidget<QPushButton>(m_screen, "stopButton")->isEnabled());
    // Without LoopSpeak, reading ends by itself after the last sentence.
    QTRY_VERIFY_WITH_TIMEOUT(!m_h->ctx->AutoPlaying, 40000);
    // Taken right after reading ends, to measure the last pause.
    const qint64 stoppedAt = m_rec->clock.elapsed();

    // Each sentence: Russian, pause, Russian, pause, Chinese, pause; the next follows at once.
    QString kinds;
    QList<int> records;
    for (const ReadingEvent &e : m_rec->events) {
        kinds += QLatin1Char(e.kind);
        records.append(e.recNo);
    }
    // R is a Russian play, C a Chinese play and E the start of a pause; two Russian plays and one
    // Chinese play give R E R E C E for each of the two sentences.
    QCOMPARE(kinds, QStringLiteral("RERECERERECE"));
    QCOMPARE(records, (QList<int> { 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2 }));
    // Events 1, 3, 7 and 9 are the pauses before the second Russian and the Chinese play of each
    // sentence; 950 ms leaves 50 ms of slack under the one-second JGTime.
    for (int i : { 1, 3, 7, 9 })
        QVERIFY2(
            m_rec->events[i + 1].ms - m_rec->events[i].ms >= 950, "the pause is JGTime seconds");
    // Event 5 is the first sentence's last pause and event 6 the second sentence's first play, so
    // the move also waits the full pause.
    QVERIFY2(m_rec->events[6].ms - m_rec->events[5].ms >= 950, "the advance waits the pause");
    // Reading stops only after the last sentence's pause has run too.
    QVERIFY(stoppedAt - m_rec->events.last().ms >= 950);
    // Idle again at the last sentence.
    QVERIFY(findWidget<QPushButton>(m_screen, "playButton")->isEnabled()
        && !findWidget<QPushButton>(m_screen, "stopButton")->isEnabled());
    QVERIFY(findWidget<QPushButton>(m_screen, "previousButton")->isEnabled()
        && !findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
    QVERIFY(findWidget<QWidget>(m_screen, "settingsStrip")->isEnabled());
    // After reading, the play button reads 播放 again.
    QCOMPARE(findWidget<QPushButton>(m_screen, "playButton")->text(), QStringLiteral("播放"));
    QCOMPARE(findWidget<QLabel>(m_screen, "counterLabel")->text(), QStringLiteral("2/2"));
}

void TestSentenceReadingScreen::readingLoopsOrStopsAtTheEnd_data()
{
    QTest::addColumn<bool>("loop");
    QTest::newRow("LoopSpeak absent") << false;
    QTest::newRow("LoopSpeak true") << true;
}

void TestSentenceReadingScreen::readingLoopsOrStopsAtTheEnd()
{
    QFETCH(bool, loop);
    // SpeakChinese is off while ChiSpeakCiShu is 5, so any C event would show the count being used
    // anyway.
    QMap<QString, QVariant> keys { { "ZvSpeakCiShu", 1 }, { "ChiSpeakCiShu", 5 },
        { "SpeakChinese", 0 }, { "JGTime", 1 }, { "Mute", 1 } };
    if (loop)
        keys.insert("LoopSpeak", 1);
    QVERIFY(open(keys));
    LessonTable *table = m_screen->workingTable();
    // Starting on the last sentence means the end is reached after a single sentence.
    table->setRecNo(2);
    // Stopped so that a delayed play of the moved-to sentence does not mix into the recording.
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    recordReading();
    findWidget<QPushButton>(m_screen, "playButton")->click();
    if (!loop) {
        // Without LoopSpeak, reading stops and the position stays on the last sentence.
        QTRY_VERIFY_WITH_TIMEOUT(!m_h->ctx->AutoPlaying, 10000);
        QCOMPARE(table->RecNo(), 2);
        // The full-screen menu's reading item is enabled again once reading ends.
        QCOMPARE(
            m_h->main->fullScreenMenu()->findChild<QAction *>("autoPlayItem")->isEnabled(), true);
    } else {
        // With LoopSpeak, reading wraps from sentence 2 back to sentence 1, seen as an R event for
        // record 1.
        QTRY_VERIFY_WITH_TIMEOUT(!m_rec->events.isEmpty() && m_rec->events.last().kind == 'R'
                && m_rec->events.last().recNo == 1,
            10000);
        QCOMPARE(findWidget<QLabel>(m_screen, "sentenceLabel")->text(), kHelloShown);
        QCOMPARE(findWidget<QLabel>(m_screen, "counterLabel")->text(), QStringLiteral("1/2"));
        QVERIFY(m_h->ctx->AutoPlaying);
        // Moves during reading schedule no extra play of their own.
        QVERIFY(!findWidget<QTimer>(m_screen, "speakDelayTimer")->isActive());
        findWidget<QPushButton>(m_screen, "stopButton")->click();
        QVERIFY(!m_h->ctx->AutoPlaying);
        // Stop silences channel 3 at once, not at the end of the current sound.
        QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
        // After the wrap the position is record 1, so only next is enabled.
        QVERIFY(!findWidget<QPushButton>(m_screen, "previousButton")->isEnabled()
            && findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
    }
    for (const ReadingEvent &e : m_rec->events)
        QVERIFY2(e.kind != 'C', "with SpeakChinese false the Chinese count is never used");
}

void TestSentenceReadingScreen::settingsAreWrittenAtEachChange()
{
    QVERIFY(open({ { "ZvSpeakCiShu", 3 }, { "ChiSpeakCiShu", 2 }, { "JGTime", 4 },
        { "SpeakChinese", 0 }, { "Mute", 1 } }));
    QCOMPARE(findWidget<QSpinBox>(m_screen, "russianRepeatSpin")->value(), 3);
    QCOMPARE(findWidget<QSpinBox>(m_screen, "intervalSpin")->value(), 4);
    QVERIFY(!findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isChecked()
        && findWidget<QCheckBox>(m_screen, "muteBox")->isChecked());
    // Each value is read back right after its change, with no save step in between, so every
    // widget writes on change.
    IniFile &ini = m_h->ctx->settings();
    findWidget<QSpinBox>(m_screen, "russianRepeatSpin")->setValue(5);
    findWidget<QSpinBox>(m_screen, "chineseRepeatSpin")->setValue(7);
    findWidget<QSpinBox>(m_screen, "intervalSpin")->setValue(9);
    QCOMPARE(ini.ReadString(kSection, "ZvSpeakCiShu", {}), QStringLiteral("5"));
    QCOMPARE(ini.ReadString(kSection, "ChiSpeakCiShu", {}), QStringLiteral("7"));
    QCOMPARE(ini.ReadString(kSection, "JGTime", {}), QStringLiteral("9"));
    // The new Russian count also reaches the reading state's russianRepeatsLeft, and the interval
    // reaches the screen's intervalSeconds.
    QCOMPARE(m_screen->autoReading()->russianRepeatsLeft, 5);
    QCOMPARE(m_screen->intervalSeconds(), 9);
    findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->click();
    findWidget<QCheckBox>(m_screen, "muteBox")->click();
    // Each ReadBool default is the opposite of the expected value, so a key that was never written
    // would fail the check.
    QCOMPARE(ini.ReadBool(kSection, "SpeakChinese", false), true);
    QCOMPARE(ini.ReadBool(kSection, "Mute", true), false);
    findWidget<QSlider>(m_screen, "tempoSlider")->setValue(-20);
    // The tempo is shared through the context and stored under SystemSet, not under kSection.
    QCOMPARE(m_h->ctx->SharedTempo, -20);
    QCOMPARE(ini.ReadInteger("SystemSet", "ZvTTSSpeed_A", 0), -20);

    // Random order is written and reloads the lesson at once.
    QSignalSpy load(m_screen->lessonLoadTimer, &QTimer::timeout);
    findWidget<QCheckBox>(m_screen, "randomOrderBox")->click();
    QCOMPARE(ini.ReadBool(kSection, "RandomOrder", false), true);
    // QTRY waits because the reload runs from the timer, not within the click.
    QTRY_COMPARE(load.size(), 1);
    QCOMPARE(m_screen->workingTable()->RecordCount(), 2);
    // Unticked, the order is the lesson's.
    findWidget<QCheckBox>(m_screen, "randomOrderBox")->click();
    QTRY_COMPARE(load.size(), 2);
    // Read from the working table, which keeps the stored text without stress marks and is now in
    // lesson order.
    QCOMPARE(m_screen->workingTable()->value(0, u"JuZi").toString(), kHello);
    QCOMPARE(m_screen->workingTable()->value(1, u"JuZi").toString(), kHowAreYou);
}

void TestSentenceReadingScreen::movesAndGridClicksPlay()
{
    // Only Mute is set; the other keys take their defaults.
    QVERIFY(open({ { "Mute", 1 } }));
    LessonTable *table = m_screen->workingTable();
    findWidget<QPushButton>(m_screen, "nextButton")->click();
    QCOMPARE(table->RecNo(), 2);
    QCOMPARE(findWidget<QLabel>(m_screen, "sentenceLabel")->text(), kHowAreYouShown);
    QCOMPARE(findWidget<QLabel>(m_screen, "meaningLabel")->text(), QStringLiteral("你好吗？"));
    QCOMPARE(findWidget<QLabel>(m_screen, "counterLabel")->text(), QStringLiteral("2/2"));
    QVERIFY(findWidget<QPushButton>(m_screen, "previousButton")->isEnabled()
        && !findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
    // The move plays the sentence half a second later.
    QVERIFY(findWidget<QTimer>(m_screen, "speakDelayTimer")->isActive());
    QCOMPARE(findWidget<QTimer>(m_screen, "speakDelayTimer")->interval(), 500);
    // The delayed play starts within QTRY's default wait.
    QTRY_COMPARE(m_h->player->GetPlayerStatus(3), 1);
    // The playback service reports the file route for this play.
    QCOMPARE(m_h->playback->lastRoute(), QStringLiteral("file"));
    findWidget<QPushButton>(m_screen, "previousButton")->click();
    QVERIFY(!findWidget<QPushButton>(m_screen, "previousButton")->isEnabled()
        && findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
    // Stops the delayed play armed by the move back and silences the channel, so the grid checks
    // start from silence.
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    m_h->player->StopSound(3);

    // A click on another row moves there (and plays later); a second click plays at once.
    QTableView *grid = findWidget<QTableView>(m_screen, "lessonGrid");
    // Centre of row 2's Chinese cell, column 1 in the grid.
    const QPoint row2 = grid->visualRect(grid->model()->index(1, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row2);
    QCOMPARE(table->RecNo(), 2);
    // lastClickedRow counts from 1, like RecNo.
    QCOMPARE(m_screen->lastClickedRow(), 2);
    QVERIFY(findWidget<QTimer>(m_screen, "speakDelayTimer")->isActive());
    // A first click on a row only arms the delayed play; nothing sounds yet.
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    // A second click on the same row plays at once, without the timer.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row2);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    // Leaving the screen silences it.
    m_h->main->showFirstPage();
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
}

void TestSentenceReadingScreen::missingMeaningAndEmptyLesson()
{
    // A book the catalogue does not know: the course menus' message; the screen stays usable.
    SentenceReadingScreen *screen = open({ { "BookName", QStringLiteral("没有这本书") } });
    QVERIFY(screen);
    QCOMPARE(screen->workingTable()->RecordCount(), 0);
    QCOMPARE(findWidget<QLabel>(screen, "counterLabel")->text(), QStringLiteral("1/0"));
    // The one dialog is the course menus' missing-database message, titled 提示.
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    QCOMPARE(m_h->ctx->dialogs().shown()[0].caption, QStringLiteral("提示"));
    QVERIFY(m_h->ctx->dialogs().shown()[0].text.startsWith(
        QStringLiteral("没有这本书 数据库文件不存在")));
    QVERIFY(findWidget<QPushButton>(screen, "playButton")->isEnabled()
        && findWidget<QLabel>(screen, "lessonLabel")->isEnabled());
    m_h->main->showFirstPage();
    // Clears the recorded dialogs so the next part counts from zero.
    m_h->ctx->dialogs().clearShown();

    QVERIFY(open({ { "BookName", QStringLiteral("常用俄语会话") } }));
    LessonTable *table = m_screen->workingTable();
    QCOMPARE(table->RecordCount(), 2);
    table->setRecNo(2);
    // Record 2's JuYi is set to null, and moving away and back makes the screen show the new
    // value.
    table->setFieldByName(u"JuYi", QVariant());
    table->setRecNo(1);
    table->setRecNo(2);
    // A null meaning shows 无, as meaningText gives.
    QCOMPARE(findWidget<QLabel>(m_screen, "meaningLabel")->text(), QStringLiteral("无"));
    m_h->main->showFirstPage();

    // An unknown lesson in a known book gives an empty table and, unlike a missing book, no
    // dialog.
    QVERIFY(open({ { "LessonName", QStringLiteral("没有这一课") } }));
    QCOMPARE(m_screen->workingTable()->RecordCount(), 0);
    QCOMPARE(findWidget<QTableView>(m_screen, "lessonGrid")->model()->rowCount(), 0);
    QCOMPARE(findWidget<QLabel>(m_screen, "counterLabel")->text(), QStringLiteral("1/0"));
    QVERIFY(findWidget<QLabel>(m_screen, "sentenceLabel")->text().isEmpty()
        && findWidget<QLabel>(m_screen, "meaningLabel")->text().isEmpty());
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
    // Play is still enabled on an empty lesson.
    findWidget<QPushButton>(m_screen, "playButton")->click();
    // Nothing to play: the learner is told so, and no reading starts.
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    QVERIFY(!m_h->ctx->AutoPlaying);
    QVERIFY(!findWidget<QPushButton>(m_screen, "stopButton")->isEnabled());
    m_h->ctx->dialogs().clearShown();
    findWidget<QToolButton>(m_screen, "fullScreenButton")->click();
    findWidget<QToolButton>(m_h->full.get(), "nextButton")->click(); // nothing to go to
    findWidget<QToolButton>(m_h->full.get(), "previousButton")->click();
    // The full-screen moves on an empty table neither change the table nor raise a dialog.
    QCOMPARE(m_screen->workingTable()->RecordCount(), 0);
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

void TestSentenceReadingScreen::missingBookAfterAnotherShowsAnEmptyList()
{
    QVERIFY(open({ { "BookName", QStringLiteral("常用俄语会话") } }));
    QCOMPARE(m_screen->workingTable()->RecordCount(), 2);
    m_h->main->showFirstPage();
    // The same lesson name, but the book is gone: its message, and none of the other
    // book's sentences.
    QVERIFY(open({ { "BookName", QStringLiteral("没有这本书") } }));
    QCOMPARE(m_h->ctx->dialogs().shown().size(), 1);
    QVERIFY(m_h->ctx->dialogs().shown()[0].text.startsWith(
        QStringLiteral("没有这本书 数据库文件不存在")));
    // The table is emptied, not left holding the previous book's two sentences.
    QCOMPARE(m_screen->workingTable()->RecordCount(), 0);
    QCOMPARE(findWidget<QTableView>(m_screen, "lessonGrid")->model()->rowCount(), 0);
    QCOMPARE(findWidget<QLabel>(m_screen, "counterLabel")->text(), QStringLiteral("1/0"));
    QVERIFY(findWidget<QLabel>(m_screen, "sentenceLabel")->text().isEmpty());
}

void TestSentenceReadingScreen::fullScreenWindow()
{
    QVERIFY(open({ { "JGTime", 1 }, { "ZvSpeakCiShu", 1 }, { "SpeakChinese", 0 }, { "Mute", 1 } }));
    LessonTable *table = m_screen->workingTable();
    table->setRecNo(2);
    // A double-click on the meaning opens the full-screen window at the current record, 2.
    QTest::mouseDClick(findWidget<QLabel>(m_screen, "meaningLabel"), Qt::LeftButton);
    QVERIFY(m_h->full->isVisible());
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "lessonLabel")->text(), QStringLiteral("招呼与问候—对话1"));
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "itemLabel")->text(), kHowAreYouShown);
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "meaningLabel")->text(), QStringLiteral("你好吗？"));
    // In the full-screen window, positionLabel holds the counter text.
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "positionLabel")->text(), QStringLiteral("2/2"));

    // ">" at the last sentence wraps to the first and plays it.
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    findWidget<QToolButton>(m_h->full.get(), "nextButton")->click();
    QCOMPARE(table->RecNo(), 1);
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "itemLabel")->text(), kHelloShown);
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "positionLabel")->text(), QStringLiteral("1/2"));
    // The wrap arms the same delayed play as the other moves.
    QVERIFY(findWidget<QTimer>(m_screen, "speakDelayTimer")->isActive());
    findWidget<QToolButton>(m_h->full.get(), "previousButton")->click(); // "<" on the first sentence changes nothing
    QCOMPARE(table->RecNo(), 1);
    QTest::keyClick(m_h->full.get(), Qt::Key_Left); // Left moves forward
    QCOMPARE(table->RecNo(), 2);
    findWidget<QToolButton>(m_h->full.get(), "previousButton")->click();
    QCOMPARE(table->RecNo(), 1);

    // Reading from the menu; Space does nothing while it runs; the stop item ends it.
    QMenu *menu = m_h->main->fullScreenMenu();
    auto *autoPlay = menu->findChild<QAction *>("autoPlayItem");
    auto *stop = menu->findChild<QAction *>("stopPlayItem");
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    // Counts finished plays, so the test knows when the first sound has ended.
    QSignalSpy done(m_h->player.get(), &SoundPlayer::OnSoundPlaybackDone);
    autoPlay->trigger();
    QVERIFY(m_h->ctx->AutoPlaying);
    QVERIFY(!autoPlay->isEnabled() && stop->isEnabled());
    // After one play has finished, reading is still running, so the Space press below must not
    // start a sound.
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
    QTest::keyClick(m_h->full.get(), Qt::Key_Space);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
    // The stop item ends reading and swaps the two items' enabled states back.
    stop->trigger();
    QVERIFY(!m_h->ctx->AutoPlaying);
    QVERIFY(autoPlay->isEnabled() && !stop->isEnabled());
    QVERIFY(findWidget<QPushButton>(m_screen, "playButton")->isEnabled());
    // ">" during reading stops it first.
    autoPlay->trigger();
    QVERIFY(m_h->ctx->AutoPlaying);
    findWidget<QToolButton>(m_h->full.get(), "nextButton")->click();
    QVERIFY(!m_h->ctx->AutoPlaying);
    QCOMPARE(table->RecNo(), 2);
    // The move armed the delayed play; stopping it shows that Space alone plays, now that reading
    // is off.
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    QTest::keyClick(m_h->full.get(), Qt::Key_Space);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);

    // Escape and the menu's return item each close the window.
    QTest::keyClick(m_h->full.get(), Qt::Key_Escape);
    QVERIFY(!m_h->full->isVisible());
    findWidget<QToolButton>(m_screen, "fullScreenButton")->click();
    QVERIFY(m_h->full->isVisible());
    menu->findChild<QAction *>("returnItem")->trigger();
    QVERIFY(!m_h->full->isVisible());
}

void TestSentenceReadingScreen::lessonChangeStopsReadingFirst()
{
    // The spy is set up before open, so a menu build started by opening is not missed.
    QSignalSpy built(m_h->main->courseMenus(), &CourseMenus::menuBuilt);
    QVERIFY(open({ { "JGTime", 1 }, { "Mute", 1 } }));
    // The course menus are built after the screen opens, so the test waits up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!built.isEmpty(), 10000);
    QMenu *menu = m_h->main->courseMenus()->sentenceMenu;
    // The full-screen pop-up offers the sentence lessons as "选择课程".
    const QList<QAction *> items = m_h->main->fullScreenMenu()->actions();
    // Item 3 of the pop-up is the lesson submenu, the same menu object as the course menus'
    // sentence menu.
    QVERIFY(items.size() > 3);
    QCOMPARE(items[3]->text(), QStringLiteral("选择课程"));
    QCOMPARE(items[3]->menu(), menu);
    // First book, its first unit, then that unit's second lesson, 招呼与问候—对话2.
    QAction *book = menu->actions().at(0);
    QAction *unit = book->menu()->actions().at(0);
    QAction *lesson = unit->menu()->actions().at(1);
    findWidget<QToolButton>(m_screen, "fullScreenButton")->click();
    findWidget<QPushButton>(m_screen, "playButton")->click();
    QVERIFY(m_h->ctx->AutoPlaying);
    QSignalSpy load(m_screen->lessonLoadTimer, &QTimer::timeout);
    // The book and unit entries go through itemClicked, then the lesson action is triggered.
    m_h->main->courseMenus()->itemClicked(CourseKind::Sentence, book);
    m_h->main->courseMenus()->itemClicked(CourseKind::Sentence, unit);
    lesson->trigger();
    // Reading stops at once, before any load has run, as the empty spy shows.
    QVERIFY(!m_h->ctx->AutoPlaying);
    QVERIFY(load.isEmpty()); // stopped before the load
    QCOMPARE(
        findWidget<QLabel>(m_screen, "lessonLabel")->text(), QStringLiteral("招呼与问候—对话2"));
    // The new lesson name is stored straight away, before the reload.
    QCOMPARE(m_h->ctx->settings().ReadString(kSection, "LessonName", {}),
        QStringLiteral("招呼与问候—对话2"));
    QTRY_COMPARE(load.size(), 1);
    // The second lesson holds one sentence.
    QCOMPARE(m_screen->workingTable()->RecordCount(), 1);
    QCOMPARE(
        findWidget<QLabel>(m_screen, "sentenceLabel")->text(), QStringLiteral("Спаси\u0301бо, хорошо\u0301."));
    QCOMPARE(findWidget<QLabel>(m_screen, "counterLabel")->text(), QStringLiteral("1/1"));
    // The full-screen window follows the reload, its lesson label too.
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "lessonLabel")->text(), QStringLiteral("招呼与问候—对话2"));
    QCOMPARE(findWidget<QLabel>(m_h->full.get(), "positionLabel")->text(), QStringLiteral("1/1"));
    // A one-sentence lesson takes the first-sentence rule.
    QVERIFY(!findWidget<QPushButton>(m_screen, "previousButton")->isEnabled()
        && findWidget<QPushButton>(m_screen, "nextButton")->isEnabled());
}

void TestSentenceReadingScreen::readingIsHeard()
{
    // On the real device, through the null sink: what the learner hears reaches its monitor.
    int mic = -1;
    // Looks for the input whose id is mic; the loop keeps the index of the last match.
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (int d = 0; d < inputs.size(); ++d) {
        if (inputs[d].id() == "mic")
            mic = d;
    }
    if (mic < 0)
        QSKIP("no \"mic\" source (the null sink's monitor): run scripts/start-audio.sh");
    // Sends playback to the audio device, so its monitor can pick the sound up.
    m_h->player->setUseOutputDevice(true);
    // Reading without pauses, round and round, so that any stretch of the monitor that a
    // busy machine delivers holds speech.
    QVERIFY(open({ { "ZvSpeakCiShu", 1 }, { "ChiSpeakCiShu", 1 }, { "SpeakChinese", 1 },
        { "JGTime", 0 }, { "LoopSpeak", 1 }, { "Mute", 0 } }));
    findWidget<QTimer>(m_screen, "speakDelayTimer")->stop();
    QSignalSpy duration(m_h->recorder.get(), &SoundRecorder::OnRecordingDuration);
    // Records from input index mic; 0 is the success return of both the start and the stop call.
    QCOMPARE(m_h->recorder->StartFromDirectSoundDevice(mic, 0), 0);
    findWidget<QPushButton>(m_screen, "playButton")->click();
    // Waits, for up to 30 seconds, until the reported recording duration reaches 3000.
    QTRY_VERIFY_WITH_TIMEOUT(!duration.isEmpty() && duration.last().first().toInt() >= 3000, 30000);
    QCOMPARE(m_h->recorder->RecorderStop(), 0);
    // Reading is still looping when recording ends, since LoopSpeak is set.
    QVERIFY(m_h->ctx->AutoPlaying);
    findWidget<QPushButton>(m_screen, "stopButton")->click();
    const auto heard = m_h->recorder->GetRecordedSound();
    QVERIFY(heard);
    // The loudest tenth of a second.
    double loudest = 0;
    // Non-overlapping windows of 8820 samples; a trailing part shorter than a window is skipped.
    const size_t window = 4410 * 2;
    for (size_t at = 0; at + window <= heard->samples.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i)
            sum += double(heard->samples[i]) * heard->samples[i];
        // Each window's root mean square; the largest one is kept.
        loudest = std::max(loudest, std::sqrt(sum / double(window)));
    }
    // The loudest window must pass 500; on failure the message prints its value.
    QVERIFY2(loudest > 500, qPrintable(QString::number(loudest)));
}

QTEST_MAIN(TestSentenceReadingScreen)
#include "test_sentencereadingscreen.moc"
