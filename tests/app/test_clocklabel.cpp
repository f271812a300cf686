// The study clock under X: a new second goes straight onto the clock's own window, with no
// repaint through the main window's backing store (whose shared-memory painting waits for a
// round trip to the server each time). Runs on an X server of its own (xvfb-run).
#include "clocklabel.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QtGui/qevent.h>
#include <QVBoxLayout>

namespace {

/// Counts the paint events Qt sends a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

/// The pixels of the clock as the X server shows them, and how many differ from the colour.
int inkOnScreen(const QWidget *clock, const QColor &background)
{
    const QPoint at = clock->mapToGlobal(QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, at.x(), at.y(), clock->width(), clock->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ink += QColor(shown.pixel(x, y)) != background;
    return ink;
}

} // namespace

class TestClockLabel : public QObject
{
    Q_OBJECT
private slots:
    void newSecondsGoStraightOntoTheScreen();
};

void TestClockLabel::newSecondsGoStraightOntoTheScreen()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (the test runs under xvfb-run)");
    QWidget window;
    QPalette pal = window.palette();
    const QColor background(220, 230, 240);
    pal.setColor(QPalette::Window, background);
    window.setPalette(pal);
    auto *layout = new QVBoxLayout(&window);
    auto *clock = new ClockLabel(&window);
    clock->setFixedSize(125, 24);
    layout->addWidget(clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(clock->drawsDirectly());
    QVERIFY(clock->winId() != window.winId());
    PaintCounter counter;
    clock->installEventFilter(&counter);
    QTest::qWait(200);
    const int paintsBefore = counter.paints;

    clock->setText(QStringLiteral("时间［00:00:01］"));
    QTRY_VERIFY(inkOnScreen(clock, background) > 50);
    const int oneSecond = inkOnScreen(clock, background);
    clock->setText(QStringLiteral("时间［00:00:02］"));
    QTRY_VERIFY(inkOnScreen(clock, background) != oneSecond);
    clock->setText(QString());
    QTRY_COMPARE(inkOnScreen(clock, background), 0);
    QTest::qWait(100);
    // Not one of those went through Qt's painting.
    QCOMPARE(counter.paints, paintsBefore);
    QCOMPARE(clock->text(), QString());

    // An expose shows Qt's copy of what it last painted; the current second follows it.
    clock->setText(QStringLiteral("时间［00:00:04］"));
    QTRY_VERIFY(inkOnScreen(clock, background) > 50);
    const int current = inkOnScreen(clock, background);
    QExposeEvent expose(QRegion(QRect(QPoint(0, 0), clock->size())));
    QCoreApplication::sendEvent(clock->windowHandle(), &expose);
    QTest::qWait(200);
    QCOMPARE(inkOnScreen(clock, background), current);

    // Hidden and shown again, Qt paints it as any widget, with the text it has.
    clock->setText(QStringLiteral("时间［00:00:03］"));
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(counter.paints > paintsBefore);
    QTRY_VERIFY(inkOnScreen(clock, background) > 50);
}

QTEST_MAIN(TestClockLabel)
#include "test_clocklabel.moc"
