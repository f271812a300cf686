// Stress marks (U+0301) must sit over their letter in every font the screens ask for,
// in Russian-only text and in lines that mix Chinese and Russian.
#include "appsetup.h"

#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

namespace {

/// The drawn boxes of a letter and of the stress mark after it at text[at], told apart by
/// the letter's own glyph in the font that draws the pair.
void inkOf(QTextLayout &layout, const QString &text, int at, QRectF *letter, QRectF *mark,
           QStringList *families)
{
    for (const QGlyphRun &run : layout.glyphRuns(at - 1, 2)) {
        const QRawFont font = run.rawFont();
        families->append(font.familyName());
        const QList<quint32> letterGlyph = font.glyphIndexesForString(text.mid(at - 1, 1));
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QRectF box = font.boundingRect(glyphs[i]).translated(positions[i]);
            if (letterGlyph.contains(glyphs[i]))
                *letter |= box;
            else
                *mark |= box;
        }
    }
}

} // namespace

class TestRussianFont : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { AppSetup::setUpFonts(); }

    void russianFontIsInstalled()
    {
        const QStringList wanted = AppSetup::russianFontFamilies();
        QVERIFY2(wanted.contains(QFontInfo(QFont(QStringLiteral("Tahoma"))).family()),
                 "no font of russianFontFamilies() is installed (scripts/install-deps.sh)");
    }

    void markSitsOverItsLetter_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        const QStringList texts = { QStringLiteral("ла́мпа 读作"), QStringLiteral("стола́"),
                                    QStringLiteral("молоко́ 读作“молоко́”"),
                                    QStringLiteral("“и кра́ткое”、“мя́гкий знак”"),
                                    QStringLiteral("За́мок и замо́к") };
        // The Russian, Chinese and document families of the screens, and the default font.
        for (const QString &family : { QStringLiteral("Tahoma"), QStringLiteral("宋体"),
                                       QStringLiteral("MS Reference Sans Serif"), QString() })
            for (bool bold : { false, true })
                for (const QString &text : texts)
                    QTest::addRow("%s %s %s", qPrintable(family.isEmpty() ? "default" : family),
                                  bold ? "bold" : "regular", qPrintable(text))
                            << family << bold << text;
    }

    void markSitsOverItsLetter()
    {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        QFont font = family.isEmpty() ? QApplication::font() : QFont(family);
        font.setPointSize(24);
        font.setBold(bold);
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QFontMetricsF metrics(font);
        for (qsizetype at = text.indexOf(QChar(0x301)); at > 0;
             at = text.indexOf(QChar(0x301), at + 1)) {
            QRectF letter, mark;
            QStringList families;
            inkOf(layout, text, int(at), &letter, &mark, &families);
            QVERIFY2(!mark.isEmpty() && !letter.isEmpty(), "the letter or its mark is not drawn");
            QVERIFY2(families.size() == 1, qPrintable(families.join(u',')));
            // Over the letter: overlapping it across, above its top but not a line above.
            QVERIFY2(mark.right() > letter.left() && mark.left() < letter.right(),
                     qPrintable(QStringLiteral("mark at x %1..%2, letter %3..%4")
                                        .arg(mark.left()).arg(mark.right())
                                        .arg(letter.left()).arg(letter.right())));
            QVERIFY2(mark.bottom() <= letter.top() + metrics.height() * 0.1
                             && mark.top() >= letter.top() - metrics.height() * 0.5,
                     qPrintable(QStringLiteral("mark at y %1..%2, letter %3..%4")
                                        .arg(mark.top()).arg(mark.bottom())
                                        .arg(letter.top()).arg(letter.bottom())));
        }
    }
};

QTEST_MAIN(TestRussianFont)
#include "test_russianfont.moc"
