#pragma once

#include <QtGlobal>

#include <vector>

/// Streaming sample-rate converter for interleaved 16-bit audio (windowed sinc, band-limited
/// to the lower of the two rates). Blocks passed one after another join without a seam, and
/// after finish() the output holds round(input frames x outRate / inRate) frames.
/// Not shared between threads; one object per stream.
class Resampler
{
public:
    Resampler(int inRate, int outRate, int channels);

    /// Appends the output that the input seen so far allows.
    void process(const qint16 *in, qsizetype frames, std::vector<qint16> &out);
    /// Treats the input as ended (silence after it) and appends the remaining output.
    void finish(std::vector<qint16> &out);

    bool isIdentity() const { return m_inRate == m_outRate; }

private:
    float kernel(double distance) const;
    void produce(std::vector<qint16> &out, qint64 limit);

    int m_inRate;
    int m_outRate;
    int m_channels;
    int m_halfWidth = 0;           // kernel half-width in input frames
    double m_scale = 1.0;          // cut-off relative to the input Nyquist frequency
    std::vector<float> m_table;    // kernel(d) for d = i / kTableResolution
    // For rates with a small common period, the tap weights of every phase, precomputed.
    qint64 m_phaseStep = 0;        // gcd of the two rates
    std::vector<float> m_phaseWeights;
    std::vector<float> m_history;  // input frames from m_historyStart on, interleaved
    qint64 m_historyStart = 0;     // absolute index of the first frame in m_history
    qint64 m_inputFrames = 0;      // frames received so far
    qint64 m_outputFrames = 0;     // frames produced so far
    bool m_finished = false;
};
