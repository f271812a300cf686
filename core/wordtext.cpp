#include "wordtext.h"

#include "stressmarks.h"

#include <QStringList>

namespace WordText {
namespace {

bool isOpening(QChar c)
{
    return c == u'(' || c == u'\uFF08';
}

bool isClosing(QChar c)
{
    return c == u')' || c == u'\uFF09';
}

} // namespace

QString removeBrackets(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool skipping = false;
    for (const QChar c : text) {
        if (isOpening(c))
            skipping = true;
        else if (isClosing(c))
            skipping = false;
        else if (!skipping)
            out.append(c);
    }
    return out;
}

QString bracketNote(const QString &stored)
{
    QStringList notes;
    qsizetype start = -1;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (isOpening(stored.at(i)) && start < 0) {
            start = i;
        } else if (isClosing(stored.at(i)) && start >= 0) {
            notes << stored.mid(start, i - start + 1);
            start = -1;
        }
    }
    // An unclosed note runs to the end of the text, as removeBrackets skips it.
    if (start >= 0)
        notes << stored.mid(start);
    return notes.join(u' ');
}

QString expectedAnswer(const QString &stored)
{
    return removeBrackets(stored).trimmed();
}

bool answerMatches(const QString &typed, const QString &stored)
{
    // Stress marks are a reading aid: an answer typed with or without them is the same word.
    const QString answer = StressMarks::strip(typed);
    const QString expected = StressMarks::strip(expectedAnswer(stored));
    return !answer.isEmpty() && answer == expected;
}

} // namespace WordText
