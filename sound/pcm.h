#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

/// A sample value on the 16-bit scale, rounded and clamped to the range.
inline qint16 toSample(float v)
{
    return qint16(std::clamp(std::lround(v), -32768L, 32767L));
}

/// Decoded sound in memory: interleaved signed 16-bit samples at one rate and channel count.
/// A plain value; any thread.
struct Pcm
{
    int sampleRate = 0;
    int channels = 0;
    std::vector<qint16> samples;

    qsizetype frames() const
    {
        return channels > 0 ? qsizetype(samples.size()) / channels : 0;
    }
    bool isEmpty() const { return frames() == 0 || sampleRate <= 0; }
    /// Length in milliseconds, rounded to the nearest millisecond.
    qint64 durationMs() const
    {
        return sampleRate > 0 ? (qint64(frames()) * 1000 + sampleRate / 2) / sampleRate : 0;
    }
};
