// Long words and meanings shrink or wrap to fit their label; they are never cut.
#include "appsetup.h"
#include "fittinglabel.h"

#include <QApplication>
#include <QTest>

class TestFittingLabel : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any row, so every width and height below is measured with the fonts
    // AppSetup installs.
    void initTestCase() { AppSetup::setUpFonts(); }
    void fits_data();
    void fits();
};

void TestFittingLabel::fits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("area");
    // fullPx is the pixel size set before fitting; keepsFullSize says whether the fit may leave it
    // at that size, breaksWords whether a word has to be split across lines.
    QTest::addColumn<int>("fullPx");
    QTest::addColumn<bool>("keepsFullSize");
    QTest::addColumn<bool>("breaksWords");
    // Seventy copies of one letter: a word with no place to break between words.
    const QString longWord = QString(u'ж').repeated(70);
    const QString longMeaning = QStringLiteral("在……里；到……里去（接第六格或第四格）；表示时间、状态、"
                                               "方式等的意义，也用于许多固定词组之中");
    // At 34 px a three-letter word fits 300x60 as it is, so the font stays at fullPx and nothing
    // is split.
    QTest::newRow("short word keeps its size") << "дом" << QSize(300, 60) << 34 << true << false;
    QTest::newRow("70-letter word, stage display") << longWord << QSize(560, 72) << 34 << false
                                                   << true;
    // The same word on a large area at 100 px must shrink, but at the smaller size it needs no
    // split.
    QTest::newRow("70-letter word, full screen") << longWord << QSize(984, 300) << 100 << false
                                                 << false;
    QTest::newRow("70-letter word, game card") << longWord << QSize(150, 50) << 20 << false << true;
    QTest::newRow("long meaning, roomy game card") << longMeaning << QSize(220, 120) << 20
                                                   << false << false;
    QTest::newRow("long meaning, small game card") << longMeaning << QSize(150, 60) << 20 << false
                                                   << true;
    QTest::newRow("phrase wraps between words") << "не за что, пожалуйста, до свидания"
                                                << QSize(200, 90) << 24 << false << false;
    // The word carries a combining stress mark; at 34 px it cannot fit 120x40, so it must shrink
    // without being split.
    QTest::newRow("stressed word") << "молоко́" << QSize(120, 40) << 34 << false << false;
}

void TestFittingLabel::fits()
{
    QFETCH(QString, text);
    QFETCH(QSize, area);
    QFETCH(int, fullPx);
    QFETCH(bool, keepsFullSize);
    QFETCH(bool, breaksWords);
    FittingLabel label;
    QFont font = label.font();
    font.setPixelSize(fullPx);
    label.setFont(font);
    label.setText(text);
    // currentFit() is read only after the label has its font, its text and its final size.
    label.resize(area);
    const FittingLabel::Fit fit = label.currentFit();
    QVERIFY(!fit.lines.isEmpty());
    // Every line rectangle must end within the width; half a pixel is allowed for fractional
    // rectangles.
    for (const QRectF &line : fit.lines)
        QVERIFY2(line.right() <= area.width() + 0.5,
                 qPrintable(QStringLiteral("line %1 px wide in %2").arg(line.width()).arg(area.width())));
    // The last line is taken as the lowest, so its bottom is the one checked against the height.
    QVERIFY2(fit.lines.last().bottom() <= area.height() + 0.5,
             qPrintable(QStringLiteral("%1 px high in %2").arg(fit.lines.last().bottom()).arg(area.height())));
    // Comparing the equality with the expectation fails both a row that should keep fullPx but
    // shrank and one that should shrink but did not.
    QCOMPARE(fit.font.pixelSize() == fullPx, keepsFullSize);
    QCOMPARE(fit.breaksWords, breaksWords);
    // However little room there is, the fit never goes below the label's smallest size.
    QVERIFY(fit.font.pixelSize() >= FittingLabel::kSmallestPx);
}

QTEST_MAIN(TestFittingLabel)
#include "test_fittinglabel.moc"
