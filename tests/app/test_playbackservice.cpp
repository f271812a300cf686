#include "appcontext.h"
#include "datastore.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "playbackrouting.h"
#include "playbackservice.h"
#include "programfolder.h"
#include "screen.h"
#include "sinkmonitor.h"
#include "soundplayer.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

/// A screen that reads automatically, as the word memorisation screen does.
class ReadingScreen : public Screen
{
public:
    explicit ReadingScreen(AppContext &ctx) : Screen(ctx, QStringLiteral("WordStudyScreen"), 4) { }
    bool fillPlaybackEnd(PlaybackEndState &s) override
    {
        s.speakingLanguage = 0;
        s.russianRepeatsLeft = zvRepeatLeft;
        s.JGTime = 1;
        return true;
    }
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

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<SoundPlayer> m_player;
    std::unique_ptr<PlaybackService> m_service;
    LessonTable m_table;
};

void TestPlaybackService::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    m_ctx = std::make_unique<AppContext>();
    m_player = std::make_unique<SoundPlayer>();
    m_ctx->player = m_player.get();
    m_service = std::make_unique<PlaybackService>(*m_ctx);
    m_ctx->store().configureStandard();
    QCOMPARE(OpenCourseDatabase(m_ctx->store(), QStringLiteral("Word"), QStringLiteral("俄语高频词汇")), QString());
    const LessonLoadResult r = loadLesson(m_ctx->store().database(DbName::kWordData),
                                          QStringLiteral("俄语高频词汇(一)第1组"), LessonLayout::WordTemp, m_table,
                                          false);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(m_table.RecordCount(), 4);
}

void TestPlaybackService::lessonSoundPlaysAndItsEndIsRouted()
{
    ReadingScreen screen(*m_ctx);
    m_ctx->CurrentScreen = &screen;
    m_ctx->ActivityKind = 4;
    m_ctx->AutoPlaying = true;
    QSignalSpy done(m_player.get(), &SoundPlayer::OnSoundPlaybackDone);
    QVERIFY(m_service->PlayCurrentSound(m_table, 0, false, 0));
    QCOMPARE(m_service->lastRoute(), QStringLiteral("file"));
    QVERIFY(QFile::exists(m_folder->file("Temp/Sound.mp3")));
    QCOMPARE(m_player->GetPlayerStatus(3), 1);
    QTRY_COMPARE_WITH_TIMEOUT(screen.decisions.size(), 1, 10000);
    QCOMPARE(screen.decisions[0].step, PlaybackStep::PlayRussian);
    QCOMPARE(screen.decisions[0].intervalMs, 1000);
    QCOMPARE(screen.decisions[0].russianRepeatsLeft, 1);

    // With automatic reading off the end goes nowhere.
    m_ctx->AutoPlaying = false;
    QVERIFY(m_service->PlayCurrentSound(m_table, 1, true, 20));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 10000);
    QTest::qWait(50);
    QCOMPARE(screen.decisions.size(), 1);
    m_ctx->CurrentScreen = nullptr;
}

void TestPlaybackService::memoryRouteWhenTempIsMissing()
{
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
    QTest::newRow("corrupt Chinese") << 1 << QByteArray(5000, '\x55');
}

void TestPlaybackService::unplayableSoundIsSpoken()
{
    QFETCH(int, language);
    QFETCH(QByteArray, bytes);
    m_table.First();
    m_table.setFieldByName(language == 0 ? u"Sound_Zv" : u"Sound_Chi", bytes);
    m_table.Post();
    QSignalSpy done(m_player.get(), &SoundPlayer::OnSoundPlaybackDone);
    QSignalSpy told(m_service.get(), &PlaybackService::speechFallbackUsed);
    SinkMonitor heard;
    const bool monitoring = heard.start();
    QVERIFY(m_service->PlayCurrentSound(m_table, language, false, 0));
    QCOMPARE(m_service->lastRoute(), QStringLiteral("speech"));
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
    QCOMPARE(told.value(0).value(0).toString(), told.isEmpty() ? QString() : QStringLiteral("本课部分单词使用合成语音"));
}

QTEST_MAIN(TestPlaybackService)
#include "test_playbackservice.moc"
