#include "russianphonetics.h"

#include <QSet>

#include <algorithm>

namespace RussianPhonetics {
namespace {

const QString kVowels = QStringLiteral("аеёиоуыэюя");
constexpr QChar kAcute(0x0301);
constexpr QChar kGrave(0x0300);

bool isVowel(QChar c)
{
    return kVowels.contains(c.toLower());
}
bool isCyrillic(QChar c)
{
    return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF;
}
bool isMark(QChar c)
{
    return c == kAcute || c == kGrave;
}
bool isConsonant(QChar c)
{
    c = c.toLower();
    return isCyrillic(c) && !isVowel(c) && c != u'ь' && c != u'ъ';
}

QString bare(const QString &word)
{
    QString out;
    for (const QChar c : word)
        if (!isMark(c))
            out += c.toLower();
    return out;
}

// The voice keeps these soft before a consonant or a pause on its own; the others it
// hardens there unless a palatal glide follows them.
bool voiceHardens(QChar letter)
{
    return QStringLiteral("пбкгфвнлрх").contains(letter);
}

// Spelling rewrites that say a word the way it sounds. None adds or removes a vowel letter,
// so a stress counted on the spelling still names the same vowel.
QString respell(QString w)
{
    if (w.endsWith(QStringLiteral("ться")))
        w = w.left(w.size() - 4) + QStringLiteral("ца");
    else if (w.endsWith(QStringLiteral("тся")))
        w = w.left(w.size() - 3) + QStringLiteral("ца");

    // что and its compounds are said with ш; чн is ш in a handful of words only.
    if (w.startsWith(QStringLiteral("что")))
        w[0] = u'ш';
    if (w.endsWith(QStringLiteral("что")))
        w[w.size() - 3] = u'ш';
    static const QStringList shn { QStringLiteral("конечно"), QStringLiteral("скучн"),
        QStringLiteral("нарочно"), QStringLiteral("яичниц"), QStringLiteral("прачечн"),
        QStringLiteral("скворечн") };
    for (const QString &stem : shn) {
        // конечный keeps its ч; the others are stems of whole families.
        if (stem == QStringLiteral("конечно") ? w == stem : w.startsWith(stem)) {
            const qsizetype at = w.lastIndexOf(QStringLiteral("чн"));
            if (at >= 0)
                w[at] = u'ш';
        }
    }

    // The genitive ending -ого/-его is said with в; in these words г belongs to the stem.
    static const QSet<QString> gStem { QStringLiteral("много"), QStringLiteral("немного"),
        QStringLiteral("строго"), QStringLiteral("нестрого"), QStringLiteral("дорого"),
        QStringLiteral("недорого"), QStringLiteral("убого"), QStringLiteral("полого"),
        QStringLiteral("отлого"), QStringLiteral("ого") };
    if ((w.endsWith(QStringLiteral("ого")) || w.endsWith(QStringLiteral("его")))
        && !gStem.contains(w))
        w[w.size() - 2] = u'в';
    if (w.startsWith(QStringLiteral("сегодн")))
        w[2] = u'в';

    static const QList<std::pair<QString, QString>> clusters { { QStringLiteral("вств"),
                                                                   QStringLiteral("ств") },
        { QStringLiteral("здн"), QStringLiteral("зн") },
        { QStringLiteral("стн"), QStringLiteral("сн") },
        { QStringLiteral("рдц"), QStringLiteral("рц") },
        { QStringLiteral("лнц"), QStringLiteral("нц") },
        { QStringLiteral("стл"), QStringLiteral("сл") },
        { QStringLiteral("сч"), QStringLiteral("щ") },
        { QStringLiteral("зч"), QStringLiteral("щ") },
        { QStringLiteral("жч"), QStringLiteral("щ") },
        { QStringLiteral("тч"), QStringLiteral("ч") },
        { QStringLiteral("дч"), QStringLiteral("ч") },
        { QStringLiteral("тц"), QStringLiteral("ц") },
        { QStringLiteral("дц"), QStringLiteral("ц") },
        { QStringLiteral("тск"), QStringLiteral("цк") },
        { QStringLiteral("дск"), QStringLiteral("цк") },
        { QStringLiteral("зш"), QStringLiteral("ш") },
        { QStringLiteral("сш"), QStringLiteral("ш") },
        { QStringLiteral("зж"), QStringLiteral("ж") },
        { QStringLiteral("сж"), QStringLiteral("ж") },
        { QStringLiteral("гк"), QStringLiteral("хк") },
        { QStringLiteral("гч"), QStringLiteral("хч") },
        { QStringLiteral("чш"), QStringLiteral("тш") } };
    for (const auto &[from, to] : clusters)
        w.replace(from, to);
    return w;
}

QString consonantPhoneme(QChar c, bool soft)
{
    static const QString letters = QStringLiteral("бвгдзклмнпрстфх");
    static const char *const latin[]
        = { "b", "v", "g", "d", "z", "k", "l", "m", "n", "p", "r", "s", "t", "f", "x" };
    const qsizetype i = letters.indexOf(c);
    if (i >= 0)
        return QLatin1String(latin[i]) + (soft ? QStringLiteral(";") : QString());
    switch (c.unicode()) {
    case u'ж':
        return QStringLiteral("Z");
    case u'ш':
        return QStringLiteral("S");
    case u'ц':
        return QStringLiteral("ts");
    case u'ч':
        return QStringLiteral("tS;");
    case u'щ':
        return QStringLiteral("S;");
    case u'й':
        return QStringLiteral("j");
    default:
        return {};
    }
}

const QSet<QString> &enclitics()
{
    static const QSet<QString> words { QStringLiteral("то"), QStringLiteral("либо"),
        QStringLiteral("нибудь"), QStringLiteral("ка"), QStringLiteral("таки"),
        QStringLiteral("де") };
    return words;
}

// The stress the voice would give an unmarked word: a hyphenated word takes it from its
// main part (the part before -то/-нибудь, the part after по-/кое-).
int defaultStress(const QString &w, const StressLookup &lookup)
{
    const int yo = int(w.indexOf(u'ё'));
    if (yo >= 0)
        return vowelCount(w.left(yo));
    const QStringList parts = w.split(u'-', Qt::SkipEmptyParts);
    if (parts.size() > 1) {
        qsizetype main = parts.size() - 1;
        while (main > 0 && enclitics().contains(parts[main]))
            --main;
        int offset = 0;
        for (qsizetype i = 0; i < main; ++i)
            offset += vowelCount(parts[i]);
        const int s = defaultStress(parts[main], lookup);
        return s < 0 ? -1 : offset + s;
    }
    const int n = vowelCount(w);
    if (n == 0)
        return -1;
    const int s = lookup ? lookup(w) : -1;
    if (s >= 0 && s < n)
        return s;
    return n == 1 ? 0 : -1;
}

} // namespace

int vowelCount(const QString &word)
{
    int n = 0;
    for (const QChar c : word)
        n += isVowel(c);
    return n;
}

int markedVowel(const QString &word)
{
    int n = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] == kAcute)
            return n - 1;
        n += isVowel(word[i]);
    }
    return -1;
}

int vowelsIn(const QString &phonemes)
{
    static const QString vowels = QStringLiteral("aAeEiIoOuyV@8");
    int n = 0;
    for (qsizetype i = 0; i < phonemes.size(); ++i) {
        if (!vowels.contains(phonemes[i]))
            continue;
        const QChar next = i + 1 < phonemes.size() ? phonemes[i + 1] : QChar();
        if ((phonemes[i] == u'@' && next == u'-') || next == u'^')
            continue; // an inserted glide or the non-syllabic [ʲ] release
        ++n;
    }
    return n;
}

int phonemeStress(const QString &phonemes)
{
    const qsizetype at = phonemes.indexOf(u'\'');
    return at < 0 ? -1 : vowelsIn(phonemes.left(at));
}

namespace {

// Prepositions and particles that have no stress of their own and lean on the next word;
// the conjunctions и, а, но do the same in a phrase.
const QSet<QString> &proclitics()
{
    static const QSet<QString> words { QStringLiteral("без"), QStringLiteral("безо"),
        QStringLiteral("в"), QStringLiteral("во"), QStringLiteral("для"), QStringLiteral("до"),
        QStringLiteral("за"), QStringLiteral("из"), QStringLiteral("изо"), QStringLiteral("к"),
        QStringLiteral("ко"), QStringLiteral("на"), QStringLiteral("над"), QStringLiteral("о"),
        QStringLiteral("об"), QStringLiteral("обо"), QStringLiteral("от"), QStringLiteral("ото"),
        QStringLiteral("по"), QStringLiteral("под"), QStringLiteral("подо"), QStringLiteral("при"),
        QStringLiteral("про"), QStringLiteral("с"), QStringLiteral("со"), QStringLiteral("у"),
        QStringLiteral("через"), QStringLiteral("не"), QStringLiteral("ни"), QStringLiteral("и"),
        QStringLiteral("а"), QStringLiteral("но") };
    return words;
}

// Particles that lean on the word before them.
const QSet<QString> &phraseEnclitics()
{
    static const QSet<QString> words { QStringLiteral("же"), QStringLiteral("ж"),
        QStringLiteral("ли"), QStringLiteral("ль"), QStringLiteral("бы"), QStringLiteral("б") };
    return words;
}

// A stressed preposition or не takes the stress of the whole next word (за́ город, не́ был).
const QSet<QString> &stressTakers()
{
    static const QSet<QString> words { QStringLiteral("на"), QStringLiteral("за"),
        QStringLiteral("по"), QStringLiteral("под"), QStringLiteral("из"), QStringLiteral("без"),
        QStringLiteral("до"), QStringLiteral("от"), QStringLiteral("не"), QStringLiteral("ни") };
    return words;
}

// Words the spelling rules would say wrongly, respelled as they sound: е after a hard
// consonant as э, letters not said left out. Only vowels after the stressed one may go.
const QHash<QString, QString> &respelledExceptions()
{
    static const QHash<QString, QString> words {
        { QStringLiteral("пожалуйста"), QStringLiteral("пожалста") },
        { QStringLiteral("здравствуй"), QStringLiteral("здраствуй") },
        { QStringLiteral("кафе"), QStringLiteral("кафэ") },
        { QStringLiteral("отель"), QStringLiteral("отэль") },
        { QStringLiteral("тест"), QStringLiteral("тэст") },
        { QStringLiteral("компьютер"), QStringLiteral("компьютэр") },
        { QStringLiteral("интернет"), QStringLiteral("интэрнэт") },
        { QStringLiteral("шоссе"), QStringLiteral("шоссэ") },
        { QStringLiteral("кофе"), QStringLiteral("кофэ") },
        { QStringLiteral("свитер"), QStringLiteral("свитэр") },
        { QStringLiteral("модель"), QStringLiteral("модэль") },
        { QStringLiteral("темп"), QStringLiteral("тэмп") },
        { QStringLiteral("кашне"), QStringLiteral("кашнэ") },
        { QStringLiteral("пюре"), QStringLiteral("пюрэ") },
        { QStringLiteral("денди"), QStringLiteral("дэнди") },
    };
    return words;
}

// The parts of a hyphenated word said as one word: a prefix part and the enclitic parts.
bool hyphenJoins(const QStringList &parts)
{
    static const QSet<QString> prefixes { QStringLiteral("по"), QStringLiteral("кое"),
        QStringLiteral("кой"), QStringLiteral("во"), QStringLiteral("в"), QStringLiteral("из") };
    return parts.size() < 2 || prefixes.contains(parts.first())
        || enclitics().contains(parts.last());
}

// Spelling rewrites of one word that say it as it sounds; vowel letters before the stress
// stay where they are, so a stress counted on the spelling still names the same vowel.
QString respellWord(const QString &word)
{
    if (const auto it = respelledExceptions().constFind(word); it != respelledExceptions().cend())
        return *it;
    QStringList parts = word.split(u'-', Qt::SkipEmptyParts);
    for (QString &part : parts) {
        // A doubled consonant is said once inside a word (одиннадцать, русский); жж is
        // the long [ʐː] and stays.
        for (qsizetype i = part.size() - 1; i > 0; --i)
            if (part[i] == part[i - 1] && isConsonant(part[i]) && part[i] != u'ж')
                part.remove(i, 1);
    }
    QString w = parts.join(QString());
    // т before ьд is not said (шестьдесят, пятьдесят).
    w.replace(QStringLiteral("стьд"), QStringLiteral("сьд"));
    w.replace(QStringLiteral("тьд"), QStringLiteral("д"));
    return respell(w);
}

struct PhraseUnit
{
    QChar letter;
    bool vowel = false;
    bool soft = false;
    bool iotated = false;
    int vowelIndex = -1; ///< within the phonetic word
    int word = -1;
    bool wordEnd = false; ///< last sound of its phonetic word
};

QList<PhraseUnit> phraseUnits(const QString &w, const QList<int> &wordOf)
{
    QList<PhraseUnit> out;
    bool glide = false; // after ь or ъ: a following е ё ю я и о starts with [j]
    int vowels = 0;
    for (qsizetype k = 0; k < w.size(); ++k) {
        const QChar c = w[k];
        if (c == u'ь' || c == u'ъ') {
            if (c == u'ь' && !out.isEmpty() && !out.last().vowel
                && !QStringLiteral("жшц").contains(out.last().letter))
                out.last().soft = true;
            glide = true;
            continue;
        }
        if (isVowel(c) || c == u'ə') {
            PhraseUnit u { c, true };
            u.word = wordOf[k];
            u.vowelIndex = vowels++;
            const bool atStartOrAfterVowel = out.isEmpty() || out.last().vowel;
            if (glide)
                u.iotated = QStringLiteral("еёюяио").contains(c);
            else
                u.iotated = QStringLiteral("еёюя").contains(c) && atStartOrAfterVowel;
            if (!glide && !out.isEmpty() && !out.last().vowel && QStringLiteral("еёиюя").contains(c)
                && !QStringLiteral("жшц").contains(out.last().letter))
                out.last().soft = true;
            out.append(u);
        } else if (isConsonant(c)) {
            PhraseUnit u { c };
            u.word = wordOf[k];
            u.soft = QStringLiteral("чщй").contains(c);
            out.append(u);
        }
        glide = false;
    }
    if (!out.isEmpty())
        out.last().wordEnd = true;
    return out;
}

// Regressive voicing across the whole phrase: inside a phonetic word a consonant takes the
// voicing of the obstruent after it; at the end of one it does so before a voiced or
// voiceless obstruent (в excepted) and is devoiced before anything else and at the end.
void assimilatePhrase(QList<PhraseUnit> &us)
{
    static const QString voiced = QStringLiteral("бвгджз");
    static const QString voiceless = QStringLiteral("пфктшс");
    static const QString alwaysVoiceless = QStringLiteral("пфктшсхцчщ");
    for (qsizetype i = us.size() - 1; i >= 0; --i) {
        PhraseUnit &u = us[i];
        if (u.vowel)
            continue;
        const bool last = i + 1 == us.size();
        const PhraseUnit *next = last ? nullptr : &us[i + 1];
        const qsizetype vi = voiced.indexOf(u.letter);
        const qsizetype vl = voiceless.indexOf(u.letter);
        const bool beforeVoiceless = next && !next->vowel && alwaysVoiceless.contains(next->letter);
        const bool beforeVoiced
            = next && !next->vowel && next->letter != u'в' && voiced.contains(next->letter);
        if (vi >= 0 && (last || beforeVoiceless || (u.wordEnd && !beforeVoiced)))
            u.letter = voiceless[vi];
        else if (vl >= 0 && beforeVoiced)
            u.letter = voiced[vl];
    }
}

QString phraseVowel(const QList<PhraseUnit> &us, qsizetype i, int stress, bool held)
{
    const PhraseUnit &u = us[i];
    const bool stressed = u.vowelIndex == stress;
    const bool final = i + 1 == us.size();
    const PhraseUnit *before = i > 0 ? &us[i - 1] : nullptr;
    const bool afterConsonant = before && !before->vowel;
    const bool soft = u.iotated || (afterConsonant && before->soft);
    const bool hissing = afterConsonant && QStringLiteral("жшц").contains(before->letter);
    // [ɐ] right before the stress and where no consonant comes before, [ə] further away.
    const bool strong = u.vowelIndex == stress - 1 || !afterConsonant;
    const QString hardReduced = strong && !final ? QStringLiteral("V") : QStringLiteral("@");
    QString v;
    switch (u.letter.unicode()) {
    case u'а':
    case u'я':
        v = stressed ? QStringLiteral("A")
                     : (soft ? (final ? QStringLiteral("@") : QStringLiteral("i")) : hardReduced);
        break;
    case u'о':
        v = stressed ? QStringLiteral("o") : (soft ? QStringLiteral("i") : hardReduced);
        break;
    case u'ё':
        v = stressed ? (soft ? QStringLiteral("8") : QStringLiteral("o"))
                     : (soft ? QStringLiteral("i") : hardReduced);
        break;
    case u'э':
        v = stressed ? QStringLiteral("E") : QStringLiteral("I");
        break;
    case u'е':
        if (hissing)
            v = stressed ? QStringLiteral("E") : QStringLiteral("y");
        else
            v = stressed ? QStringLiteral("e") : QStringLiteral("i");
        break;
    case u'и':
        if (hissing)
            v = QStringLiteral("y");
        else
            v = stressed || soft || afterConsonant ? QStringLiteral("i") : QStringLiteral("I");
        break;
    case u'ы':
        v = QStringLiteral("y");
        break;
    case u'ə':
        v = QStringLiteral("@");
        break;
    default: // у, ю
        v = QStringLiteral("u");
        break;
    }
    return v + (held ? QStringLiteral(":") : QString());
}

// Capitals (МГУ, США) and words without a vowel that are no preposition (км, шт).
bool isAbbreviation(const QString &word)
{
    const QString b = bare(word);
    if (vowelCount(b) == 0)
        return !proclitics().contains(b) && !phraseEnclitics().contains(b);
    qsizetype capitals = 0;
    for (const QChar c : word)
        capitals += c.isUpper();
    return capitals >= 2 && capitals == b.size() - b.count(u'-');
}

struct RawPiece
{
    QString text;
    bool word = false;
};

QList<RawPiece> scan(const QString &text)
{
    QList<RawPiece> out;
    auto appendText = [&out](const QString &piece) {
        if (!out.isEmpty() && !out.last().word)
            out.last().text += piece;
        else
            out.append({ piece, false });
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.mid(i, 2) == QStringLiteral("[[")) {
            const qsizetype end = text.indexOf(QStringLiteral("]]"), i + 2);
            const qsizetype stop = end < 0 ? text.size() : end + 2;
            appendText(text.mid(i, stop - i));
            i = stop;
            continue;
        }
        if (isMark(text[i])) {
            ++i; // a stress mark away from any letter says nothing
            continue;
        }
        if (!isCyrillic(text[i])) {
            appendText(text.mid(i, 1));
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < text.size()
            && (isCyrillic(text[j]) || isMark(text[j])
                || (text[j] == u'-' && j + 1 < text.size() && isCyrillic(text[j + 1]))))
            ++j;
        const QString word = text.mid(i, j - i);
        // A hyphenated pair of full words (ноль-ноль) is two words, each with its stress.
        const QStringList parts = bare(word).split(u'-');
        if (isAbbreviation(word)) {
            appendText(word); // the voice spells МГУ and reads км as it knows them
        } else if (hyphenJoins(parts)) {
            out.append({ word, true });
        } else {
            const QStringList written = word.split(u'-');
            for (qsizetype p = 0; p < written.size(); ++p) {
                if (p > 0)
                    out.append({ QStringLiteral("-"), false });
                out.append({ written[p], true });
            }
        }
        i = j;
    }
    return out;
}

bool breaksPhrase(const QString &between)
{
    if (between == QStringLiteral("-"))
        return false; // the hyphen between two full words
    for (const QChar c : between)
        if (!c.isSpace())
            return true;
    return false;
}

struct WordInfo
{
    QString bare;
    int marked = -1;
    int vowels = 0;
    bool proclitic = false;
    bool enclitic = false;
};

} // namespace

QList<Sound> splitPhonemes(const QString &phonemes)
{
    static const QString vowels = QStringLiteral("aAeEiIoOuyV@83");
    QList<Sound> out;
    bool stress = false;
    for (qsizetype i = 0; i < phonemes.size(); ++i) {
        const QChar c = phonemes[i];
        const QChar next = i + 1 < phonemes.size() ? phonemes[i + 1] : QChar();
        if (c == u'\'') {
            stress = true;
            continue;
        }
        if (c == u'@' && next == u'-') {
            ++i; // the voice's own glide between consonants
            continue;
        }
        if (c == u'I' && next == u'^') {
            ++i; // the release of a soft consonant: softness already shown by ';'
            if (!out.isEmpty() && !out.last().vowel && !out.last().phoneme.endsWith(u';'))
                out.last().phoneme += u';';
            continue;
        }
        if (vowels.contains(c)) {
            out.append(Sound { QString(c), -1, true, stress });
            stress = false;
            continue;
        }
        if (!c.isLetter())
            continue; // pauses, lengths, secondary stress, word ends
        QString consonant(c == u'*' ? u'r' : c);
        if (i + 1 < phonemes.size() && phonemes[i + 1] == u';') {
            consonant += u';';
            ++i;
        }
        out.append(Sound { consonant, -1, false, false });
    }
    return out;
}

QString prepare(const QString &text, const StressLookup &lookup)
{
    return read(text, lookup).prepared();
}

QString Reading::prepared() const
{
    QString out;
    for (const Piece &p : pieces)
        out += p.spoken;
    return out.trimmed();
}

QString Reading::phonemes() const
{
    QStringList words;
    for (const Piece &p : pieces)
        if (p.isWord)
            words << p.spoken.mid(2, p.spoken.size() - 4);
    return words.join(u' ');
}

Reading read(const QString &text, const StressLookup &lookup)
{
    Reading reading;
    const QList<RawPiece> raw = scan(text);
    QList<WordInfo> info;
    QList<qsizetype> rawOfWord;
    for (qsizetype r = 0; r < raw.size(); ++r) {
        if (!raw[r].word)
            continue;
        WordInfo w;
        w.bare = bare(raw[r].text);
        w.marked = markedVowel(raw[r].text);
        w.vowels = vowelCount(w.bare);
        w.proclitic = w.marked < 0 && proclitics().contains(w.bare);
        // A capital letter makes ли, же a name (Ван Ли), never a particle.
        w.enclitic = w.marked < 0 && phraseEnclitics().contains(w.bare)
            && raw[r].text == raw[r].text.toLower();
        info.append(w);
        rawOfWord.append(r);
        reading.words.append(Word { raw[r].text, w.proclitic || w.enclitic,
            w.vowels == 0 && proclitics().contains(w.bare) });
    }
    // A card: one word and nothing else to say (a preposition before digits is no card).
    const bool card = info.size() == 1 && std::none_of(raw.cbegin(), raw.cend(), [](const RawPiece &p) {
        return !p.word && std::any_of(p.text.cbegin(), p.text.cend(), [](QChar c) {
            return c.isLetterOrNumber();
        });
    });

    // Phonetic words: a host with the proclitics before it and the enclitics after it.
    struct Group
    {
        QList<int> words;
        int stressWord = -1;
    };
    QList<QList<Group>> phrases;
    QList<Group> groups;
    auto closePhrase = [&]() {
        if (!groups.isEmpty())
            phrases.append(groups);
        groups.clear();
    };
    int k = 0;
    const int n = int(info.size());
    auto samePhrase = [&](int a, int b) {
        for (qsizetype r = rawOfWord[a] + 1; r < rawOfWord[b]; ++r)
            if (breaksPhrase(raw[r].text))
                return false;
        return true;
    };
    while (k < n) {
        Group g;
        g.words.append(k++);
        auto canTake = [&](int next) { return next < n && samePhrase(g.words.last(), next); };
        while (info[g.words.last()].proclitic && canTake(k))
            g.words.append(k++);
        const int host = g.words.last();
        const WordInfo &h = info[host];
        g.stressWord = host; // a clitic left without a host is said stressed (Кто за?)
        const bool head = h.marked >= 0 && h.vowels == 1 && proclitics().contains(h.bare);
        if (head) {
            // не́ за что, за́ город: the stressed clitic carries the words that follow.
            bool first = true;
            while (canTake(k)
                && ((info[k].marked < 0 && info[k].vowels == 1 && !info[k].bare.contains(u'-'))
                    || (first && stressTakers().contains(h.bare) && info[k].marked < 0
                        && !info[k].bare.contains(u'-')))) {
                g.words.append(k++);
                first = false;
            }
        }
        while (canTake(k) && info[k].enclitic)
            g.words.append(k++);
        if (!groups.isEmpty() && !samePhrase(groups.last().words.last(), g.words.first()))
            closePhrase();
        groups.append(g);
    }
    closePhrase();

    // Each phrase's sounds: the groups' spellings joined, voicing assimilated across them.
    QHash<int, QPair<QList<Sound>, QString>> spokenOfFirstWord;
    for (const QList<Group> &phrase : phrases) {
        QList<PhraseUnit> units;
        QList<int> stressOfGroup;
        QList<qsizetype> startOfGroup;
        for (const Group &g : phrase) {
            QString letters;
            QList<int> wordOf;
            int stress = -1;
            int vowelsBefore = 0;
            for (const int wi : g.words) {
                const WordInfo &w = info[wi];
                QString spelled = respellWord(w.bare);
                if (!letters.isEmpty() && isConsonant(letters.back()) && !spelled.isEmpty()) {
                    // A consonant preposition before a vowel: и is said ы, е ё ю я keep [j].
                    if (spelled[0] == u'и')
                        spelled[0] = u'ы';
                    else if (QStringLiteral("еёюя").contains(spelled[0]))
                        spelled.prepend(u'ъ');
                }
                if (wi == g.stressWord) {
                    int s = w.marked;
                    if (s < 0 && w.vowels == 1)
                        s = 0;
                    else if (s < 0)
                        s = defaultStress(w.bare, lookup);
                    stress = s < 0 ? -1 : vowelsBefore + s;
                }
                vowelsBefore += vowelCount(spelled);
                letters += spelled;
                for (qsizetype c = 0; c < spelled.size(); ++c)
                    wordOf.append(wi);
            }
            // Clusters are said the same across a clitic and its host (с чем, без шума).
            QString joined;
            QList<int> joinedOf;
            static const QList<std::pair<QString, QString>> clusters {
                { QStringLiteral("сч"), QStringLiteral("щ") },
                { QStringLiteral("зч"), QStringLiteral("щ") },
                { QStringLiteral("зш"), QStringLiteral("ш") },
                { QStringLiteral("сш"), QStringLiteral("ш") },
                { QStringLiteral("зж"), QStringLiteral("ж") },
                { QStringLiteral("сж"), QStringLiteral("ж") },
            };
            for (qsizetype c = 0; c < letters.size();) {
                bool replaced = false;
                for (const auto &[from, to] : clusters) {
                    if (letters.mid(c, from.size()) == from && wordOf[c] != wordOf[c + 1]) {
                        joined += to;
                        joinedOf.append(wordOf[c + 1]);
                        c += from.size();
                        replaced = true;
                        break;
                    }
                }
                if (!replaced) {
                    joined += letters[c];
                    joinedOf.append(wordOf[c]);
                    ++c;
                }
            }
            if (card && vowelCount(joined) == 0) {
                joined += u'ə'; // a lone consonant preposition needs a vowel to be heard
                joinedOf.append(g.words.last());
                stress = 0;
            }
            startOfGroup.append(units.size());
            stressOfGroup.append(stress);
            units += phraseUnits(joined, joinedOf);
        }
        assimilatePhrase(units);
        startOfGroup.append(units.size());
        for (qsizetype gi = 0; gi < phrase.size(); ++gi) {
            const QList<PhraseUnit> us
                = units.mid(startOfGroup[gi], startOfGroup[gi + 1] - startOfGroup[gi]);
            const int stress = stressOfGroup[gi];
            const bool held = card && us.size() == 1 && us.first().vowel;
            QList<Sound> sounds;
            QString ph;
            for (qsizetype i = 0; i < us.size(); ++i) {
                const PhraseUnit &u = us[i];
                if (u.vowel) {
                    if (u.iotated) {
                        sounds.append(Sound { QStringLiteral("j"), u.word });
                        ph += u'j';
                    }
                    const QString v = phraseVowel(us, i, stress, held);
                    const bool stressed = u.vowelIndex == stress;
                    sounds.append(Sound { v.left(1), u.word, true, stressed });
                    ph += (stressed ? QStringLiteral("'") : QString()) + v;
                    continue;
                }
                const QString c = consonantPhoneme(u.letter, u.soft);
                for (Sound x : splitPhonemes(c)) {
                    x.word = u.word;
                    sounds.append(x);
                }
                ph += c;
                // Before a consonant, [j] included, the voice hardens these unless told.
                const bool beforeVowel
                    = i + 1 < us.size() && us[i + 1].vowel && !us[i + 1].iotated;
                if (u.soft && !beforeVowel && voiceHardens(u.letter))
                    ph += QStringLiteral("I^");
            }
            // The voice voices a voiceless consonant before в of the next word, which Russian
            // never does: a pause too short to hear keeps them apart.
            const bool nextStartsWithV = gi + 1 < phrase.size()
                && startOfGroup[gi + 1] < units.size()
                && units[startOfGroup[gi + 1]].letter == u'в';
            if (nextStartsWithV && !us.isEmpty() && !us.last().vowel
                && QStringLiteral("пфктшсхцчщ").contains(us.last().letter))
                ph += u'_';
            // в, с, к before digits or an abbreviation: the voice reads them together.
            const bool lonePrepositions = std::all_of(phrase[gi].words.cbegin(),
                phrase[gi].words.cend(), [&](int wi) { return reading.words[wi].consonantOnly; });
            if (lonePrepositions && !card && gi + 1 == phrase.size()) {
                spokenOfFirstWord.insert(phrase[gi].words.first(), {});
                continue;
            }
            spokenOfFirstWord.insert(
                phrase[gi].words.first(), { sounds, QStringLiteral("[[") + ph + QStringLiteral("]]") });
        }
    }

    // The pieces: each phonetic word where its first word stands, the text between words
    // passed on (a hyphen between two full words becomes a space).
    int wordIndex = 0;
    int skipUntil = -1;
    for (qsizetype r = 0; r < raw.size(); ++r) {
        if (!raw[r].word) {
            const bool inside = wordIndex <= skipUntil;
            QString spoken = raw[r].text == QStringLiteral("-") ? QStringLiteral(" ") : raw[r].text;
            if (inside) {
                reading.pieces.last().source += raw[r].text;
                if (!reading.pieces.last().isWord)
                    reading.pieces.last().spoken += spoken;
                continue;
            }
            reading.pieces.append(Piece { raw[r].text, spoken, false, {} });
            continue;
        }
        const int wi = wordIndex++;
        if (wi <= skipUntil) {
            reading.pieces.last().source += raw[r].text;
            if (!reading.pieces.last().isWord)
                reading.pieces.last().spoken += bare(raw[r].text);
            continue;
        }
        const auto found = spokenOfFirstWord.constFind(wi);
        Piece p { raw[r].text, found->second, true, found->first };
        if (found->second.isEmpty()) {
            p.spoken = QString(raw[r].text).remove(kAcute).remove(kGrave);
            p.isWord = false;
        }
        // The voice drops phonemes that follow a quote or bracket with no space between.
        if (!reading.pieces.isEmpty() && !reading.pieces.last().spoken.isEmpty()
            && !reading.pieces.last().spoken.back().isSpace())
            reading.pieces.last().spoken += u' ';
        for (const QList<Group> &phrase : phrases)
            for (const Group &g : phrase)
                if (g.words.first() == wi)
                    skipUntil = g.words.last();
        reading.pieces.append(p);
    }
    return reading;
}

} // namespace RussianPhonetics
