/*
 * Converts interleaved 16-bit audio between channel counts and rates by pairing a channel remix
 * with one Resampler that runs at the smaller of the two channel counts. process() mixes down
 * before resampling, or copies channels out after it, so the resampler never works on the larger
 * count. finish() flushes the resampler through the same path, and convert() runs both for a whole
 * Pcm.
 */
#include "pcmconverter.h"

// Channel counts below 1 are treated as mono.
PcmConverter::PcmConverter(int inRate, int inChannels, int outRate, int outChannels)
    : m_inChannels(qMax(1, inChannels))
    , m_outChannels(qMax(1, outChannels))
    , m_resampler(inRate, outRate, qMin(m_inChannels, m_outChannels))
{
}

bool PcmConverter::isIdentity() const
{
    return m_inChannels == m_outChannels && m_resampler.isIdentity();
}

void PcmConverter::remix(const qint16 *in, qsizetype frames, int from,
                         std::vector<qint16> &out) const
{
    const size_t base = out.size();
    out.resize(base + size_t(frames) * m_outChannels);
    qint16 *dst = out.data() + base;
    for (qsizetype f = 0; f < frames; ++f, in += from, dst += m_outChannels) {
        if (m_outChannels == 1) {
            // The first two channels are averaged, truncating toward zero (1000 and -3001 give
            // -1000); with one input channel it is used twice, and further channels are ignored.
            dst[0] = qint16((int(in[0]) + int(in[from > 1 ? 1 : 0])) / 2);
        } else {
            for (int c = 0; c < m_outChannels; ++c)
                dst[c] = in[c < from ? c : (from == 1 ? 0 : c % from)];
        }
    }
}

void PcmConverter::process(const qint16 *in, qsizetype frames, std::vector<qint16> &out)
{
    if (frames <= 0)
        return;
    if (m_inChannels == m_outChannels) {
        m_resampler.process(in, frames, out);
    } else if (m_outChannels < m_inChannels) {
        // Cleared because remix() appends.
        m_mixed.clear();
        remix(in, frames, m_inChannels, m_mixed);
        m_resampler.process(m_mixed.data(), frames, out);
    } else {
        m_resampled.clear();
        m_resampler.process(in, frames, m_resampled);
        // The frame count comes from what the resampler produced, which can differ from the input
        // count.
        remix(m_resampled.data(), qsizetype(m_resampled.size()) / m_inChannels, m_inChannels, out);
    }
}

void PcmConverter::finish(std::vector<qint16> &out)
{
    // Only an up-mix needs remixing here; in a down-mix the resampler already runs at the output
    // channel count.
    if (m_outChannels > m_inChannels) {
        m_resampled.clear();
        m_resampler.finish(m_resampled);
        remix(m_resampled.data(), qsizetype(m_resampled.size()) / m_inChannels, m_inChannels, out);
    } else {
        m_resampler.finish(out);
    }
}

Pcm PcmConverter::convert(const Pcm &pcm, int outRate, int outChannels)
{
    Pcm result;
    result.sampleRate = outRate;
    result.channels = outChannels;
    if (pcm.isEmpty())
        return result;
    PcmConverter converter(pcm.sampleRate, pcm.channels, outRate, outChannels);
    if (converter.isIdentity()) {
        result.samples = pcm.samples;
        return result;
    }
    // Reserves the expected output plus 64 frames: 44100 frames from 44100 Hz to 22050 Hz reserve
    // 22114 frames times the channel count.
    result.samples.reserve(size_t(double(pcm.frames()) * outRate / pcm.sampleRate + 64)
                           * size_t(outChannels));
    converter.process(pcm.samples.data(), pcm.frames(), result.samples);
    converter.finish(result.samples);
    return result;
}
