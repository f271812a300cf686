/*
 * Compares a typed answer with the expected word in two modes: exact, handed to WordText, or kind,
 * where both sides are first reduced by kindForm. diff fills a suffix edit-distance table and
 * walks it from the start, turning each step into a Same, Wrong, Missing or Extra letter that
 * append joins into runs of one kind. diffHtml then renders those runs. Nothing is kept between
 * calls.
 */
#include "answercheck.h"

#include "stressmarks.h"
#include "wordtext.h"

#include <algorithm>
#include <vector>

namespace AnswerCheck {

namespace {

// Matches the combining acute (U+0301) and combining grave (U+0300), which follow the letter they
// mark.
bool isStressMark(QChar c)
{
    return c == QChar(0x0301) || c == QChar(0x0300);
}

QChar kindLetter(QChar c)
{
    if (c == u'ё')
        return u'е';
    if (c == u'Ё')
        return u'Е';
    return c;
}

void append(QList<Piece> &pieces, Piece::Kind kind, QChar typed, QChar expected)
{
    // A null QChar stands for no letter on that side: Missing has no typed letter and Extra no
    // expected one. A letter of the same kind as the last piece extends that piece.
    if (pieces.isEmpty() || pieces.last().kind != kind)
        pieces.append(Piece { kind, {}, {} });
    if (!typed.isNull())
        pieces.last().typed += typed;
    if (!expected.isNull())
        pieces.last().expected += expected;
}

} // namespace

QString kindForm(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isStressMark(c))
            out += kindLetter(c);
    // Trimming both before and after the period is cut means "ёлка. " becomes "елка". Only one
    // final period goes, so "да.." keeps one.
    out = out.trimmed();
    if (out.endsWith(u'.'))
        out = out.left(out.size() - 1).trimmed();
    return out;
}

bool matches(const QString &typed, const QString &stored, bool kind)
{
    if (!kind)
        return WordText::answerMatches(typed, stored);
    const QString expected = kindForm(WordText::expectedAnswer(stored));
    const QString answer = kindForm(typed);
    // An answer that reduces to nothing, such as "." or a stress mark alone, is never right, even
    // when the expected form also reduces to nothing.
    return !answer.isEmpty() && answer == expected;
}

QList<Piece> diff(const QString &typedText, const QString &expected, bool kind)
{
    // The acute stress mark never makes an answer wrong (a reading aid only), so it is no
    // difference to show either; kind checking lets the grave pass as well.
    QString typed = StressMarks::strip(typedText);
    if (kind)
        typed.removeIf(isStressMark);
    const qsizetype n = typed.size(), m = expected.size();
    const auto same = [&](qsizetype i, qsizetype j) {
        return kind ? kindLetter(typed[i]) == kindLetter(expected[j]) : typed[i] == expected[j];
    };
    // Edit distance from the end, so that the walk below runs from the start.
    std::vector<int> cost(size_t((n + 1) * (m + 1)), 0);
    // at(i, j) is the fewest edits that turn typed[i..] into expected[j..]. On the last row or
    // column only insertions or deletions remain, so the cost there is the sum of what is left.
    const auto at = [&](qsizetype i, qsizetype j) -> int & { return cost[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n; i >= 0; --i) {
        for (qsizetype j = m; j >= 0; --j) {
            if (i == n || j == m) {
                at(i, j) = int((n - i) + (m - j));
                continue;
            }
            at(i, j) = std::min({ at(i + 1, j + 1) + (same(i, j) ? 0 : 1), at(i + 1, j) + 1,
                at(i, j + 1) + 1 });
        }
    }
    QList<Piece> pieces;
    qsizetype i = 0, j = 0;
    // Each step takes a move that accounts for at(i, j), preferring a kept letter, then a
    // substitution, then a missing letter, then an extra one. Typed "дм" against "дом": д matches;
    // at(1,1)=1 equals at(1,2)+1, so "о" is Missing; then м matches.
    while (i < n || j < m) {
        if (i < n && j < m && same(i, j) && at(i, j) == at(i + 1, j + 1)) {
            append(pieces, Piece::Same, typed[i++], expected[j++]);
        } else if (i < n && j < m && at(i, j) == at(i + 1, j + 1) + 1) {
            append(pieces, Piece::Wrong, typed[i++], expected[j++]);
        } else if (j < m && (i == n || at(i, j) == at(i, j + 1) + 1)) {
            append(pieces, Piece::Missing, QChar(), expected[j++]);
        } else {
            append(pieces, Piece::Extra, typed[i++], QChar());
        }
    }
    return pieces;
}

QString diffHtml(const QList<Piece> &pieces)
{
    QString html;
    for (const Piece &p : pieces) {
        switch (p.kind) {
        case Piece::Same:
            // In kind mode a Same piece may hold "е" where "ё" was expected; the typed form is
            // what is shown.
            html += p.typed.toHtmlEscaped();
            break;
        case Piece::Wrong:
            // Only the typed letters are shown; the expected letters they stand in for are not
            // displayed.
            html += QStringLiteral("<span style=\"color:#d02020\"><b>%1</b></span>")
                        .arg(p.typed.toHtmlEscaped());
            break;
        case Piece::Extra:
            html += QStringLiteral("<span style=\"color:#d02020\"><s>%1</s></span>")
                        .arg(p.typed.toHtmlEscaped());
            break;
        case Piece::Missing:
            html += QStringLiteral("<span style=\"color:#108040\"><u>%1</u></span>")
                        .arg(p.expected.toHtmlEscaped());
            break;
        }
    }
    return html;
}

} // namespace AnswerCheck
