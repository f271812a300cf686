/*
 * Table-driven checks of WordText on stored word entries. removeBrackets and bracketNote split an
 * entry into the shown text and its bracketed notes, and answerMatches decides whether a typed
 * answer counts for a stored word. Each _data function adds named rows, and its slot fetches them
 * by column name and compares.
 */
#include "wordtext.h"

#include <QTest>

class TestWordText : public QObject
{
    Q_OBJECT
private slots:
    void brackets_data();
    void brackets();
    void answer_data();
    void answer();
};

void TestWordText::brackets_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("note");
    QTest::newRow("plain") << "дом" << "дом" << "";
    // The space before the note stays in the removed text.
    QTest::newRow("trailing note keeps its space") << "сказать (сов.)" << "сказать " << "(сов.)";
    QTest::newRow("full-width brackets") << "книга（ж.）" << "книга" << "（ж.）";
    // An ASCII opening bracket is closed by a full-width closing one.
    QTest::newRow("mixed pair closes") << "мать (ж.）" << "мать " << "(ж.）";
    // A closing bracket with no opening one is dropped and gives no note.
    QTest::newRow("stray closing dropped") << "да)нет" << "данет" << "";
    QTest::newRow("unclosed runs to the end") << "дети (мн." << "дети " << "(мн.";
    // Two notes are joined by one space, and the spaces around the word remain.
    QTest::newRow("two notes") << "(разг.) идти (несов.)" << " идти " << "(разг.) (несов.)";
    QTest::newRow("empty") << "" << "" << "";
}

void TestWordText::brackets()
{
    QFETCH(QString, stored);
    QFETCH(QString, removed);
    QFETCH(QString, note);
    QCOMPARE(WordText::removeBrackets(stored), removed);
    QCOMPARE(WordText::bracketNote(stored), note);
}

void TestWordText::answer_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("right");
    // The note is ignored on the stored side even though removeBrackets leaves a trailing space,
    // but typing the note makes the answer wrong.
    QTest::newRow("word without its note") << "сказать" << "сказать (сов.)" << true;
    QTest::newRow("with the note typed too") << "сказать (сов.)" << "сказать (сов.)" << false;
    QTest::newRow("plain word") << "дом" << "дом" << true;
    QTest::newRow("case counts") << "Дом" << "дом" << false;
    // Spaces are not trimmed on the typed side, so a typed trailing space fails.
    QTest::newRow("trailing space typed") << "дом " << "дом" << false;
    QTest::newRow("empty answer") << "" << "дом" << false;
    // The stored word is empty once its note goes, yet an empty answer still does not count.
    QTest::newRow("empty against a note-only word") << "" << "(сов.)" << false;
    QTest::newRow("phrase keeps inner spaces") << "не за что" << "не за что" << true;
    // The combining stress mark is ignored on both sides.
    QTest::newRow("typed with the stress shown") << "она́" << "она" << true;
    QTest::newRow("stored with a stress mark") << "замок" << "за́мок (м.)" << true;
    // A mark alone reduces to an empty answer, which does not count.
    QTest::newRow("a mark alone is empty") << "́" << "" << false;
    QTest::newRow("mark on a wrong word") << "ко́т" << "кит" << false;
}

void TestWordText::answer()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, right);
    QCOMPARE(WordText::answerMatches(typed, stored), right);
}

QTEST_APPLESS_MAIN(TestWordText)
#include "test_wordtext.moc"
