/*
 * Computes FSRS memory states from 21 parameters, with the decay and a curve factor derived once
 * in the constructor. next() is the entry point. A first review takes its stability and difficulty
 * straight from the grade. A later one updates difficulty and then chooses a stability rule:
 * short-term for zero elapsed days, lapse for Again, recall otherwise. retrievability is a
 * power-law curve, and nextIntervalDays inverts it for a target retention.
 */
#include "fsrs.h"

#include <algorithm>
#include <cmath>

namespace Fsrs {
namespace {

double clampDifficulty(double d)
{
    return std::clamp(d, kMinDifficulty, kMaxDifficulty);
}

double value(Grade g)
{
    // Grades are used as the numbers 1 to 4.
    return static_cast<double>(static_cast<int>(g));
}

} // namespace

// m_decay is declared before m_factor, so it is set first; with w20 = 0.1542 the decay is -0.1542,
// and 0.9 to the power 1/decay exceeds 1, making the factor positive.
Model::Model(const Parameters &w)
    : m_w(w)
    , m_decay(-w[20])
    // Chosen so that retrievability is exactly 0.9 when the elapsed time equals stability.
    , m_factor(std::pow(0.9, 1.0 / m_decay) - 1.0)
{
}

double Model::retrievability(double elapsedDays, double stability) const
{
    // The stability floor avoids dividing by zero, and negative elapsed time counts as 0, giving
    // 1.
    const double s = std::max(stability, kMinStability);
    const double t = std::max(elapsedDays, 0.0);
    return std::pow(1.0 + m_factor * t / s, m_decay);
}

double Model::nextIntervalDays(double stability, double desiredRetention) const
{
    const double s = std::max(stability, kMinStability);
    // Solves the retrievability formula for t; a desired retention of 0.9 gives exactly the
    // stability.
    return s / m_factor * (std::pow(desiredRetention, 1.0 / m_decay) - 1.0);
}

int Model::intervalDays(double stability, double desiredRetention) const
{
    // A stability of 0.3 at 0.9 rounds to 0 days and is raised to 1; an infinite or NaN result
    // gives kMaxIntervalDays.
    const double days = std::round(nextIntervalDays(stability, desiredRetention));
    if (!std::isfinite(days))
        return kMaxIntervalDays;
    return static_cast<int>(std::clamp(days, 1.0, static_cast<double>(kMaxIntervalDays)));
}

double Model::initialStability(Grade g) const
{
    // Again reads w0, Hard w1, Good w2 and Easy w3; with defaults Good gives 2.3065.
    return std::max(m_w[static_cast<int>(g) - 1], kMinStability);
}

double Model::initialDifficultyRaw(Grade g) const
{
    return m_w[4] - std::exp(m_w[5] * (value(g) - 1.0)) + 1.0;
}

double Model::initialDifficulty(Grade g) const
{
    return clampDifficulty(initialDifficultyRaw(g));
}

double Model::nextDifficulty(double difficulty, Grade g) const
{
    const double delta = -m_w[6] * (value(g) - 3.0);
    // Linear damping: the nearer the difficulty is to 10, the smaller a further rise.
    const double damped = difficulty + delta * (10.0 - difficulty) / 9.0;
    // Mean reversion towards the (unclamped) difficulty of a first Easy answer.
    const double reverted = m_w[7] * initialDifficultyRaw(Grade::Easy) + (1.0 - m_w[7]) * damped;
    return clampDifficulty(reverted);
}

double Model::stabilityAfterRecall(double difficulty, double stability, double r, Grade g) const
{
    const double hardPenalty = g == Grade::Hard ? m_w[15] : 1.0;
    const double easyBonus = g == Grade::Easy ? m_w[16] : 1.0;
    // The rise is larger for lower difficulty and lower retrievability; at r = 1 the exp term
    // gives 0, so stability is unchanged.
    const double increase = std::exp(m_w[8]) * (11.0 - difficulty) * std::pow(stability, -m_w[9])
        * (std::exp(m_w[10] * (1.0 - r)) - 1.0) * hardPenalty * easyBonus;
    return stability * (1.0 + increase);
}

double Model::stabilityAfterLapse(double difficulty, double stability, double r) const
{
    const double s = m_w[11] * std::pow(difficulty, -m_w[12])
        * (std::pow(stability + 1.0, m_w[13]) - 1.0) * std::exp(m_w[14] * (1.0 - r));
    // A lapse never leaves the memory more stable than a same-day Again would.
    const double ceiling = stability / std::exp(m_w[17] * m_w[18]);
    return std::max(std::min(s, ceiling), kMinStability);
}

double Model::stabilityShortTerm(double stability, Grade g) const
{
    double increase
        = std::exp(m_w[17] * (value(g) - 3.0 + m_w[18])) * std::pow(stability, -m_w[19]);
    // A right answer on the same day never lowers stability.
    if (g >= Grade::Good)
        increase = std::max(increase, 1.0);
    return std::max(stability * increase, kMinStability);
}

MemoryState Model::next(const std::optional<MemoryState> &state, int elapsedDays, Grade g) const
{
    if (!state)
        return { initialStability(g), initialDifficulty(g) };
    const double d = state->difficulty;
    // A stored stability below the floor is raised before any rule uses it.
    const double s = std::max(state->stability, kMinStability);
    MemoryState out;
    out.difficulty = nextDifficulty(d, g);
    // Zero or negative elapsed days take the same-day rule.
    if (elapsedDays <= 0) {
        out.stability = stabilityShortTerm(s, g);
    } else {
        const double r = retrievability(elapsedDays, s);
        out.stability
            = g == Grade::Again ? stabilityAfterLapse(d, s, r) : stabilityAfterRecall(d, s, r, g);
    }
    return out;
}

} // namespace Fsrs
