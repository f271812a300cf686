/*
 * Converts interleaved 16-bit audio between sample rates by windowed-sinc interpolation, one block
 * at a time. The constructor builds a Blackman-windowed sinc table and, when the two rates share a
 * short common period, a precomputed row of tap weights for each output phase. process() stores
 * the input as floats and calls produce(). produce() emits every output frame whose kernel window
 * lies inside the input received so far, then trims the history. finish() lets produce() run past
 * the end, treating the missing input as silence. Equal rates skip all of this and copy the
 * samples through.
 */
#include "resampler.h"

#include "pcm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <numbers>

namespace {
constexpr int kTaps = 16;             // zero crossings on each side at the lower rate
constexpr int kTableResolution = 256; // kernel table entries per input frame
constexpr qint64 kMaxPhaseWeights = 1 << 18;
}

Resampler::Resampler(int inRate, int outRate, int channels)
    : m_inRate(qMax(1, inRate))
    , m_outRate(qMax(1, outRate))
    , m_channels(qMax(1, channels))
{
    if (isIdentity())
        return;
    // The cut-off sits 3% below the Nyquist frequency of the lower rate. Dividing kTaps by scale
    // widens the kernel so it keeps kTaps zero crossings at that rate. For 48000 to 44100, scale
    // is about 0.891 and halfWidth is ceil(17.95) = 18.
    m_scale = std::min(1.0, double(m_outRate) / m_inRate) * 0.97;
    m_halfWidth = int(std::ceil(kTaps / m_scale));
    // The two extra entries let kernel() read entry i+1 at a distance of halfWidth. Every entry at
    // or past halfWidth is zero.
    m_table.resize(size_t(m_halfWidth) * kTableResolution + 2);
    for (size_t i = 0; i < m_table.size(); ++i) {
        const double d = double(i) / kTableResolution;
        if (d >= m_halfWidth) {
            m_table[i] = 0.0f;
            continue;
        }
        const double x = d * m_scale;
        const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        // Blackman window over the kernel's support.
        const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * d / m_halfWidth)
                + 0.08 * std::cos(2 * std::numbers::pi * d / m_halfWidth);
        m_table[i] = float(m_scale * sinc * w);
    }
    // Because num is outputFrames times inRate, num % outRate is always a multiple of the gcd, so
    // dividing it by step picks one of outRate/gcd phases. For 44100 to 48000 the gcd is 300,
    // giving 160 phases of 34 taps, which is 5440 weights and well under the cap.
    const qint64 step = std::gcd(qint64(m_inRate), qint64(m_outRate));
    const qint64 phases = m_outRate / step;
    const int taps = 2 * m_halfWidth;
    if (phases * taps <= kMaxPhaseWeights) {
        m_phaseStep = step;
        m_phaseWeights.resize(size_t(phases * taps));
        for (qint64 p = 0; p < phases; ++p) {
            const double frac = double(p * step) / m_outRate;
            for (int t = 0; t < taps; ++t)
                m_phaseWeights[size_t(p * taps + t)] = kernel(double(t - m_halfWidth + 1) - frac);
        }
    }
}

float Resampler::kernel(double distance) const
{
    const double pos = std::abs(distance) * kTableResolution;
    const size_t i = size_t(pos);
    // A distance beyond the table gets zero weight.
    if (i + 1 >= m_table.size())
        return 0.0f;
    const float f = float(pos - double(i));
    return m_table[i] + (m_table[i + 1] - m_table[i]) * f;
}

void Resampler::process(const qint16 *in, qsizetype frames, std::vector<qint16> &out)
{
    // Once finish() has run, any further input is ignored.
    if (frames <= 0 || m_finished)
        return;
    if (isIdentity()) {
        out.insert(out.end(), in, in + frames * m_channels);
        m_inputFrames += frames;
        m_outputFrames += frames;
        return;
    }
    m_history.reserve(m_history.size() + size_t(frames) * m_channels);
    for (qsizetype i = 0; i < frames * m_channels; ++i)
        m_history.push_back(float(in[i]));
    m_inputFrames += frames;
    // An output frame at input position t needs input up to floor(t) + halfWidth.
    produce(out, m_inputFrames - m_halfWidth);
}

void Resampler::finish(std::vector<qint16> &out)
{
    if (m_finished)
        return;
    m_finished = true;
    if (isIdentity())
        return;
    produce(out, m_inputFrames + m_halfWidth + 1);
}

void Resampler::produce(std::vector<qint16> &out, qint64 limit)
{
    // The total is only capped once finished, and then it is rounded. For example, 1000 frames at
    // 44100 to 48000 gives (48000000 + 22050) / 44100 = 1088 frames.
    const qint64 total = m_finished
            ? (m_inputFrames * m_outRate + m_inRate / 2) / m_inRate
            : std::numeric_limits<qint64>::max();
    const qint64 historyFrames = qint64(m_history.size()) / m_channels;
    const int taps = 2 * m_halfWidth;
    std::vector<float> weights(static_cast<size_t>(taps));
    std::vector<float> acc(static_cast<size_t>(m_channels));
    while (m_outputFrames < total) {
        const qint64 num = m_outputFrames * m_inRate;
        const qint64 base = num / m_outRate;
        // Before finish(), a frame whose window would reach past the received input waits for the
        // next block.
        if (!m_finished && base >= limit)
            break;
        const qint64 first = base - m_halfWidth + 1;
        const float *w;
        if (m_phaseStep > 0) {
            w = m_phaseWeights.data() + (num % m_outRate) / m_phaseStep * taps;
        } else {
            const double frac = double(num % m_outRate) / m_outRate;
            for (int t = 0; t < taps; ++t)
                weights[size_t(t)] = kernel(double(first + t - base) - frac);
            w = weights.data();
        }
        std::fill(acc.begin(), acc.end(), 0.0f);
        // Input before the start or after the end counts as silence.
        const int t0 = int(std::max<qint64>(0, m_historyStart - first));
        const int t1 = int(std::min<qint64>(taps, m_historyStart + historyFrames - first));
        const float *frame = m_history.data() + (first + t0 - m_historyStart) * m_channels;
        if (m_channels == 1) {
            float sum = 0.0f;
            for (int t = t0; t < t1; ++t)
                sum += frame[t - t0] * w[t];
            acc[0] = sum;
        } else {
            for (int t = t0; t < t1; ++t, frame += m_channels) {
                for (int c = 0; c < m_channels; ++c)
                    acc[size_t(c)] += frame[c] * w[t];
            }
        }
        for (int c = 0; c < m_channels; ++c)
            out.push_back(toSample(acc[size_t(c)]));
        ++m_outputFrames;
    }
    // Drop input that no further output frame can reach.
    const qint64 nextBase = m_outputFrames * m_inRate / m_outRate;
    // keepFrom is the first input frame of the next output frame's window. The drop is capped at
    // the whole history.
    const qint64 keepFrom = nextBase - m_halfWidth + 1;
    if (keepFrom > m_historyStart) {
        const qint64 drop = std::min(keepFrom - m_historyStart, historyFrames);
        m_history.erase(m_history.begin(), m_history.begin() + drop * m_channels);
        m_historyStart += drop;
    }
}
