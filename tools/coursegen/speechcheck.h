#pragma once

#include "content.h"

#include <QMap>
#include <QString>
#include <QStringList>

/// The pronunciation check of a course's Russian speech: every spoken text, phrase by
/// phrase, goes the generator's way (pronunciation entries, then Speech) and the phonemes
/// the voice says are compared word by word with the spelling.
namespace SpeechCheck {

struct Phrase
{
    QString where, text;
};

/// Every Russian text the generator has spoken, where it comes from first.
QList<Phrase> russianPhrases(const Content::Course &course);

/// What is wrong in how one word (as written, stress marks included) is said; each fault
/// starts with its kind ("stress", "soft", "silent", "-ся"). A word said as the head of a
/// clitic group (не́ за что) is checked for its stress only.
QStringList wordFaults(const QString &word, const QString &said, bool groupHead = false);

struct Report
{
    int phrases = 0;
    int words = 0;
    int checkedOnTheirOwn = 0; ///< words of phrases whose phonemes could not be lined up
    QStringList faults;
    QMap<QString, int> byKind;
    QString summary() const;
};

/// withRules false checks the voice alone (stress marks only taken out), for comparison.
Report check(const Content::Course &course, bool withRules = true);

} // namespace SpeechCheck
