#pragma once

#include <array>
#include <optional>

/// The FSRS-6 memory model: difficulty, stability and retrievability of one memory, with
/// the 21 published default parameters. Pure functions of their arguments; any thread.
/// Times are in days; a review on the same calendar day as the previous one is a
/// short-term review and follows its own stability rule.
namespace Fsrs {

using Parameters = std::array<double, 21>;

/// The published FSRS-6 defaults, w0..w20 (w20 is the decay of the forgetting curve).
inline constexpr Parameters kDefaultParameters { 0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334,
    3.0194, 0.001, 1.8722, 0.1666, 0.796, 1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729,
    0.5425, 0.0912, 0.0658, 0.1542 };

enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

inline constexpr double kMinStability = 0.001;
inline constexpr double kMinDifficulty = 1.0;
inline constexpr double kMaxDifficulty = 10.0;
/// Longest interval handed out (100 years), so a due date always stays a valid date.
inline constexpr int kMaxIntervalDays = 36500;

struct MemoryState
{
    double stability = 0; ///< days until retrievability falls to 90 %
    double difficulty = 0; ///< 1 (easy) .. 10 (hard)
};

class Model
{
public:
    explicit Model(const Parameters &w = kDefaultParameters);

    const Parameters &parameters() const { return m_w; }

    /// Probability of recall after elapsedDays with that stability: 0.9 when elapsed equals
    /// stability, 1 at 0 days.
    double retrievability(double elapsedDays, double stability) const;
    /// The (fractional) number of days after which retrievability falls to desiredRetention.
    double nextIntervalDays(double stability, double desiredRetention) const;
    /// The interval the scheduler uses: whole days, at least 1, at most kMaxIntervalDays.
    int intervalDays(double stability, double desiredRetention) const;

    double initialStability(Grade g) const;
    /// Clamped to 1..10.
    double initialDifficulty(Grade g) const;
    double nextDifficulty(double difficulty, Grade g) const;
    /// Stability after a successful review (Hard, Good, Easy) at retrievability r.
    double stabilityAfterRecall(double difficulty, double stability, double r, Grade g) const;
    /// Stability after a lapse (Again) at retrievability r.
    double stabilityAfterLapse(double difficulty, double stability, double r) const;
    /// Stability after a second review on the same day.
    double stabilityShortTerm(double stability, Grade g) const;

    /// The state after one review: from nothing (the first review) or from state after
    /// elapsedDays whole days (0 for a review on the same day as the last one).
    MemoryState next(const std::optional<MemoryState> &state, int elapsedDays, Grade g) const;

private:
    double initialDifficultyRaw(Grade g) const;

    Parameters m_w;
    double m_decay;
    double m_factor;
};

} // namespace Fsrs
