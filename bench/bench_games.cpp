// Word game 1 speed: the deal of fifteen pairs on thirty cards alone, the deal into the
// screen's widgets with its background picture, and the whole step from the lesson query
// to the first paint of the board. A click must answer within a frame (16 ms) and a new
// board must not hold the UI noticeably (well under 100 ms).
//
// Runs on the offscreen platform over a program folder that coursegen makes at start from
// the test content (needs build/tools/coursegen/coursegen).

#include "appcontext.h"
#include "matchinggamescreen.h"
#include "wordgames.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QList<GamePair> lesson(int n)
{
    QList<GamePair> pairs;
    for (int i = 1; i <= n; ++i)
        pairs.append(
            { QStringLiteral("слово%1 ").arg(i), QStringLiteral("一个较长的词义%1").arg(i) });
    return pairs;
}

/// The program folder and a game screen on its fifteen-word lesson, made once.
struct Fixture
{
    QTemporaryDir content, home;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<MatchingGameScreen> screen;
    bool ok = false;

    Fixture()
    {
        const QString shared = QStringLiteral(ZHUXI_SOURCE_DIR "/tests/fixtures/content");
        QDirIterator it(shared, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = content.filePath(QDir(shared).relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        QFile::copy(QStringLiteral(ZHUXI_SOURCE_DIR "/tests/games/content/words/games.txt"),
            content.filePath(QStringLiteral("words/games.txt")));
        QProcess p;
        p.start(QStringLiteral(ZHUXI_BINARY_DIR "/tools/coursegen/coursegen"),
            { QStringLiteral("--content"), content.path(), QStringLiteral("--out"), home.path() });
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return;
        qputenv("ZHUXI_HOME", home.path().toUtf8());
        ctx = std::make_unique<AppContext>();
        ctx->dialogs().setScripted(true);
        ctx->store().configureStandard();
        ctx->settings().WriteString(
            QStringLiteral("Game01"), QStringLiteral("BookName"), QStringLiteral("游戏测试词汇"));
        ctx->settings().WriteString(QStringLiteral("Game01"), QStringLiteral("LessonName"),
            QStringLiteral("游戏(一)第1组"));
        screen = std::make_unique<MatchingGameScreen>(*ctx);
        screen->resize(804, 626);
        screen->show();
        screen->enter();
        screen->lessonLoadTimer->stop();
        screen->reloadLesson();
        screen->findChild<QTimer *>(QStringLiteral("dealTimer"))->stop();
        ok = screen->workingTable()->RecordCount() == MatchingBoard::kPairs;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

} // namespace

static void BM_Game1BoardDeal(benchmark::State &state)
{
    const QList<GamePair> pairs = lesson(20);
    QRandomGenerator rng(1);
    MatchingBoard board;
    for (auto _ : state) {
        board.deal(WordGames::shuffled(pairs, rng), rng);
        benchmark::DoNotOptimize(board.card(1));
    }
}
BENCHMARK(BM_Game1BoardDeal)->Unit(benchmark::kMicrosecond);

static void BM_Game1Click(benchmark::State &state)
{
    // One selection and one match, as two clicks of the learner, in the widgets.
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no game lesson (coursegen or the lesson load failed)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.screen->dealBoard();
        const MatchingBoard &b = f.screen->board();
        state.ResumeTiming();
        f.screen->clickCard(b.wordCards()[0]);
        f.screen->clickCard(b.meaningCards()[0]);
        benchmark::DoNotOptimize(f.screen->grab());
    }
    f.screen->findChild<QTimer *>(QStringLiteral("countdownTimer"))->stop();
    f.screen->findChild<QTimer *>(QStringLiteral("winTimer"))->stop();
}
BENCHMARK(BM_Game1Click)->Unit(benchmark::kMillisecond);

static void BM_Game1DealIntoWidgets(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no game lesson (coursegen or the lesson load failed)");
        return;
    }
    for (auto _ : state)
        f.screen->dealBoard();
}
BENCHMARK(BM_Game1DealIntoWidgets)->Unit(benchmark::kMillisecond);

static void BM_Game1LoadDealFirstPaint(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no game lesson (coursegen or the lesson load failed)");
        return;
    }
    for (auto _ : state) {
        f.screen->reloadLesson();
        f.screen->findChild<QTimer *>(QStringLiteral("dealTimer"))->stop();
        f.screen->dealBoard();
        benchmark::DoNotOptimize(f.screen->grab());
    }
}
BENCHMARK(BM_Game1LoadDealFirstPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
