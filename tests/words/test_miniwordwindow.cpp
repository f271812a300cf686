/*
 * Drives MiniWordWindow, the frameless always-on-top strip that replaces the main window and reads
 * a lesson aloud. Its labels, timers, menus and actions are reached by object name through
 * findWidget. The tests cover placement and dragging, reading order and pauses, the popup menu's
 * counts and settings, the lesson chooser, closing while sound plays, and whether the sink hears
 * it. The folder is made once in initTestCase, while init and cleanup set up and tear down
 * everything else around each test. open() writes MiniWord settings before the screen opens, and
 * recordPlays() logs every speak-timer timeout with the current word and elapsed time.
 */
#include "balloontip.h"
#include "lessontable.h"
#include "miniwordwindow.h"
#include "playbackrouting.h"
#include "sinkmonitor.h"
#include "widgetlookup.h"
#include "wordscreenfixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

#include <memory>

namespace {

const QString kSection = QStringLiteral("MiniWord");

/// One play started by the strip: 'R' Russian, 'C' Chinese, with the word and the time.
struct Play
{
    char language;
    QString word;
    // Milliseconds since init restarted m_clock, so times can be compared only within one test.
    qint64 ms;
};

} // namespace

class TestMiniWordWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensInPlaceOfTheMainWindow();
    void readsWithCountsPausesAndWraps();
    void menuCountsAndTicks();
    void choosingALessonReadsItAtOnce();
    void closingLetsTheSoundFinish();
    void theStripIsHeard();

private:
    MiniWordWindow *open(const QMap<QString, QVariant> &settings = {});
    void recordPlays(MiniWordWindow *mini);

    WordScreenFixture f;
    QList<Play> m_plays;
    QElapsedTimer m_clock;
};

void TestMiniWordWindow::initTestCase()
{
    QVERIFY2(f.makeFolder(), qPrintable(f.folder->output()));
}

void TestMiniWordWindow::init()
{
    QVERIFY(f.setUp());
    m_plays.clear();
    m_clock.start();
}

void TestMiniWordWindow::cleanup()
{
    f.tearDown();
}

// Returns null when the opened screen is not a MiniWordWindow, so every caller checks the result.
MiniWordWindow *TestMiniWordWindow::open(const QMap<QString, QVariant> &settings)
{
    IniFile &ini = f.ctx->settings();
    // RandomOrder is turned off before the map is written, so plays follow the lesson's row order
    // unless the map sets it. Each value is written as a string, e.g. 2 as "2".
    ini.WriteBool(kSection, "RandomOrder", false);
    for (auto it = settings.begin(); it != settings.end(); ++it)
        ini.WriteString(kSection, it.key(), it.value().toString());
    // The settings are already in place when the screen opens, so the window starts with them.
    f.main->openScreen(6);
    return qobject_cast<MiniWordWindow *>(f.ctx->CurrentScreen.data());
}

void TestMiniWordWindow::recordPlays(MiniWordWindow *mini)
{
    // The outer lambda fixes the language and returns the slot. When a timer fires, the slot logs
    // the DanCi of the working table's current row, but only while AutoPlaying is true, so
    // timeouts after a stop are not logged.
    const auto record = [this, mini](char language) {
        return [this, mini, language] {
            if (f.ctx->AutoPlaying)
                m_plays.append({ language, mini->workingTable()->FieldByName(u"DanCi").toString(),
                    m_clock.elapsed() });
        };
    };
    // The timers are found by object name; this is the context object, so each connection ends
    // when the timer or the test object goes away.
    connect(findWidget<QTimer>(mini, "russianSpeakTimer"), &QTimer::timeout, this, record('R'));
    connect(findWidget<QTimer>(mini, "chineseSpeakTimer"), &QTimer::timeout, this, record('C'));
}

void TestMiniWordWindow::opensInPlaceOfTheMainWindow()
{
    // With one hint left, the balloon checked further down is expected to appear.
    f.ctx->remainingHints = 1;
    // Opened by its toolbar button instead of open(), so no settings are written and the
    // remembered lesson is read.
    f.main->findChild<QToolButton *>("miniWordButton")->click();
    QTRY_VERIFY(qobject_cast<MiniWordWindow *>(f.ctx->CurrentScreen.data()));
    // A QPointer becomes null when the window is deleted after Return, which the QTRY near the end
    // waits for.
    QPointer<MiniWordWindow> mini = qobject_cast<MiniWordWindow *>(f.ctx->CurrentScreen.data());
    QVERIFY(mini->isVisible() && mini->isWindow());
    QVERIFY(!f.main->isVisible());
    QCOMPARE(f.ctx->ActivityKind, 6);
    QVERIFY(mini->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(mini->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(mini->size(), QSize(605, 68));
    const QRect screen = mini->screen()->geometry();
    QCOMPARE(mini->y(), screen.top());
    // Centred horizontally with one pixel of slack for rounding: on a 1920-wide screen at left 0,
    // x is (1920 - 605) / 2 = 657.
    QVERIFY(qAbs(mini->x() - (screen.left() + (screen.width() - 605) / 2)) <= 1);
    // Reading starts at once, with the first word of the remembered lesson.
    QVERIFY(f.ctx->AutoPlaying);
    QTRY_COMPARE(mini->workingTable()->RecordCount(), 4);
    QTRY_COMPARE(f.player->GetPlayerStatus(3), 1);
    QVERIFY(!findWidget<QLabel>(mini, "wordLabel")->text().isEmpty());
    QVERIFY(findWidget<QLabel>(mini, "meaningLabel")->text().startsWith(u'['));
    // A meaning longer than the fixed strip ends in "…", whole in the tooltip; a short one
    // has none.
    QVERIFY(findWidget<QLabel>(mini, "meaningLabel")->toolTip().isEmpty());
    LessonTable *rows = mini->workingTable();
    const QString longMeaning = QStringLiteral("很长的词义，").repeated(20);
    // Writing CiYi and then stepping off the row and back makes meaningLabel show the new text;
    // twenty copies of the 6-character phrase give 120 characters, too wide for the strip.
    rows->setFieldByName(u"CiYi", longMeaning);
    rows->Next();
    rows->Prior();
    const QString shown = findWidget<QLabel>(mini, "meaningLabel")->text();
    QVERIFY(shown.endsWith(u'…'));
    // The elided text must fit inside the label's content width.
    QVERIFY(findWidget<QLabel>(mini, "meaningLabel")->fontMetrics().horizontalAdvance(shown)
        <= findWidget<QLabel>(mini, "meaningLabel")->contentsRect().width());
    QVERIFY(findWidget<QLabel>(mini, "meaningLabel")->toolTip().endsWith(longMeaning));

    // The balloon points at the strip's menu; a click on the strip hides it.
    QTRY_VERIFY_WITH_TIMEOUT(mini->balloon()->isVisible(), 4000);
    QCOMPARE(mini->balloon()->text(), QStringLiteral("点击这里，有选择菜单！"));
    // The grip drags the window; the window follows the mouse.
    const QPoint before = mini->pos();
    // The press hides the balloon. The move reports the global point of (45, 60), so the window
    // must shift by (45 - 5, 60 - 30) = (40, 30).
    QTest::mousePress(findWidget<QLabel>(mini, "dragHandle"), Qt::LeftButton, {}, QPoint(5, 30));
    QVERIFY(!mini->balloon()->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 30),
        findWidget<QLabel>(mini, "dragHandle")->mapToGlobal(QPointF(45, 60)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(findWidget<QLabel>(mini, "dragHandle"), &move);
    QTest::mouseRelease(findWidget<QLabel>(mini, "dragHandle"), Qt::LeftButton, {}, QPoint(45, 60));
    QCOMPARE(mini->pos(), before + QPoint(40, 30));

    // returnItem shows the main window, stops reading and sets ActivityKind to 0 at once; the
    // window is deleted later, hence the QTRY on the pointer.
    findWidget<QAction>(mini, "returnItem")->trigger();
    QVERIFY(f.main->isVisible());
    QVERIFY(!f.ctx->AutoPlaying);
    QCOMPARE(f.ctx->ActivityKind, 0);
    QTRY_VERIFY(mini.isNull());
    QVERIFY(f.main->firstPage()->isVisible());
    for (QToolButton *b : f.main->navigationBar()->findChildren<QToolButton *>())
        QVERIFY(!b->isChecked());
}

void TestMiniWordWindow::readsWithCountsPausesAndWraps()
{
    // Per word: two Russian plays, one Chinese play and a JGTime of 2. The named lesson holds мама
    // and папа, so each word logs R R C before the reading wraps.
    MiniWordWindow *mini = open({ { "ZvSpeakCiShu", 2 }, { "ChiSpeakCiShu", 1 },
        { "SpeakChinese", 1 }, { "JGTime", 2 }, { "BookName", QStringLiteral("俄语入门词汇") },
        { "LessonName", QStringLiteral("入门(一)第1组") } });
    QVERIFY(mini);
    recordPlays(mini);
    // Two words, then the first again.
    QTRY_VERIFY_WITH_TIMEOUT(m_plays.size() >= 7, 40000);
    // Seven plays are two words times three, plus the first after the wrap; 40 seconds leaves room
    // for six gaps of at least 2000 ms (JGTime 2 × 1000) plus the sounds.
    QString sequence;
    for (int i = 0; i < 7; ++i)
        sequence += QLatin1Char(m_plays[i].language) + m_plays[i].word + u' ';
    QCOMPARE(sequence, QStringLiteral("Rмама Rмама Cмама Rпапа Rпапа Cпапа Rмама "));
    // A pause of JGTime seconds follows every play except the last of a word, whose next
    // word starts at once after its own pause.
    for (int i = 1; i < 7; ++i)
        QVERIFY2(m_plays[i].ms - m_plays[i - 1].ms >= 2000, qPrintable(QString::number(i)));
}

void TestMiniWordWindow::menuCountsAndTicks()
{
    MiniWordWindow *mini = open({ { "Mute", 0 } });
    QVERIFY(mini);
    // Emitting aboutToShow refreshes the items without showing the popup; reading is already on,
    // so only stop is enabled.
    emit findWidget<QMenu>(mini, "popupMenu")->aboutToShow();
    QVERIFY(!findWidget<QAction>(mini, "autoPlayItem")->isEnabled()
        && findWidget<QAction>(mini, "stopItem")->isEnabled());
    // Nothing stored: one play, and the two seconds the reading waits; only the count is at
    // its lowest.
    QCOMPARE(findWidget<QAction>(mini, "repeatsItem")->text(), QStringLiteral("发音次数[1]"));
    // With nothing stored, the pause is 2, and fillPlaybackEnd reports the same value. So the
    // shorter-pause item is enabled, while fewer-repeats is not, because the count is at 1.
    QCOMPARE(findWidget<QAction>(mini, "pauseItem")->text(), QStringLiteral("间隔时间[2]"));
    PlaybackEndState state;
    QVERIFY(mini->fillPlaybackEnd(state));
    QCOMPARE(state.JGTime, 2);
    QVERIFY(!findWidget<QAction>(mini, "fewerRepeatsItem")->isEnabled());
    QVERIFY(findWidget<QAction>(mini, "shorterPauseItem")->isEnabled());
    // One step up for each setting writes JGTime as 3 at once. A second step up makes the menu
    // show 4, and the step down after it writes 3 again, which fillPlaybackEnd then reports.
    findWidget<QAction>(mini, "moreRepeatsItem")->trigger();
    findWidget<QAction>(mini, "longerPauseItem")->trigger();
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "JGTime", 0), 3);
    findWidget<QAction>(mini, "longerPauseItem")->trigger();
    emit findWidget<QMenu>(mini, "popupMenu")->aboutToShow();
    QCOMPARE(findWidget<QAction>(mini, "repeatsItem")->text(), QStringLiteral("发音次数[2]"));
    QCOMPARE(findWidget<QAction>(mini, "pauseItem")->text(), QStringLiteral("间隔时间[4]"));
    QVERIFY(findWidget<QAction>(mini, "fewerRepeatsItem")->isEnabled()
        && findWidget<QAction>(mini, "shorterPauseItem")->isEnabled());
    findWidget<QAction>(mini, "shorterPauseItem")->trigger();
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "JGTime", 0), 3);
    QVERIFY(mini->fillPlaybackEnd(state));
    QCOMPARE(state.JGTime, 3);
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "ZvSpeakCiShu", 0), 2);

    // Mute lasts until the settings are read again.
    findWidget<QAction>(mini, "muteItem")->trigger();
    // Stop followed by autoPlay restarts the reading, and the Mute stored by open() is 0.
    QVERIFY(mini->muted());
    findWidget<QAction>(mini, "stopItem")->trigger();
    QVERIFY(!f.ctx->AutoPlaying);
    emit findWidget<QMenu>(mini, "popupMenu")->aboutToShow();
    QVERIFY(findWidget<QAction>(mini, "autoPlayItem")->isEnabled()
        && !findWidget<QAction>(mini, "stopItem")->isEnabled());
    findWidget<QAction>(mini, "autoPlayItem")->trigger();
    QVERIFY(f.ctx->AutoPlaying);
    QVERIFY(!mini->muted());

    // "随机顺序" is written and leaves reading stopped.
    findWidget<QAction>(mini, "randomOrderItem")->trigger();
    QVERIFY(!f.ctx->AutoPlaying);
    QVERIFY(f.ctx->settings().ReadBool(kSection, "RandomOrder", false));
    QVERIFY(findWidget<QLabel>(mini, "wordLabel")->text().isEmpty());
    // SpeakChinese is read with a default of true, so only a written false passes.
    findWidget<QAction>(mini, "speakChineseItem")->trigger();
    QCOMPARE(f.ctx->settings().ReadBool(kSection, "SpeakChinese", true), false);
}

void TestMiniWordWindow::choosingALessonReadsItAtOnce()
{
    MiniWordWindow *mini = open();
    QVERIFY(mini);
    // The spy is attached after open() returns, so the test relies on lessonMenuBuilt coming
    // later; otherwise the 10-second wait fails.
    QSignalSpy built(mini, &MiniWordWindow::lessonMenuBuilt);
    QTRY_VERIFY_WITH_TIMEOUT(!built.isEmpty(), 10000);
    const QList<QAction *> items = findWidget<QMenu>(mini, "popupMenu")->actions();
    // Item 3 opens a three-level menu of book, unit and lesson, and the first entry at each level
    // is ticked for the remembered lesson.
    QCOMPARE(items.at(3)->text(), QStringLiteral("选择课程"));
    QCOMPARE(items.at(3)->menu(), findWidget<QMenu>(mini, "lessonMenu"));
    QAction *book = findWidget<QMenu>(mini, "lessonMenu")->actions().at(0);
    QAction *unit = book->menu()->actions().at(0);
    QVERIFY(book->isChecked() && unit->isChecked());
    QVERIFY(unit->menu()->actions().at(0)->isChecked());
    QAction *second = unit->menu()->actions().at(1);

    // Stopping first shows that choosing a lesson starts the reading again by itself.
    findWidget<QAction>(mini, "stopItem")->trigger();
    emit book->menu()->aboutToShow();
    emit unit->menu()->aboutToShow();
    // Cleared so that the wait further down sees only the rebuild that follows the choice.
    built.clear();
    second->trigger();
    QVERIFY(f.ctx->AutoPlaying);
    QCOMPARE(f.ctx->settings().ReadString(kSection, "LessonName", {}),
        QStringLiteral("俄语高频词汇(一)第2组"));
    // The choice is stored by name and by index: lesson 1 in book 0.
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "LessonIdx", -1), 1);
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "BookIdx", -1), 0);
    QTRY_COMPARE(findWidget<QLabel>(mini, "wordLabel")->text(), QStringLiteral("ёлка"));
    QTRY_COMPARE(f.player->GetPlayerStatus(3), 1);
    // The ticks follow the new lesson.
    QTRY_VERIFY_WITH_TIMEOUT(!built.isEmpty(), 10000);
    QAction *newUnit
        = findWidget<QMenu>(mini, "lessonMenu")->actions().at(0)->menu()->actions().at(0);
    QVERIFY(!newUnit->menu()->actions().at(0)->isChecked());
    QVERIFY(newUnit->menu()->actions().at(1)->isChecked());
    QCOMPARE(
        findWidget<QMenu>(mini, "popupMenu")->actions().at(3)->text(), QStringLiteral("选择课程"));
    // The rebuilt lesson menu takes the old one's place: item 3 keeps its text, and the top-level
    // count is unchanged.
    QCOMPARE(findWidget<QMenu>(mini, "popupMenu")->actions().size(), items.size());
}

void TestMiniWordWindow::closingLetsTheSoundFinish()
{
    MiniWordWindow *mini = open({ { "JGTime", 1 } });
    QVERIFY(mini);
    QTRY_COMPARE(f.player->GetPlayerStatus(3), 1);
    QSignalSpy done(f.player, &SoundPlayer::OnSoundPlaybackDone);
    QSignalSpy plays(findWidget<QTimer>(mini, "russianSpeakTimer"), &QTimer::timeout);
    // Closing while a sound plays returns to the main window at once but lets that sound run to
    // its end.
    mini->close();
    QVERIFY(f.main->isVisible());
    QCOMPARE(f.player->GetPlayerStatus(3), 1); // still playing
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
    // After the first completion, another 1.5 seconds must pass with status 0 and no second
    // completion, so closing starts nothing new.
    QTest::qWait(1500);
    QCOMPARE(f.player->GetPlayerStatus(3), 0);
    QCOMPARE(done.size(), 1);
    QVERIFY(f.ctx->CurrentScreen.isNull());
}

void TestMiniWordWindow::theStripIsHeard()
{
    if (!f.player->hasOutputDevice())
        QSKIP("no sound server: run scripts/start-audio.sh");
    // Sends the sound to the real output, so the sink monitor can hear it.
    f.player->setUseOutputDevice(true);
    SinkMonitor heard;
    if (!heard.start())
        QSKIP("no null sink monitor: run scripts/start-audio.sh");
    // Attached before open(), so the completion of the first play is not missed.
    QSignalSpy done(f.player, &SoundPlayer::OnSoundPlaybackDone);
    MiniWordWindow *mini = open({ { "JGTime", 3 }, { "Mute", 0 } });
    QVERIFY(mini);
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty(), 8000);
    heard.collect(300);
    heard.stop();
    QVERIFY2(heard.loudestRms() > 300, qPrintable(heard.profile()));
}

QTEST_MAIN(TestMiniWordWindow)
#include "test_miniwordwindow.moc"
