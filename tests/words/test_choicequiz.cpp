/*
 * Checks ChoiceQuiz, which asks each word of a lesson as a four-slot multiple-choice question.
 * distractorSlotPattern gives, for the right answer's slot, where each drawn distractor goes.
 * next() draws the distractors from the other words and then the right slot, both from the
 * caller's generator, so replaying a seed predicts the whole question. answer() records right or
 * wrong, and a wrong word comes back after the rest of the queue.
 */
#include "choicequiz.h"

#include <QSet>
#include <QTest>

class TestChoiceQuiz : public QObject
{
    Q_OBJECT
private slots:
    void slotPattern_data();
    void slotPattern();
    void fourWordsFillEverySlotByThePattern();
    void smallLessons_data();
    void smallLessons();
    void wrongAnswersComeBackAfterTheQueue();
};

// In each row, -1 marks the right slot and any other entry is the index of the drawn distractor
// placed there; for example, with the right answer in slot 2, slot 0 gets the second drawn word.
void TestChoiceQuiz::slotPattern_data()
{
    QTest::addColumn<int>("correct");
    QTest::addColumn<QList<int>>("pattern");
    QTest::newRow("A right") << 0 << QList<int> { -1, 0, 1, 2 };
    QTest::newRow("B right") << 1 << QList<int> { 0, -1, 1, 2 };
    QTest::newRow("C right") << 2 << QList<int> { 1, 0, -1, 2 };
    QTest::newRow("D right") << 3 << QList<int> { 2, 0, 1, -1 };
}

void TestChoiceQuiz::slotPattern()
{
    QFETCH(int, correct);
    QFETCH(QList<int>, pattern);
    const std::array<int, 4> got = distractorSlotPattern(correct);
    QCOMPARE(QList<int>(got.begin(), got.end()), pattern);
}

void TestChoiceQuiz::fourWordsFillEverySlotByThePattern()
{
    ChoiceQuiz quiz;
    quiz.reset({ 1, 2, 3, 4 });
    QSet<int> rightSlots;
    for (quint32 seed = 1; seed <= 64; ++seed) {
        QRandomGenerator rng(seed);
        const ChoiceQuestion q = quiz.next(rng);
        QCOMPARE(q.position, 1);
        QCOMPARE(q.choices[q.correctSlot], 1);
        QCOMPARE(QSet<int>(q.choices.begin(), q.choices.end()), QSet<int>({ 1, 2, 3, 4 }));
        rightSlots.insert(q.correctSlot);

        // The distractors are drawn one by one from the other words, then placed by the
        // fixed pattern of the slot the right answer took.
        QRandomGenerator again(seed);
        // Replays the draws next() must make, in this order: bounded(3), bounded(2) and bounded(1)
        // on the shrinking pool, then bounded(4) for the right slot. If they give 1, 0, 0 and 2,
        // drawn is {3, 2, 4}, and pattern {1, 0, -1, 2} yields choices {2, 3, 1, 4}.
        QList<int> pool { 2, 3, 4 };
        QList<int> drawn;
        while (!pool.isEmpty())
            drawn.append(pool.takeAt(static_cast<int>(again.bounded(quint32(pool.size())))));
        QCOMPARE(static_cast<int>(again.bounded(4u)), q.correctSlot);
        const std::array<int, 4> pattern = distractorSlotPattern(q.correctSlot);
        for (int s = 0; s < 4; ++s) {
            if (pattern[s] >= 0)
                QCOMPARE(q.choices[s], drawn[pattern[s]]);
        }
    }
    QCOMPARE(rightSlots.size(), 4);
}

void TestChoiceQuiz::smallLessons_data()
{
    QTest::addColumn<int>("words");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestChoiceQuiz::smallLessons()
{
    QFETCH(int, words);
    QList<int> positions;
    // Lessons of fewer than four words leave the unused slots at 0, so only the nonzero choices
    // are compared with the whole lesson.
    for (int p = 1; p <= words; ++p)
        positions.append(p);
    ChoiceQuiz quiz;
    quiz.reset(positions);
    QRandomGenerator rng(7);
    int asked = 0;
    while (!quiz.finished()) {
        QVERIFY(++asked <= words);
        const ChoiceQuestion q = quiz.next(rng);
        QCOMPARE(q.position, positions[asked - 1]);
        QCOMPARE(q.choices[q.correctSlot], q.position);
        QList<int> shown;
        for (int p : q.choices) {
            if (p != 0)
                shown.append(p);
        }
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, positions); // every word once, the other slots empty
        quiz.answer(true);
    }
    QCOMPARE(asked, words);
    // Once the quiz is finished, next() gives position 0, and done() counts each word answered
    // right once.
    QCOMPARE(quiz.next(rng).position, 0);
    QCOMPARE(quiz.done(), words);
}

void TestChoiceQuiz::wrongAnswersComeBackAfterTheQueue()
{
    ChoiceQuiz quiz;
    quiz.reset({ 3, 1, 4, 2 });
    QRandomGenerator rng(1);
    QList<int> asked;
    // Wrong on the first two questions, then right every time.
    int question = 0;
    while (!quiz.finished()) {
        asked.append(quiz.next(rng).position);
        // Questions 0 and 1 are answered wrong, so words 3 and 1 go behind 4 and 2 and are asked
        // once more: six questions, four right, two wrong.
        const bool right = question++ >= 2;
        QCOMPARE(quiz.answer(right), right);
    }
    QCOMPARE(asked, QList<int>({ 3, 1, 4, 2, 3, 1 }));
    QCOMPARE(quiz.RightCount(), 4);
    QCOMPARE(quiz.WrongCount(), 2);
    QCOMPARE(quiz.done(), 4);
    QVERIFY(!quiz.answer(true)); // nothing left to answer
}

QTEST_APPLESS_MAIN(TestChoiceQuiz)
#include "test_choicequiz.moc"
