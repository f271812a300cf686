#include "russianphonetics.h"

#include <QSet>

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

// A consonant softened by ь with no vowel after it: the sound the voice gets wrong.
bool hasSofteningSign(const QString &w)
{
    for (qsizetype i = 1; i < w.size(); ++i) {
        if (w[i] != u'ь' || !isConsonant(w[i - 1]) || QStringLiteral("жшчщй").contains(w[i - 1]))
            continue;
        if (i + 1 == w.size() || !isVowel(w[i + 1]))
            return true;
    }
    return false;
}

const QStringList &silentClusters()
{
    static const QStringList clusters { QStringLiteral("вств"), QStringLiteral("здн"),
        QStringLiteral("стн"), QStringLiteral("рдц"), QStringLiteral("лнц"),
        QStringLiteral("стл") };
    return clusters;
}

bool hasReflexiveTs(const QString &w)
{
    return w.endsWith(QStringLiteral("тся")) || w.endsWith(QStringLiteral("ться"));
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
        { QStringLiteral("гч"), QStringLiteral("хч") } };
    for (const auto &[from, to] : clusters)
        w.replace(from, to);
    return w;
}

struct Unit
{
    QChar letter;
    bool vowel = false;
    bool soft = false;
    bool iotated = false;
    int vowelIndex = -1;
};

QList<Unit> units(const QString &w)
{
    QList<Unit> out;
    bool glide = false; // after ь or ъ: a following е ё ю я и о starts with [j]
    int vowels = 0;
    for (const QChar c : w) {
        if (c == u'ь' || c == u'ъ') {
            if (c == u'ь' && !out.isEmpty() && !out.last().vowel
                && !QStringLiteral("жшц").contains(out.last().letter))
                out.last().soft = true;
            glide = true;
            continue;
        }
        if (isVowel(c)) {
            Unit u { c, true };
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
            Unit u { c };
            u.soft = QStringLiteral("чщй").contains(c);
            out.append(u);
        }
        glide = false;
    }
    return out;
}

// Regressive voicing assimilation inside the word and devoicing at its end.
void assimilateVoicing(QList<Unit> &us)
{
    static const QString voiced = QStringLiteral("бвгджз");
    static const QString voiceless = QStringLiteral("пфктшс");
    static const QString alwaysVoiceless = QStringLiteral("пфктшсхцчщ");
    for (qsizetype i = us.size() - 1; i >= 0; --i) {
        Unit &u = us[i];
        if (u.vowel)
            continue;
        const bool last = i + 1 == us.size();
        const QChar next = last ? QChar() : us[i + 1].letter;
        const bool nextVowel = !last && us[i + 1].vowel;
        const qsizetype vi = voiced.indexOf(u.letter);
        const qsizetype vl = voiceless.indexOf(u.letter);
        if (vi >= 0 && (last || (!nextVowel && alwaysVoiceless.contains(next))))
            u.letter = voiceless[vi];
        else if (vl >= 0 && !nextVowel && !last && next != u'в' && voiced.contains(next))
            u.letter = voiced[vl];
    }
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

QString vowelPhoneme(const QList<Unit> &us, qsizetype i, int stress)
{
    const Unit &u = us[i];
    const bool stressed = u.vowelIndex == stress;
    const bool atStart = i == 0;
    const bool final = i + 1 == us.size();
    const Unit *before = i > 0 ? &us[i - 1] : nullptr;
    const bool soft = u.iotated || (before && !before->vowel && before->soft);
    const bool hissing = before && !before->vowel && QStringLiteral("жшц").contains(before->letter);
    QString v;
    switch (u.letter.unicode()) {
    case u'а':
    case u'я':
        v = stressed ? QStringLiteral("A")
                     : (soft && !final ? QStringLiteral("i") : QStringLiteral("V"));
        break;
    case u'о':
        v = stressed ? QStringLiteral("o") : (soft ? QStringLiteral("i") : QStringLiteral("V"));
        break;
    case u'ё':
        v = stressed ? (soft ? QStringLiteral("8") : QStringLiteral("o"))
                     : (soft ? QStringLiteral("i") : QStringLiteral("V"));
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
            v = stressed || soft || !atStart ? QStringLiteral("i") : QStringLiteral("I");
        break;
    case u'ы':
        v = QStringLiteral("y");
        break;
    default: // у, ю
        v = QStringLiteral("u");
        break;
    }
    return (u.iotated ? QStringLiteral("j") : QString())
        + (stressed ? QStringLiteral("'") : QString()) + v;
}

bool needsRules(const QString &w)
{
    if (w.contains(u'-') || hasSofteningSign(w) || hasReflexiveTs(w))
        return true;
    for (const QString &c : silentClusters())
        if (w.contains(c))
            return true;
    return false;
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

QString asPhonemes(const QString &w, int stress)
{
    return QStringLiteral("[[") + wordPhonemes(w, stress) + QStringLiteral("]]");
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

QString wordPhonemes(const QString &word, int stressedVowel)
{
    QString w = bare(word);
    w.remove(u'-');
    QList<Unit> us = units(respell(w));
    assimilateVoicing(us);
    QString out;
    for (qsizetype i = 0; i < us.size(); ++i) {
        const Unit &u = us[i];
        if (u.vowel) {
            out += vowelPhoneme(us, i, stressedVowel);
            continue;
        }
        out += consonantPhoneme(u.letter, u.soft);
        const bool beforeVowel = i + 1 < us.size() && us[i + 1].vowel;
        if (u.soft && !beforeVowel && voiceHardens(u.letter))
            out += QStringLiteral("I^");
    }
    return out;
}

QList<Token> tokens(const QString &text, const StressLookup &lookup)
{
    QList<Token> out;
    auto appendText = [&out](const QString &piece) {
        if (piece.isEmpty())
            return;
        if (!out.isEmpty() && !out.last().isWord) {
            out.last().source += piece;
            out.last().spoken += piece;
        } else {
            out.append(Token { piece, piece });
        }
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
        const QString source = text.mid(i, j - i);
        Token t { source, {}, true, markedVowel(source) };
        out.append(t);
        i = j;
    }

    // Decide what each word is said as. A stressed monosyllable (не́ за что, на́ пол) takes
    // the stress of the unmarked monosyllables that follow it in the same phrase; a stressed
    // preposition or не takes that of the whole next word too (за́ город, не́ был).
    auto isClitic = [](const Token &t) {
        return t.isWord && t.markedVowel < 0 && vowelCount(t.source) == 1
            && !t.source.contains(u'-');
    };
    static const QSet<QString> stressTaking { QStringLiteral("на"), QStringLiteral("за"),
        QStringLiteral("по"), QStringLiteral("под"), QStringLiteral("из"), QStringLiteral("без"),
        QStringLiteral("до"), QStringLiteral("от"), QStringLiteral("не"), QStringLiteral("ни") };
    auto joinsHead = [&](const Token &head, const Token &next, bool first) {
        if (isClitic(next))
            return true;
        return first && stressTaking.contains(bare(head.source)) && next.isWord
            && next.markedVowel < 0 && !next.source.contains(u'-');
    };
    auto nextWordInGroup = [&out](qsizetype k) -> const Token * {
        if (k + 2 < out.size() && !out[k + 1].isWord && out[k + 1].source.trimmed().isEmpty())
            return &out[k + 2];
        return nullptr;
    };
    for (qsizetype k = 0; k < out.size(); ++k) {
        Token &t = out[k];
        if (!t.isWord)
            continue;
        const QString w = bare(t.source);
        const int vowels = vowelCount(w);
        const bool marked = t.markedVowel >= 0;
        if (marked && vowels == 1 && !w.contains(u'-')) {
            // The group is said as one word, so that its vowels reduce as in one word and
            // the voice puts no stress of its own on the clitics.
            QString group = w;
            qsizetype last = k;
            for (const Token *next = nextWordInGroup(last); next && joinsHead(t, *next, last == k);
                 next = nextWordInGroup(last)) {
                last += 2;
                group += bare(next->source);
            }
            if (last > k) {
                t.spoken = asPhonemes(group, t.markedVowel);
                t.phonemes = true;
                for (qsizetype m = k + 1; m <= last; ++m)
                    out[m].spoken.clear();
                k = last;
                continue;
            }
        }
        const int voiceStress = defaultStress(w, lookup);
        const int stress = marked ? t.markedVowel : voiceStress;
        if (needsRules(w) || (marked && vowels > 1 && stress != voiceStress)) {
            t.spoken = asPhonemes(w, stress);
            t.phonemes = true;
        } else {
            t.spoken = t.source;
            t.spoken.remove(kAcute);
            t.spoken.remove(kGrave);
        }
    }
    return out;
}

QString prepare(const QString &text, const StressLookup &lookup)
{
    QString out;
    for (const Token &t : tokens(text, lookup))
        out += t.spoken;
    return out.trimmed();
}

} // namespace RussianPhonetics
