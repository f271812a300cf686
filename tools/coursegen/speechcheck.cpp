#include "speechcheck.h"

#include "russianphonetics.h"
#include "speech.h"

#include <QRegularExpression>

namespace SpeechCheck {
namespace {

using RussianPhonetics::Token;

const QString kVowelLetters = QStringLiteral("аеёиоуыэюя");
const QString kVowelPhonemes = QStringLiteral("aAeEiIoOuyV@8");

QString bare(const QString &word)
{
    QString w = word.toLower();
    w.remove(QChar(0x0301));
    w.remove(QChar(0x0300));
    return w;
}

bool softenable(QChar c)
{
    return !kVowelLetters.contains(c) && c != u'ь' && c != u'ъ'
        && !QStringLiteral("жшчщй").contains(c);
}

// One piece of what the voice receives that it says as one word.
struct Unit
{
    QString source; ///< the word as written; empty for digits and Latin
    QString spoken;
    bool groupHead = false;
};

QList<Unit> unitsOf(const QList<Token> &tokens, const QStringList &sourceWords)
{
    static const QRegularExpression chunk(QStringLiteral("\\[\\[.*?\\]\\]|[A-Za-z0-9]+"));
    QList<Unit> units;
    qsizetype next = 0;
    auto source = [&]() { return next < sourceWords.size() ? sourceWords[next++] : QString(); };
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        if (t.isWord) {
            Unit u { source(), t.spoken };
            // The words after a group's head are said inside it.
            u.groupHead = !t.spoken.isEmpty() && k + 2 < tokens.size() && tokens[k + 2].isWord
                && tokens[k + 2].spoken.isEmpty();
            units.append(u);
            continue;
        }
        auto it = chunk.globalMatch(t.spoken);
        while (it.hasNext()) {
            const QString piece = it.next().captured();
            units.append(
                Unit { piece.startsWith(QStringLiteral("[[")) ? source() : QString(), piece });
        }
    }
    return units;
}

QString tidy(QString said)
{
    said.remove(u'_');
    said.remove(u':');
    said.remove(QStringLiteral("@-"));
    return said;
}

} // namespace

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

QStringList wordFaults(const QString &word, const QString &saidRaw, bool groupHead)
{
    QStringList faults;
    const QString w = bare(word);
    const QString said = tidy(saidRaw);
    const int marked = RussianPhonetics::markedVowel(word);
    if (marked >= 0 && (RussianPhonetics::vowelCount(w) > 1 || groupHead)) {
        const int got = RussianPhonetics::phonemeStress(said);
        if (got != marked)
            faults << QStringLiteral("stress: %1 is said [%2], stressed on vowel %3 instead of %4")
                          .arg(word, saidRaw)
                          .arg(got + 1)
                          .arg(marked + 1);
    }
    if (groupHead)
        return faults;

    // A consonant before ь stays soft where no vowel follows.
    int inside = 0;
    bool atEnd = false;
    const bool reflexive = w.endsWith(QStringLiteral("ться"));
    for (qsizetype i = 1; i < w.size(); ++i) {
        if (w[i] != u'ь' || !softenable(w[i - 1]) || (reflexive && i == w.size() - 3))
            continue;
        if (i + 1 == w.size())
            atEnd = true;
        else if (!kVowelLetters.contains(w[i + 1]) && w[i + 1] != u'-')
            ++inside;
    }
    // The voice's own soft r at the end is [r] and the non-syllabic [ʲ] glide.
    if (atEnd && !said.endsWith(u';') && !said.endsWith(QStringLiteral("I^")))
        faults << QStringLiteral("soft: %1 ends hard in [%2]").arg(word, saidRaw);
    int softBeforeConsonant = 0;
    for (qsizetype i = 0; i + 1 < said.size(); ++i)
        softBeforeConsonant += said[i] == u';'
            && (!kVowelPhonemes.contains(said[i + 1])
                || said.mid(i + 1, 2) == QStringLiteral("I^"));
    if (softBeforeConsonant < inside)
        faults << QStringLiteral("soft: %1 has a hard consonant before another in [%2]")
                      .arg(word, saidRaw);

    static const QList<std::pair<QString, QRegularExpression>> clusters {
        { QStringLiteral("вств"), QRegularExpression(QStringLiteral("[vf];?s;?t;?v")) },
        { QStringLiteral("здн"), QRegularExpression(QStringLiteral("[zs];?[dt];?n")) },
        { QStringLiteral("стн"), QRegularExpression(QStringLiteral("s;?t;?n")) },
        { QStringLiteral("рдц"), QRegularExpression(QStringLiteral("r;?[dt];?ts")) },
        { QStringLiteral("лнц"), QRegularExpression(QStringLiteral("l;?n;?ts")) },
        { QStringLiteral("стл"), QRegularExpression(QStringLiteral("s;?t;?l")) }
    };
    for (const auto &[letters, sound] : clusters)
        if (w.contains(letters) && sound.match(said).hasMatch())
            faults << QStringLiteral("silent: %1 sounds the silent consonant of %2 in [%3]")
                          .arg(word, letters, saidRaw);

    if (w.endsWith(QStringLiteral("тся")) || w.endsWith(QStringLiteral("ться"))) {
        static const QRegularExpression tsa(QStringLiteral("ts[V@aA]#?$"));
        if (!tsa.match(said).hasMatch() || said.contains(QStringLiteral("t;s")))
            faults << QStringLiteral("-ся: %1 is said [%2], not [tsə]").arg(word, saidRaw);
    }
    return faults;
}

QString Report::summary() const
{
    QStringList kinds;
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        kinds << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return QStringLiteral("pronunciation check: %1 phrases, %2 words (%3 checked on their own), "
                          "%4 faults%5")
        .arg(phrases)
        .arg(words)
        .arg(checkedOnTheirOwn)
        .arg(faults.size())
        .arg(kinds.isEmpty() ? QString() : QStringLiteral(" (") + kinds.join(u", ") + u')');
}

Report check(const Content::Course &course, bool withRules)
{
    Report report;
    const auto language = Speech::Language::Russian;
    for (const Phrase &phrase : russianPhrases(course)) {
        ++report.phrases;
        QStringList sourceWords;
        for (const Token &t : RussianPhonetics::tokens(phrase.text, {}))
            if (t.isWord)
                sourceWords << t.source;
        const QString text = Content::applyPronunciations(phrase.text, course.pronunciations);
        QList<Token> tokens
            = withRules ? Speech::russianTokens(text) : RussianPhonetics::tokens(text, {});
        if (!withRules)
            for (Token &t : tokens)
                if (t.isWord)
                    t.spoken = QString(t.source).remove(QChar(0x0301)).remove(QChar(0x0300));
        QString prepared;
        for (const Token &t : tokens)
            prepared += t.spoken;

        QList<Unit> units = unitsOf(tokens, sourceWords);
        units.removeIf([](const Unit &u) { return u.spoken.isEmpty(); });
        const QStringList said
            = Speech::voicePhonemes(prepared.trimmed(), language).split(u' ', Qt::SkipEmptyParts);
        const bool aligned = said.size() == units.size();
        for (qsizetype i = 0; i < units.size(); ++i) {
            const Unit &u = units[i];
            if (u.source.isEmpty())
                continue;
            ++report.words;
            QString saidWord;
            if (aligned) {
                saidWord = said[i];
            } else {
                ++report.checkedOnTheirOwn;
                saidWord = Speech::voicePhonemes(u.spoken, language).remove(u' ');
            }
            for (const QString &fault : wordFaults(u.source, saidWord, u.groupHead)) {
                report.faults << phrase.where + QStringLiteral(": ") + phrase.text
                        + QStringLiteral(": ") + fault;
                ++report.byKind[fault.section(u':', 0, 0)];
            }
        }
    }
    return report;
}

} // namespace SpeechCheck
