/*
 * Checks the widget-free helpers of SentenceReading: which of previous and next a position allows,
 * the counter and meaning texts, and the row heights and column width derived from a panel or grid
 * size. The navigation and sizes cases are data-driven. Each _data slot declares columns and adds
 * named rows. The matching slot then runs once per row, fetching that row's values and comparing
 * the helper's result with them.
 */
#include "sentencereading.h"

#include <QTest>

using SentenceReading::Navigation;

class TestSentenceReading : public QObject
{
    Q_OBJECT
private slots:
    void navigation_data();
    void navigation();
    void texts();
    void sizes_data();
    void sizes();
};

void TestSentenceReading::navigation_data()
{
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("reading");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    // Columns are the record number, the row count, whether reading runs, then the expected
    // previous and next; record 1 of 5 allows only next.
    QTest::newRow("first") << 1 << 5 << false << false << true;
    QTest::newRow("middle") << 3 << 5 << false << true << true;
    QTest::newRow("last") << 5 << 5 << false << true << false;
    QTest::newRow("one row takes the first-row rule") << 1 << 1 << false << false << true;
    // An empty table, record 0 of 0, still allows next, as the first-row rule does.
    QTest::newRow("empty") << 0 << 0 << false << false << true;
    // While reading runs, both moves are refused wherever the record is.
    QTest::newRow("reading") << 3 << 5 << true << false << false;
}

void TestSentenceReading::navigation()
{
    QFETCH(int, recNo);
    QFETCH(int, rows);
    QFETCH(bool, reading);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    // The parentheses keep the braced initializer's comma from splitting the macro's arguments.
    QCOMPARE(SentenceReading::navigation(recNo, rows, reading), (Navigation { previous, next }));
}

void TestSentenceReading::texts()
{
    // The counter starts from 1 even with no records, so an empty lesson reads 1/0.
    QCOMPARE(SentenceReading::counterText(0, 0), QStringLiteral("1/0"));
    QCOMPARE(SentenceReading::counterText(7, 7), QStringLiteral("7/7"));
    // A null meaning shows 无, while an empty string stays empty: the two cases are told apart.
    QCOMPARE(SentenceReading::meaningText(QVariant()), QStringLiteral("无"));
    QCOMPARE(SentenceReading::meaningText(QStringLiteral("")), QString());
    QCOMPARE(SentenceReading::wordMeaningText(QStringLiteral("名"), QStringLiteral("牛奶")),
        QStringLiteral("[名] 牛奶"));
    // The tag is bracketed only when it has text; null and empty tags both leave the meaning as
    // given.
    QCOMPARE(SentenceReading::wordMeaningText(QVariant(), QStringLiteral("牛奶")),
        QStringLiteral("牛奶"));
    QCOMPARE(SentenceReading::wordMeaningText(QStringLiteral(""), QStringLiteral("牛奶")),
        QStringLiteral("牛奶"));
}

void TestSentenceReading::sizes_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("middle");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("column");
    // The middle row takes what the rounding leaves. (1000 − 57) / 2 = 471.5 and
    // (1002 − 57) / 2 = 472.5 both round to the even 472.
    QTest::newRow("whole") << 250 << 85 << 80 << 1000 << 472;
    // 100 splits as 34 + 32 + 34, the middle row again taking the remainder.
    QTest::newRow("halves to even") << 100 << 34 << 32 << 1002 << 472;
    // A negative panel height gives rows of 0, and 40 − 57 below zero gives a column width of 0.
    QTest::newRow("too small") << -5 << 0 << 0 << 40 << 0;
}

void TestSentenceReading::sizes()
{
    QFETCH(int, panel);
    QFETCH(int, edge);
    QFETCH(int, middle);
    QFETCH(int, grid);
    QFETCH(int, column);
    // Rows 0 and 2 are the equal edge rows; for the first case 85 + 80 + 85 = 250.
    const auto rows = SentenceReading::displayRowHeights(panel);
    QCOMPARE(rows[0], edge);
    QCOMPARE(rows[1], middle);
    QCOMPARE(rows[2], edge);
    QCOMPARE(SentenceReading::listColumnWidth(grid), column);
}

QTEST_APPLESS_MAIN(TestSentenceReading)
#include "test_sentencereading.moc"
