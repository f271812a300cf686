#pragma once

#include <QList>
#include <QRandomGenerator>

#include <array>

/// One listen-and-choose question: the working-table position asked and, for each of the
/// slots A..D, the position whose text the slot shows (0 when the slot stays empty).
struct ChoiceQuestion
{
    int position = 0; ///< 1-based working-table position of the word asked; 0: none left
    int correctSlot = 0; ///< 0..3, the slot that holds the right answer
    std::array<int, 4> choices {}; ///< positions shown in A..D; 0 = empty and inactive
};

/// Where the three distractors go for each slot of the right answer, A..D: the index of
/// the distractor (0 for d1, 1 for d2, 2 for d3) each slot takes, -1 for the right answer.
/// The pattern is fixed so that learners who know it see the same layout as ever.
std::array<int, 4> distractorSlotPattern(int correctSlot);

/// The queue of listen-and-choose: every position is asked until it has been answered
/// right once; a wrong answer sends the word to the end of the queue. With fewer than four
/// words the question shows as many choices as there are words. Pure; any thread.
class ChoiceQuiz
{
public:
    /// Starts over with the positions in load order.
    void reset(const QList<int> &positions);

    /// Builds the question for the head of the queue: up to three distractors drawn
    /// uniformly without repetition from the other positions, the right slot drawn
    /// uniformly from 0..3. A question with position 0 when the queue is empty.
    ChoiceQuestion next(QRandomGenerator &rng) const;

    /// Takes the answer for the head of the queue: right removes it, wrong moves it to the
    /// end. Returns whether it was right. Does nothing (false) when the queue is empty.
    bool answer(bool right);

    const QList<int> &AllPositions() const { return m_all; }
    const QList<int> &AskQueue() const { return m_queue; }
    int RightCount() const { return m_right; }
    int WrongCount() const { return m_wrong; }
    /// Words answered right so far.
    int done() const { return static_cast<int>(m_all.size() - m_queue.size()); }
    bool finished() const { return m_queue.isEmpty(); }

private:
    QList<int> m_all;
    QList<int> m_queue;
    int m_right = 0;
    int m_wrong = 0;
};
