// Typed answers held against the expected word (exact and kind), the letters that differ,
// and Russian typed by Latin transliteration.

#include "answercheck.h"
#include "transliteration.h"

#include <QTest>

namespace {

/// The pieces in a short notation: same letters as they are, "{typed>expected}" for wrong
/// ones, "(+x)" for missing and "(-x)" for extra letters.
QString notation(const QList<AnswerCheck::Piece> &pieces)
{
    QString out;
    for (const auto &p : pieces) {
        switch (p.kind) {
        case AnswerCheck::Piece::Same:
            out += p.typed;
            break;
        case AnswerCheck::Piece::Wrong:
            // A wrong letter shows both sides; for example, а typed where о was expected reads
            // {а>о}.
            out += u'{' + p.typed + u'>' + p.expected + u'}';
            break;
        case AnswerCheck::Piece::Missing:
            out += QStringLiteral("(+") + p.expected + u')';
            break;
        case AnswerCheck::Piece::Extra:
            out += QStringLiteral("(-") + p.typed + u')';
            break;
        }
    }
    return out;
}

} // namespace

class TestAnswerCheck : public QObject
{
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void diff_data();
    void diff();
    void diffHtmlMarksLetters();
    void transliteration_data();
    void transliteration();
};

// Each row gives the result of matches with its third argument false (exact) and true (kind).
void TestAnswerCheck::matches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("kind");
    QTest::newRow("same") << "молоко" << "молоко" << true << true;
    // Only the lenient check treats е and ё as the same letter, and this works in both directions
    // and for capitals.
    QTest::newRow("е for ё") << "еще" << "ещё" << false << true;
    QTest::newRow("ё for е") << "ёлка" << "елка" << false << true;
    QTest::newRow("capital Ё") << "Ель" << "Ёль" << false << true;
    // A typed acute stress mark (U+0301) is ignored even by the exact check, but a grave mark
    // (U+0300) is forgiven only by the lenient one.
    QTest::newRow("stress mark typed") << "молоко\u0301" << "молоко" << true << true;
    QTest::newRow("grave stress mark") << "до\u0300м" << "дом" << false << true;
    // One final period and the spaces around it are forgiven only by the lenient check, whether
    // the period is typed or stored.
    QTest::newRow("final period") << "Я дома." << "Я дома" << false << true;
    QTest::newRow("period and spaces") << "  Я дома .  " << "Я дома" << false << true;
    QTest::newRow("stored period, none typed") << "Спасибо" << "Спасибо." << false << true;
    // Only a single trailing period is dropped, so "Да.." still differs, and a period inside the
    // word always counts.
    QTest::newRow("only one period goes") << "Да.." << "Да" << false << false;
    QTest::newRow("inner period counts") << "т.е" << "те" << false << false;
    QTest::newRow("case counts") << "москва" << "Москва" << false << false;
    QTest::newRow("wrong letter") << "малоко" << "молоко" << false << false;
    // A bracketed note in the stored answer need not be typed, even for the exact check.
    QTest::newRow("note not typed") << "стол" << "стол (м.)" << true << true;
    // An empty answer never matches. When the period or stress mark is removed from the typed
    // text, nothing is left, so these fail even against empty stored text.
    QTest::newRow("empty") << "" << "дом" << false << false;
    QTest::newRow("only a period") << "." << "" << false << false;
    QTest::newRow("only a stress mark") << "\u0301" << "" << false << false;
}

void TestAnswerCheck::matches()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, exact);
    QFETCH(bool, kind);
    // The third argument chooses the lenient check; false gives the exact column.
    QCOMPARE(AnswerCheck::matches(typed, stored, false), exact);
    QCOMPARE(AnswerCheck::matches(typed, stored, true), kind);
}

void TestAnswerCheck::diff_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("kind");
    QTest::addColumn<QString>("pieces");
    QTest::newRow("right") << "дом" << "дом" << false << "дом";
    // One substituted letter gives a single Wrong piece between Same pieces: м, {а>о}, локо.
    QTest::newRow("one wrong letter") << "малоко" << "молоко" << false << "м{а>о}локо";
    QTest::newRow("missing letter") << "здравствуте" << "здравствуйте" << false
                                    << "здравству(+й)те";
    // The missing letter is placed at its own position (after здра), not at the end of the word.
    QTest::newRow("missing silent letter") << "здраствуйте" << "здравствуйте" << false
                                           << "здра(+в)ствуйте";
    QTest::newRow("extra letter") << "сппасибо" << "спасибо" << false << "сп(-п)асибо";
    QTest::newRow("ё exact") << "еще" << "ещё" << false << "ещ{е>ё}";
    QTest::newRow("ё kind") << "еще" << "ещё" << true << "еще";
    QTest::newRow("stress mark kind") << "мама\u0301" << "мама" << true << "мама";
    // With kind false, the acute mark is still dropped from the pieces, matching the exact column
    // of matches.
    QTest::newRow("stress mark exact") << "ма\u0301ма" << "мама" << false << "мама";
    // Two separate wrong letters give two Wrong pieces, with the matching ш left between them as a
    // Same piece.
    QTest::newRow("wrong run") << "кошка" << "кашша" << false << "к{о>а}ш{к>ш}а";
    // Empty typed text gives one Missing piece holding the whole expected word; empty expected
    // text gives one Extra piece.
    QTest::newRow("nothing typed") << "" << "да" << false << "(+да)";
    QTest::newRow("all extra") << "нет" << "" << false << "(-нет)";
    // The Latin o looks like the Cyrillic о but is a different character, so it becomes a Wrong
    // piece.
    QTest::newRow("latin look-alike") << "дoм" << "дом" << false << "д{o>о}м";
}

void TestAnswerCheck::diff()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, kind);
    QFETCH(QString, pieces);
    QCOMPARE(notation(AnswerCheck::diff(typed, expected, kind)), pieces);
}

void TestAnswerCheck::diffHtmlMarksLetters()
{
    // Here the typed < is compared against the expected word, so its piece must come out escaped.
    const QString html = AnswerCheck::diffHtml(AnswerCheck::diff(
        QStringLiteral("<малко"), QStringLiteral("молоко")));
    // Markup typed by the learner is shown, not run.
    QVERIFY(html.startsWith(QStringLiteral("<span style=\"color:#d02020\"><s>&lt;</s></span>")));
    // The typed а and an expected о each get their own markup.
    QVERIFY(html.contains(QStringLiteral("<b>а</b>")));
    QVERIFY(html.contains(QStringLiteral("<u>о</u>")));
}

void TestAnswerCheck::transliteration_data()
{
    QTest::addColumn<QString>("latin");
    QTest::addColumn<QString>("cyrillic");
    QTest::newRow("plain letters") << "dom" << "дом";
    QTest::newRow("zh") << "zhurnal" << "журнал";
    // shch must be taken whole as щ, before sh and ch could split it into ш and ч.
    QTest::newRow("shch before sh") << "shchi" << "щи";
    // sch alone also gives щ.
    QTest::newRow("sch") << "borsch" << "борщ";
    QTest::newRow("ch and sh") << "chashka" << "чашка";
    // y before a, u or o joins it into я, ю or ё; on its own it gives ы.
    QTest::newRow("ya yu yo") << "yabloko yubka yolka" << "яблоко юбка ёлка";
    // j after a vowel gives й; ja gives я.
    QTest::newRow("j forms") << "moj jazyk" << "мой язык";
    QTest::newRow("y is ы") << "syn" << "сын";
    // One apostrophe gives ь and two give ъ; # also gives ъ.
    QTest::newRow("soft and hard signs") << "mat' ob''yavlenie" << "мать объявление";
    QTest::newRow("hash hard sign") << "pod#ezd" << "подъезд";
    QTest::newRow("eh") << "ehto" << "это";
    QTest::newRow("kh and x") << "khorosho xleb" << "хорошо хлеб";
    QTest::newRow("c") << "ulica" << "улица";
    // Both ZH and Zh at the start of a word give a capital Ж.
    QTest::newRow("capitals") << "Moskva ZHenya Zhenya" << "Москва Женя Женя";
    // Digits, punctuation, spaces and text already in Cyrillic pass through unchanged.
    QTest::newRow("others kept") << "dom, 2!" << "дом, 2!";
    QTest::newRow("already cyrillic") << "дом" << "дом";
}

void TestAnswerCheck::transliteration()
{
    QFETCH(QString, latin);
    QFETCH(QString, cyrillic);
    QCOMPARE(Transliteration::toCyrillic(latin), cyrillic);
}

QTEST_GUILESS_MAIN(TestAnswerCheck)
#include "test_answercheck.moc"
