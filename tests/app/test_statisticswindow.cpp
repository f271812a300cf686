/*
 * Checks the statistics window on an AppContext over the standard store. With word memory wiped,
 * each of the four chart panels must show its empty page (index 1) with that chart's empty text,
 * and the summary must report a streak of zero days. After a simulated 25-day history, recorded
 * through a memory clock the test moves by hand, every panel must show its chart page (index 0)
 * and the summary must report 25 days. initTestCase builds the test program folder first, which
 * sets $ZHUXI_HOME before any context is made.
 */
#include "appcontext.h"
#include "programfolder.h"
#include "statisticswindow.h"
#include "widgetlookup.h"

#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <memory>

// Set ZHUXI_SCREENSHOTS to a folder to keep pictures of the window at 1024×768.
class TestStatisticsWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyHistorySaysSo();
    void filledHistoryDrawsEveryChart();

private:
    void keepPicture(QWidget &w, const QString &name);
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestStatisticsWindow::initTestCase()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
}

void TestStatisticsWindow::keepPicture(QWidget &w, const QString &name)
{
    const QByteArray dir = qgetenv("ZHUXI_SCREENSHOTS");
    // Without ZHUXI_SCREENSHOTS this returns before the window is shown or resized, so a normal
    // run takes no picture.
    if (dir.isEmpty())
        return;
    w.resize(1024, 768 - 60); // the screen less a title bar and a panel
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name)));
}

void TestStatisticsWindow::emptyHistorySaysSo()
{
    AppContext ctx;
    ctx.store().configureStandard();
    QVERIFY(ctx.memory().forgetAll());
    StatisticsWindow w(ctx);
    QCOMPARE(w.windowTitle(), QStringLiteral("学习统计"));
    // Panels and labels are named from 1 to 4, while emptyText takes a zero-based chart index,
    // hence c - 1.
    for (int c = 1; c <= 4; ++c) {
        QCOMPARE(findWidget<QStackedWidget>(&w, QStringLiteral("chartPanel%1").arg(c).toLatin1())
                     ->currentIndex(),
            1);
        QVERIFY(findWidget<QLabel>(&w, QStringLiteral("emptyLabel%1").arg(c).toLatin1())
                    ->text()
                    .contains(StatisticsWindow::emptyText(c - 1)));
    }
    QVERIFY(findWidget<QLabel>(&w, "summaryLabel")->text().startsWith(QStringLiteral("连续学习 0 天")));
    keepPicture(w, QStringLiteral("statistics-empty.png"));
}

void TestStatisticsWindow::filledHistoryDrawsEveryChart()
{
    AppContext ctx;
    ctx.store().configureStandard();
    QDateTime now(QDate(2026, 12, 14), QTime(9, 0));
    // The lambda captures now by reference, so each later assignment to now moves the time the
    // memory store sees. The fixed start date keeps the expected streak independent of the real
    // date.
    ctx.setMemoryClock([&now] { return now; });
    WordMemory::Store &memory = ctx.memory();
    QVERIFY(memory.forgetAll());
    // Three weeks of a learner: ten new words on most days, the due ones reviewed with
    // about one in six wrong, some minutes a day.
    now = now.addDays(-24);
    int n = 0;
    // Days 0 to 24 make 25 days. Days 6, 13 and 20 (day % 7 == 6) add no new words, but every day
    // still reviews what is due and adds study seconds.
    for (int day = 0; day <= 24; ++day) {
        if (day % 7 != 6) {
            for (int i = 0; i < 10; ++i, ++n)
                QVERIFY(memory.recordGrade({ QStringLiteral("B"), QStringLiteral("L%1").arg(day),
                                               QStringLiteral("w%1").arg(n) },
                    Fsrs::Grade::Good, WordMemory::Source::kJudge));
        }
        const auto due = memory.dueWords(50);
        QVERIFY(due);
        int k = 0;
        for (const WordMemory::DueWord &d : *due)
            QVERIFY(memory.recordGrade(d.ref, ++k % 6 == 0 ? Fsrs::Grade::Again : Fsrs::Grade::Good,
                WordMemory::Source::kRecall));
        // Study time runs 300, 360, 420, 480 and 540 seconds as day % 5 goes from 0 to 4, then
        // repeats.
        QVERIFY(memory.addStudySeconds(300 + 60 * (day % 5)));
        now = now.addDays(1);
    }
    // The loop leaves now one day past the last recorded day; stepping back builds the window at
    // the time of day 24.
    now = now.addDays(-1);
    StatisticsWindow w(ctx);
    for (int c = 1; c <= 4; ++c)
        QCOMPARE(findWidget<QStackedWidget>(&w, QStringLiteral("chartPanel%1").arg(c).toLatin1())
                     ->currentIndex(),
            0);
    const QString summary = findWidget<QLabel>(&w, "summaryLabel")->text();
    QVERIFY2(summary.startsWith(QStringLiteral("连续学习 25 天")), qPrintable(summary));
    keepPicture(w, QStringLiteral("statistics-filled.png"));
}

QTEST_MAIN(TestStatisticsWindow)
#include "test_statisticswindow.moc"
