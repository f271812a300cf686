/*
 * Tests fitWindow, which shrinks a window's size and minimum so that the window plus its frame
 * fits the available screen area. Each row gives the area and frame margins with the expected
 * minimum and size. fit also checks that the framed size never exceeds the area.
 */
#include "windowfit.h"

#include <QTest>

class TestWindowFit : public QObject
{
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
};

void TestWindowFit::fit_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("size");
    const QMargins titleBar(1, 29, 1, 1);
    // The main window asks for 1010 x 600 on screens under 768 high, 1010 x 700 otherwise.
    QTest::newRow("1024x600 panel, title bar") << QSize(1024, 600) << titleBar << QSize(1010, 570)
                                               << QSize(1010, 570);
    QTest::newRow("1024x600 less a 24 px panel") << QSize(1024, 576) << titleBar
                                                 << QSize(1010, 546) << QSize(1010, 546);
    QTest::newRow("no decoration") << QSize(1024, 600) << QMargins() << QSize(1010, 600)
                                   << QSize(1010, 600);
    QTest::newRow("large screen keeps the design") << QSize(1366, 768) << titleBar
                                                   << QSize(1010, 600) << QSize(1010, 600);
    // 800 wide less 1 + 1 of frame leaves 798.
    QTest::newRow("narrow screen") << QSize(800, 600) << titleBar << QSize(798, 570)
                                   << QSize(798, 570);
}

void TestWindowFit::fit()
{
    QFETCH(QSize, available);
    QFETCH(QMargins, frame);
    QFETCH(QSize, minimum);
    QFETCH(QSize, size);
    // Both requested sizes are 1010 x 600 in every row.
    const WindowFit fit = fitWindow(QSize(1010, 600), QSize(1010, 600), available, frame);
    QCOMPARE(fit.minimum, minimum);
    QCOMPARE(fit.size, size);
    const QSize whole = fit.size.grownBy(frame);
    QVERIFY(whole.width() <= available.width() && whole.height() <= available.height());
}

QTEST_APPLESS_MAIN(TestWindowFit)
#include "test_windowfit.moc"
