/*
 * Exercises WordMemory::Store, the review history kept in the user database next to the learner's
 * TB_ tables, under a clock the test controls. init makes a new database in a temporary folder
 * from Schema::userData, seeds one word and one unit, and builds a Store whose clock lambda
 * returns m_now. Tests move "today" by shifting m_now, grade words with recordGrade, and then
 * check due dates, queues, lapses, stage progress, statistics, backup and restore, replay of the
 * log and retention clamping. cleanup releases the store, then the database, then the folder.
 */
#include "backup.h"
#include "runtimekeys.h"
#include "schema.h"
#include "sqldatabase.h"
#include "wordmemory.h"

#include <QTemporaryDir>
#include <QTest>

using Fsrs::Grade;
using WordMemory::Store;
using WordMemory::WordRef;

namespace {

// Builds a WordRef in a fixed book, so word(3) is "слово3" in lesson 第1课. Calling it again with
// the same index names the same word.
WordRef word(int i, const QString &lesson = QStringLiteral("第1课"))
{
    return { QStringLiteral("大学俄语1"), lesson, QStringLiteral("слово%1").arg(i) };
}

/// The schema and rows of the six learner tables, to show they are untouched.
QStringList learnerTables(SqlDatabase &db)
{
    QStringList out;
    // Ordering by name keeps the dump in the same order from call to call, so before and after can
    // be compared as lists.
    const auto schema = db.select(QStringLiteral(
        "select name, sql from sqlite_master where name like 'TB_%' order by name"));
    // A failed select yields a one-item list holding the error. Any later comparison then fails
    // and shows that text.
    if (!schema)
        return { db.lastError() };
    for (const QVariantList &r : schema->rows()) {
        out.append(r[1].toString());
        // Only entries whose SQL is a CREATE TABLE get their rows dumped, one line per row with
        // cells joined by '|'. Other entries add just their SQL.
        if (r[1].toString().startsWith(QLatin1String("CREATE TABLE"))) {
            const auto rows = db.select(QStringLiteral("select * from ") + r[0].toString());
            for (const QVariantList &row : rows->rows()) {
                QStringList cells;
                for (const QVariant &v : row)
                    cells.append(v.toString());
                out.append(cells.join(u'|'));
            }
        }
    }
    return out;
}

} // namespace

class TestWordMemory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void upgradeLeavesLearnerTablesAlone();
    void dueQueueWithDaysPassing();
    void dailyLimitAndOldestFirst();
    void wrongAnswerComesBackTomorrow();
    void weekOfUse();
    void backupAndRestoreCarryHistory();
    void lessonProgress();
    void statistics();
    void rebuildFromLogMatches();
    void retentionSettingIsClamped();

private:
    // Valid only between init and cleanup, since m_store is rebuilt per test.
    Store &store() { return *m_store; }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    std::unique_ptr<SqlDatabase> m_db;
    std::unique_ptr<Store> m_store;
    // Read by the Store through the lambda on each call, so changing it moves the day the store
    // sees.
    QDateTime m_now;
};

void TestWordMemory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath(QStringLiteral("u_Data.dat"));
    m_db = std::make_unique<SqlDatabase>(QStringLiteral("User_Data"));
    m_db->configure(m_file, RuntimeKeys::databasePassword());
    QVERIFY(m_db->connect(true));
    QVERIFY(m_db->exec(Schema::userData()));
    // One learner row in each of two tables, so learnerTables has rows whose survival can be
    // checked.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into TB_Word (DanCi, CiYi, Lesson, Unit, Book) values ('x', 'y', 'L', 'U', 'B');"
        "insert into TB_cUnit (Book, Unit) values ('B', 'U')")));
    m_now = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    // The lambda captures this, not a copy of m_now, so later shifts of m_now reach the store.
    m_store = std::make_unique<Store>(*m_db, [this] { return m_now; });
}

void TestWordMemory::cleanup()
{
    // The store holds a reference to *m_db and must go first. The database goes before the
    // temporary folder that holds its file.
    m_store.reset();
    m_db.reset();
    m_dir.reset();
}

void TestWordMemory::upgradeLeavesLearnerTablesAlone()
{
    // Taken before the store has made any table of its own.
    const QStringList before = learnerTables(*m_db);
    // The WordMemory table is absent until the first recordGrade creates it.
    QVERIFY(m_db->select(QStringLiteral("select 1 from sqlite_master where name='WordMemory'"))
                ->RecordCount()
        == 0);
    QVERIFY2(store().recordGrade(word(1), Grade::Good, WordMemory::Source::kJudge),
        qPrintable(store().lastError()));
    QCOMPARE(learnerTables(*m_db), before);
    // Opening again (a second run) keeps the history.
    m_db->disconnect();
    // After a disconnect, ensureTables must get the tables back without clearing them: the one
    // review recorded earlier is still counted.
    QVERIFY(store().ensureTables());
    QCOMPARE(store().state(word(1))->reviews, 1);
    QCOMPARE(learnerTables(*m_db), before);
}

void TestWordMemory::dueQueueWithDaysPassing()
{
    for (int i = 0; i < 3; ++i)
        QVERIFY(store().recordGrade(word(i), Grade::Good, WordMemory::Source::kJudge));
    // A first Good gives S0(good) = 2.3 days. Today and one day on nothing is due; on the second
    // day all three words are.
    QCOMPARE(*store().dueCount(), 0);
    // A first good answer holds for S0(good) = 2.3 days: due in two days.
    m_now = m_now.addDays(1);
    QCOMPARE(*store().dueCount(), 0);
    m_now = m_now.addDays(1);
    QCOMPARE(*store().dueCount(), 3);
    QCOMPARE(store().dueWords(10)->size(), 3);
    // Answered today, the words leave today's queue.
    for (int i = 0; i < 3; ++i)
        QVERIFY(store().recordGrade(word(i), Grade::Good, WordMemory::Source::kRecall));
    QCOMPARE(*store().dueCount(), 0);
    // The second Good on the due day pushes the next review eleven days ahead.
    QCOMPARE(store().state(word(0))->due, m_now.date().addDays(11));
}

void TestWordMemory::dailyLimitAndOldestFirst()
{
    // Word 5 met first (due earliest), the others a day later.
    QVERIFY(store().recordGrade(word(5), Grade::Good, WordMemory::Source::kJudge));
    m_now = m_now.addDays(1);
    for (int i = 0; i < 5; ++i)
        QVERIFY(store().recordGrade(word(i), Grade::Good, WordMemory::Source::kJudge));
    m_now = m_now.addDays(10);
    // The limit of 3 cuts the list, and the earliest due comes first: word 5 was met a day before
    // the others.
    const auto due = store().dueWords(3);
    QVERIFY(due);
    QCOMPARE(due->size(), 3);
    QCOMPARE(due->at(0).ref.word, word(5).word);
    QCOMPARE(due->at(0).ref.lesson, word(5).lesson);
    QVERIFY(due->at(0).due < due->at(1).due);
    // dueCount is not capped by the limit: all six words are due after ten more days. A limit of 0
    // gives an empty list.
    QCOMPARE(*store().dueCount(), 6);
    QCOMPARE(store().dueWords(0)->size(), 0);
}

void TestWordMemory::wrongAnswerComesBackTomorrow()
{
    QVERIFY(store().recordGrade(word(1), Grade::Good, WordMemory::Source::kJudge));
    m_now = m_now.addDays(2);
    // Two days on, word 1 is due, so this Good counts as a review and sets an eleven-day interval.
    QVERIFY(store().recordGrade(word(1), Grade::Good, WordMemory::Source::kChoose));
    m_now = m_now.addDays(11);
    // Stability is read before the lapse so the drop can be compared.
    const double stable = store().state(word(1))->memory.stability;
    QVERIFY(store().recordGrade(word(1), Grade::Again, WordMemory::Source::kDictation));
    const auto s = store().state(word(1));
    // Again brings the word back the next day, adds one lapse and lowers stability below its
    // earlier value.
    QCOMPARE(s->due, m_now.date().addDays(1));
    QCOMPARE(s->lapses, 1);
    QVERIFY(s->memory.stability < stable);
}

void TestWordMemory::weekOfUse()
{
    // Lesson 1 (twenty words) is learned on day 1 and lesson 2 on day 3. Each day the
    // learner reviews what is due; words 15..19 of each lesson are answered wrongly the
    // first time they come due, rightly afterwards.
    const auto learn = [this](const QString &lesson) {
        for (int i = 0; i < 20; ++i)
            QVERIFY(store().recordGrade(word(i, lesson), Grade::Good, WordMemory::Source::kJudge));
    };
    learn(QStringLiteral("第1课"));
    // Keys of words already failed once, so each word from 15 to 19 fails only the first time it
    // comes due.
    QSet<QString> lapsed;
    QList<int> dueCounts;
    QMap<QString, QList<int>> intervals; // word -> interval after each review
    // Days 2 to 8, each iteration moving the clock one day ahead of the last.
    for (int day = 2; day <= 8; ++day) {
        m_now = m_now.addDays(1);
        const auto due = store().dueWords(WordMemory::kDefaultDailyLimit);
        QVERIFY(due);
        dueCounts.append(due->size());
        for (const WordMemory::DueWord &d : *due) {
            // The number after the five letters of "слово", so "слово17" gives 17.
            const int i = d.ref.word.mid(5).toInt();
            // Lesson plus word, so "слово0" of the two lessons stay apart.
            const QString key = d.ref.lesson + d.ref.word;
            const bool wrong = i >= 15 && !lapsed.contains(key);
            if (wrong)
                lapsed.insert(key);
            QVERIFY(store().recordGrade(
                d.ref, wrong ? Grade::Again : Grade::Good, WordMemory::Source::kRecall));
            // The new interval in days, from today to the next due date.
            intervals[key].append(m_now.date().daysTo(store().state(d.ref)->due));
        }
        // Lesson 2 is met on day 3 after that day's reviews, so its first due day is day 5.
        if (day == 3)
            learn(QStringLiteral("第2课"));
        // Peeks at tomorrow's count and steps back. Without the step back the next iteration would
        // skip a day.
        m_now = m_now.addDays(1);
        const int tomorrow = *store().dueCount();
        m_now = m_now.addDays(-1);
        qInfo().noquote()
            << QStringLiteral("day %1: %2 due, %3 due tomorrow").arg(day).arg(due->size()).arg(tomorrow);
    }
    for (const QString &w : { QStringLiteral("第1课слово0"), QStringLiteral("第1课слово15"),
             QStringLiteral("第2课слово0"), QStringLiteral("第2课слово19") })
        qInfo().noquote() << w << "intervals after each review:" << intervals.value(w);

    // Traced: day 3 has lesson 1's twenty words, day 4 its five lapses, day 5 lesson 2's twenty,
    // and day 6 five lapses from each lesson. Day 8 has lesson 2's lapses on their two-day
    // interval.
    QCOMPARE(dueCounts, (QList<int> { 0, 20, 5, 20, 10, 0, 5 }));
    // Good answers lengthen the interval; a lapse shortens it to a day, then it grows again.
    QCOMPARE(intervals.value(QStringLiteral("第1课слово0")), (QList<int> { 11 }));
    // A lapsed word goes 1 day, then 2, then 6, while a word always answered right got 11 at once.
    QCOMPARE(intervals.value(QStringLiteral("第1课слово15")), (QList<int> { 1, 2, 6 }));
    // word(15) takes the default lesson, so this is lesson 1's word.
    QVERIFY(store().state(word(15))->lapses == 1);
    QVERIFY(store().state(word(15))->memory.stability < store().state(word(0))->memory.stability);
}

void TestWordMemory::backupAndRestoreCarryHistory()
{
    QVERIFY(store().recordGrade(word(1), Grade::Good, WordMemory::Source::kJudge));
    // Stage 3 of the study screen is marked done for book B, lesson L, and should travel with the
    // backup.
    QVERIFY(store().markStageDone(WordMemory::kStudyScreen, QStringLiteral("B"),
        QStringLiteral("L"), 3));
    // The connection is dropped before the file is copied, and again before each restore.
    m_db->disconnect();
    const QString backup = m_dir->filePath(QStringLiteral("b.dat"));
    const QByteArray pw = RuntimeKeys::databasePassword();
    QVERIFY(Backup::backupUserData(m_file, backup, Backup::Collision::Overwrite, pw));

    // An older backup without the tables restores too, and has no history.
    const QString old = m_dir->filePath(QStringLiteral("old.dat"));
    {
        SqlDatabase o(QStringLiteral("old"));
        o.configure(old, pw);
        QVERIFY(o.connect(true));
        QVERIFY(o.exec(Schema::userData()));
    }
    // After restoring a file with only the learner schema, the store has no state for the word,
    // nothing due and no stages done.
    QVERIFY(Backup::restoreUserData(old, m_file, pw));
    QVERIFY(!store().state(word(1)));
    QCOMPARE(*store().dueCount(), 0);
    QVERIFY(store().doneStages(WordMemory::kStudyScreen, QStringLiteral("B"), QStringLiteral("L"))
                .isEmpty());
    m_db->disconnect();

    const auto restored = Backup::restoreUserData(backup, m_file, pw);
    // The restore result tests as a bool and carries a message shown on failure.
    QVERIFY2(restored, qPrintable(restored.message));
    QCOMPARE(store().state(word(1))->reviews, 1);
    QCOMPARE(store().doneStages(WordMemory::kStudyScreen, QStringLiteral("B"), QStringLiteral("L")),
        QSet<int> { 3 });
}

void TestWordMemory::lessonProgress()
{
    const QString b = QStringLiteral("大学俄语1");
    QVERIFY(store().doneStages(WordMemory::kReviewScreen, b, QStringLiteral("第1课")).isEmpty());
    QVERIFY(store().markStageDone(WordMemory::kReviewScreen, b, QStringLiteral("第1课"), 1));
    QVERIFY(store().markStageDone(WordMemory::kReviewScreen, b, QStringLiteral("第1课"), 3));
    // Marking stage 3 a second time succeeds and adds nothing: the set stays {1, 3}.
    QVERIFY(store().markStageDone(WordMemory::kReviewScreen, b, QStringLiteral("第1课"), 3));
    QCOMPARE(store().doneStages(WordMemory::kReviewScreen, b, QStringLiteral("第1课")),
        (QSet<int> { 1, 3 }));
    // Another lesson, another screen: nothing done.
    QVERIFY(store().doneStages(WordMemory::kReviewScreen, b, QStringLiteral("第2课")).isEmpty());
    QVERIFY(store().doneStages(WordMemory::kStudyScreen, b, QStringLiteral("第1课")).isEmpty());
}

void TestWordMemory::statistics()
{
    // Even with no history the window has 30 days ending today. Retention is -1 when there are no
    // due reviews, and the streak is 0.
    auto empty = store().statistics(30);
    QVERIFY(empty);
    QVERIFY(!empty->hasHistory());
    QCOMPARE(empty->days.size(), 30);
    QCOMPARE(empty->days.last().day, m_now.date());
    QCOMPARE(empty->retention(), -1.0);
    QCOMPARE(empty->streak, 0);

    // Three days in a row, then a due review of which one is wrong.
    for (int d = 0; d < 3; ++d) {
        QVERIFY(store().recordGrade(word(d), Grade::Good, WordMemory::Source::kJudge));
        QVERIFY2(store().addStudySeconds(600), qPrintable(store().lastError()));
        m_now = m_now.addDays(1);
    }
    // On the fourth day word 0 (met on day 1) and word 1 (met on day 2) are both due. One right
    // and one wrong gives retention 1/2 = 0.5.
    QVERIFY(store().recordGrade(word(0), Grade::Good, WordMemory::Source::kRecall));
    QVERIFY(store().recordGrade(word(1), Grade::Again, WordMemory::Source::kRecall));
    QVERIFY(store().addStudySeconds(30));
    QVERIFY(store().addStudySeconds(45));
    const auto st = store().statistics(30);
    QVERIFY(st);
    // Five reviews: three first meetings and two due reviews. The streak is four days, and today's
    // seconds sum to 30 + 45 = 75.
    QCOMPARE(st->totalReviews, 5);
    QCOMPARE(st->streak, 4);
    QCOMPARE(st->days.last().reviews, 2);
    QCOMPARE(st->days.last().dueReviews, 2);
    QCOMPARE(st->days.last().seconds, 75);
    QCOMPARE(st->retention(), 0.5);
    // Words 0 and 1 were reviewed again, word 2 only met.
    QCOMPARE(st->states.fresh, 1);
    QCOMPARE(st->states.learning, 2);
    QCOMPARE(st->states.known, 0);
    // The morning after, before any review, the streak still stands; a day later it is gone.
    m_now = m_now.addDays(1);
    QCOMPARE(store().statistics(30)->streak, 4);
    m_now = m_now.addDays(1);
    QCOMPARE(store().statistics(30)->streak, 0);
}

void TestWordMemory::rebuildFromLogMatches()
{
    // Word 1 fails on the fourth round and word 2 never does. The clock then moves on 2, 3, 4, 5
    // and 6 days.
    for (int d = 0; d < 5; ++d) {
        QVERIFY(store().recordGrade(word(1), d == 3 ? Grade::Again : Grade::Good,
            WordMemory::Source::kRecall));
        QVERIFY(store().recordGrade(word(2), Grade::Good, WordMemory::Source::kRecall));
        m_now = m_now.addDays(d + 2);
    }
    const auto a = store().state(word(1));
    // Rebuilding from the log reports 2, matching the two words graded, and must reproduce the
    // stored state.
    QCOMPARE(*store().rebuildFromLog(), 2);
    const auto b = store().state(word(1));
    QCOMPARE(b->due, a->due);
    QCOMPARE(b->lapses, a->lapses);
    QCOMPARE(b->reviews, a->reviews);
    // Stability is a double, so it is compared fuzzily; the other fields must be equal.
    QVERIFY(qFuzzyCompare(b->memory.stability, a->memory.stability));
}

void TestWordMemory::retentionSettingIsClamped()
{
    // 0.5 is raised to kMinRetention and 0.99 is lowered to kMaxRetention.
    store().setRetention(0.5);
    QCOMPARE(store().retention(), WordMemory::kMinRetention);
    store().setRetention(0.99);
    QCOMPARE(store().retention(), WordMemory::kMaxRetention);
    // A higher retention means sooner reviews.
    QVERIFY(store().recordGrade(word(1), Grade::Easy, WordMemory::Source::kJudge));
    const QDate high = store().state(word(1))->due;
    store().setRetention(WordMemory::kMinRetention);
    // The same Easy answer under the lowest retention gives a later due date than under the
    // highest.
    QVERIFY(store().recordGrade(word(2), Grade::Easy, WordMemory::Source::kJudge));
    QVERIFY(store().state(word(2))->due > high);
}

QTEST_GUILESS_MAIN(TestWordMemory)
#include "test_wordmemory.moc"
