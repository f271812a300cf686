#include "pcmconverter.h"

PcmConverter::PcmConverter(int inRate, int inChannels, int outRate, int outChannels)
    : m_inChannels(qMax(1, inChannels))
    , m_outChannels(qMax(1, outChannels))
    , m_resampler(inRate, outRate, m_outChannels)
{
}

bool PcmConverter::isIdentity() const
{
    return m_inChannels == m_outChannels && m_resampler.isIdentity();
}

void PcmConverter::process(const qint16 *in, qsizetype frames, std::vector<qint16> &out)
{
    if (frames <= 0)
        return;
    if (m_inChannels == m_outChannels) {
        m_resampler.process(in, frames, out);
        return;
    }
    m_mixed.resize(size_t(frames) * m_outChannels);
    for (qsizetype f = 0; f < frames; ++f) {
        const qint16 *src = in + f * m_inChannels;
        qint16 *dst = m_mixed.data() + f * m_outChannels;
        if (m_outChannels == 1) {
            const int left = src[0];
            const int right = m_inChannels > 1 ? src[1] : src[0];
            dst[0] = qint16((left + right) / 2);
        } else {
            for (int c = 0; c < m_outChannels; ++c)
                dst[c] = c < m_inChannels ? src[c] : src[m_inChannels == 1 ? 0 : c % m_inChannels];
        }
    }
    m_resampler.process(m_mixed.data(), frames, out);
}

void PcmConverter::finish(std::vector<qint16> &out)
{
    m_resampler.finish(out);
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
    result.samples.reserve(size_t(double(pcm.frames()) * outRate / pcm.sampleRate + 64)
                           * size_t(outChannels));
    converter.process(pcm.samples.data(), pcm.frames(), result.samples);
    converter.finish(result.samples);
    return result;
}
