#pragma once

#include "content.h"
#include "russianphonetics.h"

#include <QMap>
#include <QString>
#include <QStringList>

/// The pronunciation check of a course's Russian speech: every spoken text goes the
/// generator's way (pronunciation entries, then Speech), and the phonemes the voice says are
/// lined up with the phonemes the phrase rules require.
namespace SpeechCheck {

struct Phrase
{
    QString where, text;
};

/// Every Russian text the generator speaks, where it comes from first.
QList<Phrase> russianPhrases(const Content::Course &course);

/// What is wrong in how the voice says a text (said: its phonemes) against what the rules
/// require. Each fault starts with its kind: "letter name" (в, с, к said as вэ, эс, ка),
/// "clitic" (a preposition or particle stressed), "stress", "voicing", "reduction", "soft",
/// "silent" (a consonant said that is not), "double" (a consonant said twice) or "sound"
/// (any other sound said differently).
QStringList faults(const RussianPhonetics::Reading &rules, const QString &said);

struct Report
{
    int phrases = 0;
    int words = 0;
    QStringList faults;
    QMap<QString, int> byKind;
    QString summary() const;
};

/// withRules false checks the voice alone (stress marks only taken out), for comparison.
Report check(const Content::Course &course, bool withRules = true);

/// One line per phrase of a Russian text: the text, what the generator hands the voice and
/// the phonemes the voice says.
QStringList phonemeLines(const QString &text);

} // namespace SpeechCheck
