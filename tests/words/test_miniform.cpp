/*
 * Drives MiniForm, the strip that opens in place of the main window and reads a lesson aloud. The
 * tests cover its placement and drag grip, its reading order and pauses, the popup menu, the
 * lesson chooser, closing and audible output. The folder is made once; init and cleanup set up and
 * tear down the rest around every test and restart the clock. open() writes MiniWord settings
 * before opening the screen, so the form starts with them. recordPlays() logs each speak-timer
 * timeout with the word on screen and its time, and the tests check sequences and gaps against
 * that log.
 */
#include "balloontip.h"
#include "lessontable.h"
#include "miniform.h"
#include "sinkmonitor.h"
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

class TestMiniForm : public QObject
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
    MiniForm *open(const QMap<QString, QVariant> &settings = {});
    void recordPlays(MiniForm *mini);

    WordScreenFixture f;
    QList<Play> m_plays;
    QElapsedTimer m_clock;
};

void TestMiniForm::initTestCase()
{
    QVERIFY2(f.makeFolder(), qPrintable(f.folder->output()));
}

void TestMiniForm::init()
{
    QVERIFY(f.setUp());
    m_plays.clear();
    m_clock.start();
}

void TestMiniForm::cleanup()
{
    f.tearDown();
}

// Returns null when the opened screen is not a MiniForm, which is why every caller checks the
// result.
MiniForm *TestMiniForm::open(const QMap<QString, QVariant> &settings)
{
    IniFile &ini = f.ctx->settings();
    // RandomOrder is turned off before the map is written, so plays follow the lesson's row order;
    // a RandomOrder entry in the map would override it. Values are written as strings, e.g. the
    // int 2 as "2".
    ini.WriteBool(kSection, "RandomOrder", false);
    for (auto it = settings.begin(); it != settings.end(); ++it)
        ini.WriteString(kSection, it.key(), it.value().toString());
    f.main->openScreen(6);
    return qobject_cast<MiniForm *>(f.ctx->CurrentScreen.data());
}

void TestMiniForm::recordPlays(MiniForm *mini)
{
    // The outer lambda fixes the language and returns the slot. Each slot reads DanCi from the
    // working table's current row when its timer fires, and it logs nothing while AutoPlaying is
    // false, so firings after a stop are left out.
    const auto record = [this, mini](char language) {
        return [this, mini, language] {
            if (f.ctx->AutoPlaying)
                m_plays.append({ language, mini->workingTable()->FieldByName(u"DanCi").toString(),
                    m_clock.elapsed() });
        };
    };
    connect(mini->russianSpeakTimer, &QTimer::timeout, this, record('R'));
    connect(mini->chineseSpeakTimer, &QTimer::timeout, this, record('C'));
}

void TestMiniForm::opensInPlaceOfTheMainWindow()
{
    f.ctx->remainingHints = 1;
    f.main->findChild<QToolButton *>("miniWordButton")->click();
    QTRY_VERIFY(qobject_cast<MiniForm *>(f.ctx->CurrentScreen.data()));
    // A QPointer becomes null once the window is deleted after Return, which the QTRY further down
    // waits for.
    QPointer<MiniForm> mini = qobject_cast<MiniForm *>(f.ctx->CurrentScreen.data());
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
    QVERIFY(!mini->LearnDisp_Label->text().isEmpty());
    QVERIFY(mini->ChineseDisp_Label->text().startsWith(u'['));
    // A meaning longer than the fixed strip ends in "…", whole in the tooltip; a short one
    // has none.
    QVERIFY(mini->ChineseDisp_Label->toolTip().isEmpty());
    LessonTable *rows = mini->workingTable();
    const QString longMeaning = QStringLiteral("很长的词义，").repeated(20);
    // Writing CiYi and then moving off the row and back to it makes the labels show the new
    // meaning. Twenty copies of the 6-character phrase give 120 characters, which is too wide for
    // the strip.
    rows->setFieldByName(u"CiYi", longMeaning);
    rows->Next();
    rows->Prior();
    const QString shown = mini->ChineseDisp_Label->text();
    QVERIFY(shown.endsWith(u'…'));
    QVERIFY(mini->ChineseDisp_Label->fontMetrics().horizontalAdvance(shown)
        <= mini->ChineseDisp_Label->contentsRect().width());
    QVERIFY(mini->ChineseDisp_Label->toolTip().endsWith(longMeaning));

    // The balloon points at the strip's menu; a click on the strip hides it.
    QTRY_VERIFY_WITH_TIMEOUT(mini->balloon()->isVisible(), 4000);
    QCOMPARE(mini->balloon()->text(), QStringLiteral("点击这里，有选择菜单！"));
    // The grip drags the window; the window follows the mouse.
    const QPoint before = mini->pos();
    // The press hides the balloon. The move then reports the global point of (45, 60), so the
    // window must shift by (45 - 5, 60 - 30) = (40, 30).
    QTest::mousePress(mini->sPanel2, Qt::LeftButton, {}, QPoint(5, 30));
    QVERIFY(!mini->balloon()->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 30), mini->sPanel2->mapToGlobal(QPointF(45, 60)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mini->sPanel2, &move);
    QTest::mouseRelease(mini->sPanel2, Qt::LeftButton, {}, QPoint(45, 60));
    QCOMPARE(mini->pos(), before + QPoint(40, 30));

    // Return shows the main window, stops reading and sets ActivityKind to 0 at once; the strip
    // itself is deleted later.
    mini->M_Return->trigger();
    QVERIFY(f.main->isVisible());
    QVERIFY(!f.ctx->AutoPlaying);
    QCOMPARE(f.ctx->ActivityKind, 0);
    QTRY_VERIFY(mini.isNull());
    QVERIFY(f.main->firstPage()->isVisible());
    for (QToolButton *b : f.main->navigationBar()->findChildren<QToolButton *>())
        QVERIFY(!b->isChecked());
}

void TestMiniForm::readsWithCountsPausesAndWraps()
{
    // Per word: two Russian plays, one Chinese play and JGTime 2. The named lesson holds мама and
    // папа, so the log runs R R C for each word and then wraps.
    MiniForm *mini = open({ { "ZvSpeakCiShu", 2 }, { "ChiSpeakCiShu", 1 }, { "SpeakChinese", 1 },
        { "JGTime", 2 }, { "BookName", QStringLiteral("俄语入门词汇") },
        { "LessonName", QStringLiteral("入门(一)第1组") } });
    QVERIFY(mini);
    recordPlays(mini);
    // Two words, then the first again.
    QTRY_VERIFY_WITH_TIMEOUT(m_plays.size() >= 7, 40000);
    // Seven plays are two words times three, plus the first play after the wrap; 40 seconds leaves
    // room for the six gaps of at least 2000 ms each (JGTime 2 × 1000) and for the sounds
    // themselves.
    QString sequence;
    for (int i = 0; i < 7; ++i)
        sequence += QLatin1Char(m_plays[i].language) + m_plays[i].word + u' ';
    QCOMPARE(sequence, QStringLiteral("Rмама Rмама Cмама Rпапа Rпапа Cпапа Rмама "));
    // A pause of JGTime seconds follows every play except the last of a word, whose next
    // word starts at once after its own pause.
    for (int i = 1; i < 7; ++i)
        QVERIFY2(m_plays[i].ms - m_plays[i - 1].ms >= 2000, qPrintable(QString::number(i)));
}

void TestMiniForm::menuCountsAndTicks()
{
    MiniForm *mini = open({ { "Mute", 0 } });
    QVERIFY(mini);
    emit mini->MiniForm_PopupMenu->aboutToShow();
    QVERIFY(!mini->M_AutoPlay->isEnabled() && mini->M_Stop->isEnabled());
    // Nothing stored: one play and one second, neither can go lower.
    QCOMPARE(mini->M_Timers->text(), QStringLiteral("发音次数[1]"));
    QCOMPARE(mini->M_JGTimer->text(), QStringLiteral("间隔时间[1]"));
    QVERIFY(!mini->M_Timers_Dec->isEnabled());
    QVERIFY(!mini->M_JGTimer_Dec->isEnabled());
    // One step up for the count and two for the pause take them from 1 and 1 to 2 and 3. The step
    // down below brings the pause back to 2, which is what the settings then hold.
    mini->M_Timers_Add->trigger();
    mini->M_JGTimer_Add->trigger();
    mini->M_JGTimer_Add->trigger();
    emit mini->MiniForm_PopupMenu->aboutToShow();
    QCOMPARE(mini->M_Timers->text(), QStringLiteral("发音次数[2]"));
    QCOMPARE(mini->M_JGTimer->text(), QStringLiteral("间隔时间[3]"));
    QVERIFY(mini->M_Timers_Dec->isEnabled() && mini->M_JGTimer_Dec->isEnabled());
    mini->M_JGTimer_Dec->trigger();
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "JGTime", 0), 2);
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "ZvSpeakCiShu", 0), 2);

    // Mute lasts until the settings are read again.
    mini->M_Mute->trigger();
    QVERIFY(mini->Mute);
    // Stop followed by AutoPlay restarts the reading, and the Mute stored by open() is 0.
    mini->M_Stop->trigger();
    QVERIFY(!f.ctx->AutoPlaying);
    emit mini->MiniForm_PopupMenu->aboutToShow();
    QVERIFY(mini->M_AutoPlay->isEnabled() && !mini->M_Stop->isEnabled());
    mini->M_AutoPlay->trigger();
    QVERIFY(f.ctx->AutoPlaying);
    QVERIFY(!mini->Mute);

    // "随机顺序" is written and leaves reading stopped.
    mini->M_RandomOrder->trigger();
    QVERIFY(!f.ctx->AutoPlaying);
    QVERIFY(f.ctx->settings().ReadBool(kSection, "RandomOrder", false));
    QVERIFY(mini->LearnDisp_Label->text().isEmpty());
    // SpeakChinese is read with a default of true, so only a written false passes.
    mini->M_SpeakChinese->trigger();
    QCOMPARE(f.ctx->settings().ReadBool(kSection, "SpeakChinese", true), false);
}

void TestMiniForm::choosingALessonReadsItAtOnce()
{
    MiniForm *mini = open();
    QVERIFY(mini);
    // The spy is attached after open() returns, so the test relies on lessonMenuBuilt coming
    // later; if it does not, the 10-second wait fails.
    QSignalSpy built(mini, &MiniForm::lessonMenuBuilt);
    QTRY_VERIFY_WITH_TIMEOUT(!built.isEmpty(), 10000);
    const QList<QAction *> items = mini->MiniForm_PopupMenu->actions();
    // Item 3 opens a three-level menu of book, unit and lesson; the first entry at each level is
    // ticked for the remembered lesson.
    QCOMPARE(items.at(3)->text(), QStringLiteral("选择课程"));
    QCOMPARE(items.at(3)->menu(), mini->wordMenu);
    QAction *book = mini->wordMenu->actions().at(0);
    QAction *unit = book->menu()->actions().at(0);
    QVERIFY(book->isChecked() && unit->isChecked());
    QVERIFY(unit->menu()->actions().at(0)->isChecked());
    QAction *second = unit->menu()->actions().at(1);

    mini->M_Stop->trigger();
    emit book->menu()->aboutToShow();
    emit unit->menu()->aboutToShow();
    // Cleared so that the wait further down counts only the rebuild that follows the choice.
    built.clear();
    second->trigger();
    QVERIFY(f.ctx->AutoPlaying);
    QCOMPARE(f.ctx->settings().ReadString(kSection, "LessonName", {}),
        QStringLiteral("俄语高频词汇(一)第2组"));
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "LessonIdx", -1), 1);
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "BookIdx", -1), 0);
    QTRY_COMPARE(mini->LearnDisp_Label->text(), QStringLiteral("ёлка"));
    QTRY_COMPARE(f.player->GetPlayerStatus(3), 1);
    // The ticks follow the new lesson.
    QTRY_VERIFY_WITH_TIMEOUT(!built.isEmpty(), 10000);
    QAction *newUnit = mini->wordMenu->actions().at(0)->menu()->actions().at(0);
    QVERIFY(!newUnit->menu()->actions().at(0)->isChecked());
    QVERIFY(newUnit->menu()->actions().at(1)->isChecked());
    QCOMPARE(mini->MiniForm_PopupMenu->actions().at(3)->text(), QStringLiteral("选择课程"));
    // The rebuilt menu takes the old one's place: item 3 is still the lesson menu, and the
    // top-level count is unchanged.
    QCOMPARE(mini->MiniForm_PopupMenu->actions().size(), items.size());
}

void TestMiniForm::closingLetsTheSoundFinish()
{
    MiniForm *mini = open({ { "JGTime", 1 } });
    QVERIFY(mini);
    QTRY_COMPARE(f.player->GetPlayerStatus(3), 1);
    QSignalSpy done(f.player, &SoundPlayer::OnSoundPlaybackDone);
    QSignalSpy plays(mini->russianSpeakTimer, &QTimer::timeout);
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

void TestMiniForm::theStripIsHeard()
{
    if (!f.player->hasOutputDevice())
        QSKIP("no sound server: run scripts/start-audio.sh");
    f.player->setUseOutputDevice(true);
    SinkMonitor heard;
    if (!heard.start())
        QSKIP("no null sink monitor: run scripts/start-audio.sh");
    QSignalSpy done(f.player, &SoundPlayer::OnSoundPlaybackDone);
    MiniForm *mini = open({ { "JGTime", 3 }, { "Mute", 0 } });
    QVERIFY(mini);
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty(), 8000);
    heard.collect(300);
    heard.stop();
    QVERIFY2(heard.loudestRms() > 300, qPrintable(heard.profile()));
}

QTEST_MAIN(TestMiniForm)
#include "test_miniform.moc"
