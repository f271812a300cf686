/*
 * Keeps the learner's spaced-repetition history in SQL tables. recordGrade logs each graded answer
 * in WordReviewLog, and applyGrade uses the Fsrs::Model to rewrite the word's WordMemory row with
 * new stability, difficulty, last day and due day. Days are stored as Julian day numbers taken
 * from the injectable clock, so due queries, statistics and streaks compare plain integers. Before
 * querying, the methods call ensureTables, and any database error is stored through fail() for
 * lastError(). rebuildFromLog replays the whole log through the same applyGrade path, and
 * statistics gathers per-day figures from the log, StudyTime and WordMemory.
 */
#include "wordmemory.h"

#include "inifile.h"
#include "sqldatabase.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace WordMemory {
namespace {

// ensureTables runs this as a single exec. Every statement uses IF NOT EXISTS, so running it on a
// file that already has the tables changes nothing. Day columns hold Julian day numbers, while
// ReviewTime and DoneTime hold seconds since the epoch.
const QString kSchema = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS WordMemory (
  WordKey TEXT PRIMARY KEY,
  Book TEXT,
  Lesson TEXT,
  Word TEXT,
  Stability REAL,
  Difficulty REAL,
  LastDay INTEGER,
  DueDay INTEGER,
  Reviews INTEGER,
  Lapses INTEGER
);
CREATE INDEX IF NOT EXISTS WordMemory_Due ON WordMemory(DueDay);
CREATE TABLE IF NOT EXISTS WordReviewLog (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  WordKey TEXT,
  ReviewTime INTEGER,
  Day INTEGER,
  Grade INTEGER,
  Source TEXT,
  WasDue INTEGER
);
CREATE INDEX IF NOT EXISTS WordReviewLog_Day ON WordReviewLog(Day);
CREATE TABLE IF NOT EXISTS LessonProgress (
  Screen TEXT,
  Book TEXT,
  Lesson TEXT,
  Stage INTEGER,
  DoneTime INTEGER,
  PRIMARY KEY (Screen, Book, Lesson, Stage)
);
CREATE TABLE IF NOT EXISTS StudyTime (Day INTEGER PRIMARY KEY, Seconds INTEGER)
)");

// Joins book, lesson and word into one key. ("ab", "c") and ("a", "bc") therefore give different
// keys, as long as no part contains this character.
constexpr QChar kKeySeparator = QChar(0x1f);
/// Stability from which a word counts as known (three weeks).
constexpr double kKnownStability = 21.0;

// With Julian day numbers, day arithmetic is plain subtraction: yesterday is dayNumber(today) - 1
// across any month or year boundary, and due days compare as integers in SQL.
qlonglong dayNumber(const QDate &d)
{
    return d.toJulianDay();
}

// Grades read back from the log are clamped into the enum's range 1..4, so a stored 0 replays as 1
// and a stored 7 replays as 4.
Fsrs::Grade gradeOf(int v)
{
    return static_cast<Fsrs::Grade>(std::clamp(v, 1, 4));
}

} // namespace

// The setting is kept in whole percent and defaults to lround(0.90 * 100) = 90. A stored 75 yields
// 0.80 and a stored 99 yields 0.97 after clamping.
double retentionSetting(const IniFile &settings)
{
    const int percent = settings.ReadInteger(
        kSettingsSection, kRetentionKey, static_cast<int>(std::lround(kDefaultRetention * 100)));
    return std::clamp(percent / 100.0, kMinRetention, kMaxRetention);
}

// A stored 0 or a negative value becomes 1, and 900 becomes kMaxDailyLimit (500).
int dailyLimitSetting(const IniFile &settings)
{
    return std::clamp(
        settings.ReadInteger(kSettingsSection, kDailyLimitKey, kDefaultDailyLimit), 1, kMaxDailyLimit);
}

QString WordRef::key() const
{
    return book + kKeySeparator + lesson + kKeySeparator + word;
}

// Sums only the due reviews of all days. For example, 10 due reviews with 9 right give 0.9; no due
// reviews give -1 rather than dividing by zero.
double Statistics::retention() const
{
    int due = 0;
    int good = 0;
    for (const DayFigure &d : days) {
        due += d.dueReviews;
        good += d.dueGood;
    }
    return due == 0 ? -1.0 : static_cast<double>(good) / due;
}

Store::Store(SqlDatabase &db, Clock clock)
    : m_db(db)
    , m_clock(std::move(clock))
{
}

QDateTime Store::now() const
{
    // A default-constructed (empty) Clock falls back to the system clock. Tests can pass a fixed
    // time so that today() and due days are predictable.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void Store::setRetention(double retention)
{
    // Keeps intervals inside the same 0.80..0.97 band that retentionSetting enforces, whatever the
    // caller passes.
    m_retention = std::clamp(retention, kMinRetention, kMaxRetention);
}

// Copies the database's error and returns false, so callers can write "return fail();" or "ok ||
// fail()".
bool Store::fail()
{
    m_error = m_db.lastError();
    return false;
}

bool Store::ensureTables()
{
    // Once per connection: a restore closes the connection and may bring a file without
    // the tables.
    if (m_db.isConnected() && m_ensuredFile == m_db.fileName())
        return true;
    // Runs on the first call and again whenever the connection is down or points at another file,
    // for example after a restore.
    if (!m_db.exec(kSchema))
        return fail();
    // The file is remembered only after the schema succeeded, so a failed attempt is retried on
    // the next call.
    m_ensuredFile = m_db.fileName();
    return true;
}

// Shared by recordGrade and rebuildFromLog. It reads the word's current state, asks the model for
// the next one, and writes stability, difficulty, last day, due day and counts back. With word
// set, it upserts the full row and appends a log entry tagged with m_pendingSource. With word
// null, it only updates an existing row and logs nothing, since it is replaying rows that are
// already in the log.
bool Store::applyGrade(
    const QString &key, const WordRef *word, Fsrs::Grade grade, const QDateTime &when)
{
    const QDate day = when.date();
    const auto rows = m_db.select(QStringLiteral("select Stability, Difficulty, LastDay, DueDay, "
                                                 "Reviews, Lapses from WordMemory where WordKey=:k"),
        { { QStringLiteral("k"), key } });
    if (!rows)
        return fail();
    std::optional<Fsrs::MemoryState> before;
    int elapsed = 0;
    int reviews = 0;
    int lapses = 0;
    bool wasDue = false;
    // A missing row, or a row whose Stability is NULL (as rebuildFromLog leaves every row before
    // replaying), counts as a first review: before stays empty and the elapsed days, reviews,
    // lapses and wasDue stay 0/false.
    if (rows->RecordCount() > 0 && !rows->value(0, u"Stability").isNull()) {
        before = Fsrs::MemoryState { rows->value(0, u"Stability").toDouble(),
            rows->value(0, u"Difficulty").toDouble() };
        elapsed = static_cast<int>(
            std::max<qlonglong>(0, dayNumber(day) - rows->value(0, u"LastDay").toLongLong()));
        reviews = rows->value(0, u"Reviews").toInt();
        lapses = rows->value(0, u"Lapses").toInt();
        // True when the word was due today or overdue. New words are never counted as due, which
        // keeps them out of the due-review retention figures.
        wasDue = rows->value(0, u"DueDay").toLongLong() <= dayNumber(day);
    }
    const Fsrs::MemoryState after = m_model.next(before, elapsed, grade);
    // A word answered wrongly comes back the next day whatever its stability says.
    const int interval
        = grade == Fsrs::Grade::Again ? 1 : m_model.intervalDays(after.stability, m_retention);
    // A lapse needs an earlier state, so an Again on a word's very first grade is not counted as a
    // lapse.
    if (before && grade == Fsrs::Grade::Again)
        ++lapses;

    // One parameter map serves both the upsert and the update statement. For example, if
    // intervalDays returns 12, DueDay becomes today's day number + 12, and an Again always gives
    // today + 1.
    QVariantMap p { { QStringLiteral("k"), key }, { QStringLiteral("s"), after.stability },
        { QStringLiteral("d"), after.difficulty }, { QStringLiteral("last"), dayNumber(day) },
        { QStringLiteral("due"), dayNumber(day) + interval },
        { QStringLiteral("n"), reviews + 1 }, { QStringLiteral("l"), lapses } };
    // The upsert also stores book, lesson and word, so dueWords can return a WordRef without
    // splitting the key.
    if (word) {
        p.insert(QStringLiteral("b"), word->book);
        p.insert(QStringLiteral("ls"), word->lesson);
        p.insert(QStringLiteral("w"), word->word);
        if (!m_db.exec(QStringLiteral(
                "insert or replace into WordMemory (WordKey, Book, Lesson, Word, Stability, "
                "Difficulty, LastDay, DueDay, Reviews, Lapses) values (:k, :b, :ls, :w, :s, :d, "
                ":last, :due, :n, :l)"),
                p))
            return fail();
    } else if (!m_db.exec(QStringLiteral("update WordMemory set Stability=:s, Difficulty=:d, "
                                         "LastDay=:last, DueDay=:due, Reviews=:n, Lapses=:l "
                                         "where WordKey=:k"),
                   p)) {
        return fail();
    }
    // Only live grades are logged. Replaying during rebuildFromLog would otherwise append a
    // duplicate of every row it reads.
    if (word
        && !m_db.exec(QStringLiteral("insert into WordReviewLog (WordKey, ReviewTime, Day, Grade, "
                                     "Source, WasDue) values (:k, :t, :day, :g, :src, :due)"),
            { { QStringLiteral("k"), key },
                { QStringLiteral("t"), when.toSecsSinceEpoch() },
                { QStringLiteral("day"), dayNumber(day) },
                { QStringLiteral("g"), static_cast<int>(grade) },
                { QStringLiteral("src"), m_pendingSource },
                { QStringLiteral("due"), wasDue ? 1 : 0 } }))
        return fail();
    return true;
}

// An empty word returns true without touching the database. The log row and the memory update
// either commit together or not at all; an early return leaves the transaction uncommitted.
bool Store::recordGrade(const WordRef &word, Fsrs::Grade grade, const QString &source)
{
    if (word.word.isEmpty())
        return true;
    if (!ensureTables())
        return false;
    SqlTransaction tx(m_db);
    if (!tx.isActive())
        return fail();
    // applyGrade takes no source parameter and reads this member when it writes the log row, so it
    // must be set before the call.
    m_pendingSource = source;
    if (!applyGrade(word.key(), &word, grade, now()))
        return false;
    return tx.commit() || fail();
}

std::optional<QList<DueWord>> Store::dueWords(int limit)
{
    if (!ensureTables()) {
        return std::nullopt;
    }
    // Ordering by DueDay and then WordKey gives a stable order among words due on the same day. A
    // negative limit is raised to 0, which returns an empty list.
    const auto rows = m_db.select(
        QStringLiteral("select Book, Lesson, Word, DueDay from WordMemory where DueDay<=:today "
                       "order by DueDay, WordKey limit :n"),
        { { QStringLiteral("today"), dayNumber(today()) },
            { QStringLiteral("n"), std::max(limit, 0) } });
    if (!rows) {
        fail();
        return std::nullopt;
    }
    QList<DueWord> out;
    out.reserve(rows->RecordCount());
    for (const QVariantList &r : rows->rows())
        out.append({ { r[0].toString(), r[1].toString(), r[2].toString() },
            QDate::fromJulianDay(r[3].toLongLong()) });
    return out;
}

std::optional<int> Store::dueCount()
{
    if (!ensureTables())
        return std::nullopt;
    const auto rows
        = m_db.select(QStringLiteral("select count(*) from WordMemory where DueDay<=:today"),
            { { QStringLiteral("today"), dayNumber(today()) } });
    if (!rows) {
        fail();
        return std::nullopt;
    }
    // count(*) always yields one row; the value() calls would give 0 rather than crash on an empty
    // result.
    return rows->rows().value(0).value(0).toInt();
}

std::optional<Store::WordState> Store::state(const WordRef &word)
{
    if (!ensureTables())
        return std::nullopt;
    const auto rows = m_db.select(QStringLiteral("select Stability, Difficulty, LastDay, DueDay, "
                                                 "Reviews, Lapses from WordMemory where WordKey=:k"),
        { { QStringLiteral("k"), word.key() } });
    // A word never graded yields nullopt without setting an error. Only a failed query calls
    // fail().
    if (!rows || rows->RecordCount() == 0) {
        if (!rows)
            fail();
        return std::nullopt;
    }
    const QVariantList &r = rows->rows().first();
    return WordState { { r[0].toDouble(), r[1].toDouble() },
        QDate::fromJulianDay(r[2].toLongLong()), QDate::fromJulianDay(r[3].toLongLong()),
        r[4].toInt(), r[5].toInt() };
}

bool Store::markStageDone(
    const QString &screen, const QString &book, const QString &lesson, int stage)
{
    if (!ensureTables())
        return false;
    // The primary key is (Screen, Book, Lesson, Stage), so marking a stage again replaces its row
    // and refreshes DoneTime instead of adding a duplicate.
    return m_db.exec(QStringLiteral("insert or replace into LessonProgress (Screen, Book, Lesson, "
                                    "Stage, DoneTime) values (:sc, :b, :l, :st, :t)"),
               { { QStringLiteral("sc"), screen }, { QStringLiteral("b"), book },
                   { QStringLiteral("l"), lesson }, { QStringLiteral("st"), stage },
                   { QStringLiteral("t"), now().toSecsSinceEpoch() } })
        || fail();
}

QSet<int> Store::doneStages(const QString &screen, const QString &book, const QString &lesson)
{
    QSet<int> out;
    if (!ensureTables())
        return out;
    const auto rows = m_db.select(QStringLiteral("select Stage from LessonProgress where "
                                                 "Screen=:sc and Book=:b and Lesson=:l"),
        { { QStringLiteral("sc"), screen }, { QStringLiteral("b"), book },
            { QStringLiteral("l"), lesson } });
    if (!rows) {
        fail();
        return out;
    }
    // A failed query also returns an empty set, so callers cannot tell a failure from no progress
    // except through lastError().
    for (const QVariantList &r : rows->rows())
        out.insert(r.value(0).toInt());
    return out;
}

bool Store::addStudySeconds(int seconds)
{
    if (seconds <= 0)
        return true;
    if (!ensureTables())
        return false;
    const QVariantMap p { { QStringLiteral("d"), dayNumber(today()) },
        { QStringLiteral("s"), seconds } };
    // The first statement creates today's row with 0 seconds if it is missing, and the second adds
    // to it, so repeated calls accumulate. For example, 30 and then 45 seconds leave 75.
    return (m_db.exec(QStringLiteral("insert or ignore into StudyTime (Day, Seconds) values (:d, 0);"
                                     "update StudyTime set Seconds=Seconds+:s where Day=:d"),
                p))
        || fail();
}

std::optional<Statistics> Store::statistics(int days)
{
    if (!ensureTables())
        return std::nullopt;
    // For days = 7 and today's day number 2460010, first is 2460004. st.days then holds seven
    // entries, index 0 being the oldest, and every entry starts at zero for days without activity.
    days = std::max(days, 1);
    const qlonglong last = dayNumber(today());
    const qlonglong first = last - days + 1;
    Statistics st;
    for (qlonglong d = first; d <= last; ++d)
        st.days.append(DayFigure { QDate::fromJulianDay(d) });

    const QVariantMap range { { QStringLiteral("a"), first }, { QStringLiteral("b"), last } };
    // Grade >= 3 counts as a right answer. WasDue restricts the last two sums to reviews of words
    // that were due, which feeds Statistics::retention.
    const auto perDay = m_db.select(
        QStringLiteral("select Day, count(*), sum(Grade>=3), sum(WasDue), sum(WasDue and Grade>=3) "
                       "from WordReviewLog where Day between :a and :b group by Day"),
        range);
    const auto time = m_db.select(
        QStringLiteral("select Day, Seconds from StudyTime where Day between :a and :b"), range);
    // Rows with a NULL Stability are excluded, such as rows that rebuildFromLog reset and then
    // found no log entries for. The remaining rows split into fresh (at most one review), learning
    // and known at 21 days of stability.
    const auto states = m_db.select(QStringLiteral(
        "select sum(Reviews<=1 and Stability<21), sum(Reviews>1 and Stability<21), "
        "sum(Stability>=21) from WordMemory where Stability is not null"));
    const auto total = m_db.select(QStringLiteral("select count(*) from WordReviewLog"));
    const auto reviewDays = m_db.select(
        QStringLiteral("select distinct Day from WordReviewLog where Day<=:b order by Day desc"),
        { { QStringLiteral("b"), last } });
    if (!perDay || !time || !states || !total || !reviewDays) {
        fail();
        return std::nullopt;
    }
    for (const QVariantList &r : perDay->rows()) {
        // The query bounds Day to [first, last], so Day - first is always a valid index into
        // st.days. For example, Day 2460006 with first 2460004 fills index 2.
        DayFigure &f = st.days[static_cast<int>(r[0].toLongLong() - first)];
        f.reviews = r[1].toInt();
        f.good = r[2].toInt();
        f.dueReviews = r[3].toInt();
        f.dueGood = r[4].toInt();
    }
    for (const QVariantList &r : time->rows())
        st.days[static_cast<int>(r[0].toLongLong() - first)].seconds = r[1].toInt();
    // The SQL above hardcodes 21, so this assertion fails the build if kKnownStability changes
    // without the query.
    static_assert(kKnownStability == 21.0, "the query above counts known words from 21 days");
    st.states.fresh = states->rows().value(0).value(0).toInt();
    st.states.learning = states->rows().value(0).value(1).toInt();
    st.states.known = states->rows().value(0).value(2).toInt();
    st.totalReviews = total->rows().value(0).value(0).toInt();
    // A streak still counts in the morning before today's first review.
    qlonglong expect = last;
    // The days arrive newest first. With today = 100 and review days 100, 99, 97, the streak is 2.
    // With 99, 98, 96 (nothing today yet), 99 starts the streak at 1, 98 raises it to 2, and 96
    // breaks it.
    for (const QVariantList &r : reviewDays->rows()) {
        const qlonglong d = r[0].toLongLong();
        if (d == expect) {
            ++st.streak;
            --expect;
        } else if (st.streak == 0 && d == last - 1) {
            st.streak = 1;
            expect = d - 1;
        } else {
            break;
        }
    }
    return st;
}

bool Store::forgetAll()
{
    if (!ensureTables())
        return false;
    // The four deletes run in one exec without a transaction, and the tables themselves are kept.
    return m_db.exec(QStringLiteral("delete from WordReviewLog; delete from WordMemory; "
                                    "delete from LessonProgress; delete from StudyTime"))
        || fail();
}

std::optional<int> Store::rebuildFromLog()
{
    if (!ensureTables())
        return std::nullopt;
    // Sorting by key, then time, then ID replays each word's grades in the order they were given.
    // Rows with the same second keep their insertion order through ID.
    const auto log = m_db.select(QStringLiteral(
        "select WordKey, ReviewTime, Grade from WordReviewLog order by WordKey, ReviewTime, ID"));
    if (!log) {
        fail();
        return std::nullopt;
    }
    SqlTransaction tx(m_db);
    if (!tx.isActive()) {
        fail();
        return std::nullopt;
    }
    // Clearing Stability makes applyGrade treat each word's first logged grade as a new word.
    // Book, lesson, word and the day columns are kept until the replay overwrites them.
    if (!m_db.exec(QStringLiteral("update WordMemory set Stability=NULL, Reviews=0, Lapses=0"))) {
        fail();
        return std::nullopt;
    }
    QSet<QString> words;
    for (const QVariantList &r : log->rows()) {
        const QString key = r[0].toString();
        words.insert(key);
        // With a null word, applyGrade only updates existing rows and writes no log. A log key
        // that has no WordMemory row updates nothing but is still counted in words.
        if (!applyGrade(key, nullptr, gradeOf(r[2].toInt()),
                QDateTime::fromSecsSinceEpoch(r[1].toLongLong())))
            return std::nullopt;
    }
    if (!tx.commit()) {
        fail();
        return std::nullopt;
    }
    // Counts the distinct keys found in the log, not the rows that were actually updated.
    return static_cast<int>(words.size());
}

} // namespace WordMemory
