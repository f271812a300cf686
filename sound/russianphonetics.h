#pragma once

#include <QList>
#include <QString>

#include <functional>

/// Russian text to the phonemes of espeak-ng's Russian voice ("[[...]]" mnemonics), read the
/// way a first-year textbook teaches it: every word said by spelling rules (reduction,
/// voicing, soft and silent consonants, -тся/-ться, a short list of exceptions), phrase by
/// phrase. Pure text functions; the voice's own stress for unmarked words comes from a lookup
/// the caller supplies.
namespace RussianPhonetics {

/// The vowel (0-based) the voice stresses in a bare lower-case word, −1 when none.
using StressLookup = std::function<int(const QString &word)>;

/// The text as the voice should receive it: read(text, lookup).prepared().
QString prepare(const QString &text, const StressLookup &lookup);

/// Russian vowels in a word, and the vowel a U+0301 mark follows (−1 without one).
int vowelCount(const QString &word);
int markedVowel(const QString &word);
/// The vowel (0-based) carrying the primary stress mark in a string of espeak-ng mnemonics,
/// −1 when there is none; vowelsIn counts the syllabic vowels of such a string.
int phonemeStress(const QString &phonemes);
int vowelsIn(const QString &phonemes);

/// A Russian word of a text as the phrase rules see it.
struct Word
{
    QString source; ///< as written, stress marks included
    bool clitic = false; ///< said without a stress of its own, joined to its host
    bool consonantOnly = false; ///< в, с, к (and the like): no vowel of its own
};

/// One sound of what the voice is given, tied to the word it belongs to.
struct Sound
{
    QString phoneme; ///< an espeak-ng mnemonic, without the stress mark
    int word = -1; ///< index in Reading::words; −1 for the voice's own additions
    bool vowel = false;
    bool stressed = false;
};

/// What the voice receives: one phonetic word (a word with its clitics) as [[...]]
/// phonemes, or the text between words passed on as it is.
struct Piece
{
    QString source, spoken;
    bool isWord = false;
    QList<Sound> sounds;
};

struct Reading
{
    QList<Word> words;
    QList<Piece> pieces;
    QString prepared() const;
    /// The phonemes the rules require, phonetic words separated by spaces.
    QString phonemes() const;
};

/// Every Russian text is read as phrases (words between punctuation): prepositions, не, ни
/// and the conjunctions и, а, но lean on the next word, же, ли, бы on the word before, and a
/// word with its clitics is said as one, unstressed vowels reduced as in one word; voicing is
/// assimilated across the words of a phrase and devoiced at its end. A text that is a single
/// word is read as a card: stressed, a lone consonant preposition as the consonant and [ə],
/// a lone vowel held as a stressed vowel. The lookup gives unmarked words their stress.
Reading read(const QString &text, const StressLookup &lookup);

/// espeak-ng mnemonics split into sounds (stress marks set on the vowel they precede;
/// pauses, lengths and the voice's inserted glides left out; word is −1).
QList<Sound> splitPhonemes(const QString &phonemes);

} // namespace RussianPhonetics
