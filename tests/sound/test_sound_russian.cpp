// Russian pronunciation in front of the voice: phrase rules to phonemes, and what the real
// espeak-ng then says and sounds like.

#include "russianphonetics.h"
#include "speech.h"

#include <QTest>

class TestSoundRussian : public QObject
{
    Q_OBJECT
private slots:
    void phrasePhonemes_data();
    void phrasePhonemes();
    void wordsKeepTheirCliticsApart();
    void minimalPairsSoundDifferent_data();
    void minimalPairsSoundDifferent();
    void voiceSaysWhatItIsGiven_data();
    void voiceSaysWhatItIsGiven();
    void cardsLastAStressedSyllable_data();
    void cardsLastAStressedSyllable();
};

void TestSoundRussian::phrasePhonemes_data()
{
    // Texts are stress-marked, so no lookup is needed: the rules alone.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phonemes");
    // Clitics: unstressed, reduced, joined to their host; one-letter prepositions no letters.
    QTest::newRow("до свидания") << "До свида́ния!" << "d@sv;id'An;ij@";
    QTest::newRow("к нам") << "Иди́ к нам!" << "Id;'i kn'Am";
    QTest::newRow("во сколько") << "Во ско́лько?" << "vVsk'ol;I^k@";
    QTest::newRow("за помощь") << "Спаси́бо за по́мощь." << "spVs;'ib@ zVp'om@S;";
    QTest::newRow("не before a verb") << "Я́ не зна́ю." << "j'A n;izn'Aju";
    QTest::newRow("же on the word before") << "Где же он?" << "gd;'eZy 'on";
    QTest::newRow("ли on the word before") << "Мо́жно ли?" << "m'oZn@l;i";
    QTest::newRow("a name is no particle") << "Ван Ли." << "v'An l;'i";
    QTest::newRow("и after a preposition is ы") << "в институ́т" << "vynst;it'ut";
    QTest::newRow("е after a preposition keeps j") << "с е́ю" << "sj'eju";
    QTest::newRow("stressed clitic carries its word") << "за́ город" << "z'Ag@r@t";
    QTest::newRow("не за что") << "Не́ за что." << "n;'ez@St@";
    // Voicing: assimilated inside words and across a phrase, devoiced at its end.
    QTest::newRow("с брата") << "с бра́том" << "zbr'At@m";
    QTest::newRow("к дому") << "к до́му" << "gd'omu";
    QTest::newRow("без газа") << "без га́за" << "b;izg'Az@";
    QTest::newRow("в школе") << "в шко́ле" << "fSk'ol;i";
    QTest::newRow("младший") << "мла́дший" << "ml'AtSyj";
    QTest::newRow("поездка") << "пое́здка" << "pVj'estk@";
    QTest::newRow("молодёжь") << "молодёжь" << "m@lVd;'8S";
    QTest::newRow("вот дом") << "Вот до́м." << "v'od d'om";
    QTest::newRow("devoiced before a vowel") << "По́езд пришёл." << "p'ojist pr;iS'ol";
    QTest::newRow("ш stays before в") << "изуча́ешь в университе́те"
                                      << "IzutS;'AjiS_ vun;iv;irs;it;'et;i";
    // Reduction before and after the stress, after soft and hard consonants.
    QTest::newRow("язык") << "язы́к" << "jiz'yk";
    QTest::newRow("часы") << "часы́" << "tS;is'y";
    QTest::newRow("девяносто") << "девяно́сто" << "d;iv;in'ost@";
    QTest::newRow("яйцо") << "яйцо́" << "jijts'o";
    QTest::newRow("молоко") << "молоко́" << "m@lVk'o";
    QTest::newRow("жена") << "жена́" << "Zyn'A";
    QTest::newRow("время") << "вре́мя" << "vr;'em;@";
    // Exceptions, silent and doubled consonants, soft consonants, -ся.
    QTest::newRow("немного") << "немно́го" << "n;imn'og@";
    QTest::newRow("его") << "его́" << "jiv'o";
    QTest::newRow("одиннадцать") << "оди́ннадцать" << "Vd;'in@ts@t;";
    QTest::newRow("двенадцать") << "двена́дцать" << "dv;in'Ats@t;";
    QTest::newRow("шестьдесят") << "шестьдеся́т" << "Syz;d;is;'At";
    QTest::newRow("по-русски") << "по-ру́сски" << "pVr'usk;i";
    QTest::newRow("ноль-ноль") << "ноль-но́ль" << "n'ol;I^ n'ol;I^";
    QTest::newRow("что-нибудь") << "что́-нибудь" << "St'on;ibut;";
    QTest::newRow("пожалуйста") << "пожа́луйста" << "pVZ'Alst@";
    QTest::newRow("здравствуйте") << "здра́вствуйте" << "zdr'Astvujt;i";
    QTest::newRow("лучше") << "лу́чше" << "l'utSy";
    QTest::newRow("конь") << "ко́нь" << "k'on;I^";
    QTest::newRow("только") << "то́лько" << "t'ol;I^k@";
    QTest::newRow("soft before j") << "компью́тер" << "kVmp;I^j'utIr";
    QTest::newRow("учиться") << "учи́ться" << "utS;'its@";
    // A card: a single word said stressed; a lone preposition as its consonant and [ə].
    QTest::newRow("card в") << "в" << "v'@";
    QTest::newRow("card к") << "к" << "k'@";
    QTest::newRow("card и held") << "и" << "'i:";
    QTest::newRow("card на") << "на" << "n'A";
    QTest::newRow("no card before digits") << "в 5" << "";
    // Abbreviations stay with the voice, which spells them or knows them.
    QTest::newRow("abbreviation") << "Он учи́лся в МГУ." << "'on utS;'ils;@";
}

void TestSoundRussian::phrasePhonemes()
{
    QFETCH(QString, text);
    QFETCH(QString, phonemes);
    QCOMPARE(RussianPhonetics::read(text, {}).phonemes(), phonemes);
}

void TestSoundRussian::wordsKeepTheirCliticsApart()
{
    // Each sound knows its word, and the clitics are known as such: what the check needs
    // to tell a stressed preposition from a stress moved inside a word.
    const RussianPhonetics::Reading r = RussianPhonetics::read(QStringLiteral("Дай «Восто́к» к обе́ду в 5."), {});
    QCOMPARE(r.words.size(), 5);
    QCOMPARE(r.words[2].source, QStringLiteral("к"));
    QVERIFY(r.words[2].clitic && r.words[2].consonantOnly);
    QVERIFY(!r.words[3].clitic);
    // A preposition before digits goes with them to the voice, which reads them itself;
    // a space after the quote, or the voice drops the phonemes that touch it.
    QCOMPARE(r.prepared(), QStringLiteral("[[d'Aj]] « [[vVst'ok]]» [[kVb;'edu]] в 5."));
    QStringList wordsOfK;
    for (const RussianPhonetics::Piece &p : r.pieces)
        for (const RussianPhonetics::Sound &s : p.sounds)
            if (s.word == 2)
                wordsOfK << s.phoneme;
    QCOMPARE(wordsOfK, QStringList { "k" });
}

void TestSoundRussian::minimalPairsSoundDifferent_data()
{
    QTest::addColumn<QString>("hard");
    QTest::addColumn<QString>("soft");
    QTest::addColumn<QString>("softPhoneme");
    QTest::newRow("кон/конь") << "кон" << "конь" << "n;";
    QTest::newRow("брат/брать") << "брат" << "брать" << "t;";
    QTest::newRow("угол/уголь") << "у́гол" << "у́голь" << "l;";
    QTest::newRow("мел/мель") << "мел" << "мель" << "l;";
    QTest::newRow("шест/шесть") << "шест" << "шесть" << "t;";
    QTest::newRow("вес/весь") << "вес" << "весь" << "s;";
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

void TestSoundRussian::voiceSaysWhatItIsGiven_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");
    // espeak-ng's own word stress for unmarked words, and its own additions (the glide
    // @- before r, unstressed [ɐ] as a), around what the rules hand it.
    QTest::newRow("unmarked words") << "Как хорошо! Привет, Маша." << "k'Ak x@raS'o p@-r;iv;'et m'AS@";
    QTest::newRow("clitics joined") << "До свида́ния! К нам." << "d@sv;id'An;ij@ kn'Am";
    QTest::newRow("no voicing before в") << "Что ты изуча́ешь в университе́те?"
                                         << "St'o t'y IzutS;'AjiS_ vun;iv;irs;it;'et;i";
    QTest::newRow("a quoted word is said") << "Гости́ницу «Восто́к»." << "gast;'in;itsu_:_: vast'ok";
}

void TestSoundRussian::voiceSaysWhatItIsGiven()
{
    QFETCH(QString, text);
    QFETCH(QString, said);
    QString error;
    const QString got = Speech::phonemes(text, Speech::Language::Russian, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(got, said);
}

void TestSoundRussian::cardsLastAStressedSyllable_data()
{
    QTest::addColumn<QString>("text");
    // The voice clips a lone [i] to about 40 ms; held, it lasts as long as [a].
    for (const char *card : { "и", "у", "а", "в", "к", "с" })
        QTest::newRow(card) << QString::fromUtf8(card);
}

void TestSoundRussian::cardsLastAStressedSyllable()
{
    QFETCH(QString, text);
    const auto pcm = Speech::synthesize(text, Speech::Language::Russian);
    QVERIFY(pcm);
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < qsizetype(pcm->samples.size()); ++i) {
        if (std::abs(int(pcm->samples[size_t(i)])) > 500) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    const qint64 ms = (last - first) * 1000 / pcm->sampleRate;
    QVERIFY2(first >= 0 && ms >= 100, qPrintable(QString::number(ms)));
}

QTEST_GUILESS_MAIN(TestSoundRussian)
#include "test_sound_russian.moc"
