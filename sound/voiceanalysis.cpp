#include "voiceanalysis.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <numeric>

namespace VoiceAnalysis {

namespace {

constexpr double kAnalysisRate = 11025.0; // speech needs nothing above 5.5 kHz
constexpr int kMelBands = 26;
constexpr double kLowestBandHz = 80.0;
constexpr double kHighestBandHz = 5000.0;
constexpr float kSilentDb = -100.0f;
/// Frames quieter than the loudest by more than this are silence at the edges.
constexpr float kEdgeRangeDb = 30.0f;
/// A sound whose loudest frame stays below this holds nothing to compare.
constexpr float kNoSoundDb = -60.0f;
constexpr float kYinThreshold = 0.2f;
constexpr float kYinFallbackThreshold = 0.4f;

struct Mono
{
    std::vector<float> samples;
    double rate = 0;
};

/// Channels mixed and the rate brought near kAnalysisRate by averaging runs of samples
/// (the average also keeps most of what lies above the new Nyquist frequency out).
Mono downmix(const Pcm &pcm)
{
    Mono mono;
    const int step = std::max(1, int(std::lround(pcm.sampleRate / kAnalysisRate)));
    mono.rate = double(pcm.sampleRate) / step;
    const qsizetype frames = pcm.frames();
    mono.samples.reserve(size_t(frames / step + 1));
    const float scale = 1.0f / (32768.0f * float(pcm.channels) * float(step));
    for (qsizetype f = 0; f + step <= frames; f += step) {
        float sum = 0;
        for (qsizetype k = f * pcm.channels; k < (f + step) * pcm.channels; ++k)
            sum += pcm.samples[size_t(k)];
        mono.samples.push_back(sum * scale);
    }
    return mono;
}

double melOf(double hz)
{
    return 2595.0 * std::log10(1.0 + hz / 700.0);
}

double hzOfMel(double mel)
{
    return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0);
}

/// Triangular mel filters over the bins of an FFT of `size` at `rate`.
std::vector<std::vector<float>> melFilters(int size, double rate)
{
    const int bins = size / 2 + 1;
    const double top = std::min(kHighestBandHz, rate / 2);
    std::vector<double> edges(kMelBands + 2);
    for (int i = 0; i < kMelBands + 2; ++i)
        edges[size_t(i)] = hzOfMel(
            melOf(kLowestBandHz) + (melOf(top) - melOf(kLowestBandHz)) * i / (kMelBands + 1));
    std::vector<std::vector<float>> filters(kMelBands, std::vector<float>(size_t(bins), 0.0f));
    for (int b = 0; b < kMelBands; ++b) {
        const double lo = edges[size_t(b)], mid = edges[size_t(b) + 1], hi = edges[size_t(b) + 2];
        for (int k = 0; k < bins; ++k) {
            const double hz = k * rate / size;
            double w = 0;
            if (hz > lo && hz <= mid)
                w = (hz - lo) / (mid - lo);
            else if (hz > mid && hz < hi)
                w = (hi - hz) / (hi - mid);
            filters[size_t(b)][size_t(k)] = float(w);
        }
    }
    return filters;
}

struct FftFree
{
    void operator()(kiss_fftr_state *s) const { kiss_fftr_free(s); }
};

/// YIN's cumulative mean normalised difference over the window starting at `x`; the period
/// in samples (with parabolic refinement) of its first dip below the threshold, or 0.
double yinPeriod(const float *x, int window, int minLag, int maxLag, std::vector<float> &d)
{
    d.assign(size_t(maxLag) + 2, 0.0f);
    for (int tau = 1; tau <= maxLag + 1; ++tau) {
        float sum = 0;
        for (int j = 0; j < window; ++j) {
            const float diff = x[j] - x[j + tau];
            sum += diff * diff;
        }
        d[size_t(tau)] = sum;
    }
    float running = 0;
    d[0] = 1.0f;
    for (int tau = 1; tau <= maxLag + 1; ++tau) {
        running += d[size_t(tau)];
        d[size_t(tau)] = running > 0 ? d[size_t(tau)] * float(tau) / running : 1.0f;
    }
    // The first dip below the threshold; a gliding voice may never reach it, and then the
    // deepest dip counts when it is still clearly periodic.
    int found = 0;
    for (int tau = minLag; tau <= maxLag && !found; ++tau)
        if (d[size_t(tau)] < kYinThreshold)
            found = tau;
    if (!found) {
        const auto deepest = std::min_element(d.begin() + minLag, d.begin() + maxLag + 1);
        if (*deepest < kYinFallbackThreshold)
            found = int(deepest - d.begin());
    }
    if (found) {
        int tau = found;
        while (tau + 1 <= maxLag && d[size_t(tau) + 1] < d[size_t(tau)])
            ++tau;
        const double a = d[size_t(tau) - 1], b = d[size_t(tau)], c = d[size_t(tau) + 1];
        const double denominator = a - 2 * b + c;
        const double shift = denominator > 0 ? 0.5 * (a - c) / denominator : 0.0;
        return tau + std::clamp(shift, -0.5, 0.5);
    }
    return 0;
}

/// Voiced runs shorter than three frames are dropped and every voiced frame takes the
/// median of its voiced neighbours, which removes single octave jumps.
void smoothPitch(std::vector<float> &hz)
{
    const int n = int(hz.size());
    std::vector<float> out(hz.size(), 0.0f);
    for (int i = 0; i < n; ++i) {
        if (hz[size_t(i)] <= 0)
            continue;
        int runStart = i, runEnd = i;
        while (runStart > 0 && hz[size_t(runStart) - 1] > 0)
            --runStart;
        while (runEnd + 1 < n && hz[size_t(runEnd) + 1] > 0)
            ++runEnd;
        if (runEnd - runStart + 1 < 3)
            continue;
        std::vector<float> near;
        for (int k = std::max(runStart, i - 2); k <= std::min(runEnd, i + 2); ++k)
            near.push_back(hz[size_t(k)]);
        std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
        out[size_t(i)] = near[near.size() / 2];
    }
    hz = std::move(out);
}

float median(std::vector<float> values)
{
    if (values.empty())
        return std::numeric_limits<float>::quiet_NaN();
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

float mean(const std::vector<float> &values)
{
    return values.empty() ? std::numeric_limits<float>::quiet_NaN()
                          : std::accumulate(values.begin(), values.end(), 0.0f) / values.size();
}

/// Syllable loudness: the energy of the frames [first, last) summed over 150 ms around each,
/// in dB.
std::vector<double> syllableLoudness(const Features &f)
{
    std::vector<double> out;
    for (int i = f.first; i < f.last; ++i) {
        double energy = 1e-12;
        for (int k = std::max(f.first, i - 7); k < std::min(f.last, i + 8); ++k)
            energy += std::pow(10.0, f.loudnessDb[size_t(k)] / 10.0);
        out.push_back(10 * std::log10(energy));
    }
    return out;
}

/// The frame (from f.first) of the loudest voiced syllable; any frame when none is voiced.
int loudestFrame(const Features &f, const std::vector<double> &loudness)
{
    bool anyVoiced = false;
    for (int i = f.first; i < f.last; ++i)
        anyVoiced = anyVoiced || f.pitchHz[size_t(i)] > 0;
    int best = 0;
    for (int i = 0; i < int(loudness.size()); ++i) {
        if (anyVoiced && f.pitchHz[size_t(f.first + i)] <= 0)
            continue;
        if (loudness[size_t(i)] > loudness[size_t(best)] || (anyVoiced && f.pitchHz[size_t(f.first + best)] <= 0))
            best = i;
    }
    return best;
}

/// The change in semitones over the last 40 % of the voiced frames of a contour: the mean
/// of its last five voiced values minus the mean of the first five of that stretch. NaN
/// when fewer than six frames are voiced.
float finalMovement(const std::vector<float> &contour)
{
    std::vector<float> voiced;
    for (float v : contour)
        if (!std::isnan(v))
            voiced.push_back(v);
    if (voiced.size() < 6)
        return std::numeric_limits<float>::quiet_NaN();
    const size_t start = voiced.size() - std::max<size_t>(6, voiced.size() * 2 / 5);
    const size_t count = std::min<size_t>(5, (voiced.size() - start) / 2);
    const std::vector<float> head(voiced.begin() + qsizetype(start),
        voiced.begin() + qsizetype(start + count));
    const std::vector<float> tail(voiced.end() - qsizetype(count), voiced.end());
    return mean(tail) - mean(head);
}

} // namespace

Features features(const Pcm &pcm)
{
    Features f;
    if (pcm.isEmpty() || pcm.channels <= 0)
        return f;
    const Mono mono = downmix(pcm);
    // Frames fall on the slices of the waveform's peaks, so that both describe one time.
    const qsizetype slice = std::max(1, pcm.sampleRate / kFramesPerSecond);
    const double step = double(pcm.sampleRate) / mono.rate;
    const int n = int(mono.samples.size());
    f.frameCount = int((pcm.frames() + slice - 1) / slice);
    if (f.frameCount == 0 || n == 0)
        return f;

    const int window = int(std::lround(mono.rate * 0.025));
    int fftSize = 64;
    while (fftSize < window)
        fftSize *= 2;
    const std::unique_ptr<kiss_fftr_state, FftFree> fft(
        kiss_fftr_alloc(fftSize, 0, nullptr, nullptr));
    const auto filters = melFilters(fftSize, mono.rate);
    std::vector<float> hann(size_t(window), 0.0f);
    for (int i = 0; i < window; ++i)
        hann[size_t(i)] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (window - 1)));

    const int minLag = int(std::floor(mono.rate / kHighestPitchHz));
    const int maxLag = int(std::ceil(mono.rate / kLowestPitchHz));
    const int yinWindow = int(std::lround(mono.rate * 0.025));
    // Zeros around the sound, so that every frame's window and lags stay inside.
    const int pad = std::max(window, yinWindow + maxLag + 2);
    std::vector<float> padded(size_t(n + 2 * pad), 0.0f);
    std::copy(mono.samples.begin(), mono.samples.end(), padded.begin() + pad);

    f.cepstrum.resize(size_t(f.frameCount));
    f.loudnessDb.resize(size_t(f.frameCount));
    f.pitchHz.assign(size_t(f.frameCount), 0.0f);
    std::vector<float> in(static_cast<size_t>(fftSize));
    std::vector<kiss_fft_cpx> out(size_t(fftSize / 2 + 1));
    std::array<double, kMelBands> bands {};
    std::vector<float> yinBuffer;
    for (int i = 0; i < f.frameCount; ++i) {
        const int centre = pad + int(std::lround((double(i) * slice + slice / 2.0) / step));
        const float *x = padded.data() + centre - window / 2;
        double power = 0;
        std::fill(in.begin(), in.end(), 0.0f);
        for (int k = 0; k < window; ++k) {
            power += double(x[k]) * x[k];
            in[size_t(k)] = x[k] * hann[size_t(k)];
        }
        const double rms = std::sqrt(power / window);
        f.loudnessDb[size_t(i)] = rms > 1e-5 ? float(20 * std::log10(rms)) : kSilentDb;

        kiss_fftr(fft.get(), in.data(), out.data());
        for (int b = 0; b < kMelBands; ++b) {
            double e = 0;
            const auto &filter = filters[size_t(b)];
            for (size_t k = 0; k < out.size(); ++k)
                e += filter[k] * (double(out[k].r) * out[k].r + double(out[k].i) * out[k].i);
            bands[size_t(b)] = std::log(e + 1e-9);
        }
        for (int c = 0; c < kCoefficients; ++c) {
            double sum = 0;
            for (int b = 0; b < kMelBands; ++b)
                sum += bands[size_t(b)] * std::cos(std::numbers::pi * (c + 1) * (b + 0.5) / kMelBands);
            f.cepstrum[size_t(i)][size_t(c)] = float(sum);
        }
        const double period
            = yinPeriod(padded.data() + centre - yinWindow / 2, yinWindow, minLag, maxLag, yinBuffer);
        if (period > 0)
            f.pitchHz[size_t(i)] = float(mono.rate / period);
    }

    // The edges: frames well below the loudest, or the whole sound when all is quiet.
    const float loudest = *std::max_element(f.loudnessDb.begin(), f.loudnessDb.end());
    if (loudest < kNoSoundDb) {
        std::fill(f.pitchHz.begin(), f.pitchHz.end(), 0.0f);
        return f;
    }
    std::vector<float> sorted = f.loudnessDb;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 10, sorted.end());
    const float noise = sorted[sorted.size() / 10];
    const float threshold = std::min(loudest - 6.0f, std::max(loudest - kEdgeRangeDb, noise + 10.0f));
    int first = 0;
    while (first < f.frameCount && f.loudnessDb[size_t(first)] < threshold)
        ++first;
    int last = f.frameCount;
    while (last > first && f.loudnessDb[size_t(last) - 1] < threshold)
        --last;
    f.first = std::max(0, first - 2);
    f.last = std::min(f.frameCount, last + 2);
    for (int i = 0; i < f.frameCount; ++i)
        if (i < f.first || i >= f.last || f.loudnessDb[size_t(i)] < threshold)
            f.pitchHz[size_t(i)] = 0.0f;
    smoothPitch(f.pitchHz);

    // Each sound's own mean removed: the microphone and the room colour all frames alike.
    std::array<double, kCoefficients> means {};
    for (int i = f.first; i < f.last; ++i)
        for (int c = 0; c < kCoefficients; ++c)
            means[size_t(c)] += f.cepstrum[size_t(i)][size_t(c)];
    for (int c = 0; c < kCoefficients; ++c)
        means[size_t(c)] /= std::max(1, f.soundFrames());
    for (auto &frame : f.cepstrum)
        for (int c = 0; c < kCoefficients; ++c)
            frame[size_t(c)] -= float(means[size_t(c)]);
    return f;
}

std::vector<float> semitones(const std::vector<float> &pitchHz)
{
    std::vector<float> voiced;
    for (float hz : pitchHz)
        if (hz > 0)
            voiced.push_back(hz);
    const float reference = median(voiced);
    std::vector<float> out(pitchHz.size(), std::numeric_limits<float>::quiet_NaN());
    for (size_t i = 0; i < pitchHz.size(); ++i)
        if (pitchHz[i] > 0)
            out[i] = float(12.0 * std::log2(pitchHz[i] / reference));
    return out;
}

Alignment align(const std::vector<std::array<float, kCoefficients>> &a,
    const std::vector<std::array<float, kCoefficients>> &b)
{
    Alignment result;
    const int n = int(a.size()), m = int(b.size());
    if (n == 0 || m == 0) {
        result.cost = std::numeric_limits<double>::infinity();
        return result;
    }
    const auto distance = [&](int i, int j) {
        float sum = 0;
        for (int c = 0; c < kCoefficients; ++c) {
            const float d = a[size_t(i)][size_t(c)] - b[size_t(j)][size_t(c)];
            sum += d * d;
        }
        return double(std::sqrt(sum));
    };
    // The symmetric form: a diagonal step counts its distance twice, so that every path
    // weighs n + m distances and costs of different shapes compare.
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> total(size_t(n) * size_t(m), inf);
    const auto at = [&](int i, int j) -> double & { return total[size_t(i) * size_t(m) + size_t(j)]; };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            const double d = distance(i, j);
            if (i == 0 && j == 0) {
                at(i, j) = 2 * d;
                continue;
            }
            double best = inf;
            if (i > 0 && j > 0)
                best = std::min(best, at(i - 1, j - 1) + 2 * d);
            if (i > 0)
                best = std::min(best, at(i - 1, j) + d);
            if (j > 0)
                best = std::min(best, at(i, j - 1) + d);
            at(i, j) = best;
        }
    }
    result.cost = at(n - 1, m - 1) / (n + m);
    int i = n - 1, j = m - 1;
    result.path.emplace_back(i, j);
    while (i > 0 || j > 0) {
        if (i == 0)
            --j;
        else if (j == 0)
            --i;
        else {
            const double diagonal = at(i - 1, j - 1), up = at(i - 1, j), left = at(i, j - 1);
            if (diagonal <= up && diagonal <= left) {
                --i;
                --j;
            } else if (up <= left) {
                --i;
            } else {
                --j;
            }
        }
        result.path.emplace_back(i, j);
    }
    std::reverse(result.path.begin(), result.path.end());
    return result;
}

int scoreForCost(double cost)
{
    // Measured with espeak-ng's Russian voice against another of its variants: the same
    // word costs about 11 on average, the word stressed on another syllable 30, a different
    // word 39. A learner at a real microphone lies above the voice's own variants, so the
    // middle of the curve sits well above the same-word cost.
    constexpr double kMiddle = 20.0;
    constexpr double kWidth = 4.0;
    if (!std::isfinite(cost))
        return 0;
    const double atZero = 1 + std::exp(-kMiddle / kWidth);
    const double score = 100.0 * atZero / (1 + std::exp((cost - kMiddle) / kWidth));
    return std::clamp(int(std::lround(score)), 0, 100);
}

QString hintText(Difference difference, int score)
{
    switch (difference) {
    case Difference::NoSound:
        return QStringLiteral("没有录到声音，请靠近麦克风再录一次。");
    case Difference::TooShort:
        return QStringLiteral("说得太快了，放慢一些，读足每个音节。");
    case Difference::TooLong:
        return QStringLiteral("说得太慢了，试着连贯地读出来。");
    case Difference::Stress:
        return QStringLiteral("重音好像落在了另一个音节上，注意重读音节。");
    case Difference::PitchFalls:
        return QStringLiteral("句尾原声语调上升，你的语调却在下降。");
    case Difference::PitchRises:
        return QStringLiteral("句尾原声语调下降，你的语调却在上升。");
    case Difference::None:
        break;
    }
    if (score >= 80)
        return QStringLiteral("很好，和原声很接近！");
    if (score >= 60)
        return QStringLiteral("不错，再听一遍原声，注意每个音。");
    return QStringLiteral("差别较大，先听慢速原声，再跟读。");
}

Comparison compare(const Pcm &model, const Pcm &own)
{
    Comparison result;
    const Features m = features(model);
    const Features o = features(own);
    result.modelSeconds = double(m.soundFrames()) / kFramesPerSecond;
    result.ownSeconds = double(o.soundFrames()) / kFramesPerSecond;

    const std::vector<Waveform::Peak> modelAll = Waveform::analyze(model, kFramesPerSecond);
    const std::vector<Waveform::Peak> ownAll = Waveform::analyze(own, kFramesPerSecond);
    const auto peakAt = [](const std::vector<Waveform::Peak> &peaks, int i) {
        return i >= 0 && i < int(peaks.size()) ? peaks[size_t(i)] : Waveform::Peak {};
    };
    for (int i = m.first; i < m.last; ++i)
        result.modelPeaks.push_back(peakAt(modelAll, i));
    const std::vector<float> modelTones = semitones(m.pitchHz);
    result.modelPitch.assign(modelTones.begin() + m.first, modelTones.begin() + m.last);

    const int modelFrames = m.soundFrames();
    if (o.soundFrames() < 5 || modelFrames < 1) {
        result.difference = Difference::NoSound;
        result.ownPeaks.assign(size_t(modelFrames), Waveform::Peak {});
        result.ownPitch.assign(size_t(modelFrames), std::numeric_limits<float>::quiet_NaN());
        result.hint = hintText(result.difference, 0);
        result.cost = std::numeric_limits<double>::infinity();
        return result;
    }

    const Alignment alignment = align(
        { m.cepstrum.begin() + m.first, m.cepstrum.begin() + m.last },
        { o.cepstrum.begin() + o.first, o.cepstrum.begin() + o.last });
    result.cost = alignment.cost;
    result.score = scoreForCost(alignment.cost);

    // The learner's frames laid on the model's: every model frame takes all the frames of
    // the recording matched to it.
    const std::vector<float> ownTones = semitones(o.pitchHz);
    result.ownPeaks.assign(size_t(modelFrames), Waveform::Peak {});
    result.ownPitch.assign(size_t(modelFrames), std::numeric_limits<float>::quiet_NaN());
    std::vector<std::vector<float>> tonesPerFrame(static_cast<size_t>(modelFrames));
    std::vector<std::vector<int>> modelFramesOfOwn(size_t(o.soundFrames()));
    for (const auto &[a, b] : alignment.path) {
        const Waveform::Peak p = peakAt(ownAll, o.first + b);
        Waveform::Peak &target = result.ownPeaks[size_t(a)];
        target.low = std::min(target.low, p.low);
        target.high = std::max(target.high, p.high);
        const float tone = ownTones[size_t(o.first + b)];
        if (!std::isnan(tone))
            tonesPerFrame[size_t(a)].push_back(tone);
        modelFramesOfOwn[size_t(b)].push_back(a);
    }
    for (int a = 0; a < modelFrames; ++a)
        result.ownPitch[size_t(a)] = mean(tonesPerFrame[size_t(a)]);

    // The largest difference: a length far off first, then the stressed syllable, then the
    // tune at the end, then a length somewhat off.
    const double ratio = result.ownSeconds / std::max(0.01, result.modelSeconds);
    // The stress moved when the learner's loudest syllable lies on another part of the model,
    // and each speaker says that part clearly (3 dB) softer than their own loudest one.
    const std::vector<double> modelLoudness = syllableLoudness(m);
    const std::vector<double> ownLoudness = syllableLoudness(o);
    const int modelStress = loudestFrame(m, modelLoudness);
    const int ownPeak = loudestFrame(o, ownLoudness);
    const auto &matched = modelFramesOfOwn[size_t(ownPeak)];
    const int ownStress = matched.empty() ? modelStress : matched[matched.size() / 2];
    int ownAtModelStress = ownPeak;
    for (const auto &[a, b] : alignment.path)
        if (a == modelStress) {
            ownAtModelStress = b;
            break;
        }
    const bool stressMoved = std::abs(ownStress - modelStress) > std::max(10, modelFrames / 4)
        && modelLoudness[size_t(modelStress)] - modelLoudness[size_t(ownStress)] >= 3.0
        && ownLoudness[size_t(ownPeak)] - ownLoudness[size_t(ownAtModelStress)] >= 3.0;
    const float modelMove = finalMovement(result.modelPitch);
    const float ownMove = finalMovement(result.ownPitch);
    if (ratio < 0.5)
        result.difference = Difference::TooShort;
    else if (ratio > 2.0)
        result.difference = Difference::TooLong;
    else if (stressMoved)
        result.difference = Difference::Stress;
    else if (modelMove >= 2.5f && ownMove <= -1.5f)
        result.difference = Difference::PitchFalls;
    else if (modelMove <= -2.5f && ownMove >= 1.5f)
        result.difference = Difference::PitchRises;
    else if (ratio < 0.7)
        result.difference = Difference::TooShort;
    else if (ratio > 1.5)
        result.difference = Difference::TooLong;
    result.hint = hintText(result.difference, result.score);
    return result;
}

} // namespace VoiceAnalysis
