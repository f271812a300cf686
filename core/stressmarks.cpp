#include "stressmarks.h"

#include "sqldatabase.h"

namespace {

// Length of the word character at i: a letter (two units for one outside the Basic
// Multilingual Plane) or a stress mark; 0 for anything else. Scanned by hand: a regular
// expression here kept the expression engine's code and compiled pattern in memory for the
// whole run from the first lesson shown.
qsizetype wordCharAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == QChar(StressMarks::kMark) || c.isLetter())
        return 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
        && QChar::isLetter(QChar::surrogateToUcs4(c, text.at(i + 1))))
        return 2;
    return 0;
}

// Calls found(start, end) for each run of word characters in text, in order.
template <typename Found>
void forEachWord(const QString &text, Found found)
{
    for (qsizetype i = 0; i < text.size();) {
        if (!wordCharAt(text, i)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size()) {
            const qsizetype length = wordCharAt(text, i);
            if (!length)
                break;
            i += length;
        }
        found(start, i);
    }
}

/// A word of one syllable has nowhere else to put its stress, and dictionaries leave it
/// unmarked. Where a text marks one, a phrase has moved the stress onto it (не́ за что,
/// на́ пол): that mark belongs to the phrase, not to the word.
bool oneSyllable(const QString &word)
{
    static const QString vowels = QStringLiteral("аеёиоуыэюяАЕЁИОУЫЭЮЯ");
    int n = 0;
    for (QChar c : word)
        n += vowels.contains(c) ? 1 : 0;
    return n < 2;
}

} // namespace

QString StressMarks::strip(QString text)
{
    return text.remove(QChar(kMark));
}

void StressMarks::learn(const QString &markedText)
{
    forEachWord(markedText, [&](qsizetype start, qsizetype end) {
        const QString stressed = markedText.mid(start, end - start).toLower();
        if (stressed.contains(QChar(kMark)) && !oneSyllable(stressed))
            insert(strip(stressed), stressed);
    });
}

void StressMarks::insert(const QString &word, const QString &stressed)
{
    if (word.isEmpty() || m_ambiguous.contains(word) || strip(stressed) != word)
        return;
    const auto known = m_forms.constFind(word);
    if (known == m_forms.cend()) {
        m_forms.insert(word, stressed);
    } else if (*known != stressed) {
        m_forms.remove(word);
        m_ambiguous.insert(word);
    }
}

QString StressMarks::apply(const QString &text) const
{
    if (m_forms.isEmpty())
        return text;
    QString out;
    out.reserve(text.size() + 4);
    qsizetype done = 0;
    forEachWord(text, [&](qsizetype start, qsizetype end) {
        const QString word = text.mid(start, end - start);
        out += QStringView(text).mid(done, start - done);
        done = end;
        const auto form = word.contains(QChar(kMark)) ? m_forms.cend()
                                                      : m_forms.constFind(word.toLower());
        if (form == m_forms.cend() || strip(*form).size() != word.size() || oneSyllable(word)) {
            out += word;
            return;
        }
        // Each letter keeps the case it has in the text; the marks come from the entry.
        qsizetype letter = 0;
        for (QChar c : *form) {
            if (c == QChar(kMark)) {
                out += c;
            } else {
                out += word.at(letter).isUpper() ? c.toUpper() : c;
                ++letter;
            }
        }
    });
    out += QStringView(text).mid(done);
    return out;
}

StressMarks readStressMarks(SqlDatabase &catalogue)
{
    StressMarks marks;
    const auto exists = catalogue.select(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='TB_Stress'"));
    if (!exists || exists->RecordCount() == 0 || exists->rows().first().value(0).toInt() == 0)
        return marks;
    if (const auto rows = catalogue.select(QStringLiteral("SELECT Word, Stressed FROM TB_Stress")))
        for (const QVariantList &row : rows->rows())
            marks.insert(row.value(0).toString(), row.value(1).toString());
    return marks;
}
