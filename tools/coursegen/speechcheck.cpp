/*
 * Checks a course's Russian speech by lining up, phrase by phrase, the phonemes the phrase rules
 * require with the phonemes the voice actually says. check() takes each phrase from
 * russianPhrases() and applies the pronunciation entries. It builds a Reading and lets the voice's
 * own phonemes stand in for the non-word pieces. It then passes the voice's phonemes for the whole
 * prepared text to faults(). faults() lays the expected sounds end to end and aligns them with the
 * heard ones through align(). It names each step that does not match with kindOf() and keeps one
 * line per kind and word. phonemeLines() is a separate listing that shows, stretch by stretch, the
 * source, what is handed to the voice, and what the voice says.
 */
#include "speechcheck.h"

#include "speech.h"

#include <QRegularExpression>
#include <QSet>

namespace SpeechCheck {
namespace {

using RussianPhonetics::Reading;
using RussianPhonetics::Sound;

// Folds a vowel phoneme into a class letter by its first character, so unstressed vowels that
// differ only in shade compare equal. A first character outside the four groups comes back
// unchanged, and an empty phoneme gives a null QChar.
QChar vowelClass(const QString &v)
{
    static const QString a = QStringLiteral("aAV@3");
    static const QString i = QStringLiteral("iI");
    static const QString e = QStringLiteral("eE");
    static const QString o = QStringLiteral("oO8");
    const QChar c = v.isEmpty() ? QChar() : v[0];
    if (a.contains(c))
        return u'a';
    if (i.contains(c))
        return u'i';
    if (e.contains(c))
        return u'e';
    if (o.contains(c))
        return u'o';
    return c;
}

// Decides whether a said sound counts as the expected one. A vowel never matches a consonant.
// Consonants must be the same phoneme, soft mark included. Vowels must agree on stress.
bool same(const Sound &expected, const Sound &said)
{
    if (expected.vowel != said.vowel)
        return false;
    if (!expected.vowel)
        return expected.phoneme == said.phoneme;
    // A stressed vowel's shade is the voice's own; an unstressed one must be reduced right.
    return expected.stressed == said.stressed
        && (expected.stressed || vowelClass(expected.phoneme) == vowelClass(said.phoneme));
}

// True when the two one-character consonants sit at the same index of the voiced and voiceless
// lists, in either order. For example, "b" is at index 0 of voiced and "p" at index 0 of
// voiceless, so (b, p) and (p, b) pair, while (b, t) does not. Longer phonemes never pair.
bool voicingPair(QString a, QString b)
{
    static const QString voiced = QStringLiteral("bvgdzZ");
    static const QString voiceless = QStringLiteral("pfktsS");
    if (a.size() != 1 || b.size() != 1)
        return false;
    const qsizetype i = voiced.indexOf(a[0]);
    const qsizetype j = voiced.indexOf(b[0]);
    return (i >= 0 && voiceless.indexOf(b[0]) == i) || (j >= 0 && voiceless.indexOf(a[0]) == j);
}

// Takes the consonant by value and strips every ';', so a soft and a hard consonant compare equal
// without touching the caller's string.
QString unsoftened(QString consonant)
{
    return consonant.remove(u';');
}

// Same and Substitute pair an expected sound with a said one. Delete is an expected sound the
// voice left out. Insert is a said sound with no expected counterpart.
enum class Op { Same, Substitute, Insert, Delete };

// The cheapest way from the expected sounds to the said ones (Levenshtein), as a list of
// operations with the expected and said index each concerns.
QList<std::tuple<Op, qsizetype, qsizetype>> align(
    const QList<Sound> &expected, const QList<Sound> &said)
{
    const qsizetype n = expected.size();
    const qsizetype m = said.size();
    // cost[i][j] is the cheapest alignment of the first i expected sounds with the first j said
    // ones. The first column and row count pure deletions and insertions.
    QList<QList<int>> cost(n + 1, QList<int>(m + 1, 0));
    for (qsizetype i = 0; i <= n; ++i)
        cost[i][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        cost[0][j] = int(j);
    // A match costs 0, and a change within vowels or within consonants costs 1. A change across
    // the two costs 3, which is dearer than a deletion plus an insertion (2), so a vowel is never
    // paired with a consonant.
    auto substitution = [&](qsizetype i, qsizetype j) {
        if (same(expected[i], said[j]))
            return 0;
        return expected[i].vowel == said[j].vowel ? 1 : 3;
    };
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j)
            cost[i][j] = std::min({ cost[i - 1][j - 1] + substitution(i - 1, j - 1),
                cost[i - 1][j] + 1, cost[i][j - 1] + 1 });
    QList<std::tuple<Op, qsizetype, qsizetype>> ops;
    qsizetype i = n;
    qsizetype j = m;
    // Walks back from the full table, preferring a diagonal step, then a deletion, then an
    // insertion, whenever that step accounts for the cell's cost. Prepending keeps the operations
    // in text order.
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + substitution(i - 1, j - 1)) {
            ops.prepend({ substitution(i - 1, j - 1) == 0 ? Op::Same : Op::Substitute, i - 1, j - 1 });
            --i;
            --j;
        } else if (i > 0 && cost[i][j] == cost[i - 1][j] + 1) {
            ops.prepend({ Op::Delete, i - 1, j });
            --i;
        } else {
            // An insertion records i, the index of the expected sound that follows it (n when it
            // comes at the end). kindOf() finds the insertion's neighbours from that index.
            ops.prepend({ Op::Insert, i, j - 1 });
            --j;
        }
    }
    return ops;
}

// Names one non-matching step and stores in *word the index of the word it is charged to, or -1
// when it lies in no word. Between vowels, equal stress means a wrong reduction; otherwise it is a
// stress fault, called clitic when the voice stressed a vowel of a clitic word. Between
// consonants, a difference only in ';' is soft, and a voiced/voiceless pair is voicing.
QString kindOf(const Reading &rules, const QList<Sound> &expected, const QList<Sound> &said,
    Op op, qsizetype e, qsizetype s, int *word)
{
    if (op == Op::Substitute) {
        const Sound &x = expected[e];
        const Sound &y = said[s];
        *word = x.word;
        if (x.vowel && y.vowel) {
            if (x.stressed == y.stressed)
                return QStringLiteral("reduction");
            // A sound outside any word has word -1, so it is tested before indexing rules.words.
            const bool clitic = x.word >= 0 && rules.words[x.word].clitic;
            return y.stressed && clitic ? QStringLiteral("clitic") : QStringLiteral("stress");
        }
        if (!x.vowel && !y.vowel) {
            if (unsoftened(x.phoneme) == unsoftened(y.phoneme))
                return QStringLiteral("soft");
            if (voicingPair(unsoftened(x.phoneme), unsoftened(y.phoneme)))
                return QStringLiteral("voicing");
        }
        return QStringLiteral("sound");
    }
    if (op == Op::Delete) {
        *word = expected[e].word;
        return QStringLiteral("sound");
    }
    // Said but not required: it belongs to the word of the sound before it (or after it).
    const Sound *before = e > 0 ? &expected[e - 1] : nullptr;
    // For an insertion at the very end, e equals expected.size(), and only the sound before it is
    // available.
    const Sound *after = e < expected.size() ? &expected[e] : nullptr;
    const Sound *neighbour = before ? before : after;
    *word = neighbour ? neighbour->word : -1;
    auto consonantOnly = [&](const Sound *x) {
        return x && x->word >= 0 && rules.words[x->word].consonantOnly;
    };
    if (said[s].vowel) {
        // An extra vowel next to a consonant-only word is taken as the voice spelling out a letter
        // name, and the fault is charged to that word rather than to the neighbour chosen above.
        if (consonantOnly(before) || consonantOnly(after)) {
            *word = consonantOnly(before) ? before->word : after->word;
            return QStringLiteral("letter name");
        }
        return QStringLiteral("sound");
    }
    // An extra consonant equal to the said sound just before or after it counts as doubled. Any
    // other extra consonant is one the rules leave silent.
    const bool doubled = (s > 0 && said[s - 1].phoneme == said[s].phoneme)
        || (s + 1 < said.size() && said[s + 1].phoneme == said[s].phoneme);
    return doubled ? QStringLiteral("double") : QStringLiteral("silent");
}

} // namespace

// Collects texts in this order: word books, sentence books, letters, phonetic symbols each
// followed by its samples, then the test sentences. Each text is labelled with where it comes
// from. Sentences and samples without their own speech text fall back to their written form. Texts
// blank after trimming are dropped at the end.
QList<Phrase> russianPhrases(const Content::Course &course)
{
    QList<Phrase> out;
    for (const Content::WordBook &book : course.wordBooks)
        for (const Content::Word &w : book.words)
            out.append({ book.name + u'/' + w.lesson, Content::speechText(w) });
    for (const Content::SentenceBook &book : course.sentenceBooks)
        for (const Content::Sentence &s : book.sentences)
            out.append({ book.name + u'/' + s.lesson, s.speech.isEmpty() ? s.juZi : s.speech });
    for (const Content::Letter &l : course.letters)
        out.append({ QStringLiteral("letters/") + l.letter, l.speech });
    for (const Content::Symbol &s : course.symbols) {
        out.append({ QStringLiteral("symbols/") + s.symbol, s.speech });
        for (const Content::Sample &w : s.samples)
            out.append(
                { QStringLiteral("symbols/") + s.symbol, w.speech.isEmpty() ? w.word : w.speech });
    }
    out.append({ QStringLiteral("test-sentences"), course.testRussian });
    out.removeIf([](const Phrase &p) { return p.text.trimmed().isEmpty(); });
    return out;
}

// Each fault line carries the kind, the word's source text, the voice's phonemes with whitespace
// simplified, and the rules' phonemes. The kind-plus-word key means two stress faults in word 2
// give one line, while a stress and a voicing fault there give two.
QStringList faults(const Reading &rules, const QString &said)
{
    QList<Sound> expected;
    for (const RussianPhonetics::Piece &p : rules.pieces)
        expected += p.sounds;
    const QList<Sound> heard = RussianPhonetics::splitPhonemes(said);
    QStringList out;
    QSet<QString> seen;
    for (const auto &[op, e, s] : align(expected, heard)) {
        if (op == Op::Same)
            continue;
        int word = -1;
        const QString kind = kindOf(rules, expected, heard, op, e, s, &word);
        if (word < 0)
            continue; // inside text the rules leave to the voice (Latin, digits, [[...]])
        const QString key = kind + u'\n' + QString::number(word);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << QStringLiteral("%1: %2 — voice [%3], rules [%4]")
                   .arg(kind, rules.words[word].source, said.simplified(), rules.phonemes());
    }
    return out;
}

QString Report::summary() const
{
    // byKind is a QMap, so kinds come out in key order. For example, 12 phrases, 30 words and
    // faults {stress 2, soft 1} give "pronunciation check: 12 phrases, 30 words, 3 faults (soft 1,
    // stress 2)".
    QStringList kinds;
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        kinds << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return QStringLiteral("pronunciation check: %1 phrases, %2 words, %3 faults%4")
        .arg(phrases)
        .arg(words)
        .arg(faults.size())
        .arg(kinds.isEmpty() ? QString() : QStringLiteral(" (") + kinds.join(u", ") + u')');
}

// With withRules, the text goes through Speech::prepareText as the generator sends it. Without it,
// only the combining acute and grave accents are removed. Each fault is prefixed with the phrase's
// place and text. byKind counts it under the part before its first ':', which is the kind.
Report check(const Content::Course &course, bool withRules)
{
    Report report;
    const auto language = Speech::Language::Russian;
    for (const Phrase &phrase : russianPhrases(course)) {
        ++report.phrases;
        const QString text = Content::applyPronunciations(phrase.text, course.pronunciations);
        Reading rules = Speech::russianReading(text);
        // What the rules leave to the voice (digits, Latin, entries of pronunciation.txt)
        // is expected as the voice says it.
        for (RussianPhonetics::Piece &p : rules.pieces)
            if (!p.isWord && p.spoken.contains(QRegularExpression(QStringLiteral("[\\w\\[]"))))
                p.sounds = RussianPhonetics::splitPhonemes(Speech::voicePhonemes(p.spoken, language));
        report.words += int(rules.words.size());
        const QString prepared = withRules
            ? Speech::prepareText(text, language)
            : QString(text).remove(QChar(0x0301)).remove(QChar(0x0300));
        const QString said = Speech::voicePhonemes(prepared, language);
        for (const QString &fault : faults(rules, said)) {
            report.faults << phrase.where + QStringLiteral(": ") + phrase.text
                    + QStringLiteral(": ") + fault;
            ++report.byKind[fault.section(u':', 0, 0)];
        }
    }
    return report;
}

// Pieces build up until a non-word piece holds one of the listed punctuation marks, and then one
// line is written. A final flush covers the trailing stretch. A stretch whose handed text is blank
// gives no line. Pronunciation entries are not applied here, unlike in check().
QStringList phonemeLines(const QString &text)
{
    const auto language = Speech::Language::Russian;
    const Reading reading = Speech::russianReading(text);
    QStringList lines;
    QString source;
    QString handed;
    auto flush = [&]() {
        if (!handed.trimmed().isEmpty())
            lines << QStringLiteral("%1 | %2 | %3")
                         .arg(source.trimmed(), handed.trimmed(),
                             Speech::voicePhonemes(handed.trimmed(), language));
        source.clear();
        handed.clear();
    };
    for (const RussianPhonetics::Piece &p : reading.pieces) {
        source += p.source;
        handed += p.spoken;
        if (!p.isWord && p.source.contains(QRegularExpression(QStringLiteral("[.,!?;:…—–]"))))
            flush();
    }
    flush();
    return lines;
}

} // namespace SpeechCheck
