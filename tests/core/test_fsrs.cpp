/*
 * Checks the spaced-repetition model against independently computed figures: the first-review
 * state for each grade, the forgetting curve, the interval that meets a target retention, the
 * difficulty update, stability after a recall, after a lapse and within the same day, and a run of
 * reviews. Every figure is compared through close() with an absolute tolerance of 1e-9. All slots
 * share one default-constructed Model, so the figures hold only for its default parameters. next()
 * is checked from no state and from a given state, which ties the separate formulas to the single
 * entry point that callers use.
 */
#include "fsrs.h"

#include <QTest>

#include <cmath>

using Fsrs::Grade;

// The expected figures were worked out separately from the published FSRS-6 formulas and
// default parameters (not from this code), to 1e-9.
class TestFsrs : public QObject
{
    Q_OBJECT
private slots:
    void initialState_data();
    void initialState();
    void forgettingCurve_data();
    void forgettingCurve();
    void nextInterval_data();
    void nextInterval();
    void nextDifficulty_data();
    void nextDifficulty();
    void stabilityAfterRecall_data();
    void stabilityAfterRecall();
    void stabilityAfterLapse_data();
    void stabilityAfterLapse();
    void sameDay_data();
    void sameDay();
    void goodAnswersLengthenIntervals();
    void intervalLimits();

private:
    // One Model with default parameters, used by every slot.
    Fsrs::Model m;
};

// The tolerance is absolute rather than relative. On failure both numbers are printed to 17
// significant digits, so even a tiny mismatch shows in the message.
static void close(double actual, double expected)
{
    QVERIFY2(std::abs(actual - expected) < 1e-9,
        qPrintable(QStringLiteral("%1 != %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

// Grades travel as ints and are cast to Grade, so the row names only hold if Again through Easy
// are the values 1 to 4.
void TestFsrs::initialState_data()
{
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("difficulty");
    QTest::newRow("again") << 1 << 0.212 << 6.4133;
    QTest::newRow("hard") << 2 << 1.2931 << 5.112170705601055;
    QTest::newRow("good") << 3 << 2.3065 << 2.118103970459015;
    // The raw value for Easy is below 1 and is clamped.
    QTest::newRow("easy") << 4 << 8.2956 << 1.0;
}

void TestFsrs::initialState()
{
    QFETCH(int, grade);
    QFETCH(double, stability);
    QFETCH(double, difficulty);
    const auto g = static_cast<Grade>(grade);
    close(m.initialStability(g), stability);
    close(m.initialDifficulty(g), difficulty);
    // next() with no previous state must agree with both initial formulas.
    const Fsrs::MemoryState s = m.next(std::nullopt, 0, g);
    close(s.stability, stability);
    close(s.difficulty, difficulty);
}

// At t equal to S the curve gives exactly 0.9 whatever S is, and at t = 0 it gives 1. Longer gaps
// fall slowly: 365 days on S = 3.17 still leave about 0.48.
void TestFsrs::forgettingCurve_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("r");
    QTest::newRow("at stability") << 1.0 << 1.0 << 0.9;
    QTest::newRow("at stability 37") << 37.0 << 37.0 << 0.9;
    QTest::newRow("no time") << 0.0 << 5.0 << 1.0;
    QTest::newRow("10 of 5") << 10.0 << 5.0 << 0.8458846451494336;
    QTest::newRow("30 of 10") << 30.0 << 10.0 << 0.8093881035731708;
    QTest::newRow("100 of 10") << 100.0 << 10.0 << 0.6928266345726217;
    QTest::newRow("365 of 3.17") << 365.0 << 3.17 << 0.48183282428158736;
}

void TestFsrs::forgettingCurve()
{
    QFETCH(double, days);
    QFETCH(double, stability);
    QFETCH(double, r);
    close(m.retrievability(days, stability), r);
}

void TestFsrs::nextInterval_data()
{
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("retention");
    QTest::addColumn<double>("days");
    QTest::addColumn<int>("whole");
    QTest::newRow("0.9 gives stability") << 3.17 << 0.9 << 3.17 << 3;
    QTest::newRow("0.80 lengthens") << 10.0 << 0.8 << 33.159597862309816 << 33;
    QTest::newRow("0.97 shortens") << 10.0 << 0.97 << 2.227684407446649 << 2;
    QTest::newRow("100 at 0.85") << 100.0 << 0.85 << 190.64261330529584 << 191;
    QTest::newRow("short memory still one day") << 0.212 << 0.9 << 0.212 << 1;
}

void TestFsrs::nextInterval()
{
    QFETCH(double, stability);
    QFETCH(double, retention);
    QFETCH(double, days);
    QFETCH(int, whole);
    close(m.nextIntervalDays(stability, retention), days);
    QCOMPARE(m.intervalDays(stability, retention), whole);
    // The interval is where the curve meets the retention.
    close(m.retrievability(days, stability), retention);
}

void TestFsrs::nextDifficulty_data()
{
    QTest::addColumn<double>("difficulty");
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("expected");
    QTest::newRow("5 again") << 5.0 << 1 << 8.341762369296838;
    QTest::newRow("5 hard") << 5.0 << 2 << 6.665995369296838;
    QTest::newRow("5 good") << 5.0 << 3 << 4.9902283692968386;
    QTest::newRow("5 easy") << 5.0 << 4 << 3.3144613692968385;
    QTest::newRow("near the top, damped") << 9.5 << 1 << 9.820881769296838;
    QTest::newRow("clamped at 1") << 1.5 << 4 << 1.0;
}

void TestFsrs::nextDifficulty()
{
    QFETCH(double, difficulty);
    QFETCH(int, grade);
    QFETCH(double, expected);
    close(m.nextDifficulty(difficulty, static_cast<Grade>(grade)), expected);
}

// From S = 10 at R = 0.9 the grade scales the gain: Hard gives 23.25, Good 32.03 and Easy 51.25. A
// lower R means a larger gain, so S = 100 recalled at 0.7 reaches 344.
void TestFsrs::stabilityAfterRecall_data()
{
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("expected");
    QTest::newRow("good") << 5.0 << 10.0 << 0.9 << 3 << 32.02672948198673;
    QTest::newRow("hard penalty") << 5.0 << 10.0 << 0.9 << 2 << 23.246875110466817;
    QTest::newRow("easy bonus") << 5.0 << 10.0 << 0.9 << 4 << 51.25386164681294;
    QTest::newRow("after first good") << 2.1175 << 2.3065 << 0.9 << 3 << 11.909775686384618;
    QTest::newRow("late and hard word") << 8.0 << 100.0 << 0.7 << 3 << 344.30248645699544;
}

void TestFsrs::stabilityAfterRecall()
{
    QFETCH(double, d);
    QFETCH(double, s);
    QFETCH(double, r);
    QFETCH(int, grade);
    QFETCH(double, expected);
    close(m.stabilityAfterRecall(d, s, r, static_cast<Grade>(grade)), expected);
}

void TestFsrs::stabilityAfterLapse_data()
{
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("expected");
    QTest::newRow("d5 s10") << 5.0 << 10.0 << 0.9 << 1.3919869729546932;
    QTest::newRow("d8 s100") << 8.0 << 100.0 << 0.7 << 5.06236619878948;
    // Capped at S / e^(w17*w18): a lapse cannot raise stability.
    QTest::newRow("capped") << 2.0 << 1.0 << 0.95 << 0.3085914340303727;
}

void TestFsrs::stabilityAfterLapse()
{
    QFETCH(double, d);
    QFETCH(double, s);
    QFETCH(double, r);
    QFETCH(double, expected);
    close(m.stabilityAfterLapse(d, s, r), expected);
    // Besides matching the figure, every row must come out below the old stability.
    QVERIFY(m.stabilityAfterLapse(d, s, r) < s);
}

// On the same day, Again lowers 2.3065 to 0.775. Good leaves 2.3065 as it is but lifts a short
// 0.212 to 0.247, so in these rows Good never lowers stability.
void TestFsrs::sameDay_data()
{
    QTest::addColumn<double>("s");
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("expected");
    QTest::newRow("again lowers") << 2.3065 << 1 << 0.7750839828558983;
    QTest::newRow("good never lowers") << 2.3065 << 3 << 2.3065;
    QTest::newRow("good raises a short one") << 0.212 << 3 << 0.24668918777567272;
    QTest::newRow("easy") << 10.0 << 4 << 15.5343079471667;
    QTest::newRow("hard") << 10.0 << 2 << 5.249070397986061;
}

void TestFsrs::sameDay()
{
    QFETCH(double, s);
    QFETCH(int, grade);
    QFETCH(double, expected);
    close(m.stabilityShortTerm(s, static_cast<Grade>(grade)), expected);
    // next() takes the same-day rule for 0 elapsed days.
    close(m.next(Fsrs::MemoryState { s, 5.0 }, 0, static_cast<Grade>(grade)).stability, expected);
}

// Each review falls exactly on the previous due day, because elapsed is the interval just
// computed. The first call has no state and 0 days, so the first interval is the initial Good
// stability 2.3065 rounded to 2.
void TestFsrs::goodAnswersLengthenIntervals()
{
    // Good every time, each review on its due day, at 0.90.
    std::optional<Fsrs::MemoryState> s;
    QList<int> intervals;
    int elapsed = 0;
    for (int i = 0; i < 6; ++i) {
        s = m.next(s, elapsed, Grade::Good);
        elapsed = m.intervalDays(s->stability, 0.9);
        intervals.append(elapsed);
    }
    QCOMPARE(intervals, (QList<int> { 2, 11, 46, 163, 497, 1346 }));
    // A lapse after that brings the interval down to days.
    const Fsrs::MemoryState lapsed = m.next(s, elapsed, Grade::Again);
    QVERIFY(m.intervalDays(lapsed.stability, 0.9) < 30);
    // Again must also push difficulty above what six Good answers left.
    QVERIFY(lapsed.difficulty > s->difficulty);
}

// Intervals stop at kMaxIntervalDays even for an absurd stability, zero stability still gives one
// day, and retrievability at zero stability must be a finite number.
void TestFsrs::intervalLimits()
{
    QCOMPARE(m.intervalDays(1e9, 0.8), Fsrs::kMaxIntervalDays);
    QCOMPARE(m.intervalDays(0.0, 0.97), 1);
    QVERIFY(std::isfinite(m.retrievability(5, 0)));
}

QTEST_GUILESS_MAIN(TestFsrs)
#include "test_fsrs.moc"
