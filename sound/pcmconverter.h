#pragma once

#include "pcm.h"
#include "resampler.h"

#include <QtGlobal>

#include <vector>

/// Converts a stream of interleaved 16-bit audio to another channel count and rate (mono is
/// copied to both sides, stereo is averaged to mono, further channels are dropped).
/// Not shared between threads; one object per stream.
class PcmConverter
{
public:
    PcmConverter(int inRate, int inChannels, int outRate, int outChannels);

    /// Appends the converted frames; `frames` counts whole input frames.
    void process(const qint16 *in, qsizetype frames, std::vector<qint16> &out);
    /// Appends what the resampler still holds; call once after the last block.
    void finish(std::vector<qint16> &out);

    bool isIdentity() const;

    /// Converts a whole sound in one call.
    static Pcm convert(const Pcm &pcm, int outRate, int outChannels);

private:
    void remix(const qint16 *in, qsizetype frames, int from, std::vector<qint16> &out) const;

    int m_inChannels;
    int m_outChannels;
    // Resamples at the smaller channel count: mixes down before, copies out after.
    Resampler m_resampler;
    std::vector<qint16> m_mixed;     // reused between calls
    std::vector<qint16> m_resampled; // reused between calls
};
