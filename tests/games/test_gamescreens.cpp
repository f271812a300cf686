/*
 * Drives the two vocabulary game screens through a ScreenHarness the way a learner would: it
 * clicks cards found by object name, then checks boards, timers, the time gauge, sounds loaded on
 * the player and the dialogs the harness records. initTestCase builds one GameProgramFolder for
 * the whole run. It copies the shared fixture content plus games.txt, runs coursegen into a
 * temporary folder and sets ZHUXI_HOME to it. init and cleanup give each test function its own
 * harness. Each test writes the book, lesson and options into the Game01 or Game02 settings
 * section before the screen opens, and every opened screen gets the same random seed. Dealing,
 * loading and messages happen on timers, so the tests wait with qWaitFor or the QTRY macros.
 */
#include "appcontext.h"
#include "gamescreens.h"
#include "lessontable.h"
#include "linegamescreen.h"
#include "mainwindow.h"
#include "matchinggamescreen.h"
#include "playbackservice.h"
#include "screenharness.h"
#include "sounddecoder.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "stressmarks.h"
#include "wavfile.h"
#include "widgetlookup.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMediaDevices>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

// Book and lesson names that games.txt must provide; the tests rely on kFifteen holding fifteen
// words, kFourteen fourteen and kThree three.
const QString kBook = QStringLiteral("游戏测试词汇");
const QString kFifteen = QStringLiteral("游戏(一)第1组");
const QString kFourteen = QStringLiteral("游戏(一)第2组");
const QString kThree = QStringLiteral("游戏(一)第3组");
// Message texts compared verbatim, \r\n included, with the recorded dialogs: kTimeUp after the
// countdown runs out, kWin after the last pair, kShort when a lesson cannot fill a board.
const QString kTimeUp = QStringLiteral("到时间了，要加油哦！确定后将会重新开始。");
const QString kWin
    = QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。");
const QString kShort = QStringLiteral("当前单词数量少于15个，请重新选择词库");

// Builds object names such as card07 or cardText15: the number is padded to two digits with zeros,
// so k = 7 gives "07" and k = 15 stays "15".
QString cardName(const char *part, int k)
{
    return QStringLiteral("%1%2").arg(QLatin1String(part)).arg(k, 2, 10, QLatin1Char('0'));
}
/// Card k of a game board (1-based), its text and its picture, found as the learner sees
/// them.
CardPanel *cardPanel(const QWidget *s, int k)
{
    return findWidget<CardPanel>(s, cardName("card", k));
}
CardText *cardText(const QWidget *s, int k)
{
    return findWidget<CardText>(s, cardName("cardText", k));
}
/// The stored word a card shows (the card adds the stress marks).
QString wordOn(const CardText *text)
{
    return StressMarks::strip(text->text());
}
QLabel *cardPicture(const QWidget *s, int k)
{
    return findWidget<QLabel>(s, cardName("cardPicture", k));
}
// Timers are looked up by object name among the screen's children, so a test can read isActive()
// on them.
QTimer *timer(const QWidget *s, const char *name)
{
    return findWidget<QTimer>(s, QLatin1String(name));
}
// The gauge's maximum is the game time in seconds (60 unless GameTime sets it), and its value
// falls while the countdown runs.
QProgressBar *timeGauge(const QWidget *s)
{
    return findWidget<QProgressBar>(s, QStringLiteral("timeGauge"));
}

/// A program folder made by coursegen from the shared test content plus the game lessons,
/// set as $ZHUXI_HOME.
class GameProgramFolder
{
public:
    // Copies every file under the shared fixture tree into m_content and keeps its relative path;
    // folders are made first because QFile::copy neither creates folders nor overwrites a file.
    GameProgramFolder()
    {
        const QString shared = QStringLiteral(ZHUXI_SOURCE_DIR "/tests/fixtures/content");
        const QString content = m_content.path();
        QDirIterator it(shared, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = content + u'/' + QDir(shared).relativeFilePath(from);
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        // games.txt is copied last into words/, which adds the game lessons to the shared content.
        QFile::copy(QStringLiteral(ZHUXI_SOURCE_DIR "/tests/games/content/words/games.txt"),
            content + QStringLiteral("/words/games.txt"));
        // Runs coursegen on the copied content with m_dir as output; stdout and stderr are merged,
        // so output() shows both when initTestCase reports a failure.
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(ZHUXI_BINARY_DIR "/tools/coursegen/coursegen"),
            { QStringLiteral("--content"), content, QStringLiteral("--out"), m_dir.path() });
        // Success needs coursegen to finish within two minutes and exit with code 0; a timeout
        // leaves m_ok false.
        m_ok = p.waitForFinished(120000) && p.exitCode() == 0;
        m_output = QString::fromUtf8(p.readAll());
        // Set for the whole process and even when coursegen failed, so anything started later that
        // reads ZHUXI_HOME finds the generated folder.
        qputenv("ZHUXI_HOME", m_dir.path().toUtf8());
    }
    bool ok() const { return m_ok; }
    QString output() const { return m_output; }
    // A path inside the generated folder, e.g. file("click.wav") for an effect sound the tests
    // compare or rename.
    QString file(const QString &relative) const { return m_dir.filePath(relative); }

private:
    // Both temporary folders are removed when this object goes.
    QTemporaryDir m_content, m_dir;
    bool m_ok = false;
    QString m_output;
};

} // namespace

// Each private slot is a Qt Test function, run in declaration order between init and cleanup; the
// _data slot feeds rows to the function of the same name.
class TestGameScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void game1DealsFifteenPairs();
    void game1MatchesInEitherOrder();
    void game1SpeaksTheMatchedWord();
    void game1TimeUpDealsAgain();
    void game1WinsAfterFifteenPairs();
    void game1RefusesAShortLesson_data();
    void game1RefusesAShortLesson();
    void game1SwitchesAndNoTimeLimit();
    void leavingTheScreenStopsTheCountdown();
    void missingEffectSoundIsSilent();
    void game2PlaysTheLessonInBatches();
    void game2TimeUpRestartsTheLesson();
    void game2ShortLessonIsOneBatch();
    void screenshots();

private:
    // Opens screen kind 12 or 13 with the lesson and extra settings; returns null when the current
    // screen is not a T.
    template <typename T>
    T *open(int kind, const QString &lesson, const QMap<QString, QVariant> &settings = {});
    // openGame1 and openGame2 also wait up to four seconds for the deal to finish and return null
    // if it does not.
    MatchingGameScreen *openGame1(
        const QString &lesson, const QMap<QString, QVariant> &settings = {});
    LineGameScreen *openGame2(const QString &lesson, const QMap<QString, QVariant> &settings = {});
    /// Clicks a button of the navigation bar's game group; the screen it opened.
    Screen *openFromBar(int button, const QString &caption);
    // Left click at the centre of the widget, so clicking a card's text or picture hits that
    // child.
    void click(QWidget *w);
    /// The file now loaded on a player is this effect sound.
    bool effectOn(int player, const QString &file) const;
    /// The sound now loaded on player 3 is the recording of this word (stored form).
    bool wordOnPlayer3(LessonTable *table, const QString &storedWord) const;
    // True if any dialog shown so far in this harness had exactly this caption and this text.
    bool messageShown(const QString &caption, const QString &text) const;

    // m_folder lasts the whole run; m_h is replaced for every test function, so each test starts
    // with a new harness.
    std::unique_ptr<GameProgramFolder> m_folder;
    std::unique_ptr<ScreenHarness> m_h;
};

void TestGameScreens::initTestCase()
{
    // coursegen runs once for all tests; only missingEffectSoundIsSilent changes the folder, and
    // it puts click.wav back.
    m_folder = std::make_unique<GameProgramFolder>();
    // On failure the coursegen output becomes the message, and Qt Test then runs no test function.
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    // Called once, before any game screen is opened.
    registerGameScreens();
}

void TestGameScreens::init()
{
    // A 1024 by 768 window over the same program folder; the test stops at once if the window was
    // not exposed, because clicks and geometry checks need a shown window.
    m_h = std::make_unique<ScreenHarness>(
        *m_folder, ScreenHarness::Options { false, { 1024, 768 } });
    QVERIFY(m_h->exposed);
}

void TestGameScreens::cleanup()
{
    // Releasing the harness here keeps only one harness alive at a time.
    m_h.reset();
}

template <typename T>
T *TestGameScreens::open(int kind, const QString &lesson, const QMap<QString, QVariant> &settings)
{
    // Kind 12 writes to Game01 and any other kind to Game02. The values are written before
    // openScreen, e.g. { "GameTime", 2 } becomes Game01/GameTime = "2". Extra settings come after
    // BookName, so they can override it.
    const QString section = kind == 12 ? QStringLiteral("Game01") : QStringLiteral("Game02");
    IniFile &ini = m_h->ctx->settings();
    ini.WriteString(section, "BookName", kBook);
    ini.WriteString(section, "LessonName", lesson);
    for (auto it = settings.begin(); it != settings.end(); ++it)
        ini.WriteString(section, it.key(), it.value().toString());
    m_h->main->openScreen(kind);
    // qobject_cast gives null when the current screen is of another type, and callers turn that
    // into a failed QVERIFY.
    auto *screen = qobject_cast<T *>(m_h->ctx->CurrentScreen.data());
    if (screen)
        screen->setRandomSeed(20261213);
    return screen;
}

MatchingGameScreen *TestGameScreens::openGame1(
    const QString &lesson, const QMap<QString, QVariant> &settings)
{
    MatchingGameScreen *s = open<MatchingGameScreen>(12, lesson, settings);
    // Ready means the board reports dealt and dealTimer has stopped; waiting for both keeps test
    // clicks from landing while the deal timer still runs.
    if (s
        && !QTest::qWaitFor(
            [s] { return s->board().dealt() && !timer(s, "dealTimer")->isActive(); }, 4000))
        return nullptr;
    return s;
}

LineGameScreen *TestGameScreens::openGame2(
    const QString &lesson, const QMap<QString, QVariant> &settings)
{
    LineGameScreen *s = open<LineGameScreen>(13, lesson, settings);
    // For the line game, ready means lessonLoadTimer and dealTimer have both stopped; the result
    // is null after four seconds.
    if (s
        && !QTest::qWaitFor(
            [s] { return !s->lessonLoadTimer->isActive() && !timer(s, "dealTimer")->isActive(); },
            4000))
        return nullptr;
    return s;
}

Screen *TestGameScreens::openFromBar(int button, const QString &caption)
{
    // The game buttons sit in barGroup3 as barButton1, barButton2 and so on. A button whose text
    // differs from caption gives null, so a renamed or moved button fails the test.
    auto *b = m_h->main->findChild<QWidget *>("barGroup3")
                  ->findChild<QToolButton *>(QStringLiteral("barButton%1").arg(button));
    if (!b || b->text() != caption)
        return nullptr;
    b->click();
    (void)QTest::qWaitFor([this] { return m_h->ctx->CurrentScreen; });
    return m_h->ctx->CurrentScreen;
}

void TestGameScreens::click(QWidget *w)
{
    // No modifiers; the centre of rect() is in the widget's own coordinates, as mouseClick
    // expects.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

bool TestGameScreens::effectOn(int player, const QString &file) const
{
    // Compares the decoded samples, not the file bytes, of the effect file in the program folder
    // with the sound loaded on that player; a missing file or an empty player gives false.
    QFile f(m_folder->file(file));
    const auto sound = m_h->player->sound(player);
    if (!sound || !f.open(QIODevice::ReadOnly))
        return false;
    const auto expected = WavFile::parse(f.readAll());
    return expected && expected->samples == sound->samples;
}

bool TestGameScreens::wordOnPlayer3(LessonTable *table, const QString &storedWord) const
{
    const auto sound = m_h->player->sound(3);
    // Only the first row whose DanCi equals storedWord is checked, against its decoded Sound_Zv
    // recording; no such row gives false.
    for (int row = 0; row < table->RecordCount(); ++row) {
        if (table->value(row, u"DanCi").toString() != storedWord)
            continue;
        const auto expected = SoundDecoder::decode(table->value(row, u"Sound_Zv").toByteArray());
        return sound && expected && expected->samples == sound->samples;
    }
    return false;
}

bool TestGameScreens::messageShown(const QString &caption, const QString &text) const
{
    // Scans every dialog recorded in this harness, in order.
    for (const Dialogs::Shown &s : m_h->ctx->dialogs().shown()) {
        if (s.caption == caption && s.text == text)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// First game

void TestGameScreens::game1DealsFifteenPairs()
{
    // Opened from the navigation bar, as the learner does.
    m_h->ctx->settings().WriteString("Game01", "BookName", kBook);
    m_h->ctx->settings().WriteString("Game01", "LessonName", kFifteen);
    auto *s = qobject_cast<MatchingGameScreen *>(openFromBar(1, QStringLiteral("单词拆图")));
    QVERIFY(s);
    // The deal runs after opening, so the test waits up to four seconds for it before reading any
    // card.
    QTRY_VERIFY_WITH_TIMEOUT(s->board().dealt() && !timer(s, "dealTimer")->isActive(), 4000);
    // 12 is the kind open() passes to openScreen for the matching game.
    QCOMPARE(m_h->ctx->ActivityKind, 12);
    QCOMPARE(findWidget<QLabel>(s, QStringLiteral("lessonLabel"))->text(), kFifteen);
    // Without a GameTime setting the gauge starts full at 60.
    QCOMPARE(timeGauge(s)->maximum(), 60);
    QCOMPARE(timeGauge(s)->value(), 60);
    const MatchingBoard &b = s->board();
    QStringList shown, words;
    // wordCards()[i] and meaningCards()[i] are the 1-based card numbers of pair i, so this loop
    // reaches both cards of all fifteen pairs.
    for (int i = 0; i < 15; ++i) {
        const int w = b.wordCards()[i];
        const int m = b.meaningCards()[i];
        QVERIFY(cardPanel(s, w)->isVisible() && cardPanel(s, m)->isVisible());
        // shown keeps the text as displayed, with stress marks; words keeps the stored form
        // without them.
        shown << cardText(s, w)->text();
        words << StressMarks::strip(shown.last());
        QVERIFY(!cardText(s, m)->text().isEmpty());
        // Icon hints: the same picture over a word and its meaning.
        QVERIFY(cardPicture(s, w)->isVisible());
        QVERIFY(!cardPicture(s, w)->pixmap().isNull());
        QCOMPARE(cardPicture(s, w)->pixmap().toImage(), cardPicture(s, m)->pixmap().toImage());
        QCOMPARE(cardText(s, w)->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(cardText(s, m)->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
    // Bracketed notes are not shown; the text keeps the space that stood before the note.
    QVERIFY(words.contains(QStringLiteral("стол ")));
    QVERIFY(words.contains(QStringLiteral("мать ")));
    // A word the course marks is shown with its stress; one of a single syllable needs none.
    QVERIFY(shown.contains(QStringLiteral("кни́га")));
    QVERIFY(shown.contains(QStringLiteral("стол ")));
    // No word keeps an opening bracket, so the notes are gone from every card, not only from the
    // two checked above.
    QVERIFY(!words.join(u' ').contains(u'('));
    // The background is one of records 1 to 24, and its picture covers the whole board area.
    QVERIFY(s->backgroundRecord() >= 1 && s->backgroundRecord() <= 24);
    QVERIFY(!findWidget<QLabel>(s, QStringLiteral("backgroundPicture"))->pixmap().isNull());
    QCOMPARE(findWidget<QLabel>(s, QStringLiteral("backgroundPicture"))->geometry(),
        findWidget(s, QStringLiteral("boardArea"))->rect());
    // Dealing alone does not start the countdown; the first click does, as the next test checks.
    QVERIFY(!timer(s, "countdownTimer")->isActive());
}

void TestGameScreens::game1MatchesInEitherOrder()
{
    MatchingGameScreen *s = openGame1(kFifteen);
    QVERIFY(s);
    const MatchingBoard &b = s->board();
    // 1-based helpers: word(1) is the word card of the first pair.
    const auto word = [&](int i) { return b.wordCards()[i - 1]; };
    const auto meaning = [&](int i) { return b.meaningCards()[i - 1]; };

    // A word first: selected, bold, spoken; the countdown starts with the first click.
    click(cardText(s, word(1)));
    QVERIFY(timer(s, "countdownTimer")->isActive());
    QVERIFY(cardText(s, word(1))->font().bold());
    QVERIFY(effectOn(1, QStringLiteral("click.wav")));
    // Status 1 on player 3 means a word recording is playing; 0 means nothing plays.
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    // A wrong meaning keeps the board and the time.
    click(cardPicture(s, meaning(2)));
    QCOMPARE(b.matched(), 0);
    QVERIFY(!cardText(s, word(1))->font().bold());
    QVERIFY(effectOn(1, QStringLiteral("fail.wav")));
    // Still 60, so a wrong pick takes nothing off the time.
    QCOMPARE(timeGauge(s)->value(), 60);
    // Two words in a row clear the selection too.
    click(cardText(s, word(1)));
    click(cardText(s, word(2)));
    // selected() 0 means no card is selected.
    QCOMPARE(b.selected(), 0);
    QVERIFY(effectOn(1, QStringLiteral("fail.wav")));

    // Word then meaning, and meaning then word: both pairs leave the board, and the word
    // is spoken each time, a bracketed word with its own recording.
    int bracketed = 0;
    // Finds the pair whose word card holds "стол " (stored with a bracketed note), so that pair
    // can be matched meaning first.
    for (int i = 1; i <= 15; ++i)
        bracketed = wordOn(cardText(s, word(i))) == QStringLiteral("стол ") ? i : bracketed;
    QVERIFY(bracketed > 0);
    // Any other pair: pair 2 when the bracketed word is pair 1, else pair 1.
    const int other = bracketed == 1 ? 2 : 1;
    click(cardText(s, word(other)));
    click(cardText(s, meaning(other)));
    QVERIFY(effectOn(1, QStringLiteral("ok.wav")));
    // Player 3 is stopped, so the status check after the meaning click sees only what that click
    // started.
    m_h->player->StopSound(3);
    click(cardText(s, meaning(bracketed)));
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0); // a meaning is not spoken
    click(cardText(s, word(bracketed)));
    // Two pairs matched: the one picked word first and the one picked meaning first.
    QCOMPARE(b.matched(), 2);
    // The recording played is the one for the full stored form with its note, although the card
    // shows the word without it.
    QVERIFY(wordOnPlayer3(s->workingTable(), QStringLiteral("стол (м.)")));
    for (int k : { word(other), meaning(other), word(bracketed), meaning(bracketed) })
        QVERIFY(!cardPanel(s, k)->isVisible());
    // The other cards keep their places.
    QCOMPARE(cardPanel(s, word(3))->geometry().isEmpty(), false);
}

void TestGameScreens::game1SpeaksTheMatchedWord()
{
    // Looks for the input whose id is "mic"; the recorder's device index is taken in the order of
    // QMediaDevices::audioInputs().
    int mic = -1;
    for (int d = 0; d < m_h->recorder->GetInputDevicesCount(); ++d) {
        if (QMediaDevices::audioInputs()[d].id() == "mic")
            mic = d;
    }
    // Skipped, not failed, when there is no such source or no output device.
    if (mic < 0 || !m_h->player->hasOutputDevice())
        QSKIP("no \"mic\" source (the null sink's monitor): run scripts/start-audio.sh");
    // SoundTS 0 turns the effect sounds off, so the recording holds only the spoken word.
    MatchingGameScreen *s = openGame1(kFifteen, { { "SoundTS", 0 } });
    QVERIFY(s);
    // Playback now goes to the real output device, whose monitor the recorder listens to.
    m_h->player->setUseOutputDevice(true);
    QSignalSpy duration(m_h->recorder.get(), &SoundRecorder::OnRecordingDuration);
    QSignalSpy finalized(m_h->recorder.get(), &SoundRecorder::OnRecordingFinalizationDone);
    // Records from the device's last channel: its channel count minus one.
    const int channel = m_h->recorder->GetInputDeviceChannelsCount(mic) - 1;
    QCOMPARE(m_h->recorder->StartFromDirectSoundDevice(mic, channel), 0);
    // The source takes a moment before it delivers; a short word must not fall into it.
    if (!QTest::qWaitFor(
            [&] { return !duration.isEmpty() && duration.last().first().toInt() >= 300; }, 3000))
        QSKIP("the \"mic\" source delivers nothing");
    const MatchingBoard &b = s->board();
    click(cardText(s, b.meaningCards()[0]));
    click(cardText(s, b.wordCards()[0]));
    QCOMPARE(b.matched(), 1);
    // Status 1 right after the match; then up to five seconds for it to drop to 0 as playback
    // ends.
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_h->player->GetPlayerStatus(3), 0, 5000);
    QTest::qWait(800); // the sound reaches the monitor source a little later
    m_h->recorder->RecorderStop();
    QVERIFY(finalized.wait(3000));
    const auto pcm = m_h->recorder->GetRecordedSound();
    QVERIFY(pcm);
    // The loudest tenth of a second holds the word.
    const qsizetype window = qsizetype(pcm->sampleRate / 10) * pcm->channels;
    double loudest = 0;
    // Steps by whole windows, so a partial window at the end is left out.
    for (qsizetype start = 0; start + window <= qsizetype(pcm->samples.size()); start += window) {
        double sum = 0;
        for (qsizetype i = start; i < start + window; ++i)
            sum += double(pcm->samples[i]) * pcm->samples[i];
        // RMS of this window; the largest over all windows is kept.
        loudest = std::max(loudest, std::sqrt(sum / double(window)));
    }
    // An RMS above 500 counts as the word being heard; on failure the measured value is printed.
    QVERIFY2(loudest > 500, qPrintable(QString::number(loudest)));
}

void TestGameScreens::game1TimeUpDealsAgain()
{
    // GameTime 2 gives a two-second countdown and a gauge maximum of 2.
    MatchingGameScreen *s = openGame1(kFifteen, { { "GameTime", 2 } });
    QVERIFY(s);
    QCOMPARE(timeGauge(s)->maximum(), 2);
    const MatchingBoard &b = s->board();
    // One match first, so the check after time-up shows that the new deal clears matched pairs
    // too.
    click(cardText(s, b.wordCards()[0]));
    click(cardText(s, b.meaningCards()[0]));
    QCOMPARE(b.matched(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(timeGauge(s)->value(), 0, 3000);
    // The message does not appear the moment the gauge reaches 0; it follows within two seconds.
    QVERIFY(!messageShown(QStringLiteral("竹溪俄语"), kTimeUp));
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(QStringLiteral("竹溪俄语"), kTimeUp), 2000);
    QCOMPARE(m_h->ctx->dialogs().shown().last().icon, Dialogs::Icon::Warning);
    // After the message, WRONG.wav is on player 1, the countdown is stopped and the gauge is full
    // again at 2.
    QVERIFY(effectOn(1, QStringLiteral("WRONG.wav")));
    QVERIFY(!timer(s, "countdownTimer")->isActive());
    QCOMPARE(timeGauge(s)->value(), 2);
    // A new board: nothing matched, nothing started, all thirty cards back.
    QTRY_VERIFY_WITH_TIMEOUT(
        b.matched() == 0 && b.dealt() && !timer(s, "dealTimer")->isActive(), 3000);
    // started() false: the new board waits for a first click before it counts down.
    QVERIFY(!b.started());
    for (int k = 1; k <= MatchingBoard::kCards; ++k)
        QVERIFY(cardPanel(s, k)->isVisible());
}

void TestGameScreens::game1WinsAfterFifteenPairs()
{
    MatchingGameScreen *s = openGame1(kFifteen);
    QVERIFY(s);
    const MatchingBoard &b = s->board();
    // All fifteen pairs, each picked meaning first.
    for (int i = 0; i < 15; ++i) {
        click(cardText(s, b.meaningCards()[i]));
        click(cardText(s, b.wordCards()[i]));
    }
    QCOMPARE(b.matched(), 15);
    QVERIFY(!timer(s, "countdownTimer")->isActive()); // stopped by the last match at once
    // The win message comes some time after the last match, not at once.
    QVERIFY(!messageShown(QStringLiteral("竹溪俄语"), kWin));
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(QStringLiteral("竹溪俄语"), kWin), 2000);
    QVERIFY(effectOn(1, QStringLiteral("pass.wav")));
    // Waits 1.2 seconds, so a pending deal or load timer would have had time to start.
    QTest::qWait(1200);
    // No new deal: the board stays empty until a lesson is chosen.
    QVERIFY(!s->lessonLoadTimer->isActive() && !timer(s, "dealTimer")->isActive());
    for (int k = 1; k <= MatchingBoard::kCards; ++k)
        QVERIFY(!cardPanel(s, k)->isVisible());
}

// Two rows: a real lesson one word short of a board, and a book name with no data file. For the
// missing book the screen also shows kShort, after a first message about the file.
void TestGameScreens::game1RefusesAShortLesson_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<bool>("bookMissing");
    QTest::newRow("fourteen words, chosen over a full board") << kBook << kFourteen << false;
    QTest::newRow("missing book") << QStringLiteral("没有这本书") << kFifteen << true;
}

void TestGameScreens::game1RefusesAShortLesson()
{
    QFETCH(QString, book);
    QFETCH(QString, lesson);
    QFETCH(bool, bookMissing);
    MatchingGameScreen *s = nullptr;
    if (bookMissing) {
        // The missing book goes in through the extra settings; they are written after BookName in
        // open(), so this value replaces kBook.
        s = open<MatchingGameScreen>(12, lesson, { { "BookName", book } });
        QVERIFY(s);
    } else {
        // A full board first: the short lesson must not leave it playable.
        s = openGame1(kFifteen);
        QVERIFY(s);
        // The lesson is chosen as if from the lesson list, and the gauge drops to 0 at once; the
        // load timer is then started here to load that lesson.
        s->lessonChosen(0, book, QStringLiteral("游戏(一)"), lesson);
        QCOMPARE(timeGauge(s)->value(), 0);
        s->lessonLoadTimer->start();
    }
    // QTRY_VERIFY waits up to its default five seconds.
    QTRY_VERIFY(messageShown(QStringLiteral("提示"), kShort));
    if (bookMissing)
        QVERIFY(m_h->ctx->dialogs().shown().first().text.startsWith(
            book + QStringLiteral(" 数据库文件不存在")));
    // After a second's wait the board is still not dealt and every card is blank, so the earlier
    // full board is gone.
    QTest::qWait(1100);
    QVERIFY(!s->board().dealt());
    for (int k = 1; k <= MatchingBoard::kCards; ++k)
        QVERIFY(cardText(s, k)->text().isEmpty());
    // A click on a blank card starts no countdown.
    click(cardText(s, 1));
    QVERIFY(!timer(s, "countdownTimer")->isActive());
}

void TestGameScreens::game1SwitchesAndNoTimeLimit()
{
    MatchingGameScreen *s = openGame1(kFifteen);
    QVERIFY(s);
    const MatchingBoard &b = s->board();
    const QString before = cardText(s, 1)->text();
    // Icon hints off: the pictures go, the deal stays; the choice is kept.
    click(findWidget<QCheckBox>(s, QStringLiteral("iconHintsBox")));
    QVERIFY(!cardPicture(s, 1)->isVisible());
    QCOMPARE(cardText(s, 1)->text(), before);
    // Each box writes its setting at once: ICOTS for icon hints, SoundTS for sound hints,
    // SpeakForeignlanguage for speaking, each "0" when off.
    QCOMPARE(m_h->ctx->settings().ReadString("Game01", "ICOTS", {}), QStringLiteral("0"));
    // Sound hints and speaking off: a selection plays nothing.
    click(findWidget<QCheckBox>(s, QStringLiteral("soundHintsBox")));
    click(findWidget<QCheckBox>(s, QStringLiteral("speakBox")));
    QCOMPARE(m_h->ctx->settings().ReadString("Game01", "SoundTS", {}), QStringLiteral("0"));
    QCOMPARE(
        m_h->ctx->settings().ReadString("Game01", "SpeakForeignlanguage", {}), QStringLiteral("0"));
    // With both off, neither player 1 (effects) nor player 3 (words) plays, yet the countdown
    // still starts.
    click(cardText(s, b.wordCards()[0]));
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
    QVERIFY(timer(s, "countdownTimer")->isActive());
    // No time limit: the gauge fills, the countdown stops, the box greys until the next load.
    QTest::qWait(1100);
    // After 1.1 seconds of countdown the gauge is below its full 60.
    QVERIFY(timeGauge(s)->value() < 60);
    // Ticking no time limit stops the countdown, refills the gauge and disables the box, which
    // stays checked.
    click(findWidget<QCheckBox>(s, QStringLiteral("noTimeLimitBox")));
    QVERIFY(findWidget<QCheckBox>(s, QStringLiteral("noTimeLimitBox"))->isChecked()
        && !findWidget<QCheckBox>(s, QStringLiteral("noTimeLimitBox"))->isEnabled());
    QVERIFY(!timer(s, "countdownTimer")->isActive());
    QCOMPARE(timeGauge(s)->value(), 60);
    // The default "none" comes back, so this choice is not written to settings, unlike the other
    // three boxes.
    QCOMPARE(m_h->ctx->settings().ReadString("Game01", "NoTimeLimit", QStringLiteral("none")),
        QStringLiteral("none"));
}

void TestGameScreens::leavingTheScreenStopsTheCountdown()
{
    // A one-second game, started by one click, then a switch to screen kind 13.
    MatchingGameScreen *s = openGame1(kFifteen, { { "GameTime", 1 } });
    QVERIFY(s);
    click(cardText(s, 1));
    QVERIFY(timer(s, "countdownTimer")->isActive());
    m_h->main->openScreen(13);
    // 2.5 seconds is well past the one-second limit, so no time-up message means the countdown
    // stopped with the switch.
    QTest::qWait(2500);
    QVERIFY(!messageShown(QStringLiteral("竹溪俄语"), kTimeUp));
}

void TestGameScreens::missingEffectSoundIsSilent()
{
    const QString effect = m_folder->file(QStringLiteral("click.wav"));
    // click.wav is moved aside, and the scope guard renames it back on every exit, a failed
    // QVERIFY included, because later tests compare it.
    QVERIFY(QFile::rename(effect, effect + QStringLiteral(".away")));
    const auto restore
        = qScopeGuard([&] { QFile::rename(effect + QStringLiteral(".away"), effect); });
    // Speaking is off, so only the missing click effect could have played.
    MatchingGameScreen *s = openGame1(kFifteen, { { "SpeakForeignlanguage", 0 } });
    QVERIFY(s);
    click(cardText(s, s->board().wordCards()[0]));
    // The selection still happens, nothing is loaded on player 1 and no error dialog is shown.
    QCOMPARE(s->board().selected(), s->board().wordCards()[0]);
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);
    QVERIFY(!m_h->player->sound(1));
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Second game

void TestGameScreens::game2PlaysTheLessonInBatches()
{
    // RandomOrder 0 keeps the lesson order, so lessonOrder below lists the words in the order they
    // are dealt.
    LineGameScreen *s = openGame2(kFifteen, { { "RandomOrder", 0 } });
    QVERIFY(s);
    QCOMPARE(m_h->ctx->ActivityKind, 13);
    // soundTable keeps all 15 rows, while workingTable shrinks by each batch dealt.
    QCOMPARE(s->soundTable()->RecordCount(), 15);
    const LineBoard &b = s->board();
    const QStringList lessonOrder = { "дом", "стол (м.)", "окно", "книга", "вода", "хлеб",
        "мать (ж.)", "брат", "город", "река", "лес", "солнце", "день", "ночь", "друг" };
    // Meaning cards are 8 to 14: card 7 + position, so position 1 is card 8;
    // meaningPositions()[pair - 1] is where the meaning of word card pair sits.
    const auto meaningCard = [&](int pair) { return 7 + b.meaningPositions()[pair - 1]; };
    int dealt = 0;
    // Fifteen words go out in batches of 7, 7 and 1.
    for (const int batch : { 7, 7, 1 }) {
        QCOMPARE(b.pairsOnBoard(), batch);
        // workingTable holds the words not dealt yet: after the second batch, 15 − 7 − 7 = 1 is
        // left.
        QCOMPARE(s->workingTable()->RecordCount(), 15 - dealt - batch);
        QVERIFY(!timer(s, "countdownTimer")->isActive());
        QCOMPARE(timeGauge(s)->value(), 60);
        // Word cards 1 to 7 show the batch in lesson order and the rest are blank; in the last
        // batch only card 1 has a word.
        for (int d = 1; d <= 7; ++d)
            QCOMPARE(wordOn(cardText(s, d)), d <= batch ? lessonOrder[dealt + d - 1] : QString());
        for (int p = 1; p <= batch; ++p) {
            const int w = p;
            const int m = meaningCard(p);
            QCOMPARE(cardPicture(s, w)->pixmap().toImage(), cardPicture(s, m)->pixmap().toImage());
            // The wrong-meaning check runs once per batch, and only in batches with a second pair
            // to pick wrongly.
            if (p == 1 && batch > 1) {
                // A wrong meaning draws nothing, the selection goes and "Fail.wav" plays.
                click(cardText(s, w));
                QVERIFY(timer(s, "countdownTimer")->isActive());
                QCOMPARE(cardText(s, w)->palette().color(QPalette::WindowText), QColor(Qt::blue));
                click(cardText(s, meaningCard(2)));
                QVERIFY(b.joined().isEmpty());
                QCOMPARE(cardText(s, w)->palette().color(QPalette::WindowText), QColor(Qt::black));
                QVERIFY(effectOn(1, QStringLiteral("fail.wav")));
            }
            // Meaning first, then its word: joined, spoken, kept blue and bold.
            click(cardText(s, m));
            click(cardPicture(s, w));
            QCOMPARE(b.joined().size(), p);
            // The recording is looked up in soundTable, which still has every row, at the word's
            // place in lessonOrder.
            QVERIFY(wordOnPlayer3(s->soundTable(), lessonOrder[dealt + p - 1]));
            QVERIFY(cardText(s, w)->font().bold() && cardText(s, m)->font().bold());
            // The line runs from the word's card to its meaning's card.
            const auto [from, to] = s->lineEnds().last();
            // Card rectangles in boardArea coordinates; the line ends are given relative to
            // lineStrip, so lineStrip's y is added to each end before the comparison.
            const QRect wr(
                cardPanel(s, w)->mapTo(findWidget(s, QStringLiteral("boardArea")), QPoint()),
                cardPanel(s, w)->size());
            const QRect mr(
                cardPanel(s, m)->mapTo(findWidget(s, QStringLiteral("boardArea")), QPoint()),
                cardPanel(s, m)->size());
            QVERIFY(wr.top() <= from + findWidget(s, QStringLiteral("lineStrip"))->y()
                && from + findWidget(s, QStringLiteral("lineStrip"))->y() <= wr.bottom());
            QVERIFY(mr.top() <= to + findWidget(s, QStringLiteral("lineStrip"))->y()
                && to + findWidget(s, QStringLiteral("lineStrip"))->y() <= mr.bottom());
        }
        dealt += batch;
        QVERIFY(!timer(s, "countdownTimer")->isActive());
        // Between batches, pass.wav is on player 2 and nextBatchTimer runs; the lines then clear
        // within 2.5 seconds for the next batch.
        if (dealt < 15) {
            QVERIFY(effectOn(2, QStringLiteral("pass.wav")));
            QVERIFY(timer(s, "nextBatchTimer")->isActive());
            QTRY_VERIFY_WITH_TIMEOUT(b.joined().isEmpty(), 2500);
        }
    }
    // The last pair of the lesson: the win, an empty board and "Win.wav".
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(QStringLiteral("竹溪俄语"), kWin), 2500);
    QVERIFY(effectOn(2, QStringLiteral("Win.wav")));
    QVERIFY(!timer(s, "countdownTimer")->isActive());
    for (int k = 1; k <= LineBoard::kCards; ++k)
        QVERIFY(cardText(s, k)->text().isEmpty());
    QVERIFY(s->lineEnds().isEmpty());
}

void TestGameScreens::game2TimeUpRestartsTheLesson()
{
    // A one-second limit and lesson order, so the second batch starts with брат.
    LineGameScreen *s = openGame2(kFifteen, { { "RandomOrder", 0 }, { "GameTime", 1 } });
    QVERIFY(s);
    const LineBoard &b = s->board();
    // Joins all seven pairs of the first batch, word first.
    for (int p = 1; p <= 7; ++p) {
        click(cardText(s, p));
        click(cardText(s, 7 + b.meaningPositions()[p - 1]));
    }
    // Waits for the second batch: no lines and seven pairs on the board.
    QTRY_VERIFY_WITH_TIMEOUT(b.joined().isEmpty() && b.pairsOnBoard() == 7, 2500);
    QCOMPARE(wordOn(cardText(s, 1)), QStringLiteral("брат"));
    // This click starts the second batch's countdown, which runs out after one second.
    click(cardText(s, 1));
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(QStringLiteral("竹溪俄语"), kTimeUp), 4000);
    QVERIFY(effectOn(1, QStringLiteral("WRONG.wav")));
    // The whole lesson again, from its first batch.
    QTRY_COMPARE(wordOn(cardText(s, 1)), QStringLiteral("дом"));
    // 8 = 15 − 7 after the first batch is dealt again, and the new board waits for a click.
    QCOMPARE(s->workingTable()->RecordCount(), 8);
    QVERIFY(!b.started());
}

void TestGameScreens::game2ShortLessonIsOneBatch()
{
    // Settings are written here by hand because this test opens the screen from the navigation
    // bar, not through open().
    m_h->ctx->settings().WriteString("Game02", "BookName", kBook);
    m_h->ctx->settings().WriteString("Game02", "LessonName", kThree);
    // Sound hints off, so the deselecting click below plays no effect.
    m_h->ctx->settings().WriteBool("Game02", "SoundTS", false);
    auto *s = qobject_cast<LineGameScreen *>(openFromBar(2, QStringLiteral("单词连线")));
    QVERIFY(s);
    QTRY_VERIFY(s->board().pairsOnBoard() == 3 && !timer(s, "dealTimer")->isActive());
    const LineBoard &b = s->board();
    QCOMPARE(b.pairsOnBoard(), 3);
    for (int k = 1; k <= 14; ++k) {
        // Three pairs fill word cards 1 to 3 and meaning cards 8 to 10; every other card up to 14
        // is blank, and clicking one starts nothing.
        const bool used = k <= 3 || (k >= 8 && k <= 10);
        QCOMPARE(cardText(s, k)->text().isEmpty(), !used);
        if (!used) {
            click(cardText(s, k));
            QVERIFY(!b.started());
        }
    }
    // The selected card clicked again deselects it, silently with sound hints off.
    click(cardText(s, 8));
    click(cardText(s, 8));
    QCOMPARE(b.selected(), 0);
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);
    // Joining all three pairs ends the lesson in one batch.
    for (int p = 1; p <= 3; ++p) {
        click(cardText(s, p));
        click(cardText(s, 7 + b.meaningPositions()[p - 1]));
    }
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(QStringLiteral("竹溪俄语"), kWin), 2500);
}

// ---------------------------------------------------------------------------------------

void TestGameScreens::screenshots()
{
    // Pictures of both boards mid-game for a look by eye: ZHUXI_SHOTS=folder.
    const QString folder = qEnvironmentVariable("ZHUXI_SHOTS");
    // Skipped unless ZHUXI_SHOTS names a folder.
    if (folder.isEmpty())
        QSKIP("set ZHUXI_SHOTS to a folder to save the screenshots");
    // Two window sizes; the width goes into the file name, e.g. games-1-1366.png.
    for (const QSize size : { QSize(1024, 768), QSize(1366, 768) }) {
        m_h->main->resize(size);
        MatchingGameScreen *g1 = openGame1(kFifteen);
        QVERIFY(g1);
        const MatchingBoard &b1 = g1->board();
        // Four pairs matched and a fifth word selected, so the picture shows a game under way.
        for (int i = 0; i < 4; ++i) {
            click(cardText(g1, b1.wordCards()[i]));
            click(cardText(g1, b1.meaningCards()[i]));
        }
        click(cardText(g1, b1.wordCards()[5]));
        // A short wait lets the last click repaint before the grab.
        QTest::qWait(50);
        m_h->main->grab().save(QStringLiteral("%1/games-1-%2.png").arg(folder).arg(size.width()));

        LineGameScreen *g2 = openGame2(kFifteen);
        QVERIFY(g2);
        const LineBoard &b2 = g2->board();
        // Three pairs joined and a fourth word selected.
        for (int p = 1; p <= 3; ++p) {
            click(cardText(g2, p));
            click(cardText(g2, 7 + b2.meaningPositions()[p - 1]));
        }
        click(cardText(g2, 4));
        QTest::qWait(50);
        m_h->main->grab().save(QStringLiteral("%1/games-2-%2.png").arg(folder).arg(size.width()));
    }
}

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGameScreens)
#include "test_gamescreens.moc"
