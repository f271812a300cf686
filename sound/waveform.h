#pragma once

#include "pcm.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <utility>
#include <vector>

/// The outline of a whole sound: the lowest and highest sample of every slice of
/// 1/kPeaksPerSecond s over all channels, drawn as one vertical line per pixel column.
/// Stateless; any thread (QImage only, no widgets).
class Waveform
{
public:
    static constexpr int kPeaksPerSecond = 100;

    struct Peak
    {
        qint16 low = 0;
        qint16 high = 0;
    };

    /// One peak per slice; the last slice may be shorter. Empty for an empty sound.
    static std::vector<Peak> analyze(const Pcm &pcm, int peaksPerSecond = kPeaksPerSecond);

    /// The part [first, last) of the peaks that holds sound: leading and trailing peaks whose
    /// samples all stay within ±level are left out, so that two takes of one sound start and
    /// end at the same place. A sound that never reaches the level keeps its whole length.
    static std::pair<qsizetype, qsizetype> soundSpan(const std::vector<Peak> &peaks, int level);

    /// The peaks spread over the full width of an image of `size`: background everywhere,
    /// and in every column a line in `wave` from the lowest to the highest sample of the
    /// peaks that fall into it (at least the middle pixel). Null image for an empty size.
    static QImage render(const std::vector<Peak> &peaks, const QSize &size,
                         const QColor &background, const QColor &wave);
};
