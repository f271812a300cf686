#pragma once

#include "mp3encoder.h"
#include "pcm.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <numbers>

// Sounds made at test time: sine tones and silence, and their MP3 encodings.
namespace testsounds {

inline Pcm tone(double seconds, int rate = 44100, int channels = 2, double hz = 440.0,
                double amplitude = 0.5)
{
    Pcm pcm;
    pcm.sampleRate = rate;
    pcm.channels = channels;
    const qsizetype frames = qsizetype(std::llround(seconds * rate));
    pcm.samples.resize(size_t(frames * channels));
    for (qsizetype f = 0; f < frames; ++f) {
        const auto v = qint16(std::lround(amplitude * 32767.0
                                          * std::sin(2 * std::numbers::pi * hz * double(f) / rate)));
        for (int c = 0; c < channels; ++c)
            pcm.samples[size_t(f * channels + c)] = v;
    }
    return pcm;
}

inline Pcm silence(double seconds, int rate = 44100, int channels = 2)
{
    return tone(seconds, rate, channels, 0.0, 0.0);
}

inline Pcm concat(const Pcm &a, const Pcm &b)
{
    Pcm out = a;
    out.samples.insert(out.samples.end(), b.samples.begin(), b.samples.end());
    return out;
}

inline QByteArray mp3(const Pcm &pcm)
{
    Mp3Format format;
    format.sampleRate = pcm.sampleRate;
    format.channels = pcm.channels;
    return Mp3Encoder::encodePcm(pcm, format).value_or(QByteArray());
}

inline double rms(const std::vector<qint16> &samples)
{
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (qint16 s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

// Upward zero crossings of the first channel per second: the dominant frequency of a tone.
inline double frequency(const Pcm &pcm)
{
    int crossings = 0;
    for (qsizetype f = 1; f < pcm.frames(); ++f) {
        if (pcm.samples[size_t((f - 1) * pcm.channels)] < 0 && pcm.samples[size_t(f * pcm.channels)] >= 0)
            ++crossings;
    }
    return pcm.frames() > 0 ? crossings * double(pcm.sampleRate) / double(pcm.frames()) : 0.0;
}

/// Amplitude of one frequency in `frames` frames from `samples`, one value every `stride`
/// samples (Goertzel), on the 16-bit scale.
inline double amplitudeAt(const qint16 *samples, qsizetype frames, int stride, int rate, double hz)
{
    const double w = 2 * std::numbers::pi * hz / rate;
    double s1 = 0.0;
    double s2 = 0.0;
    for (qsizetype f = 0; f < frames; ++f) {
        const double s0 = samples[f * stride] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / double(frames);
}

} // namespace testsounds
