#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

struct kiss_fftr_state;

/// Frequency bands of the most recent stretch of audio (kissfft over a Hann-windowed block
/// of kFftSize frames, channels mixed). Not shared between threads.
class Spectrum
{
public:
    static constexpr int kFftSize = 1024;
    static constexpr int kBands = 32;
    static constexpr float kFloorDb = -70.0f;

    Spectrum();
    ~Spectrum();
    Spectrum(const Spectrum &) = delete;
    Spectrum &operator=(const Spectrum &) = delete;

    /// Adds interleaved input; only the last kFftSize frames are kept.
    void push(const qint16 *samples, qsizetype frames, int channels);
    void clear();

    /// kBands levels from 0 (at or below kFloorDb) to 1 (full scale), on bands spaced
    /// logarithmically from 60 Hz to half the sample rate.
    std::vector<float> bands(int sampleRate) const;

private:
    struct FftDeleter
    {
        void operator()(kiss_fftr_state *cfg) const;
    };

    std::unique_ptr<kiss_fftr_state, FftDeleter> m_fft;
    std::vector<float> m_ring; // mono history, kFftSize long
    qsizetype m_write = 0;
    std::vector<float> m_window;
};
