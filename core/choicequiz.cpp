/*
 * Runs a listen-and-choose drill. reset loads the positions, next builds a question for the queue
 * head without changing any state, and answer advances the queue. distractorSlotPattern places the
 * drawn distractors around a randomly chosen right slot.
 */
#include "choicequiz.h"

// Example: correctSlot 2 gives {1, 0, -1, 2}, so A shows d2, B d1, C the answer and D d3. Any
// value other than 0..2 takes the default, as 3 does.
std::array<int, 4> distractorSlotPattern(int correctSlot)
{
    switch (correctSlot) {
    case 0:
        return { -1, 0, 1, 2 };
    case 1:
        return { 0, -1, 1, 2 };
    case 2:
        return { 1, 0, -1, 2 };
    default:
        return { 2, 0, 1, -1 };
    }
}

void ChoiceQuiz::reset(const QList<int> &positions)
{
    m_all = positions;
    m_queue = positions;
    m_right = 0;
    m_wrong = 0;
}

ChoiceQuestion ChoiceQuiz::next(QRandomGenerator &rng) const
{
    ChoiceQuestion q;
    if (m_queue.isEmpty())
        return q;
    q.position = m_queue.first();
    QList<int> pool = m_all;
    pool.removeOne(q.position);
    QList<int> distractors;
    while (distractors.size() < 3 && !pool.isEmpty()) {
        const int i = static_cast<int>(rng.bounded(static_cast<quint32>(pool.size())));
        distractors.append(pool.takeAt(i));
    }
    q.correctSlot = static_cast<int>(rng.bounded(4u));
    const std::array<int, 4> pattern = distractorSlotPattern(q.correctSlot);
    for (int s = 0; s < 4; ++s) {
        const int d = pattern[s];
        // With only two positions a single distractor is drawn, so the slots asking for d2 or d3
        // get 0 and stay empty.
        q.choices[s] = d < 0 ? q.position : (d < distractors.size() ? distractors[d] : 0);
    }
    return q;
}

bool ChoiceQuiz::answer(bool right)
{
    if (m_queue.isEmpty())
        return false;
    if (right) {
        ++m_right;
        m_queue.removeFirst();
    } else {
        ++m_wrong;
        m_queue.append(m_queue.takeFirst());
    }
    return right;
}
