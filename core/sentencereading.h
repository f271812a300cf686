#pragma once

#include <QString>
#include <QVariant>

#include <array>

/// Display and navigation rules of the sentence reading and listen-and-repeat screens.
/// Pure functions; any thread.
namespace SentenceReading {

/// Which of the previous/next buttons are enabled.
struct Navigation
{
    bool previous = false;
    bool next = false;
    friend bool operator==(const Navigation &, const Navigation &) = default;
};

/// While reading automatically both are off. Otherwise record 1 (or an empty table) turns
/// previous off and next on, the last record the reverse, anything between both on; the
/// record-1 rule is checked first, so a one-row lesson keeps next enabled.
Navigation navigation(int recNo, int rowCount, bool autoPlaying = false);

/// The position counter "n/N"; an empty table reads "1/0".
QString counterText(int recNo, int rowCount);

/// A stored meaning as shown: "无" when the field is null.
QString meaningText(const QVariant &meaning);

/// A word's meaning with its part of speech: "[" part "] " meaning, or the meaning alone
/// when the part of speech is null or empty.
QString wordMeaningText(const QVariant &partOfSpeech, const QVariant &meaning);

/// Heights of the three display rows of a panel of `total` pixels: the top and bottom
/// rows 0.34 of it each (rounded to the nearest, halves to even), the middle the rest.
std::array<int, 3> displayRowHeights(int total);

/// Width of each of the two list columns for a grid `gridWidth` wide: (width − 57) × 0.5,
/// rounded to the nearest, halves to even; never below zero.
int listColumnWidth(int gridWidth);

} // namespace SentenceReading
