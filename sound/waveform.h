#pragma once

#include "pcm.h"

#include <QColor>
#include <QImage>
#include <QSize>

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

    /// The peaks spread over the full width of an image of `size`: background everywhere,
    /// and in every column a line in `wave` from the lowest to the highest sample of the
    /// peaks that fall into it (at least the middle pixel). Null image for an empty size.
    static QImage render(const std::vector<Peak> &peaks, const QSize &size,
                         const QColor &background, const QColor &wave);
};
