// Today's review queue from a learner's history of 100 000 graded answers (5 000 words over a
// year) in an encrypted user database: the queue itself (target under 50 ms), the due count
// the first page shows, the thirty-day statistics, and rebuilding every memory state from
// the log. The connection is open, as it is in the program.

#include "runtimekeys.h"
#include "schema.h"
#include "sqldatabase.h"
#include "wordmemory.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWords = 5000;
constexpr int kReviews = 100000;

struct Fixture
{
    QTemporaryDir dir;
    SqlDatabase db { QStringLiteral("User_Data") };
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(8, 0));
    std::unique_ptr<WordMemory::Store> store;

    Fixture()
    {
        db.configure(dir.filePath(QStringLiteral("u_Data.dat")), RuntimeKeys::databasePassword());
        db.connect(true);
        db.exec(Schema::userData());
        store = std::make_unique<WordMemory::Store>(db, [this] { return now; });
        store->ensureTables();
        // The words are entered with a place-holder state, then the log of a year's
        // answers (about 85 % right) is replayed into real states.
        QRandomGenerator rng(7);
        SqlTransaction tx(db);
        for (int w = 0; w < kWords; ++w) {
            const WordMemory::WordRef ref { QStringLiteral("大学俄语%1").arg(w % 4 + 1),
                QStringLiteral("第%1课").arg(w / 20 + 1), QStringLiteral("слово%1").arg(w) };
            db.exec(QStringLiteral("insert into WordMemory (WordKey, Book, Lesson, Word) values "
                                   "(:k, :b, :l, :w)"),
                { { QStringLiteral("k"), ref.key() }, { QStringLiteral("b"), ref.book },
                    { QStringLiteral("l"), ref.lesson }, { QStringLiteral("w"), ref.word } });
            const int reviews = kReviews / kWords;
            qint64 t = now.addDays(-365).toSecsSinceEpoch() + w * 60;
            for (int r = 0; r < reviews; ++r) {
                t += 86400LL * (1 + rng.bounded(r + 1) * 3);
                db.exec(QStringLiteral("insert into WordReviewLog (WordKey, ReviewTime, Day, "
                                       "Grade, Source, WasDue) values (:k, :t, :d, :g, 'recall', 1)"),
                    { { QStringLiteral("k"), ref.key() }, { QStringLiteral("t"), t },
                        { QStringLiteral("d"), QDateTime::fromSecsSinceEpoch(t).date().toJulianDay() },
                        { QStringLiteral("g"), rng.bounded(100) < 85 ? 3 : 1 } });
            }
        }
        tx.commit();
        store->rebuildFromLog();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_TodaysQueue(benchmark::State &state)
{
    Fixture &f = fixture();
    qsizetype n = 0;
    for (auto _ : state) {
        const auto due = f.store->dueWords(WordMemory::kDefaultDailyLimit);
        n = due ? due->size() : -1;
        benchmark::DoNotOptimize(n);
    }
    state.counters["queued"] = static_cast<double>(n);
}
BENCHMARK(BM_TodaysQueue)->Unit(benchmark::kMillisecond);

void BM_DueCount(benchmark::State &state)
{
    Fixture &f = fixture();
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = f.store->dueCount().value_or(-1));
    state.counters["due"] = n;
}
BENCHMARK(BM_DueCount)->Unit(benchmark::kMillisecond);

void BM_Statistics30Days(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store->statistics(30));
}
BENCHMARK(BM_Statistics30Days)->Unit(benchmark::kMillisecond);

void BM_RebuildFromLog(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store->rebuildFromLog());
}
BENCHMARK(BM_RebuildFromLog)->Unit(benchmark::kMillisecond)->Iterations(2);

// One graded answer as a screen records it: the log row and the word's new state in one
// transaction on the file (journal and database written to disk before it returns).
void BM_RecordGrade(benchmark::State &state)
{
    Fixture &f = fixture();
    int w = 0;
    for (auto _ : state) {
        const WordMemory::WordRef ref { QStringLiteral("大学俄语%1").arg(w % 4 + 1),
            QStringLiteral("第%1课").arg(w / 20 + 1), QStringLiteral("слово%1").arg(w) };
        w = (w + 37) % kWords;
        benchmark::DoNotOptimize(f.store->recordGrade(ref, Fsrs::Grade::Good, QStringLiteral("recall")));
    }
}
BENCHMARK(BM_RecordGrade)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
