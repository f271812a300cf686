/*
 * Tests for StressMarks, which learns stressed spellings of words from marked text and puts those
 * stress marks back into unmarked text. apply_data gives a course text, split on '|' into separate
 * learn calls, plus a shown string and the expected result. apply also checks that removing all
 * marks from both the result and the input gives the same text, so apply may only add marks.
 * entriesAreStoredForms copies the learned entries into a new instance with insert and checks that
 * insert keeps only values whose unmarked form matches their key.
 */
#include "stressmarks.h"

#include <QTest>

class TestStressMarks : public QObject
{
    Q_OBJECT
private slots:
    void apply_data();
    void apply();
    void entriesAreStoredForms();
};

void TestStressMarks::apply_data()
{
    QTest::addColumn<QString>("learned");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    // за́мок and замо́к teach two different stresses for one word, so that word is left unmarked.
    const QString course = QStringLiteral("Она́ сказа́ла. | э́то | молоко́ | за́мок | замо́к");
    QTest::newRow("plain word") << course << "это" << "э́то";
    QTest::newRow("letter case of the text kept") << course << "Это ОНА" << "Э́то ОНА́";
    QTest::newRow("grammar note left alone") << course << "сказала (сов.)" << "сказа́ла (сов.)";
    QTest::newRow("several words, punctuation kept") << course << "это молоко!" << "э́то молоко́!";
    QTest::newRow("unknown word unchanged") << course << "дом" << "дом";
    QTest::newRow("a part of a longer word is not a match") << course << "молоком" << "молоком";
    QTest::newRow("homograph stressed two ways: no guess") << course << "замок" << "замок";
    QTest::newRow("already marked text kept") << course << "э́то" << "э́то";
    QTest::newRow("Chinese around the word") << course << "“это”是" << "“э́то”是";
    // A phrase that moves the stress onto a one-syllable word marks the phrase, not the word.
    QTest::newRow("one syllable stays unmarked") << "Не́ за что. Что́-то." << "не что" << "не что";
    QTest::newRow("Chinese joined to the word: no match") << course << "это是" << "это是";
    // Digits end a word just as spaces do, while Chinese characters and letters beyond the basic
    // plane count as part of it.
    QTest::newRow("digits end a word") << course << "1это2" << "1э́то2";
    QTest::newRow("a letter beyond the basic plane joins the word")
            << course << QStringLiteral("это\U00020000 это") << QStringLiteral("это\U00020000 э́то");
    QTest::newRow("nothing learned") << "" << "это" << "это";
    // Text without marks adds no entries.
    QTest::newRow("unmarked speech teaches nothing") << "это" << "это" << "это";
}

void TestStressMarks::apply()
{
    QFETCH(QString, learned);
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    StressMarks marks;
    for (const QString &part : learned.split(u'|'))
        marks.learn(part);
    const QString result = marks.apply(shown);
    QCOMPARE(result, expected);
    // Only marks may differ between input and output.
    QCOMPARE(StressMarks::strip(result), StressMarks::strip(shown));
}

void TestStressMarks::entriesAreStoredForms()
{
    StressMarks learned;
    learned.learn(QStringLiteral("Она́ и молоко́"));
    StressMarks reloaded;
    for (auto it = learned.entries().cbegin(); it != learned.entries().cend(); ++it)
        reloaded.insert(it.key(), it.value());
    // "до́мик" stripped is not "дом", so the entry is refused and the two entry maps stay equal.
    reloaded.insert(QStringLiteral("дом"), QStringLiteral("до́мик")); // not the same word
    QCOMPARE(reloaded.entries(), learned.entries());
    QCOMPARE(reloaded.apply(QStringLiteral("она")), QStringLiteral("она́"));
}

QTEST_APPLESS_MAIN(TestStressMarks)
#include "test_stressmarks.moc"
