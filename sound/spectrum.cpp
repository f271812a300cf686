/*
 * Keeps a ring of the last kFftSize mono frames and turns it into kBands levels on demand. push
 * mixes the channels of each frame into the ring. bands reads the ring oldest first through a Hann
 * window, runs kissfft's real transform, and takes the peak magnitude in each logarithmically
 * spaced band, in decibels relative to a full-scale sine.
 */
#include "spectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

void Spectrum::FftDeleter::operator()(kiss_fftr_state *cfg) const
{
    kiss_fftr_free(cfg);
}

Spectrum::Spectrum()
    : m_fft(kiss_fftr_alloc(kFftSize, 0, nullptr, nullptr))
    , m_ring(kFftSize, 0.0f)
    , m_window(kFftSize)
{
    for (int i = 0; i < kFftSize; ++i)
        m_window[size_t(i)] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kFftSize - 1)));
}

Spectrum::~Spectrum() = default;

void Spectrum::push(const qint16 *samples, qsizetype frames, int channels)
{
    if (channels < 1)
        return;
    // Only the tail can matter.
    const qsizetype skip = std::max<qsizetype>(0, frames - kFftSize);
    for (qsizetype f = skip; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += samples[f * channels + c];
        // The channel average is scaled to about -1..1, so two channels at 32767 give 65534/65536.
        m_ring[size_t(m_write)] = sum / (channels * 32768.0f);
        m_write = (m_write + 1) % kFftSize;
    }
}

void Spectrum::clear()
{
    std::fill(m_ring.begin(), m_ring.end(), 0.0f);
}

std::vector<float> Spectrum::bands(int sampleRate) const
{
    std::vector<float> levels(kBands, 0.0f);
    if (!m_fft || sampleRate <= 0)
        return levels;
    std::vector<float> input(kFftSize);
    for (int i = 0; i < kFftSize; ++i)
        input[size_t(i)] = m_ring[size_t((m_write + i) % kFftSize)] * m_window[size_t(i)];
    std::vector<kiss_fft_cpx> out(kFftSize / 2 + 1);
    kiss_fftr(m_fft.get(), input.data(), out.data());

    const double nyquist = sampleRate / 2.0;
    // The lowest band edge is 60 Hz unless a low sample rate puts a quarter of the Nyquist
    // frequency below that.
    const double lowest = std::min(60.0, nyquist / 4);
    const double binHz = double(sampleRate) / kFftSize;
    // A full-scale sine in one bin has magnitude N/4 with the Hann window.
    const double fullScale = kFftSize / 4.0;
    for (int b = 0; b < kBands; ++b) {
        const double f0 = lowest * std::pow(nyquist / lowest, double(b) / kBands);
        const double f1 = lowest * std::pow(nyquist / lowest, double(b + 1) / kBands);
        // Bin 0 (DC) is never used, and bin1 is at least bin0 + 1, so every band reads at least
        // one bin even where bands are narrower than a bin.
        const int bin0 = std::clamp(int(f0 / binHz), 1, kFftSize / 2);
        const int bin1 = std::clamp(int(std::ceil(f1 / binHz)), bin0 + 1, kFftSize / 2 + 1);
        double peak = 0.0;
        for (int k = bin0; k < bin1; ++k)
            peak = std::max(peak, double(std::hypot(out[size_t(k)].r, out[size_t(k)].i)));
        const double db = 20.0 * std::log10(std::max(peak / fullScale, 1e-9));
        // -70..0 dB maps linearly to 0..1, so -35 dB gives 0.5, and anything louder than full
        // scale gives 1.
        levels[size_t(b)] = float(std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0));
    }
    return levels;
}
