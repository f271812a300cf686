// After a skin change a waveform on show takes the new skin's colours, even when its sound
// can no longer be drawn again.
#include "waveformpanel.h"

#include <QApplication>
#include <QTest>

class TestWaveformColours : public QObject
{
    Q_OBJECT
private slots:
    void recolour();
};

void TestWaveformColours::recolour()
{
    const QColor oldBackground(220, 230, 240), oldWave(60, 80, 100);
    const QColor newBackground(250, 220, 240), newWave(120, 0, 90), other(1, 2, 3);
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(oldBackground);
    picture.setPixelColor(1, 0, oldWave);
    picture.setPixelColor(2, 1, other);

    WaveformPanel panel;
    panel.draw(picture, QPoint(5, 0));
    panel.recolour(oldBackground, newBackground, oldWave, newWave);
    const QImage shown = panel.picture();
    QCOMPARE(shown.pixelColor(0, 0), newBackground);
    QCOMPARE(shown.pixelColor(3, 1), newBackground);
    QCOMPARE(shown.pixelColor(1, 0), newWave);
    QCOMPARE(shown.pixelColor(2, 1), other);
    QCOMPARE(panel.pictureOrigin(), QPoint(5, 0));

    panel.refresh();
    panel.recolour(oldBackground, newBackground, oldWave, newWave);
    QVERIFY(panel.picture().isNull());
}

QTEST_MAIN(TestWaveformColours)
#include "test_waveformcolours.moc"
