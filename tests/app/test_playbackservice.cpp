/*
 * Checks how PlaybackService plays a lesson row's sound and which route it takes: a copy in Temp,
 * memory when Temp is missing, synthesised speech when the sound is empty or corrupt, and a worker
 * decode for long clips. initTestCase builds one context, player and service and loads a four-row
 * lesson into m_table; the tests change its first row in turn, so each sees the service's speech
 * store and counters as the earlier tests left them. Slot 3 of the player is where the service
 * plays, with status 1 while playing and 0 otherwise. ReadingScreen stands in for the current
 * screen and records the end-of-play decisions it is handed. Later tests check that a sound still
 * being prepared is dropped once the learner moves on, and that rows without sound are spoken
 * ahead of time.
 */
#include "appcontext.h"
#include "datastore.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "mp3encoder.h"
#include "playbackrouting.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "screen.h"
#include "sinkmonitor.h"
#include "soundplayer.h"
#include "speech.h"
#include "speechprefetcher.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

/// A screen that reads automatically, as the word memorisation screen does.
class ReadingScreen : public Screen
{
public:
    // Named and numbered as the word study screen, activity kind 4.
    explicit ReadingScreen(AppContext &ctx) : Screen(ctx, QStringLiteral("WordStudyScreen"), 4) { }
    // Reports the state the service decides from; with these values the first test expects
    // PlayRussian after 1000 ms with one repeat left.
    bool fillPlaybackEnd(PlaybackEndState &s) override
    {
        s.speakingLanguage = 0;
        s.russianRepeatsLeft = zvRepeatLeft;
        s.JGTime = 1;
        return true;
    }
    // Kept for the test to inspect instead of acted on.
    void applyPlaybackEnd(const PlaybackEndDecision &d) override { decisions.append(d); }
    int zvRepeatLeft = 2;
    QList<PlaybackEndDecision> decisions;
};

} // namespace

class TestPlaybackService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lessonSoundPlaysAndItsEndIsRouted();
    void memoryRouteWhenTempIsMissing();
    void unplayableSoundIsSpoken_data();
    void unplayableSoundIsSpoken();
    void windowStaysLiveWhileARowIsSpoken();
    void longClipPlaysOnceDecoded();
    void lateSoundNeverPlays_data();
    void lateSoundNeverPlays();
    void clipThatComesToNothingIsReported();
    void rowsWithoutSoundAreSpokenAhead();

private:
    /// Row 1 with the Russian word and sound given.
    void setFirstRow(const QString &word, const QByteArray &sound);

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<SoundPlayer> m_player;
    std::unique_ptr<PlaybackService> m_service;
    LessonTable m_table;
    /// Several seconds of speech as MP3, long enough to be decoded on a worker.
    QByteArray m_longClip;
};

namespace {

/// Sentences that take the voice many turns of the event loop to speak; `variant` makes the
/// text new to the speech store.
QString longText(int variant)
{
    // Ten sentences, all tagged with variant, so the text is both long and new.
    QString text;
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("Предложение %1, часть %2: мы читаем длинный русский текст вслух. ").arg(variant).arg(i);
    return text;
}

} // namespace

void TestPlaybackService::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    m_ctx = std::make_unique<AppContext>();
    m_player = std::make_unique<SoundPlayer>();
    m_ctx->player = m_player.get();
    m_service = std::make_unique<PlaybackService>(*m_ctx);
    m_ctx->store().configureStandard();
    // An empty string is success.
    QCOMPARE(OpenCourseDatabase(m_ctx->store(), QStringLiteral("Word"), QStringLiteral("俄语高频词汇")), QString());
    // The lesson's four rows in the WordTemp layout, used by every test.
    const LessonLoadResult r = loadLesson(m_ctx->store().database(DbName::kWordData),
                                          QStringLiteral("俄语高频词汇(一)第1组"), LessonLayout::WordTemp, m_table,
                                          false);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(m_table.RecordCount(), 4);
    const auto spoken = Speech::synthesize(QStringLiteral("Мы читаем длинный русский текст вслух, медленно и ясно."),
                                           Speech::Language::Russian);
    QVERIFY(spoken);
    // The speech is doubled so that, once encoded, it reaches kBackgroundDecodeBytes and is
    // decoded on a worker.
    Pcm twice = *spoken;
    twice.samples.insert(twice.samples.end(), spoken->samples.begin(), spoken->samples.end());
    m_longClip = Mp3Encoder::encodePcm(twice).value_or(QByteArray());
    QVERIFY(m_longClip.size() >= PlaybackService::kBackgroundDecodeBytes);
}

void TestPlaybackService::setFirstRow(const QString &word, const QByteArray &sound)
{
    m_table.First();
    m_table.setFieldByName(u"DanCi", word);
    m_table.setFieldByName(u"Sound_Zv", sound);
}

void TestPlaybackService::lessonSoundPlaysAndItsEndIsRouted()
{
    ReadingScreen screen(*m_ctx);
    // Made current with kind 4 and automatic reading, so the end of the play is routed to it.
    m_ctx->CurrentScreen = &screen;
    m_ctx->ActivityKind = 4;
    m_ctx->AutoPlaying = true;
    QSignalSpy done(m_player.get(), &SoundPlayer::OnSoundPlaybackDone);
    QVERIFY(m_service->PlayCurrentSound(m_table, 0, false, 0));
    QCOMPARE(m_service->lastRoute(), QStringLiteral("file"));
    // The file route leaves Temp/Sound.mp3 behind and is playing in slot 3 when the call returns.
    QVERIFY(QFile::exists(m_folder->file("Temp/Sound.mp3")));
    QCOMPARE(m_player->GetPlayerStatus(3), 1);
    QTRY_COMPARE_WITH_TIMEOUT(screen.decisions.size(), 1, 10000);
    QCOMPARE(screen.decisions[0].step, PlaybackStep::PlayRussian);
    QCOMPARE(screen.decisions[0].intervalMs, 1000);
    // zvRepeatLeft was 2, so one repeat is left after this play.
    QCOMPARE(screen.decisions[0].russianRepeatsLeft, 1);

    // With automatic reading off the end goes nowhere.
    m_ctx->AutoPlaying = false;
    QVERIFY(m_service->PlayCurrentSound(m_table, 1, true, 20));
    // Two done signals: the first play's and this one.
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 10000);
    // A short wait gives a wrongly routed end time to arrive; there must still be one decision.
    QTest::qWait(50);
    QCOMPARE(screen.decisions.size(), 1);
    m_ctx->CurrentScreen = nullptr;
}

void TestPlaybackService::memoryRouteWhenTempIsMissing()
{
    // Without Temp no copy can be written, so the service plays from memory; Temp is made again
    // for later tests.
    QVERIFY(QDir(m_folder->file("Temp")).removeRecursively());
    QSignalSpy done(m_player.get(), &SoundPlayer::OnSoundPlaybackDone);
    QVERIFY(m_service->PlayCurrentSound(m_table, 0, false, 0));
    QCOMPARE(m_service->lastRoute(), QStringLiteral("memory"));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
    QVERIFY(QDir().mkpath(m_folder->file("Temp")));
}

void TestPlaybackService::unplayableSoundIsSpoken_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty Russian") << 0 << QByteArray();
    QTest::newRow("corrupt Russian") << 0 << QByteArray("ID3 but then nothing an MP3 decoder can use", 44);
    QTest::newRow("empty Chinese") << 1 << QByteArray();
    // 5000 bytes that no decoder accepts as sound.
    QTest::newRow("corrupt Chinese") << 1 << QByteArray(5000, '\x55');
}

void TestPlaybackService::unplayableSoundIsSpoken()
{
    QFETCH(int, language);
    QFETCH(QByteArray, bytes);
    m_table.First();
    // Language 0 uses the Russian sound column, 1 the Chinese one; Post keeps the change.
    m_table.setFieldByName(language == 0 ? u"Sound_Zv" : u"Sound_Chi", bytes);
    m_table.Post();
    QSignalSpy done(m_player.get(), &SoundPlayer::OnSoundPlaybackDone);
    QSignalSpy told(m_service.get(), &PlaybackService::speechFallbackUsed);
    SinkMonitor heard;
    // The monitor may fail to start; loudness is checked only when it runs and there is an output
    // device.
    const bool monitoring = heard.start();
    QVERIFY(m_service->PlayCurrentSound(m_table, language, false, 0));
    // Spoken on a worker unless spoken before: the play starts when the sound is ready.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->lastRoute(), QStringLiteral("speech"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
    heard.collect(300);
    heard.stop();
    if (monitoring && m_player->hasOutputDevice())
        QVERIFY2(heard.loudestRms() > 300, qPrintable(heard.profile()));
    // The learner is told once per run, not at every row.
    if (QTest::currentDataTag() == QByteArray("empty Russian"))
        QCOMPARE(told.size(), 1);
    else
        QCOMPARE(told.size(), 0);
    // With no signal, value() yields an empty QString, matching the empty expectation.
    QCOMPARE(told.value(0).value(0).toString(), told.isEmpty() ? QString() : QStringLiteral("本课部分单词使用合成语音"));
}

void TestPlaybackService::windowStaysLiveWhileARowIsSpoken()
{
    setFirstRow(longText(1), {});
    QSignalSpy done(m_player.get(), &SoundPlayer::OnSoundPlaybackDone);
    QSignalSpy failed(m_service.get(), &PlaybackService::playFailed);
    int turns = 0;
    // A 1 ms timer counts turns of the event loop while the speech is made.
    QTimer heartbeat;
    heartbeat.setInterval(1);
    connect(&heartbeat, &QTimer::timeout, [&] { ++turns; });
    heartbeat.start();
    int turnsAtStart = -1;
    QVERIFY(m_service->PlayCurrentSound(m_table, 0, false, 0));
    // On its way, not yet playing: the click has returned at once.
    QCOMPARE(m_player->GetPlayerStatus(3), 0);
    // Records the count at the moment playing starts; at least three turns show the loop kept
    // running.
    QTRY_VERIFY_WITH_TIMEOUT(m_player->GetPlayerStatus(3) == 1 && (turnsAtStart = turns) >= 0, 30000);
    QVERIFY2(turnsAtStart >= 3, qPrintable(QString::number(turnsAtStart)));
    QCOMPARE(m_service->lastRoute(), QStringLiteral("speech"));
    QVERIFY(m_player->sound(3)->durationMs() > 5000);
    // Played once it was ready; spoken again, it plays at once from the store.
    m_player->StopSound(3);
    // Now in the speech store, so it is playing as soon as the call returns.
    QVERIFY(m_service->PlayCurrentSound(m_table, 0, false, 0));
    QCOMPARE(m_player->GetPlayerStatus(3), 1);
    m_player->StopSound(3);
    // Stopped plays are expected to emit no done signal.
    QCOMPARE(done.size(), 0);
    QCOMPARE(failed.size(), 0);
}

void TestPlaybackService::longClipPlaysOnceDecoded()
{
    setFirstRow(QStringLiteral("текст"), m_longClip);
    QSignalSpy failed(m_service.get(), &PlaybackService::playFailed);
    QVERIFY(m_service->PlayCurrentSound(m_table, 0, false, 0));
    // Long enough to be decoded on a worker, so it is not yet playing when the call returns.
    QCOMPARE(m_player->GetPlayerStatus(3), 0);
    // The copy is there at once, for whatever reads it.
    QFile copy(m_folder->file("Temp/Sound.mp3"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), m_longClip);
    QTRY_COMPARE_WITH_TIMEOUT(m_player->GetPlayerStatus(3), 1, 10000);
    QCOMPARE(m_service->lastRoute(), QStringLiteral("file"));
    QVERIFY(m_player->sound(3)->durationMs() > 4000);
    m_player->StopSound(3);
    QCOMPARE(failed.size(), 0);
}

void TestPlaybackService::lateSoundNeverPlays_data()
{
    QTest::addColumn<bool>("spoken");
    QTest::addColumn<QString>("then");
    for (const bool spoken : {true, false}) {
        // Two sources times four interruptions: eight rows.
        for (const char *then : {"stop", "newer play", "move", "lesson cleared"}) {
            QTest::addRow("%s, then %s", spoken ? "spoken" : "long clip", then) << spoken << QString::fromLatin1(then);
        }
    }
}

void TestPlaybackService::lateSoundNeverPlays()
{
    QFETCH(bool, spoken);
    QFETCH(QString, then);
    // Static so each row speaks text that was never spoken before.
    static int variant = 100; // a text not spoken before in each row
    setFirstRow(spoken ? longText(++variant) : QStringLiteral("текст"), spoken ? QByteArray() : m_longClip);
    // Kept before a move can change the current row.
    const QString word = m_table.FieldByName(u"DanCi").toString(); // as long as the column holds
    QSignalSpy done(m_player.get(), &SoundPlayer::OnSoundPlaybackDone);
    QSignalSpy failed(m_service.get(), &PlaybackService::playFailed);
    // The count before, so the wait below knows when the worker has finished.
    const int made = m_service->speechPrefetcher().synthesisCount();
    QVERIFY(m_service->PlayCurrentSound(m_table, 0, false, 0));
    QCOMPARE(m_player->GetPlayerStatus(3), 0);

    // What the learner does before the sound is ready.
    std::shared_ptr<const Pcm> newer;
    if (then == "stop") {
        m_player->StopSound(3);
    } else if (then == "newer play") {
        // A newer play of another row's word; its sound is what slot 3 must keep.
        QVERIFY(m_service->PlayWordSound(m_table, m_table.value(1, u"DanCi").toString(), true, 0));
        newer = m_player->sound(3);
        QVERIFY(newer);
    } else if (then == "move") {
        m_table.Next();
    } else {
        m_service->clearSpeechCache();
    }
    // The work finishes meanwhile (a speech cleared before it began is never made).
    if (spoken)
        (void)QTest::qWaitFor([&] { return m_service->speechPrefetcher().synthesisCount() > made; }, 20000);
    QTest::qWait(300);
    QCOMPARE(failed.size(), 0);
    if (newer) {
        // Slot 3 still holds the newer play's sound, not the late one.
        QCOMPARE(m_player->sound(3), newer);
        QCOMPARE(m_service->lastRoute(), QStringLiteral("file"));
        m_player->StopSound(3);
    } else {
        QCOMPARE(m_player->GetPlayerStatus(3), 0);
        QVERIFY(!m_player->sound(3));
        QCOMPARE(done.size(), 0);
    }
    // The speech made is kept all the same, unless the lesson was cleared.
    if (spoken && then != "lesson cleared")
        QVERIFY(m_service->speechPrefetcher().cached({word, Speech::Language::Russian}));
}

void TestPlaybackService::clipThatComesToNothingIsReported()
{
    // Neither the long clip decodes nor has the row a word to speak: known only later.
    setFirstRow(QString(), QByteArray(PlaybackService::kBackgroundDecodeBytes + 1000, '\x55'));
    QSignalSpy done(m_player.get(), &SoundPlayer::OnSoundPlaybackDone);
    QSignalSpy failed(m_service.get(), &PlaybackService::playFailed);
    QVERIFY(m_service->PlayCurrentSound(m_table, 0, false, 0));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
    QCOMPARE(m_player->GetPlayerStatus(3), 0);
    QVERIFY(!QFile::exists(m_folder->file("Temp/Sound.mp3")));
    // A further wait shows the failure is reported once and nothing plays.
    QTest::qWait(100);
    QCOMPARE(done.size(), 0);
    QCOMPARE(failed.size(), 1);
}

void TestPlaybackService::rowsWithoutSoundAreSpokenAhead()
{
    // A learner's lesson: rows 2 to 4 have no Russian recording, row 3 no Chinese either.
    QStringList words;
    for (int r = 0; r < m_table.RecordCount(); ++r) {
        m_table.setRecNo(r + 1);
        // Words ending in а, б, в and г for rows 1 to 4.
        const QString word = QStringLiteral("слово%1").arg(QChar(u'а' + r));
        m_table.setFieldByName(u"DanCi", word);
        words << word;
        if (r >= 1)
            m_table.setFieldByName(u"Sound_Zv", QByteArray());
        if (r == 2)
            m_table.setFieldByName(u"Sound_Chi", QByteArray());
    }
    const QString chinese = m_table.value(2, u"CiYi").toString();
    m_service->clearSpeechCache();
    const SpeechPrefetcher &speech = m_service->speechPrefetcher();
    const int before = speech.synthesisCount();
    const auto ru = [](const QString &t) { return SpeechPrefetcher::Text{t, Speech::Language::Russian}; };

    // Loaded with row 3 current: its texts first, then row 4, then round to row 2.
    m_table.setRecNo(3);
    m_service->prefetchSpeech(m_table);
    // Three Russian words and one Chinese meaning: four syntheses.
    QTRY_COMPARE_WITH_TIMEOUT(speech.synthesisCount(), before + 4, 20000);
    QTest::qWait(50);
    // After a short wait the count has not grown: nothing beyond these is made.
    QCOMPARE(speech.synthesisCount(), before + 4);
    for (int r = 1; r < 4; ++r)
        QVERIFY2(speech.cached(ru(words[r])), qPrintable(words[r]));
    QVERIFY(speech.cached({chinese, Speech::Language::Chinese}));
    QVERIFY(!speech.cached(ru(words[0]))); // row 1 has its recording

    // The reading finds them ready: each plays at the click.
    for (const int language : {0, 1}) {
        // Row 3 is current; both its languages play at once from the store.
        QVERIFY(m_service->PlayCurrentSound(m_table, language, false, 0));
        QCOMPARE(m_player->GetPlayerStatus(3), 1);
        QCOMPARE(m_service->lastRoute(), QStringLiteral("speech"));
    }
    m_player->StopSound(3);

    // The review screens read Russian only.
    m_service->clearSpeechCache();
    const int reviewBefore = speech.synthesisCount();
    // The Review variant makes the three Russian texts only.
    m_service->prefetchSpeech(m_table, PlaybackService::Variant::Review);
    QTRY_COMPARE_WITH_TIMEOUT(speech.synthesisCount(), reviewBefore + 3, 20000);
    QTest::qWait(50);
    QCOMPARE(speech.synthesisCount(), reviewBefore + 3);
    QVERIFY(!speech.cached({chinese, Speech::Language::Chinese}));
}

QTEST_MAIN(TestPlaybackService)
#include "test_playbackservice.moc"
