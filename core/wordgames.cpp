/*
 * Holds the random draws and matching rules for two card games, and the two boards that keep their
 * state. drawNumbers and shuffled build permutations by repeatedly removing a uniform pick from
 * what is left. MatchingBoard deals fifteen pairs over thirty cards. LineBoard takes batches of up
 * to seven from a queue, with words in dealing order and meanings at drawn positions. On both
 * boards a click either selects a card or settles the selected one against it. When two
 * interchangeable pairs are matched crosswise, the cards left behind swap pair numbers so they can
 * still be matched.
 */
#include "wordgames.h"

#include <utility>

namespace WordGames {

// Each step removes a uniformly chosen element from the remaining pool, so every order of 1..n is
// equally likely; n ≤ 0 gives an empty list.
QList<int> drawNumbers(int n, QRandomGenerator &rng)
{
    QList<int> pool;
    pool.reserve(n);
    for (int i = 1; i <= n; ++i)
        pool.append(i);
    QList<int> out;
    out.reserve(n);
    while (!pool.isEmpty())
        out.append(pool.takeAt(rng.bounded(static_cast<int>(pool.size()))));
    return out;
}

QList<GamePair> shuffled(QList<GamePair> pairs, QRandomGenerator &rng)
{
    QList<GamePair> out;
    out.reserve(pairs.size());
    while (!pairs.isEmpty())
        out.append(pairs.takeAt(rng.bounded(static_cast<int>(pairs.size()))));
    return out;
}

int backgroundRecord(int recordCount, QRandomGenerator &rng)
{
    // The draw comes before the empty check, so the generator advances once on every call.
    // Example: r = 0 gives 1; r = 20 with 12 records gives 12.
    const int r = rng.bounded(25);
    if (recordCount <= 0)
        return 0;
    return std::min(std::max(r, 1), recordCount);
}

bool interchangeable(const GamePair &a, const GamePair &b)
{
    return a.word == b.word || a.meaning == b.meaning;
}

} // namespace WordGames

// ---------------------------------------------------------------------------------------
// First game

void MatchingBoard::clear()
{
    for (Card &c : m_cards)
        c = Card {};
    m_pairs.clear();
    m_wordCards.clear();
    m_meaningCards.clear();
    m_icons.clear();
    m_selected = 0;
    m_matched = 0;
    m_started = false;
    m_dealt = false;
}

bool MatchingBoard::deal(const QList<GamePair> &pairs, QRandomGenerator &rng)
{
    clear();
    // With fewer than fifteen pairs the board stays cleared and m_dealt false, so every click is
    // ignored.
    if (pairs.size() < kPairs)
        return false;
    m_pairs = pairs.mid(0, kPairs);

    QList<int> pool;
    for (int k = 1; k <= kCards; ++k)
        pool.append(k);
    // The first fifteen picks from 1..30 are the word positions, and the other fifteen, in a fresh
    // random order, are the meaning positions. m_wordCards[i-1] is where pair i's word lies.
    while (pool.size() > kPairs)
        m_wordCards.append(pool.takeAt(rng.bounded(static_cast<int>(pool.size()))));
    while (!pool.isEmpty())
        m_meaningCards.append(pool.takeAt(rng.bounded(static_cast<int>(pool.size()))));
    m_icons = WordGames::drawNumbers(kPairs, rng);

    // Both cards of pair i get picture m_icons[i-1], so the learner can match by picture.
    for (int i = 1; i <= kPairs; ++i) {
        Card &w = m_cards[m_wordCards[i - 1] - 1];
        w = { Side::Word, i, m_icons[i - 1], m_pairs[i - 1].word, true };
        Card &m = m_cards[m_meaningCards[i - 1] - 1];
        m = { Side::Meaning, i, m_icons[i - 1], m_pairs[i - 1].meaning, true };
    }
    m_dealt = true;
    return true;
}

int MatchingBoard::partnerOf(Side side, int pair, int except) const
{
    for (int k = 1; k <= kCards; ++k) {
        const Card &c = m_cards[k - 1];
        if (k != except && c.shown && c.side == side && c.pair == pair)
            return k;
    }
    return 0;
}

MatchingBoard::Click MatchingBoard::click(int k)
{
    Click r;
    // Hidden cards, out-of-range numbers and an undealt board return Ignored without changing
    // anything.
    if (!m_dealt || k < 1 || k > kCards || !m_cards[k - 1].shown)
        return r;
    if (!m_started) {
        m_started = true;
        r.firstClick = true;
    }
    Card &c = m_cards[k - 1];
    if (m_selected == 0) {
        m_selected = k;
        r.outcome = Outcome::Selected;
        if (c.side == Side::Word)
            r.word = c.text;
        return r;
    }
    // Any second click clears the selection, whatever its outcome.
    r.other = m_selected;
    m_selected = 0;
    if (r.other == k) {
        r.outcome = Outcome::Deselected;
        return r;
    }
    Card &s = m_cards[r.other - 1];
    if (s.side == c.side) {
        r.outcome = Outcome::SameSide;
        return r;
    }
    // The two cards are sorted into word card wk and meaning card mk, whichever was clicked first.
    const int wk = c.side == Side::Word ? k : r.other;
    const int mk = c.side == Side::Word ? r.other : k;
    Card &w = m_cards[wk - 1];
    Card &m = m_cards[mk - 1];
    if (w.pair != m.pair && !WordGames::interchangeable(pairOf(w.pair), pairOf(m.pair))) {
        r.outcome = Outcome::Mismatched;
        return r;
    }
    if (w.pair != m.pair) {
        // Hand the partner cards each other's pair, so the two left behind still make one:
        // on the side whose texts are equal, nothing the learner sees changes but the picture.
        const int a = w.pair;
        const int b = m.pair;
        const bool sameWord = pairOf(a).word == pairOf(b).word;
        // Example: word card 3 (pair 2, "дом") is matched with meaning card 20 (pair 5, whose word
        // is also "дом"). Card 3 takes pair 5, and the other "дом" word card takes pair 2, whose
        // meaning card is still on the board.
        const int mover = sameWord ? wk : mk;
        const int z = sameWord ? partnerOf(Side::Word, b, wk) : partnerOf(Side::Meaning, a, mk);
        // z is 0 when no such card is still shown; then nothing is swapped.
        if (z != 0) {
            std::swap(m_cards[mover - 1].pair, m_cards[z - 1].pair);
            // Pictures follow the new pair numbers so each card still shows the same picture as
            // its partner.
            m_cards[mover - 1].icon = m_icons[m_cards[mover - 1].pair - 1];
            m_cards[z - 1].icon = m_icons[m_cards[z - 1].pair - 1];
            r.swapped[0] = mover;
            r.swapped[1] = z;
        }
    }
    w.shown = false;
    m.shown = false;
    ++m_matched;
    r.outcome = Outcome::Matched;
    r.word = w.text;
    r.won = m_matched == kPairs;
    return r;
}

// ---------------------------------------------------------------------------------------
// Second game

void LineBoard::start(const QList<GamePair> &dealingOrder)
{
    // Dropping the old batch before taking the new queue means no previous marks or joins survive
    // into the lesson.
    clear();
    m_queue = dealingOrder;
}

void LineBoard::clear()
{
    for (Card &c : m_cards)
        c = Card {};
    m_pairs.clear();
    m_joined.clear();
    m_icons.clear();
    m_positions.clear();
    m_selected = 0;
    m_started = false;
}

int LineBoard::dealBatch(QRandomGenerator &rng)
{
    clear();
    // The last batch can be short; for example 17 pairs deal 7, 7, then 3. An empty queue deals
    // nothing and leaves the board cleared.
    const int n = std::min(kBatch, static_cast<int>(m_queue.size()));
    m_icons = WordGames::drawNumbers(n, rng);
    m_positions = WordGames::drawNumbers(n, rng);
    for (int b = 1; b <= n; ++b) {
        const GamePair p = m_queue.takeFirst();
        m_pairs.append(p);
        // Pair b's word sits at card b and its meaning at card 7 + positions[b-1]; for example
        // positions[0] = 4 puts the first meaning on card 11. With n < 7 the meanings fill cards
        // 8..7+n.
        m_cards[b - 1] = { p.word, b, m_icons[b - 1] };
        m_cards[kBatch + m_positions[b - 1] - 1] = { p.meaning, b, m_icons[b - 1] };
    }
    return n;
}

int LineBoard::cardWithMark(bool wordSide, int mark) const
{
    const int first = wordSide ? 1 : kBatch + 1;
    // Only one half is searched: cards 1..7 for words, 8..14 for meanings.
    for (int k = first; k < first + kBatch; ++k) {
        if (m_cards[k - 1].mark == mark)
            return k;
    }
    return 0;
}

LineBoard::Click LineBoard::click(int k)
{
    Click r;
    // A mark of 0 is an empty slot and -1 a joined card; neither can be clicked.
    if (k < 1 || k > kCards || m_cards[k - 1].mark <= 0)
        return r;
    if (!m_started) {
        m_started = true;
        r.firstClick = true;
    }
    const bool wordCard = k <= kBatch;
    if (m_selected == 0) {
        m_selected = k;
        r.outcome = Outcome::Selected;
        if (wordCard)
            r.word = m_cards[k - 1].text;
        return r;
    }
    const int s = m_selected;
    m_selected = 0;
    if (s == k) {
        r.outcome = Outcome::Deselected;
        return r;
    }
    // Two cards on the same half, both words or both meanings, count as Wrong.
    if ((s <= kBatch) == wordCard) {
        r.outcome = Outcome::Wrong;
        return r;
    }
    const int wk = wordCard ? k : s;
    const int mk = wordCard ? s : k;
    const int a = m_cards[wk - 1].mark;
    const int b = m_cards[mk - 1].mark;
    if (a != b && !WordGames::interchangeable(m_pairs[a - 1], m_pairs[b - 1])) {
        r.outcome = Outcome::Wrong;
        return r;
    }
    if (a != b) {
        // As in the first game: the cards left behind take each other's pair.
        const bool sameWord = m_pairs[a - 1].word == m_pairs[b - 1].word;
        // Same exchange as in the first game: the leftover card of the pair that keeps its text
        // takes the other mark, so the cards left behind still make a pair.
        const int z = sameWord ? cardWithMark(true, b) : cardWithMark(false, a);
        const int mover = sameWord ? wk : mk;
        if (z != 0) {
            std::swap(m_cards[mover - 1].mark, m_cards[z - 1].mark);
            m_cards[mover - 1].icon = m_icons[m_cards[mover - 1].mark - 1];
            m_cards[z - 1].icon = m_icons[m_cards[z - 1].mark - 1];
            r.swapped[0] = mover;
            r.swapped[1] = z;
        }
    }
    // Mark -1 makes both cards unclickable from now on.
    m_cards[wk - 1].mark = -1;
    m_cards[mk - 1].mark = -1;
    m_joined.append({ wk, mk });
    r.outcome = Outcome::Joined;
    // A word is set only when the word card was clicked second; the word card clicked first
    // already gave its word on selection.
    if (wordCard)
        r.word = m_cards[k - 1].text;
    // The batch is complete when every dealt pair is joined, and the lesson is complete when
    // nothing is left in the queue as well.
    r.batchComplete = m_joined.size() == m_pairs.size();
    r.lessonComplete = r.batchComplete && m_queue.isEmpty();
    return r;
}
