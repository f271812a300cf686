// The lesson balloon points at the lesson's name, not at the blank part of a wide label.
#include "screen.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTest>

class TestLessonHint : public QObject
{
    Q_OBJECT
private slots:
    void pointsAtTheText_data();
    void pointsAtTheText();
};

void TestLessonHint::pointsAtTheText_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    const QString lesson = QStringLiteral("俄语高频词汇(一)第1组");
    QTest::newRow("wide label, text at the left") << int(Qt::AlignLeft | Qt::AlignVCenter) << 700
                                                  << lesson;
    QTest::newRow("wide label, centred text") << int(Qt::AlignCenter) << 700 << lesson;
    QTest::newRow("wide label, text at the right") << int(Qt::AlignRight | Qt::AlignVCenter) << 700
                                                   << lesson;
    // A width of 0 sizes the label to its own size hint, so text and label are equally wide.
    QTest::newRow("label as wide as its text") << int(Qt::AlignLeft) << 0 << lesson;
    // 60 px is narrower than the text, so the text width is clamped to the contents below.
    QTest::newRow("text longer than the label") << int(Qt::AlignLeft) << 60 << lesson;
}

void TestLessonHint::pointsAtTheText()
{
    QFETCH(int, alignment);
    QFETCH(int, width);
    QFETCH(QString, text);
    QLabel label(text);
    label.setAlignment(Qt::Alignment(alignment));
    label.resize(width > 0 ? width : label.sizeHint().width(), 24);
    // Clamping to the contents width means that, when the text overflows, the whole contents area
    // counts as text.
    const int textWidth = std::min(label.contentsRect().width(),
                                   label.fontMetrics().horizontalAdvance(text));
    // alignedRect places a box of the text's width where the label's alignment draws it; in a 700
    // px label with AlignRight, for example, it lies against the right edge of the contents.
    const QRect drawn = QStyle::alignedRect(Qt::LeftToRight, label.alignment(),
                                            QSize(textWidth, 24), label.contentsRect());
    const QPoint anchor = Screen::lessonHintAnchor(&label);
    // drawn is in the label's coordinates, so the anchor x must fall strictly inside the text's
    // span in those same coordinates.
    QVERIFY2(anchor.x() > drawn.left() && anchor.x() < drawn.right(),
             qPrintable(QStringLiteral("points at %1, the text is at %2..%3")
                                .arg(anchor.x()).arg(drawn.left()).arg(drawn.right())));
    // y of 0 is the label's top edge.
    QCOMPARE(anchor.y(), 0);
}

QTEST_MAIN(TestLessonHint)
#include "test_lessonhint.moc"
