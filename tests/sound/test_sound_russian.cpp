// Russian pronunciation in front of the voice: spelling rules to phonemes, and what the real
// espeak-ng then says and sounds like.

#include "russianphonetics.h"
#include "speech.h"

#include <QTest>

class TestSoundRussian : public QObject
{
    Q_OBJECT
private slots:
    void wordPhonemes_data();
    void wordPhonemes();
    void minimalPairsSoundDifferent_data();
    void minimalPairsSoundDifferent();
    void voiceSaysTheRules_data();
    void voiceSaysTheRules();
    void phraseStress_data();
    void phraseStress();
    void untouchedWordsReachTheVoiceAsText();
};

void TestSoundRussian::wordPhonemes_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("stress");
    QTest::addColumn<QString>("phonemes");
    // Softness kept where the voice would drop it: before a pause and before a consonant.
    QTest::newRow("конь") << "конь" << 0 << "k'on;I^";
    QTest::newRow("уголь") << "уголь" << 0 << "'ugVl;I^";
    QTest::newRow("любовь devoiced, soft") << "любовь" << 1 << "l;ub'of;I^";
    QTest::newRow("деньги") << "деньги" << 0 << "d;'en;I^g;i";
    QTest::newRow("брать keeps t;") << "брать" << 0 << "br'At;";
    // Silent consonants and -тся/-ться.
    QTest::newRow("здравствуйте") << "здравствуйте" << 0 << "zdr'Astvujt;i";
    QTest::newRow("поздно") << "поздно" << 0 << "p'oznV";
    QTest::newRow("сердце") << "сердце" << 0 << "s;'ertsy";
    QTest::newRow("солнце") << "солнце" << 0 << "s'ontsy";
    QTest::newRow("счастливый") << "счастливый" << 1 << "S;isl;'ivyj";
    QTest::newRow("учиться") << "учиться" << 1 << "utS;'itsV";
    QTest::newRow("смеётся") << "смеётся" << 1 << "sm;ij'8tsV";
    // Vowel reduction, iotation, voicing, ж/ш/ц hard, г as в.
    QTest::newRow("молоко") << "молоко" << 2 << "mVlVk'o";
    QTest::newRow("семья") << "семья" << 1 << "s;im;j'A";
    QTest::newRow("ъ keeps the consonant hard") << "съесть" << 0 << "sj'est;";
    QTest::newRow("время final я") << "время" << 0 << "vr;'em;V";
    QTest::newRow("жена") << "жена" << 1 << "Zyn'A";
    QTest::newRow("вокзал") << "вокзал" << 1 << "vVgz'Al";
    QTest::newRow("его") << "его" << 1 << "jiv'o";
    QTest::newRow("много keeps г") << "много" << 0 << "mn'ogV";
    QTest::newRow("что-нибудь") << "что́-нибудь" << 0 << "St'on;ibut;";
    QTest::newRow("unstressed за") << "за" << -1 << "zV";
}

void TestSoundRussian::wordPhonemes()
{
    QFETCH(QString, word);
    QFETCH(int, stress);
    QFETCH(QString, phonemes);
    QCOMPARE(RussianPhonetics::wordPhonemes(word, stress), phonemes);
}

void TestSoundRussian::minimalPairsSoundDifferent_data()
{
    QTest::addColumn<QString>("hard");
    QTest::addColumn<QString>("soft");
    QTest::addColumn<QString>("softPhoneme");
    QTest::newRow("кон/конь") << "кон"
                              << "конь"
                              << "n;";
    QTest::newRow("брат/брать") << "брат"
                                << "брать"
                                << "t;";
    QTest::newRow("угол/уголь") << "у́гол"
                                << "у́голь"
                                << "l;";
    QTest::newRow("мел/мель") << "мел"
                              << "мель"
                              << "l;";
    QTest::newRow("шест/шесть") << "шест"
                                << "шесть"
                                << "t;";
    QTest::newRow("вес/весь") << "вес"
                              << "весь"
                              << "s;";
}

void TestSoundRussian::minimalPairsSoundDifferent()
{
    QFETCH(QString, hard);
    QFETCH(QString, soft);
    QFETCH(QString, softPhoneme);
    const auto language = Speech::Language::Russian;
    const QString hardPhonemes = Speech::phonemes(hard, language);
    const QString softPhonemes = Speech::phonemes(soft, language);
    QVERIFY2(softPhonemes.contains(softPhoneme), qPrintable(softPhonemes));
    QVERIFY2(!hardPhonemes.contains(softPhoneme), qPrintable(hardPhonemes));

    const auto a = Speech::synthesize(hard, language);
    const auto b = Speech::synthesize(soft, language);
    QVERIFY(a && b);
    QVERIFY(a->samples != b->samples);
}

void TestSoundRussian::voiceSaysTheRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("soft before a consonant")
        << "То́лько о́чень." << QStringList { "l;", "n;" } << QStringList {};
    QTest::newRow("letter name эль") << "э́ль" << QStringList { "l;" } << QStringList {};
    QTest::newRow("silent в") << "Вы чу́вствуете?" << QStringList { "tS;'ustvu" }
                              << QStringList { "vstv", "fstv" };
    QTest::newRow("silent д") << "Уже́ по́здно." << QStringList { "zn" }
                              << QStringList { "zdn", "sdn" };
    QTest::newRow("-тся") << "Он у́чится." << QStringList { "tsV" } << QStringList { "t;s;" };
    QTest::newRow("-ться") << "Мне на́до учи́ться." << QStringList { "tsV" }
                           << QStringList { "t;s;" };
}

void TestSoundRussian::voiceSaysTheRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QString error;
    const QString said = Speech::phonemes(text, Speech::Language::Russian, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const QString &p : present)
        QVERIFY2(said.contains(p), qPrintable(p + " not in " + said));
    for (const QString &p : absent)
        QVERIFY2(!said.contains(p), qPrintable(p + " in " + said));
}

void TestSoundRussian::phraseStress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");
    QTest::newRow("не за что") << "Не́ за что."
                               << "n;'ezVStV";
    QTest::newRow("что-нибудь") << "что́-нибудь"
                                << "St'on;ibut;";
    QTest::newRow("по-русски") << "по-ру́сски"
                               << "par'ussk;i";
    QTest::newRow("за город") << "Пое́дем за́ город."
                              << "pVj'ed;im z'AgVrVt";
    QTest::newRow("stress stays on a pronoun") << "Я́ не знаю."
                                               << "j'An;i zn'Aju";
}

void TestSoundRussian::phraseStress()
{
    QFETCH(QString, text);
    QFETCH(QString, said);
    const QString got = Speech::phonemes(text, Speech::Language::Russian);
    QCOMPARE(got, said);
}

void TestSoundRussian::untouchedWordsReachTheVoiceAsText()
{
    // Words the voice says right on its own stay letters: its dictionary knows more than
    // spelling rules (exceptions, foreign words), so the rules only step in where needed.
    const QString prepared = Speech::prepareText(
        QStringLiteral("Приве́т, Ма́ша! Как хорошо́!"), Speech::Language::Russian);
    QCOMPARE(prepared, QStringLiteral("Привет, Маша! Как хорошо!"));
}

QTEST_GUILESS_MAIN(TestSoundRussian)
#include "test_sound_russian.moc"
