#pragma once

#include "fsrs.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class IniFile;
class SqlDatabase;

/// What the program remembers of the learner's words: a review log (one row per graded
/// answer), the memory state derived from it per word (FSRS-6), the days a word falls due,
/// which stages of which lessons are done, and the time studied per day. Kept in the user
/// database in tables of its own, made on first use beside the six learner tables, which
/// it never touches; a file without them (an older one, a restored older backup) simply has
/// no history yet. UI thread (the database's).
namespace WordMemory {

/// Where a grade came from; stored in the log as this text.
namespace Source {
inline const QString kJudge = QStringLiteral("judge");         ///< memorisation stage 3
inline const QString kSpelling = QStringLiteral("spelling");   ///< memorisation stage 4
inline const QString kRecall = QStringLiteral("recall");       ///< review: recall
inline const QString kChoose = QStringLiteral("choose");       ///< review: listen and choose
inline const QString kDictation = QStringLiteral("dictation"); ///< review: dictation
} // namespace Source

/// The screens whose stages are recorded as done.
inline const QString kStudyScreen = QStringLiteral("WordStudy");
inline const QString kReviewScreen = QStringLiteral("WordReview");

inline constexpr double kDefaultRetention = 0.90;
inline constexpr double kMinRetention = 0.80;
inline constexpr double kMaxRetention = 0.97;
inline constexpr int kDefaultDailyLimit = 50;

/// Where the settings dialog keeps the desired retention (percent, 80..97) and the number
/// of words a day's review takes at most.
inline const QString kSettingsSection = QStringLiteral("SystemSet");
inline const QString kRetentionKey = QStringLiteral("ReviewRetention");
inline const QString kDailyLimitKey = QStringLiteral("ReviewDailyLimit");
inline constexpr int kMaxDailyLimit = 500;
/// The stored retention as a fraction, clamped to the allowed range.
double retentionSetting(const IniFile &settings);
/// The stored daily limit, 1..kMaxDailyLimit.
int dailyLimitSetting(const IniFile &settings);

/// One course word: which book and lesson it is in, and the word itself.
struct WordRef
{
    QString book;
    QString lesson;
    QString word;
    /// The key the log and the memory table use.
    QString key() const;
};

struct DueWord
{
    WordRef ref;
    QDate due;
};

/// Share of words by how far the learner has come with them.
struct StateCounts
{
    int fresh = 0;    ///< graded once: just entered the schedule
    int learning = 0; ///< reviewed again, stability under 21 days
    int known = 0;    ///< stability of 21 days or more
};

struct DayFigure
{
    QDate day;
    int reviews = 0;
    int good = 0;
    int dueReviews = 0;    ///< reviews of words that were due that day
    int dueGood = 0;       ///< of those, the right ones
    int seconds = 0;       ///< time studied
};

struct Statistics
{
    QList<DayFigure> days; ///< the last n days, oldest first, today last
    StateCounts states;
    int streak = 0;        ///< days in a row up to today (or yesterday) with a review
    int totalReviews = 0;
    bool hasHistory() const { return totalReviews > 0; }
    /// Share of right answers on due reviews over the days; -1 when there were none.
    double retention() const;
};

class Store
{
public:
    using Clock = std::function<QDateTime()>;

    /// A store on the user database; clock gives "now" (by default the system clock).
    explicit Store(SqlDatabase &db, Clock clock = {});

    QDateTime now() const;
    QDate today() const { return now().date(); }

    void setRetention(double retention);
    double retention() const { return m_retention; }

    /// Makes the tables when they are missing. False with lastError() on failure.
    bool ensureTables();

    /// Logs one graded answer and moves the word's memory state and due day on, in one
    /// transaction.
    bool recordGrade(const WordRef &word, Fsrs::Grade grade, const QString &source);

    /// The words due today or earlier, oldest due first (then by key), at most limit.
    std::optional<QList<DueWord>> dueWords(int limit);
    /// How many words are due today or earlier (not limited).
    std::optional<int> dueCount();

    struct WordState
    {
        Fsrs::MemoryState memory;
        QDate lastReview;
        QDate due;
        int reviews = 0;
        int lapses = 0;
    };
    std::optional<WordState> state(const WordRef &word);

    /// Records that a stage (1-based) of a lesson on screen was finished.
    bool markStageDone(const QString &screen, const QString &book, const QString &lesson,
                       int stage);
    /// The stages of the lesson finished so far (empty on failure too).
    QSet<int> doneStages(const QString &screen, const QString &book, const QString &lesson);

    /// Adds seconds studied to today's total.
    bool addStudySeconds(int seconds);

    /// Figures of the last `days` days (today included).
    std::optional<Statistics> statistics(int days);

    /// Rebuilds every memory state from the log (after parameters change, or to check the
    /// table); returns the number of words.
    std::optional<int> rebuildFromLog();

    /// Empties the log, the memory states, the lesson progress and the study time (a fresh
    /// start; tests begin each case with it).
    bool forgetAll();

    QString lastError() const { return m_error; }

private:
    bool fail();
    bool applyGrade(const QString &key, const WordRef *word, Fsrs::Grade grade,
                    const QDateTime &when);

    SqlDatabase &m_db;
    Clock m_clock;
    Fsrs::Model m_model;
    double m_retention = kDefaultRetention;
    QString m_pendingSource;
    QString m_ensuredFile;
    QString m_error;
};

} // namespace WordMemory
