#pragma once

#include "pcm.h"
#include "waveform.h"

#include <QString>

#include <array>
#include <utility>
#include <vector>

/// A learner's recording measured against a model sound: both are cut to the stretch that
/// holds sound, described every 10 ms by cepstral coefficients (mel bands over kissfft),
/// loudness and pitch (YIN), and the learner's frames are matched to the model's by dynamic
/// time warping. The result is everything a comparison view draws, on the model's time
/// axis. Pure functions of their input; any thread.
namespace VoiceAnalysis {

/// Frames per second of every per-frame result (one frame per 10 ms).
constexpr int kFramesPerSecond = 100;
constexpr int kCoefficients = 12;
/// Pitch is searched between these frequencies (a deep man's voice to a child's).
constexpr double kLowestPitchHz = 70.0;
constexpr double kHighestPitchHz = 450.0;

/// What one sound is made of, frame by frame.
struct Features
{
    int frameCount = 0;
    std::vector<std::array<float, kCoefficients>> cepstrum;
    std::vector<float> loudnessDb; ///< frame level, dB below full scale (≤ 0)
    std::vector<float> pitchHz;    ///< 0 where the frame is not voiced
    /// The frames [first, last) that hold sound; the rest is leading and trailing silence.
    int first = 0;
    int last = 0;

    int soundFrames() const { return last - first; }
};

/// The frames of one sound. An empty sound gives no frames.
Features features(const Pcm &pcm);

/// Pitch in semitones relative to the median of the voiced frames (so a low and a high voice
/// compare); NaN where a frame is not voiced. All NaN when nothing is voiced.
std::vector<float> semitones(const std::vector<float> &pitchHz);

/// The cheapest monotonic path through the frame distance matrix of two sequences of
/// cepstra, as (a index, b index) pairs from (0, 0) to (a.size()-1, b.size()-1), and its
/// mean distance per step. Empty path and infinite cost when either side is empty.
struct Alignment
{
    std::vector<std::pair<int, int>> path;
    double cost = 0;
};
Alignment align(const std::vector<std::array<float, kCoefficients>> &a,
    const std::vector<std::array<float, kCoefficients>> &b);

/// The largest difference found, for a short hint.
enum class Difference {
    None,
    NoSound,       ///< the recording holds no sound
    TooShort,      ///< said much faster than the model
    TooLong,       ///< said much slower
    Stress,        ///< the loudest syllable is another one than the model's
    PitchFalls,    ///< the model's pitch rises at the end where the learner's falls
    PitchRises,    ///< the model's pitch falls at the end where the learner's rises
};

/// The hint shown for a difference and a score (Chinese, one short sentence).
QString hintText(Difference difference, int score);

/// A model and a learner's recording side by side, on the model's sound frames.
struct Comparison
{
    int score = 0; ///< 0..100, from the alignment cost
    Difference difference = Difference::None;
    QString hint;
    double cost = 0;
    double modelSeconds = 0; ///< length of the sound without its silent edges
    double ownSeconds = 0;
    /// Per model frame of sound: the model's waveform, the learner's frames matched to it,
    /// and both pitch contours in semitones (NaN where unvoiced).
    std::vector<Waveform::Peak> modelPeaks;
    std::vector<Waveform::Peak> ownPeaks;
    std::vector<float> modelPitch;
    std::vector<float> ownPitch;
};

/// The score of an alignment cost: 100 for identical sounds, falling towards 0 as the
/// cepstra drift apart.
int scoreForCost(double cost);

Comparison compare(const Pcm &model, const Pcm &own);

} // namespace VoiceAnalysis
