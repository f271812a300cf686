/*
 * Small pure helpers that turn a record position, stored fields and panel sizes into what the
 * reading screens show.
 */
#include "sentencereading.h"

#include <algorithm>
#include <cmath>

namespace SentenceReading {

namespace {

int roundHalfEven(double v)
{
    // std::nearbyint uses the current rounding mode, which is to-nearest-even by default, so 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

Navigation navigation(int recNo, int rowCount, bool autoPlaying)
{
    if (autoPlaying)
        return { false, false };
    if (recNo <= 1)
        return { false, true };
    if (recNo >= rowCount)
        return { true, false };
    return { true, true };
}

QString counterText(int recNo, int rowCount)
{
    // A record number of 0 or less shows as 1, which is how an empty table reads "1/0".
    return QString::number(std::max(1, recNo)) + u'/' + QString::number(rowCount);
}

QString meaningText(const QVariant &meaning)
{
    return meaning.isNull() ? QStringLiteral("无") : meaning.toString();
}

QString wordMeaningText(const QVariant &partOfSpeech, const QVariant &meaning)
{
    // A null part of speech counts as empty. For example, "n" with "book" gives "[n] book".
    const QString part = partOfSpeech.isNull() ? QString() : partOfSpeech.toString();
    if (part.isEmpty())
        return meaningText(meaning);
    return u'[' + part + QStringLiteral("] ") + meaningText(meaning);
}

std::array<int, 3> displayRowHeights(int total)
{
    const int t = std::max(0, total);
    // For total 100 the edges are 34 and the middle 32. For 25, 8.5 rounds to 8 and the middle is
    // 9. A negative total gives three zeros.
    const int edge = roundHalfEven(t * 0.34);
    return { edge, std::max(0, t - 2 * edge), edge };
}

int listColumnWidth(int gridWidth)
{
    // For gridWidth 200, 143 × 0.5 = 71.5 rounds to 72. Any width up to 57 gives 0.
    return std::max(0, roundHalfEven((gridWidth - 57) * 0.5));
}

} // namespace SentenceReading
