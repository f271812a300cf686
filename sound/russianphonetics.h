#pragma once

#include <QList>
#include <QString>

#include <functional>

/// Russian spelling to the phonemes of espeak-ng's Russian voice ("[[...]]" mnemonics), for
/// the words the voice says wrongly from their letters: a consonant softened by ь before
/// another consonant or at the end of the word, silent consonants in clusters, -тся/-ться,
/// a marked stress the voice would put elsewhere, hyphenated words and the unstressed words
/// after a stressed monosyllable (не́ за что). Every other word is left to the voice. Pure
/// text functions; the voice's own stress comes from a lookup the caller supplies.
namespace RussianPhonetics {

/// The vowel (0-based) the voice stresses in a bare lower-case word, −1 when none.
using StressLookup = std::function<int(const QString &word)>;

/// One piece of a text: a Russian word with what the voice receives for it, or the text
/// between words (spaces, punctuation, Latin words, [[...]] phonemes) passed on as it is.
struct Token
{
    QString source;
    QString spoken;
    bool isWord = false;
    int markedVowel = -1; ///< the vowel a stress mark names, −1 without a mark
    bool phonemes = false; ///< spoken holds [[...]] phonemes rather than letters
};

QList<Token> tokens(const QString &text, const StressLookup &lookup);
/// The text as the voice should receive it: the tokens' spoken forms joined.
QString prepare(const QString &text, const StressLookup &lookup);

/// Phonemes of one word (any case, stress marks and hyphens allowed) stressed on the given
/// vowel (0-based; −1 for none), without the [[ ]] around them.
QString wordPhonemes(const QString &word, int stressedVowel);

/// Russian vowels in a word, and the vowel a U+0301 mark follows (−1 without one).
int vowelCount(const QString &word);
int markedVowel(const QString &word);
/// The vowel (0-based) carrying the primary stress mark in a string of espeak-ng mnemonics,
/// −1 when there is none; vowelsIn counts the syllabic vowels of such a string.
int phonemeStress(const QString &phonemes);
int vowelsIn(const QString &phonemes);

} // namespace RussianPhonetics
