/*
 * Qt Test cases for two card games and two small helpers. MatchingBoard deals fifteen pairs onto
 * thirty shuffled cards, and clicks on it select, match, mismatch or are ignored. LineBoard plays
 * a lesson in batches: word cards come first and meaning cards sit after LineBoard::kBatch at
 * shuffled positions. Every test seeds its own QRandomGenerator so each deal repeats, builds its
 * lesson with lesson(), and names cards "w3"/"m3" through cardOf and lineCardOf. Countdown and
 * backgroundRecord are checked on their own.
 */
#include "wordgames.h"

#include <QSet>
#include <QTest>

// Registers the two Outcome enums as metatypes so addColumn and QFETCH can carry them in the data
// tables.
Q_DECLARE_METATYPE(MatchingBoard::Outcome)
Q_DECLARE_METATYPE(LineBoard::Outcome)

namespace {

// Builds n pairs whose texts carry their 1-based index; for example, lesson(2) gives слово1/词义1
// and слово2/词义2. The numbers let a test tell which pair landed on which card. An n of zero or
// less gives an empty list.
QList<GamePair> lesson(int n)
{
    QList<GamePair> pairs;
    for (int i = 1; i <= n; ++i)
        pairs.append({ QStringLiteral("слово%1").arg(i), QStringLiteral("词义%1").arg(i) });
    return pairs;
}

/// Word card ("w3") or meaning card ("m3") of a pair of the first game's deal.
int cardOf(const MatchingBoard &board, const QString &name)
{
    // "w3" becomes 3, so the lookup reads index 2 of wordCards() or meaningCards(), which list
    // card numbers in pair order.
    const int pair = name.mid(1).toInt();
    return name.startsWith(u'w') ? board.wordCards().at(pair - 1)
                                 : board.meaningCards().at(pair - 1);
}

/// The same for the second game: "w3" is the word card of the batch's third pair, "m3" its
/// meaning card, found by the meaning positions.
int lineCardOf(const LineBoard &board, const QString &name)
{
    const int pair = name.mid(1).toInt();
    // The word card's number is the pair's place in the batch. The meaning card is offset by
    // kBatch, so with a batch of seven, "m3" whose meaning position is 2 is card 9.
    return name.startsWith(u'w') ? pair : LineBoard::kBatch + board.meaningPositions().at(pair - 1);
}

} // namespace

// Each slot ending in _data fills the table that the slot of the same name runs once per row.
class TestWordGames : public QObject
{
    Q_OBJECT
private slots:
    void dealPlacesFifteenPairs_data();
    void dealPlacesFifteenPairs();
    void matchingClicks_data();
    void matchingClicks();
    void fifteenMatchesWin();
    void identicalTextsNeverBlockTheBoard_data();
    void identicalTextsNeverBlockTheBoard();
    void countdownEndsOnTheTickAfterZero();
    void backgroundRecord();
    void batchesOfSeven_data();
    void batchesOfSeven();
    void lineClicks_data();
    void lineClicks();
    void shortLessonLeavesCardsEmpty();
};

void TestWordGames::dealPlacesFifteenPairs_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<bool>("dealt");
    QTest::newRow("exactly fifteen") << 15 << true;
    QTest::newRow("more: the first fifteen") << 20 << true;
    QTest::newRow("fourteen: no deal") << 14 << false;
    QTest::newRow("none") << 0 << false;
}

void TestWordGames::dealPlacesFifteenPairs()
{
    QFETCH(int, words);
    QFETCH(bool, dealt);
    // The board is first dealt sixteen pairs, so every row also shows what a second deal does to
    // an existing board.
    QRandomGenerator rng(7);
    MatchingBoard board;
    board.deal(lesson(16), rng);
    // deal returns whether at least fifteen pairs were given; of twenty, only the first fifteen
    // are placed.
    QCOMPARE(board.deal(lesson(words), rng), dealt);
    if (!dealt) {
        // A short lesson leaves nothing of the previous board.
        for (int k = 1; k <= MatchingBoard::kCards; ++k)
            QVERIFY(!board.card(k).shown && board.card(k).text.isEmpty());
        // With nothing dealt, a click reaches no card and changes nothing.
        QCOMPARE(board.click(1).outcome, MatchingBoard::Outcome::Ignored);
        return;
    }
    QSet<int> cards, icons;
    for (int i = 1; i <= MatchingBoard::kPairs; ++i) {
        const MatchingBoard::Card &w = board.card(board.wordCards().at(i - 1));
        const MatchingBoard::Card &m = board.card(board.meaningCards().at(i - 1));
        QCOMPARE(w.text, QStringLiteral("слово%1").arg(i));
        QCOMPARE(m.text, QStringLiteral("词义%1").arg(i));
        QCOMPARE(w.side, MatchingBoard::Side::Word);
        QCOMPARE(m.side, MatchingBoard::Side::Meaning);
        QVERIFY(w.shown && m.shown);
        QCOMPARE(w.icon, m.icon);
        icons.insert(w.icon);
        cards << board.wordCards().at(i - 1) << board.meaningCards().at(i - 1);
    }
    // Thirty distinct card numbers from 1 to 30 mean that each card holds exactly one text.
    QCOMPARE(cards.size(), 30);
    QVERIFY(*std::min_element(cards.begin(), cards.end()) == 1
        && *std::max_element(cards.begin(), cards.end()) == 30);
    // Fifteen distinct icons, with 15 the largest, and both cards of a pair share one icon.
    QCOMPARE(icons.size(), 15);
    QVERIFY(*std::max_element(icons.begin(), icons.end()) == 15);
    // Dealing does not start the game; started() turns true only on a click (checked in
    // matchingClicks).
    QVERIFY(!board.started());
    QCOMPARE(board.matched(), 0);
}

void TestWordGames::matchingClicks_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<MatchingBoard::Outcome>("last");
    QTest::addColumn<int>("matched");
    QTest::addColumn<QString>("spoken");
    using O = MatchingBoard::Outcome;
    // Rows give the clicked cards by name, the outcome of the last click, the match count after
    // it, and the word the click reports for speech.
    QTest::newRow("word then its meaning")
        << QStringList { "w1", "m1" } << O::Matched << 1 << "слово1";
    QTest::newRow("meaning then its word")
        << QStringList { "m1", "w1" } << O::Matched << 1 << "слово1";
    QTest::newRow("a word is spoken when selected")
        << QStringList { "w3" } << O::Selected << 0 << "слово3";
    // Only word cards report a word when selected; a meaning card reports an empty string.
    QTest::newRow("a meaning is not") << QStringList { "m3" } << O::Selected << 0 << "";
    QTest::newRow("selected card again") << QStringList { "w1", "w1" } << O::Deselected << 0 << "";
    QTest::newRow("two words") << QStringList { "w1", "w2" } << O::SameSide << 0 << "";
    QTest::newRow("two meanings") << QStringList { "m1", "m2" } << O::SameSide << 0 << "";
    QTest::newRow("word then another meaning")
        << QStringList { "w1", "m2" } << O::Mismatched << 0 << "";
    // w1,m1 match; w2,m3 mismatch and leave nothing selected; m2,w2 then match, for two matches. A
    // match reports the pair's word whichever card came second.
    QTest::newRow("a mismatch costs nothing")
        << QStringList { "w1", "m1", "w2", "m3", "m2", "w2" } << O::Matched << 2 << "слово2";
    // A matched card is hidden, so clicking it again is Ignored and the count stays at 1.
    QTest::newRow("a matched card is gone")
        << QStringList { "w1", "m1", "w1" } << O::Ignored << 1 << "";
}

void TestWordGames::matchingClicks()
{
    QFETCH(QStringList, clicks);
    QFETCH(MatchingBoard::Outcome, last);
    QFETCH(int, matched);
    QFETCH(QString, spoken);
    QRandomGenerator rng(11);
    MatchingBoard board;
    QVERIFY(board.deal(lesson(15), rng));
    MatchingBoard::Click c;
    for (int i = 0; i < clicks.size(); ++i) {
        c = board.click(cardOf(board, clicks[i]));
        // firstClick is true only for the game's first click, including when that click is later
        // undone by a deselect.
        QCOMPARE(c.firstClick, i == 0);
        QVERIFY(board.started());
    }
    QCOMPARE(c.outcome, last);
    QCOMPARE(board.matched(), matched);
    QCOMPARE(c.word, spoken);
    // selected() holds the card only after a Selected outcome. Deselect, mismatch, same side and
    // match all leave it at 0.
    QCOMPARE(board.selected(),
        last == MatchingBoard::Outcome::Selected ? cardOf(board, clicks.last()) : 0);
    int shown = 0;
    for (int k = 1; k <= MatchingBoard::kCards; ++k)
        shown += board.card(k).shown ? 1 : 0;
    // Each match hides two cards, so after two matches 26 remain shown.
    QCOMPARE(shown, 30 - 2 * matched);
}

void TestWordGames::fifteenMatchesWin()
{
    QRandomGenerator rng(3);
    MatchingBoard board;
    QVERIFY(board.deal(lesson(15), rng));
    // Each pair is clicked meaning first, then word, and only the fifteenth match reports won.
    for (int i = 1; i <= 15; ++i) {
        board.click(board.meaningCards().at(i - 1));
        const MatchingBoard::Click c = board.click(board.wordCards().at(i - 1));
        QCOMPARE(c.outcome, MatchingBoard::Outcome::Matched);
        QCOMPARE(c.won, i == 15);
    }
    QCOMPARE(board.matched(), 15);
}

void TestWordGames::identicalTextsNeverBlockTheBoard_data()
{
    QTest::addColumn<QList<GamePair>>("pairs");
    QList<GamePair> sameMeaning = lesson(15);
    // Three pairs share one meaning, so their meaning cards read alike.
    sameMeaning[0].meaning = sameMeaning[1].meaning = sameMeaning[2].meaning = QStringLiteral("走");
    QList<GamePair> sameWord = lesson(15);
    sameWord[3].word = sameWord[4].word = QStringLiteral("идти");
    // Chains across both kinds: a word shared with one pair, a meaning with another.
    QList<GamePair> chained = lesson(15);
    chained[0] = { QStringLiteral("мир"), QStringLiteral("世界") };
    chained[1] = { QStringLiteral("мир"), QStringLiteral("和平") };
    chained[2] = { QStringLiteral("покой"), QStringLiteral("和平") };
    chained[3] = { QStringLiteral("свет"), QStringLiteral("世界") };
    chained[4] = { QStringLiteral("свет"), QStringLiteral("光") };
    QTest::newRow("same meaning") << sameMeaning;
    QTest::newRow("same word") << sameWord;
    QTest::newRow("chained") << chained;
}

void TestWordGames::identicalTextsNeverBlockTheBoard()
{
    // Whatever pairs the learner takes, each card left can still be matched: a word card
    // picked at random always finds a meaning card among those left, in either click order,
    // and the two cards of every pair left show the same picture.
    QFETCH(QList<GamePair>, pairs);
    // Forty seeds give forty different deals of the same pairs, to catch placements that happen to
    // work.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator rng(seed);
        MatchingBoard board;
        QVERIFY(board.deal(pairs, rng));
        // The line game gets the first seven of the same pairs and is checked below the matching
        // rounds.
        LineBoard lines;
        lines.start(pairs.mid(0, 7));
        lines.dealBatch(rng);
        for (int round = 1; round <= 15; ++round) {
            QList<int> words, meanings;
            for (int k = 1; k <= 30; ++k) {
                if (board.card(k).shown)
                    (board.card(k).side == MatchingBoard::Side::Word ? words : meanings) << k;
            }
            // One shown word card is picked at random, and a coin decides whether its meaning is
            // clicked before or after it.
            const int w = words.at(rng.bounded(int(words.size())));
            const bool meaningFirst = rng.bounded(2) == 1;
            bool found = false;
            // Meaning cards are tried in the order drawNumbers gives, 1-based. A mismatch leaves
            // nothing selected, so each try starts clean with two clicks.
            for (const int m : WordGames::drawNumbers(int(meanings.size()), rng)) {
                if (found)
                    break;
                board.click(meaningFirst ? meanings[m - 1] : w);
                found = board.click(meaningFirst ? w : meanings[m - 1]).outcome
                    == MatchingBoard::Outcome::Matched;
            }
            QVERIFY2(found, qPrintable(QStringLiteral("seed %1 round %2").arg(seed).arg(round)));
            for (int k = 1; k <= 30; ++k) {
                const MatchingBoard::Card &c = board.card(k);
                if (c.shown)
                    QCOMPARE(c.icon, board.iconOrder().at(c.pair - 1));
            }
        }
        QCOMPARE(board.matched(), 15);

        // Each round takes the first unjoined word card (mark above 0). Odd rounds click the
        // meaning first and even rounds the word first, trying unjoined meanings 8 to 14 until one
        // joins.
        for (int round = 1; round <= 7; ++round) {
            int w = 0;
            for (int k = 1; k <= 7 && !w; ++k)
                w = lines.card(k).mark > 0 ? k : 0;
            bool joined = false;
            for (int m = 8; m <= 14 && !joined; ++m) {
                if (lines.card(m).mark <= 0)
                    continue;
                lines.click(round % 2 ? m : w);
                joined = lines.click(round % 2 ? w : m).outcome == LineBoard::Outcome::Joined;
            }
            QVERIFY(joined);
        }
        QCOMPARE(lines.joined().size(), 7);
    }
}

void TestWordGames::countdownEndsOnTheTickAfterZero()
{
    // After reset(60) the first sixty ticks count secondsLeft down to 0 and return false. Only the
    // sixty-first tick returns true.
    WordGames::Countdown clock;
    clock.reset(60);
    for (int t = 1; t <= 60; ++t) {
        QVERIFY(!clock.tick());
        QCOMPARE(clock.secondsLeft(), 60 - t);
    }
    QVERIFY(clock.tick());
}

void TestWordGames::backgroundRecord()
{
    QRandomGenerator rng(5);
    QSet<int> seen;
    // Two thousand draws over 24 records are enough to reach every value from 1 to 24.
    for (int i = 0; i < 2000; ++i)
        seen.insert(WordGames::backgroundRecord(24, rng));
    QCOMPARE(seen.size(), 24); // 1..24, record 1 twice as likely as the others
    QVERIFY(!seen.contains(0) && !seen.contains(25));
    for (int i = 0; i < 100; ++i)
        QVERIFY(WordGames::backgroundRecord(3, rng) <= 3);
    // With no records the result is 0.
    QCOMPARE(WordGames::backgroundRecord(0, rng), 0);
}

void TestWordGames::batchesOfSeven_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<QList<int>>("batches");
    // Fifteen pairs deal as 7, 7 and then the remaining 1; no pairs deal no batch.
    QTest::newRow("fifteen") << 15 << QList<int> { 7, 7, 1 };
    QTest::newRow("sixteen") << 16 << QList<int> { 7, 7, 2 };
    QTest::newRow("seven") << 7 << QList<int> { 7 };
    QTest::newRow("three") << 3 << QList<int> { 3 };
    QTest::newRow("none") << 0 << QList<int> {};
}

void TestWordGames::batchesOfSeven()
{
    // Each batch is played to the end, meaning first then word; the words come in dealing
    // order, and only the last pair of the last batch completes the lesson.
    QFETCH(int, words);
    QFETCH(QList<int>, batches);
    QRandomGenerator rng(9);
    LineBoard board;
    board.start(lesson(words));
    int next = 1;
    for (int b = 0; b < batches.size(); ++b) {
        // dealBatch returns how many pairs it placed, and dealing a batch does not start the game.
        QCOMPARE(board.dealBatch(rng), batches[b]);
        QCOMPARE(board.pairsOnBoard(), batches[b]);
        QVERIFY(!board.started());
        // The meaning positions of a batch are distinct, so no two meanings share a card.
        QCOMPARE(QSet<int>(board.meaningPositions().begin(), board.meaningPositions().end()).size(),
            batches[b]);
        for (int p = 1; p <= batches[b]; ++p, ++next) {
            const int w = lineCardOf(board, QStringLiteral("w%1").arg(p));
            const int m = lineCardOf(board, QStringLiteral("m%1").arg(p));
            QCOMPARE(board.card(w).text, QStringLiteral("слово%1").arg(next));
            QCOMPARE(board.card(m).text, QStringLiteral("词义%1").arg(next));
            QCOMPARE(board.card(w).icon, board.card(m).icon);
            // A meaning card's mark is its pair's place in the batch, 1 to 7.
            QCOMPARE(board.card(m).mark, p);
            board.click(m);
            const LineBoard::Click c = board.click(w);
            QCOMPARE(c.outcome, LineBoard::Outcome::Joined);
            QCOMPARE(c.batchComplete, p == batches[b]);
            QCOMPARE(c.lessonComplete, p == batches[b] && b == batches.size() - 1);
            // joined() records each join as the word card and then the meaning card, in the order
            // they were made.
            QCOMPARE(board.joined().last(), (LineBoard::Join { w, m }));
        }
    }
    QCOMPARE(board.remaining(), 0);
    // With the lesson used up, dealBatch places nothing and every card's mark is cleared to 0.
    QCOMPARE(board.dealBatch(rng), 0);
    for (int k = 1; k <= LineBoard::kCards; ++k)
        QCOMPARE(board.card(k).mark, 0);
}

void TestWordGames::lineClicks_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<LineBoard::Outcome>("last");
    QTest::addColumn<int>("joined");
    QTest::addColumn<QString>("spoken");
    using O = LineBoard::Outcome;
    // Here a word is reported only when a word card is clicked: joining by clicking the meaning
    // second reports nothing.
    QTest::newRow("word then its meaning") << QStringList { "w2", "m2" } << O::Joined << 1 << "";
    QTest::newRow("meaning then its word speaks")
        << QStringList { "m2", "w2" } << O::Joined << 1 << "слово2";
    QTest::newRow("a word speaks when selected")
        << QStringList { "w4" } << O::Selected << 0 << "слово4";
    QTest::newRow("selected card again") << QStringList { "m1", "m1" } << O::Deselected << 0 << "";
    QTest::newRow("wrong meaning") << QStringList { "w1", "m2" } << O::Wrong << 0 << "";
    // The line game has no same-side outcome; two words count as Wrong.
    QTest::newRow("two words") << QStringList { "w1", "w2" } << O::Wrong << 0 << "";
    QTest::newRow("joined card ignored")
        << QStringList { "w1", "m1", "m1" } << O::Ignored << 1 << "";
    // A wrong click after a join leaves the earlier join in place.
    QTest::newRow("wrong click keeps joined pairs")
        << QStringList { "w1", "m1", "w2", "m3" } << O::Wrong << 1 << "";
}

void TestWordGames::lineClicks()
{
    QFETCH(QStringList, clicks);
    QFETCH(LineBoard::Outcome, last);
    QFETCH(int, joined);
    QFETCH(QString, spoken);
    QRandomGenerator rng(2);
    LineBoard board;
    board.start(lesson(7));
    board.dealBatch(rng);
    LineBoard::Click c;
    for (int i = 0; i < clicks.size(); ++i) {
        c = board.click(lineCardOf(board, clicks[i]));
        QCOMPARE(c.firstClick, i == 0);
    }
    QCOMPARE(c.outcome, last);
    QCOMPARE(c.word, spoken);
    QCOMPARE(board.joined().size(), joined);
    for (const LineBoard::Join &j : board.joined())
        QVERIFY(board.card(j.word).mark == -1 && board.card(j.meaning).mark == -1);
}

void TestWordGames::shortLessonLeavesCardsEmpty()
{
    QRandomGenerator rng(4);
    LineBoard board;
    board.start(lesson(3));
    QCOMPARE(board.dealBatch(rng), 3);
    for (int k = 1; k <= 14; ++k) {
        // Three pairs fill word cards 1 to 3 and meaning cards 8 to 10. The other cards stay
        // empty, and clicks on them are Ignored.
        const bool used = k <= 3 || (k >= 8 && k <= 10);
        QCOMPARE(board.card(k).mark > 0, used);
        QCOMPARE(board.card(k).text.isEmpty(), !used);
        if (!used)
            QCOMPARE(board.click(k).outcome, LineBoard::Outcome::Ignored);
    }
    QVERIFY(!board.started());
}

// The boards need no QApplication, so the appless main is enough.
QTEST_APPLESS_MAIN(TestWordGames)
#include "test_wordgames.moc"
