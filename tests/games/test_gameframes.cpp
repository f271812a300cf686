/*
 * Drives the two word games through the real main window inside a ScreenHarness. GameFrame1 is a
 * matching board of fifteen word and meaning pairs with a countdown, and GameFrame2 is a line
 * board that deals a lesson in batches of up to seven pairs. initTestCase builds a program folder
 * once with the coursegen tool and points ZHUXI_HOME at it, and init makes a fresh harness for
 * each test. Each test writes book and lesson into the game's settings section, opens the screen
 * by kind or from the bar, waits for the deal, then clicks cards and checks the board, the timers,
 * the sounds loaded on the harness players and the dialogs the context recorded.
 */
#include "appcontext.h"
#include "gameframe1.h"
#include "gameframe2.h"
#include "gamescreens.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "screenharness.h"
#include "sounddecoder.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "wavfile.h"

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

// Book and lessons built from games.txt. The tests rely on the first lesson holding 15 words, the
// second 14 and the third 3.
const QString kBook = QStringLiteral("游戏测试词汇");
const QString kFifteen = QStringLiteral("游戏(一)第1组");
const QString kFourteen = QStringLiteral("游戏(一)第2组");
const QString kThree = QStringLiteral("游戏(一)第3组");
// The expected dialog texts, compared exactly with what the games show.
const QString kTimeUp = QStringLiteral("到时间了，要加油哦！确定后将会重新开始。");
const QString kWin
    = QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。");
const QString kShort = QStringLiteral("当前单词数量少于15个，请重新选择词库");

/// A program folder made by coursegen from the shared test content plus the game lessons,
/// set as $ZHUXI_HOME.
class GameProgramFolder
{
public:
    // Copies the shared fixture tree and adds the game word list, then runs coursegen into m_dir
    // with a two-minute limit. m_ok is true only if it finishes and exits with 0. Its merged
    // output is kept for the failure message.
    GameProgramFolder()
    {
        const QString shared = QStringLiteral(ZHUXI_SOURCE_DIR "/tests/fixtures/content");
        const QString content = m_content.path();
        QDirIterator it(shared, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            // The relative path keeps the fixture's subfolders in the copy.
            const QString to = content + u'/' + QDir(shared).relativeFilePath(from);
            // QFile::copy does not create folders, so each target folder is made first.
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        QFile::copy(QStringLiteral(ZHUXI_SOURCE_DIR "/tests/games/content/words/games.txt"),
            content + QStringLiteral("/words/games.txt"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(ZHUXI_BINARY_DIR "/tools/coursegen/coursegen"),
            { QStringLiteral("--content"), content, QStringLiteral("--out"), m_dir.path() });
        m_ok = p.waitForFinished(120000) && p.exitCode() == 0;
        m_output = QString::fromUtf8(p.readAll());
        // Set in the constructor, so every harness made afterwards sees this folder.
        qputenv("ZHUXI_HOME", m_dir.path().toUtf8());
    }
    bool ok() const { return m_ok; }
    QString output() const { return m_output; }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }

private:
    // Both folders live as long as this object, which the test case keeps from initTestCase to the
    // end.
    QTemporaryDir m_content, m_dir;
    bool m_ok = false;
    QString m_output;
};

} // namespace

class TestGameFrames : public QObject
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
    // Writes the settings, opens screen kind 12 or 13 and casts the current screen to T.
    template <typename T>
    T *open(int kind, const QString &lesson, const QMap<QString, QVariant> &settings = {});
    GameFrame1 *openGame1(const QString &lesson, const QMap<QString, QVariant> &settings = {});
    GameFrame2 *openGame2(const QString &lesson, const QMap<QString, QVariant> &settings = {});
    /// Clicks a button of the navigation bar's game group; the screen it opened.
    Screen *openFromBar(int button, const QString &caption);
    void click(QWidget *w);
    /// The file now loaded on a player is this effect sound.
    bool effectOn(int player, const QString &file) const;
    /// The sound now loaded on player 3 is the recording of this word (stored form).
    bool wordOnPlayer3(LessonTable *table, const QString &storedWord) const;
    bool messageShown(const QString &caption, const QString &text) const;

    // Built once for all tests; m_h is rebuilt for each test.
    std::unique_ptr<GameProgramFolder> m_folder;
    std::unique_ptr<ScreenHarness> m_h;
};

void TestGameFrames::initTestCase()
{
    m_folder = std::make_unique<GameProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    // Registered once, before any harness opens a game screen.
    registerGameScreens();
}

void TestGameFrames::init()
{
    m_h = std::make_unique<ScreenHarness>(
        *m_folder, ScreenHarness::Options { false, { 1024, 768 } });
    // Clicks need a window that is on screen.
    QVERIFY(m_h->exposed);
}

void TestGameFrames::cleanup()
{
    m_h.reset();
}

template <typename T>
T *TestGameFrames::open(int kind, const QString &lesson, const QMap<QString, QVariant> &settings)
{
    // Kind 12 uses section Game01, and any other kind uses Game02.
    const QString section = kind == 12 ? QStringLiteral("Game01") : QStringLiteral("Game02");
    IniFile &ini = m_h->ctx->settings();
    ini.WriteString(section, "BookName", kBook);
    ini.WriteString(section, "LessonName", lesson);
    // Extra settings are written as strings after the defaults, so {"GameTime", 2} becomes "2" and
    // a "BookName" entry replaces kBook.
    for (auto it = settings.begin(); it != settings.end(); ++it)
        ini.WriteString(section, it.key(), it.value().toString());
    m_h->main->openScreen(kind);
    // qobject_cast gives null if the current screen is not a T, and callers QVERIFY the result.
    auto *screen = qobject_cast<T *>(m_h->ctx->CurrentScreen.data());
    if (screen)
        screen->setRandomSeed(20261213);
    return screen;
}

GameFrame1 *TestGameFrames::openGame1(
    const QString &lesson, const QMap<QString, QVariant> &settings)
{
    GameFrame1 *s = open<GameFrame1>(12, lesson, settings);
    // Ready once the board is dealt and Timer2 has stopped, within 4 seconds. A timeout returns
    // null so the caller's QVERIFY fails.
    if (s && !QTest::qWaitFor([s] { return s->board().dealt() && !s->Timer2->isActive(); }, 4000))
        return nullptr;
    return s;
}

GameFrame2 *TestGameFrames::openGame2(
    const QString &lesson, const QMap<QString, QVariant> &settings)
{
    GameFrame2 *s = open<GameFrame2>(13, lesson, settings);
    if (s
        && !QTest::qWaitFor([s] { return !s->lessonLoadTimer->isActive() && !s->Timer2->isActive(); }, 4000))
        return nullptr;
    return s;
}

Screen *TestGameFrames::openFromBar(int button, const QString &caption)
{
    auto *b = m_h->main->findChild<QWidget *>("barGroup3")
                  ->findChild<QToolButton *>(QStringLiteral("barButton%1").arg(button));
    // A caption check, so a button that moved or was renamed gives null instead of a wrong screen.
    if (!b || b->text() != caption)
        return nullptr;
    b->click();
    // Waits up to qWaitFor's default five seconds and returns whatever screen is current then.
    QTest::qWaitFor([this] { return m_h->ctx->CurrentScreen; });
    return m_h->ctx->CurrentScreen;
}

void TestGameFrames::click(QWidget *w)
{
    // Clicks the widget's centre with the left button and no modifiers.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

bool TestGameFrames::effectOn(int player, const QString &file) const
{
    // The file is taken from the program folder. The decoded WAV samples are compared with the
    // player's loaded sound, so the check is by content, not by file name.
    QFile f(m_folder->file(file));
    const auto sound = m_h->player->sound(player);
    if (!sound || !f.open(QIODevice::ReadOnly))
        return false;
    const auto expected = WavFile::parse(f.readAll());
    return expected && expected->samples == sound->samples;
}

bool TestGameFrames::wordOnPlayer3(LessonTable *table, const QString &storedWord) const
{
    const auto sound = m_h->player->sound(3);
    // Only the first row whose DanCi equals the stored word is tried. Its Sound_Zv blob is decoded
    // and compared, and no such row gives false.
    for (int row = 0; row < table->RecordCount(); ++row) {
        if (table->value(row, u"DanCi").toString() != storedWord)
            continue;
        const auto expected = SoundDecoder::decode(table->value(row, u"Sound_Zv").toByteArray());
        return sound && expected && expected->samples == sound->samples;
    }
    return false;
}

bool TestGameFrames::messageShown(const QString &caption, const QString &text) const
{
    // Every dialog shown is recorded; both caption and text must match exactly.
    for (const Dialogs::Shown &s : m_h->ctx->dialogs().shown()) {
        if (s.caption == caption && s.text == text)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// First game

void TestGameFrames::game1DealsFifteenPairs()
{
    // Opened from the navigation bar, as the learner does.
    m_h->ctx->settings().WriteString("Game01", "BookName", kBook);
    // Written directly, since opening from the bar skips open().
    m_h->ctx->settings().WriteString("Game01", "LessonName", kFifteen);
    auto *s = qobject_cast<GameFrame1 *>(openFromBar(1, QStringLiteral("单词拆图")));
    QVERIFY(s);
    QTRY_VERIFY_WITH_TIMEOUT(s->board().dealt() && !s->Timer2->isActive(), 4000);
    QCOMPARE(m_h->ctx->ActivityKind, 12);
    QCOMPARE(s->SelLessonLabel->text(), kFifteen);
    // The default countdown is 60 and starts full.
    QCOMPARE(s->sGauge1->maximum(), 60);
    QCOMPARE(s->sGauge1->value(), 60);
    const MatchingBoard &b = s->board();
    QStringList words;
    for (int i = 0; i < 15; ++i) {
        // wordCards and meaningCards hold 1-based card numbers, with entry i of each forming a
        // pair. Hence the - 1 when indexing the widget arrays.
        const int w = b.wordCards()[i];
        const int m = b.meaningCards()[i];
        QVERIFY(s->sPanel[w - 1]->isVisible() && s->sPanel[m - 1]->isVisible());
        words << s->LabText[w - 1]->text();
        QVERIFY(!s->LabText[m - 1]->text().isEmpty());
        // Icon hints: the same picture over a word and its meaning.
        QVERIFY(s->Image[w - 1]->isVisible());
        QVERIFY(!s->Image[w - 1]->pixmap().isNull());
        QCOMPARE(s->Image[w - 1]->pixmap().toImage(), s->Image[m - 1]->pixmap().toImage());
        // Words are shown in red and meanings in blue.
        QCOMPARE(s->LabText[w - 1]->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(s->LabText[m - 1]->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
    // Bracketed notes are not shown; the text keeps the space that stood before the note.
    QVERIFY(words.contains(QStringLiteral("стол ")));
    QVERIFY(words.contains(QStringLiteral("мать ")));
    QVERIFY(!words.join(u' ').contains(u'('));
    // The background is one of 24 records and is stretched over the grid panel.
    QVERIFY(s->backgroundRecord() >= 1 && s->backgroundRecord() <= 24);
    QVERIFY(!s->Image_Back->pixmap().isNull());
    QCOMPARE(s->Image_Back->geometry(), s->RzGridPanel1->rect());
    // No countdown until the first click.
    QVERIFY(!s->Timer4->isActive());
}

void TestGameFrames::game1MatchesInEitherOrder()
{
    GameFrame1 *s = openGame1(kFifteen);
    QVERIFY(s);
    const MatchingBoard &b = s->board();
    // Map a 1-based pair number to its card numbers.
    const auto word = [&](int i) { return b.wordCards()[i - 1]; };
    const auto meaning = [&](int i) { return b.meaningCards()[i - 1]; };

    // A word first: selected, bold, spoken; the countdown starts with the first click.
    click(s->LabText[word(1) - 1]);
    QVERIFY(s->Timer4->isActive());
    QVERIFY(s->LabText[word(1) - 1]->font().bold());
    QVERIFY(effectOn(1, QStringLiteral("click.wav")));
    // Player 3 carries the word's recording: status 1 here, and 0 where nothing was spoken.
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    // A wrong meaning keeps the board and the time.
    click(s->Image[meaning(2) - 1]);
    QCOMPARE(b.matched(), 0);
    QVERIFY(!s->LabText[word(1) - 1]->font().bold());
    QVERIFY(effectOn(1, QStringLiteral("fail.wav")));
    QCOMPARE(s->sGauge1->value(), 60);
    // Two words in a row clear the selection too.
    click(s->LabText[word(1) - 1]);
    click(s->LabText[word(2) - 1]);
    QCOMPARE(b.selected(), 0);
    QVERIFY(effectOn(1, QStringLiteral("fail.wav")));

    // Word then meaning, and meaning then word: both pairs leave the board, and the word
    // is spoken each time, a bracketed word with its own recording.
    int bracketed = 0;
    // Finds the pair whose word shows "стол " and takes another pair for the first match.
    for (int i = 1; i <= 15; ++i)
        bracketed = s->LabText[word(i) - 1]->text() == QStringLiteral("стол ") ? i : bracketed;
    QVERIFY(bracketed > 0);
    const int other = bracketed == 1 ? 2 : 1;
    click(s->LabText[word(other) - 1]);
    click(s->LabText[meaning(other) - 1]);
    QVERIFY(effectOn(1, QStringLiteral("ok.wav")));
    // Stopped first, so status 0 afterwards proves the meaning click started nothing.
    m_h->player->StopSound(3);
    click(s->LabText[meaning(bracketed) - 1]);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0); // a meaning is not spoken
    click(s->LabText[word(bracketed) - 1]);
    QCOMPARE(b.matched(), 2);
    // The bracketed word plays the recording of its stored form "стол (м.)".
    QVERIFY(wordOnPlayer3(s->workingTable(), QStringLiteral("стол (м.)")));
    for (int k : { word(other), meaning(other), word(bracketed), meaning(bracketed) })
        QVERIFY(!s->sPanel[k - 1]->isVisible());
    // The other cards keep their places.
    QCOMPARE(s->sPanel[word(3) - 1]->geometry().isEmpty(), false);
}

void TestGameFrames::game1SpeaksTheMatchedWord()
{
    int mic = -1;
    // Recorder device indices are taken to line up with QMediaDevices::audioInputs. The test looks
    // for the input whose id is "mic".
    for (int d = 0; d < m_h->recorder->GetInputDevicesCount(); ++d) {
        if (QMediaDevices::audioInputs()[d].id() == "mic")
            mic = d;
    }
    if (mic < 0 || !m_h->player->hasOutputDevice())
        QSKIP("no \"mic\" source (the null sink's monitor): run scripts/start-audio.sh");
    // Sound hints off, so only the spoken word reaches the recording.
    GameFrame1 *s = openGame1(kFifteen, { { "SoundTS", 0 } });
    QVERIFY(s);
    // The player plays to a real output, whose monitor feeds the "mic" input.
    m_h->player->setUseOutputDevice(true);
    QSignalSpy duration(m_h->recorder.get(), &SoundRecorder::OnRecordingDuration);
    QSignalSpy finalized(m_h->recorder.get(), &SoundRecorder::OnRecordingFinalizationDone);
    // The last channel of the chosen input.
    const int channel = m_h->recorder->GetInputDeviceChannelsCount(mic) - 1;
    QCOMPARE(m_h->recorder->StartFromDirectSoundDevice(mic, channel), 0);
    // The source takes a moment before it delivers; a short word must not fall into it.
    if (!QTest::qWaitFor(
            [&] { return !duration.isEmpty() && duration.last().first().toInt() >= 300; }, 3000))
        QSKIP("the \"mic\" source delivers nothing");
    const MatchingBoard &b = s->board();
    click(s->LabText[b.meaningCards()[0] - 1]);
    click(s->LabText[b.wordCards()[0] - 1]);
    QCOMPARE(b.matched(), 1);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 1);
    // Waits for the word to finish playing, then records a little longer.
    QTRY_COMPARE_WITH_TIMEOUT(m_h->player->GetPlayerStatus(3), 0, 5000);
    QTest::qWait(800); // the sound reaches the monitor source a little later
    m_h->recorder->RecorderStop();
    QVERIFY(finalized.wait(3000));
    const auto pcm = m_h->recorder->GetRecordedSound();
    QVERIFY(pcm);
    // The loudest tenth of a second holds the word.
    const qsizetype window = qsizetype(pcm->sampleRate / 10) * pcm->channels;
    double loudest = 0;
    for (qsizetype start = 0; start + window <= qsizetype(pcm->samples.size()); start += window) {
        double sum = 0;
        for (qsizetype i = start; i < start + window; ++i)
            sum += double(pcm->samples[i]) * pcm->samples[i];
        // The root mean square of each window. The loudest must pass 500 for the word to count as
        // heard.
        loudest = std::max(loudest, std::sqrt(sum / double(window)));
    }
    QVERIFY2(loudest > 500, qPrintable(QString::number(loudest)));
}

void TestGameFrames::game1TimeUpDealsAgain()
{
    // GameTime 2 sets both the gauge maximum and the countdown.
    GameFrame1 *s = openGame1(kFifteen, { { "GameTime", 2 } });
    QVERIFY(s);
    QCOMPARE(s->sGauge1->maximum(), 2);
    const MatchingBoard &b = s->board();
    click(s->LabText[b.wordCards()[0] - 1]);
    click(s->LabText[b.meaningCards()[0] - 1]);
    QCOMPARE(b.matched(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(s->sGauge1->value(), 0, 3000);
    // The message follows the empty gauge after a delay, so it is absent first and then awaited.
    QVERIFY(!messageShown(QStringLiteral("竹溪俄语"), kTimeUp));
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(QStringLiteral("竹溪俄语"), kTimeUp), 2000);
    QCOMPARE(m_h->ctx->dialogs().shown().last().icon, Dialogs::Icon::Warning);
    QVERIFY(effectOn(1, QStringLiteral("WRONG.wav")));
    QVERIFY(!s->Timer4->isActive());
    // After time-up the gauge is full again and the countdown idle.
    QCOMPARE(s->sGauge1->value(), 2);
    // A new board: nothing matched, nothing started, all thirty cards back.
    QTRY_VERIFY_WITH_TIMEOUT(b.matched() == 0 && b.dealt() && !s->Timer2->isActive(), 3000);
    QVERIFY(!b.started());
    for (CardPanel *p : s->sPanel)
        QVERIFY(p->isVisible());
}

void TestGameFrames::game1WinsAfterFifteenPairs()
{
    GameFrame1 *s = openGame1(kFifteen);
    QVERIFY(s);
    const MatchingBoard &b = s->board();
    for (int i = 0; i < 15; ++i) {
        // Meaning first, then word, for all fifteen pairs.
        click(s->LabText[b.meaningCards()[i] - 1]);
        click(s->LabText[b.wordCards()[i] - 1]);
    }
    QCOMPARE(b.matched(), 15);
    QVERIFY(!s->Timer4->isActive()); // stopped by the last match at once
    QVERIFY(!messageShown(QStringLiteral("竹溪俄语"), kWin));
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(QStringLiteral("竹溪俄语"), kWin), 2000);
    QVERIFY(effectOn(1, QStringLiteral("pass.wav")));
    // After this wait no reload is pending: a won board is not dealt again.
    QTest::qWait(1200);
    // No new deal: the board stays empty until a lesson is chosen.
    QVERIFY(!s->lessonLoadTimer->isActive() && !s->Timer2->isActive());
    for (CardPanel *p : s->sPanel)
        QVERIFY(!p->isVisible());
}

void TestGameFrames::game1RefusesAShortLesson_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<bool>("bookMissing");
    QTest::newRow("fourteen words, chosen over a full board") << kBook << kFourteen << false;
    QTest::newRow("missing book") << QStringLiteral("没有这本书") << kFifteen << true;
}

void TestGameFrames::game1RefusesAShortLesson()
{
    QFETCH(QString, book);
    QFETCH(QString, lesson);
    QFETCH(bool, bookMissing);
    GameFrame1 *s = nullptr;
    if (bookMissing) {
        // The BookName override replaces kBook, so the screen is opened on a book that does not
        // exist.
        s = open<GameFrame1>(12, lesson, { { "BookName", book } });
        QVERIFY(s);
    } else {
        // A full board first: the short lesson must not leave it playable.
        s = openGame1(kFifteen);
        QVERIFY(s);
        // Choosing the 14-word lesson over a dealt board empties the gauge at once. The load timer
        // is then started as the lesson dialog would.
        s->lessonChosen(0, book, QStringLiteral("游戏(一)"), lesson);
        QCOMPARE(s->sGauge1->value(), 0);
        s->lessonLoadTimer->start();
    }
    QTRY_VERIFY(messageShown(QStringLiteral("提示"), kShort));
    if (bookMissing)
        QVERIFY(m_h->ctx->dialogs().shown().first().text.startsWith(
            book + QStringLiteral(" 数据库文件不存在")));
    // Past the load: no deal, all texts empty, and a click on a blank card starts no countdown.
    QTest::qWait(1100);
    QVERIFY(!s->board().dealt());
    for (QLabel *t : s->LabText)
        QVERIFY(t->text().isEmpty());
    click(s->LabText[0]);
    QVERIFY(!s->Timer4->isActive());
}

void TestGameFrames::game1SwitchesAndNoTimeLimit()
{
    GameFrame1 *s = openGame1(kFifteen);
    QVERIFY(s);
    const MatchingBoard &b = s->board();
    const QString before = s->LabText[0]->text();
    // Icon hints off: the pictures go, the deal stays; the choice is kept.
    click(s->sCheckBox3);
    QVERIFY(!s->Image[0]->isVisible());
    QCOMPARE(s->LabText[0]->text(), before);
    QCOMPARE(m_h->ctx->settings().ReadString("Game01", "ICOTS", {}), QStringLiteral("0"));
    // Sound hints and speaking off: a selection plays nothing.
    click(s->sCheckBox2);
    click(s->sCheckBox1);
    QCOMPARE(m_h->ctx->settings().ReadString("Game01", "SoundTS", {}), QStringLiteral("0"));
    QCOMPARE(
        m_h->ctx->settings().ReadString("Game01", "SpeakForeignlanguage", {}), QStringLiteral("0"));
    click(s->LabText[b.wordCards()[0] - 1]);
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);
    QCOMPARE(m_h->player->GetPlayerStatus(3), 0);
    QVERIFY(s->Timer4->isActive());
    // No time limit: the gauge fills, the countdown stops, the box greys until the next load.
    QTest::qWait(1100);
    QVERIFY(s->sGauge1->value() < 60);
    // No time limit: the box is checked and disabled, the countdown stops and the gauge refills.
    // The choice is not written to the settings, so the "none" default comes back.
    click(s->sCheckBox4);
    QVERIFY(s->sCheckBox4->isChecked() && !s->sCheckBox4->isEnabled());
    QVERIFY(!s->Timer4->isActive());
    QCOMPARE(s->sGauge1->value(), 60);
    QCOMPARE(m_h->ctx->settings().ReadString("Game01", "NoTimeLimit", QStringLiteral("none")),
        QStringLiteral("none"));
}

void TestGameFrames::leavingTheScreenStopsTheCountdown()
{
    // A one-second countdown, started by the click, then the screen is switched to game 2.
    GameFrame1 *s = openGame1(kFifteen, { { "GameTime", 1 } });
    QVERIFY(s);
    click(s->LabText[0]);
    QVERIFY(s->Timer4->isActive());
    m_h->main->openScreen(13);
    // Well past the time limit, yet no time-up message appears for the screen that was left.
    QTest::qWait(2500);
    QVERIFY(!messageShown(QStringLiteral("竹溪俄语"), kTimeUp));
}

void TestGameFrames::missingEffectSoundIsSilent()
{
    const QString effect = m_folder->file(QStringLiteral("click.wav"));
    // click.wav is moved away, and the scope guard puts it back even when a QVERIFY returns early.
    QVERIFY(QFile::rename(effect, effect + QStringLiteral(".away")));
    const auto restore
        = qScopeGuard([&] { QFile::rename(effect + QStringLiteral(".away"), effect); });
    GameFrame1 *s = openGame1(kFifteen, { { "SpeakForeignlanguage", 0 } });
    QVERIFY(s);
    click(s->LabText[s->board().wordCards()[0] - 1]);
    // The selection still happens: player 1 stays idle with no sound loaded, and no dialog is
    // shown.
    QCOMPARE(s->board().selected(), s->board().wordCards()[0]);
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);
    QVERIFY(!m_h->player->sound(1));
    QVERIFY(m_h->ctx->dialogs().shown().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Second game

void TestGameFrames::game2PlaysTheLessonInBatches()
{
    // RandomOrder 0 deals in the lesson's order, listed below in stored form.
    GameFrame2 *s = openGame2(kFifteen, { { "RandomOrder", 0 } });
    QVERIFY(s);
    QCOMPARE(m_h->ctx->ActivityKind, 13);
    QCOMPARE(s->soundTable()->RecordCount(), 15);
    const LineBoard &b = s->board();
    // Game 2 shows the stored forms, notes included.
    const QStringList lessonOrder = { "дом", "стол (м.)", "окно", "книга", "вода", "хлеб",
        "мать (ж.)", "брат", "город", "река", "лес", "солнце", "день", "ночь", "друг" };
    // Meaning cards are 8 to 14, at 7 plus the pair's 1-based position.
    const auto meaningCard = [&](int pair) { return 7 + b.meaningPositions()[pair - 1]; };
    int dealt = 0;
    // Fifteen words are dealt as batches of 7, 7 and 1. The working table holds what is not yet
    // dealt: 15 - 0 - 7 = 8 after the first deal.
    for (const int batch : { 7, 7, 1 }) {
        QCOMPARE(b.pairsOnBoard(), batch);
        QCOMPARE(s->workingTable()->RecordCount(), 15 - dealt - batch);
        QVERIFY(!s->Timer4->isActive());
        QCOMPARE(s->sGauge1->value(), 60);
        for (int d = 1; d <= 7; ++d)
            QCOMPARE(
                s->LabText[d - 1]->text(), d <= batch ? lessonOrder[dealt + d - 1] : QString());
        for (int p = 1; p <= batch; ++p) {
            const int w = p;
            const int m = meaningCard(p);
            QCOMPARE(s->Image[w - 1]->pixmap().toImage(), s->Image[m - 1]->pixmap().toImage());
            // Tried once per batch of more than one pair: a selected word turns blue, a wrong
            // meaning turns it back to black and plays fail.wav.
            if (p == 1 && batch > 1) {
                // A wrong meaning draws nothing, the selection goes and "Fail.wav" plays.
                click(s->LabText[w - 1]);
                QVERIFY(s->Timer4->isActive());
                QCOMPARE(
                    s->LabText[w - 1]->palette().color(QPalette::WindowText), QColor(Qt::blue));
                click(s->LabText[meaningCard(2) - 1]);
                QVERIFY(b.joined().isEmpty());
                QCOMPARE(
                    s->LabText[w - 1]->palette().color(QPalette::WindowText), QColor(Qt::black));
                QVERIFY(effectOn(1, QStringLiteral("fail.wav")));
            }
            // Meaning first, then its word: joined, spoken, kept blue and bold.
            click(s->LabText[m - 1]);
            // The word is clicked through its image, after its meaning.
            click(s->Image[w - 1]);
            QCOMPARE(b.joined().size(), p);
            QVERIFY(wordOnPlayer3(s->soundTable(), lessonOrder[dealt + p - 1]));
            QVERIFY(s->LabText[w - 1]->font().bold() && s->LabText[m - 1]->font().bold());
            // The line runs from the word's card to its meaning's card.
            const auto [from, to] = s->lineEnds().last();
            const QRect wr(s->Select_sPanel[w - 1]->mapTo(s->RzGridPanel1, QPoint()),
                s->Select_sPanel[w - 1]->size());
            const QRect mr(s->Select_sPanel[m - 1]->mapTo(s->RzGridPanel1, QPoint()),
                s->Select_sPanel[m - 1]->size());
            QVERIFY(wr.top() <= from + s->Image1->y() && from + s->Image1->y() <= wr.bottom());
            QVERIFY(mr.top() <= to + s->Image1->y() && to + s->Image1->y() <= mr.bottom());
        }
        dealt += batch;
        QVERIFY(!s->Timer4->isActive());
        // A cleared batch that is not the last plays pass.wav on player 2 and starts Timer3, which
        // empties the board before the next deal.
        if (dealt < 15) {
            QVERIFY(effectOn(2, QStringLiteral("pass.wav")));
            QVERIFY(s->Timer3->isActive());
            QTRY_VERIFY_WITH_TIMEOUT(b.joined().isEmpty(), 2500);
        }
    }
    // The last pair of the lesson: the win, an empty board and "Win.wav".
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(QStringLiteral("竹溪俄语"), kWin), 2500);
    QVERIFY(effectOn(2, QStringLiteral("Win.wav")));
    QVERIFY(!s->Timer4->isActive());
    for (QLabel *t : s->LabText)
        QVERIFY(t->text().isEmpty());
    QVERIFY(s->lineEnds().isEmpty());
}

void TestGameFrames::game2TimeUpRestartsTheLesson()
{
    // A one-second limit and lesson order, so the second batch starts with "брат", the eighth
    // word.
    GameFrame2 *s = openGame2(kFifteen, { { "RandomOrder", 0 }, { "GameTime", 1 } });
    QVERIFY(s);
    const LineBoard &b = s->board();
    for (int p = 1; p <= 7; ++p) {
        click(s->LabText[p - 1]);
        click(s->LabText[7 + b.meaningPositions()[p - 1] - 1]);
    }
    // All seven pairs of the first batch are joined, and the wait ends once the next seven are
    // dealt.
    QTRY_VERIFY_WITH_TIMEOUT(b.joined().isEmpty() && b.pairsOnBoard() == 7, 2500);
    QCOMPARE(s->LabText[0]->text(), QStringLiteral("брат"));
    // The first click starts the countdown, which then runs out.
    click(s->LabText[0]);
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(QStringLiteral("竹溪俄语"), kTimeUp), 4000);
    QVERIFY(effectOn(1, QStringLiteral("WRONG.wav")));
    // The whole lesson again, from its first batch.
    QTRY_COMPARE(s->LabText[0]->text(), QStringLiteral("дом"));
    QCOMPARE(s->workingTable()->RecordCount(), 8);
    QVERIFY(!b.started());
}

void TestGameFrames::game2ShortLessonIsOneBatch()
{
    m_h->ctx->settings().WriteString("Game02", "BookName", kBook);
    m_h->ctx->settings().WriteString("Game02", "LessonName", kThree);
    // Sound hints off, so the deselect below plays nothing on player 1.
    m_h->ctx->settings().WriteBool("Game02", "SoundTS", false);
    auto *s = qobject_cast<GameFrame2 *>(openFromBar(2, QStringLiteral("单词连线")));
    QVERIFY(s);
    QTRY_VERIFY(s->board().pairsOnBoard() == 3 && !s->Timer2->isActive());
    const LineBoard &b = s->board();
    QCOMPARE(b.pairsOnBoard(), 3);
    for (int k = 1; k <= 14; ++k) {
        // Three pairs fill word cards 1 to 3 and meaning cards 8 to 10. Clicking a blank card
        // starts nothing.
        const bool used = k <= 3 || (k >= 8 && k <= 10);
        QCOMPARE(s->LabText[k - 1]->text().isEmpty(), !used);
        if (!used) {
            click(s->LabText[k - 1]);
            QVERIFY(!b.started());
        }
    }
    // The selected card clicked again deselects it, silently with sound hints off.
    click(s->LabText[8 - 1]);
    click(s->LabText[8 - 1]);
    QCOMPARE(b.selected(), 0);
    QCOMPARE(m_h->player->GetPlayerStatus(1), 0);
    // Joining the three pairs wins the lesson in one batch.
    for (int p = 1; p <= 3; ++p) {
        click(s->LabText[p - 1]);
        click(s->LabText[7 + b.meaningPositions()[p - 1] - 1]);
    }
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(QStringLiteral("竹溪俄语"), kWin), 2500);
}

// ---------------------------------------------------------------------------------------

void TestGameFrames::screenshots()
{
    // Pictures of both boards mid-game for a look by eye: ZHUXI_SHOTS=folder.
    const QString folder = qEnvironmentVariable("ZHUXI_SHOTS");
    // Skipped unless ZHUXI_SHOTS names a folder.
    if (folder.isEmpty())
        QSKIP("set ZHUXI_SHOTS to a folder to save the screenshots");
    // Each size opens both games fresh. Four pairs are matched or joined and one more card is
    // selected before the grab.
    for (const QSize size : { QSize(1024, 768), QSize(1366, 768) }) {
        m_h->main->resize(size);
        GameFrame1 *g1 = openGame1(kFifteen);
        QVERIFY(g1);
        const MatchingBoard &b1 = g1->board();
        for (int i = 0; i < 4; ++i) {
            click(g1->LabText[b1.wordCards()[i] - 1]);
            click(g1->LabText[b1.meaningCards()[i] - 1]);
        }
        click(g1->LabText[b1.wordCards()[5] - 1]);
        // A short wait lets the window repaint before the grab.
        QTest::qWait(50);
        m_h->main->grab().save(QStringLiteral("%1/games-1-%2.png").arg(folder).arg(size.width()));

        GameFrame2 *g2 = openGame2(kFifteen);
        QVERIFY(g2);
        const LineBoard &b2 = g2->board();
        for (int p = 1; p <= 3; ++p) {
            click(g2->LabText[p - 1]);
            click(g2->LabText[7 + b2.meaningPositions()[p - 1] - 1]);
        }
        click(g2->LabText[4 - 1]);
        QTest::qWait(50);
        m_h->main->grab().save(QStringLiteral("%1/games-2-%2.png").arg(folder).arg(size.width()));
    }
}

QTEST_MAIN(TestGameFrames)
#include "test_gameframes.moc"
