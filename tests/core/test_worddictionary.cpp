// Looking words up without a translation service: which words a text holds, how they are
// compared, and what the learner reads.

#include "worddictionary.h"

#include <QTest>

// Feeds text through WordDictionary two ways: the static russianWords, which picks the Russian
// words out of a text, and lookUpText on a dictionary that lookUp fills with four entries.
class TestWordDictionary : public QObject
{
    Q_OBJECT
private slots:
    void russianWordsOfAText_data();
    void russianWordsOfAText();
    void lookUp_data();
    void lookUp();
};

void TestWordDictionary::russianWordsOfAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // "Стол" is dropped as a repeat of "стол" even though the case differs. The first spelling is
    // the one kept, and "Где" keeps its capital.
    QTest::newRow("sentence") << "Где стол? Стол там." << QStringList { "Где", "стол", "там" };
    // The two stressed forms count as one word. Only the first is kept, with its stress mark still
    // on it.
    QTest::newRow("stress marks stay in the word")
        << QStringLiteral("за\u0301мок и замо\u0301к")
        << QStringList { QStringLiteral("за\u0301мок"), "и" };
    // A lone "-" is not a word, and the hyphen at the end of "да-" is stripped. The hyphen inside
    // "кто-нибудь" stays.
    QTest::newRow("hyphen inside, not at the ends") << "кто-нибудь - да-" << QStringList { "кто-нибудь", "да" };
    // Chinese and Latin characters end a Russian word even with no space between them, as in
    // "我的книга".
    QTest::newRow("mixed with Chinese and Latin") << "我的книга, abc 书" << QStringList { "книга" };
    QTest::newRow("no Russian") << "你好 hello" << QStringList {};
}

void TestWordDictionary::russianWordsOfAText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(WordDictionary::russianWords(text), words);
}

void TestWordDictionary::lookUp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // "СТОЛ" finds both entries, in the order they were added. Each line shows the word, the
    // bracketed type when one is set, the meaning and the book in full-width brackets.
    QTest::newRow("word found in two books, case and stress ignored")
        << QStringLiteral("СТОЛ")
        << QStringLiteral("стол [n.] 桌子（俄语高频词汇）\nсто\u0301л 桌子；餐桌（用户词库）");
    // "ещё" finds the entry stored as "еще". "идти" finds "идти (куда)", whose note is ignored for
    // the match but still printed.
    QTest::newRow("ё and е, bracketed note of the entry")
        << QStringLiteral("ещё идти")
        << QStringLiteral("еще 还（俄语高频词汇）\nидти (куда) 走（俄语高频词汇）");
    // A word with no entry gets its own not-found line. It keeps its place in the text's order
    // after the found lines.
    QTest::newRow("a word not there") << QStringLiteral("стол быстро")
        << QStringLiteral("стол [n.] 桌子（俄语高频词汇）\nсто\u0301л 桌子；餐桌（用户词库）\n"
                          "быстро：词典中没有找到。");
    // Chinese input is matched against meanings. "餐桌" occurs only in the user book's "桌子；餐桌", so
    // the plain "桌子" entry is left out.
    QTest::newRow("Chinese looked up by meaning") << QStringLiteral("餐桌")
        << QStringLiteral("сто\u0301л 桌子；餐桌（用户词库）");
    // The spaces around the input are trimmed before it is quoted in the not-found message.
    QTest::newRow("Chinese not there") << QStringLiteral(" 飞机 ")
        << QStringLiteral("“飞机”：词典中没有找到。");
}

void TestWordDictionary::lookUp()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    // Each add takes the word, type, meaning and book. Empty types are given both as {} and as
    // QString(), and neither prints brackets.
    WordDictionary dictionary;
    dictionary.add({ QStringLiteral("стол"), QStringLiteral("n."), QStringLiteral("桌子"),
        QStringLiteral("俄语高频词汇") });
    dictionary.add({ QStringLiteral("еще"), {}, QStringLiteral("还"), QStringLiteral("俄语高频词汇") });
    dictionary.add({ QStringLiteral("идти (куда)"), QString(), QStringLiteral("走"),
        QStringLiteral("俄语高频词汇") });
    dictionary.add({ QStringLiteral("сто\u0301л"), {}, QStringLiteral("桌子；餐桌"),
        QStringLiteral("用户词库") });
    QCOMPARE(dictionary.lookUpText(text), result);
}

QTEST_GUILESS_MAIN(TestWordDictionary)
#include "test_worddictionary.moc"
