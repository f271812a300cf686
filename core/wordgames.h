#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>

/// One word of a game lesson: the text its word card shows and its meaning.
struct GamePair
{
    QString word;
    QString meaning;
    friend bool operator==(const GamePair &, const GamePair &) = default;
};

/// Draws and rules shared by the two word games. Pure; any thread.
namespace WordGames {

/// The numbers 1..n in random order, each drawn uniformly from those still left.
QList<int> drawNumbers(int n, QRandomGenerator &rng);

/// The pairs in random order, each drawn uniformly from those still left.
QList<GamePair> shuffled(QList<GamePair> pairs, QRandomGenerator &rng);

/// The background picture of a deal: r uniform in 0..24 gives record max(r, 1), held to
/// the records there are (1..recordCount); 0 when there is none.
int backgroundRecord(int recordCount, QRandomGenerator &rng);

/// Two cards on opposite sides make a pair when they belong to the same word, or when the
/// learner cannot tell their word from the right one: the same word text or the same
/// meaning text. Identical texts are interchangeable, so no order of clicks can leave a
/// pair that no longer matches.
bool interchangeable(const GamePair &a, const GamePair &b);

/// The seconds of one game or batch, counted down once a second.
class Countdown
{
public:
    void reset(int seconds) { m_left = seconds; }
    int secondsLeft() const { return m_left; }
    /// One tick: true when the time was already used up (the tick after the gauge reached
    /// zero), else counts one second off.
    bool tick()
    {
        if (m_left > 0) {
            --m_left;
            return false;
        }
        return true;
    }

private:
    int m_left = 0;
};

} // namespace WordGames

/// The first game's board: thirty cards, the words of fifteen pairs and their meanings at
/// random places, matched pair by pair in either order. Holds no widgets; the screen shows
/// what it says. Any thread, one at a time.
class MatchingBoard
{
public:
    static constexpr int kPairs = 15;
    static constexpr int kCards = 30;

    enum class Side { None, Word, Meaning };

    struct Card
    {
        Side side = Side::None;
        int pair = 0; ///< 1..15, the pair whose word or meaning the card stands for
        int icon = 0; ///< record number of its picture, 1..15
        QString text;
        bool shown = false;
    };

    enum class Outcome {
        Ignored, ///< a hidden or empty card, or no deal
        Selected, ///< the card is now selected
        Deselected, ///< the selected card was clicked again
        SameSide, ///< two words or two meanings: the selection is cleared
        Matched, ///< both cards leave the board
        Mismatched, ///< the selection is cleared
    };

    struct Click
    {
        Outcome outcome = Outcome::Ignored;
        int other = 0; ///< the card that was selected before this click (0: none)
        bool firstClick = false; ///< this click started the game
        QString word; ///< the word to speak: a selected word card, or a match
        int swapped[2] = { 0, 0 }; ///< cards that exchanged their pairs and pictures
        bool won = false; ///< the last pair left the board
    };

    /// Deals the first fifteen pairs; fewer than fifteen deals nothing and empties the board.
    /// Word cards: 15 numbers drawn from 1..30, the rest, drawn again, are meaning cards;
    /// pair i shows picture number `icons[i]` on both its cards.
    bool deal(const QList<GamePair> &pairs, QRandomGenerator &rng);
    /// Empties the board.
    void clear();

    /// Card k, 1..30.
    const Card &card(int k) const { return m_cards[k - 1]; }
    const QList<int> &wordCards() const { return m_wordCards; }
    const QList<int> &meaningCards() const { return m_meaningCards; }
    const QList<int> &iconOrder() const { return m_icons; }

    Click click(int k);

    int selected() const { return m_selected; }
    int matched() const { return m_matched; }
    bool started() const { return m_started; }
    bool dealt() const { return m_dealt; }

private:
    GamePair pairOf(int pair) const { return m_pairs[pair - 1]; }
    int partnerOf(Side side, int pair, int except) const;

    Card m_cards[kCards];
    QList<GamePair> m_pairs;
    QList<int> m_wordCards, m_meaningCards, m_icons;
    int m_selected = 0;
    int m_matched = 0;
    bool m_started = false;
    bool m_dealt = false;
};

/// The second game: a lesson dealt in batches of at most seven, words on the left in
/// dealing order (cards 1..7), their meanings on the right at random (cards 8..14), joined
/// pair by pair. Holds no widgets. Any thread, one at a time.
class LineBoard
{
public:
    static constexpr int kBatch = 7;
    static constexpr int kCards = 14;

    struct Card
    {
        QString text;
        int mark = 0; ///< 0 empty, 1..7 the pair of the batch, -1 joined
        int icon = 0; ///< record number of its picture, 0 none
    };

    enum class Outcome {
        Ignored, ///< an empty or joined card
        Selected, ///< the card is now selected
        Deselected, ///< the selected card was clicked again
        Joined, ///< the two cards are joined by a line
        Wrong, ///< not the pair: the selection is cleared
    };

    struct Join
    {
        int word = 0; ///< card 1..7
        int meaning = 0; ///< card 8..14
        friend bool operator==(const Join &, const Join &) = default;
    };

    struct Click
    {
        Outcome outcome = Outcome::Ignored;
        bool firstClick = false;
        QString word; ///< the word to speak (a word card first, or a joined pair)
        int swapped[2] = { 0, 0 }; ///< cards that exchanged their marks and pictures
        bool batchComplete = false;
        bool lessonComplete = false; ///< the batch was the last
    };

    /// A new lesson, in dealing order; nothing on the board.
    void start(const QList<GamePair> &dealingOrder);
    /// Deals the next batch: up to seven words from the front of the queue. Returns how
    /// many were taken (0 when none are left, which leaves the board empty).
    int dealBatch(QRandomGenerator &rng);
    /// Empties the board (the queue stays).
    void clear();

    /// Card k, 1..14.
    const Card &card(int k) const { return m_cards[k - 1]; }
    int pairsOnBoard() const { return m_pairs.size(); }
    int remaining() const { return m_queue.size(); }
    const QList<Join> &joined() const { return m_joined; }
    const QList<int> &iconOrder() const { return m_icons; }
    const QList<int> &meaningPositions() const { return m_positions; }

    Click click(int k);

    int selected() const { return m_selected; }
    bool started() const { return m_started; }

private:
    int cardWithMark(bool wordSide, int mark) const;

    Card m_cards[kCards];
    QList<GamePair> m_queue;
    QList<GamePair> m_pairs; ///< the pairs of the batch, by mark
    QList<Join> m_joined;
    QList<int> m_icons, m_positions;
    int m_selected = 0;
    bool m_started = false;
};
