/*
 * Table-driven tests for routePlaybackEnd. The function takes a PlaybackEndState describing a
 * sound that just ended and returns a PlaybackEndDecision: the next step, a pause in milliseconds,
 * and the updated Russian and Chinese repeat counts and skip flag. route_data lists one input set
 * and its expected outputs per row. route copies the inputs into a fresh state, calls the function
 * once and compares every output field, so no state carries between rows. Rows are grouped by the
 * activity kinds their names call word, sentence, mini, export and read aloud, followed by a sweep
 * of kinds that must do nothing.
 */
#include "playbackrouting.h"

#include <QTest>

// Registers PlaybackStep so it can be stored in a test data column and compared with QTEST.
Q_DECLARE_METATYPE(PlaybackStep)

class TestPlaybackRouting : public QObject
{
    Q_OBJECT
private slots:
    void route_data();
    void route();
};

void TestPlaybackRouting::route_data()
{
    // zv and chi are the Russian and Chinese repeats left, and language 0 or 1 says which one just
    // ended. jg is the pause in seconds: rows with jg 2 expect 2000 ms.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("autoPlaying");
    QTest::addColumn<bool>("page");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("zv");
    QTest::addColumn<int>("chi");
    QTest::addColumn<bool>("speakChinese");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<int>("jg");
    QTest::addColumn<int>("piece");
    // expected
    QTest::addColumn<PlaybackStep>("step");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("zvAfter");
    QTest::addColumn<int>("chiAfter");
    QTest::addColumn<bool>("skipAfter");

    using S = PlaybackStep;
    // kind auto page lang zv chi spkCh skip jg piece | step interval zv chi skip
    QTest::newRow("word: Russian repeats") << 4 << true << true << 0 << 3 << 1 << true << false << 2 << 0
                                           << S::PlayRussian << 2000 << 2 << 1 << false;
    // With 1 Russian left the Russian plays are done, and Chinese follows because SpeakChinese is
    // on. The Russian count stays at 1.
    QTest::newRow("word: last Russian, Chinese on") << 4 << true << true << 0 << 1 << 1 << true << false << 3 << 0
                                                    << S::PlayChinese << 3000 << 1 << 1 << false;
    // With Chinese off the row advances, and the Chinese count of 5 is passed through untouched.
    QTest::newRow("word: last Russian, Chinese off") << 4 << true << true << 0 << 1 << 5 << false << false << 3
                                                     << 0 << S::NextRow << 3000 << 1 << 5 << false;
    // Chinese 2 counts down to 1 and plays again after 1 s.
    QTest::newRow("word: Chinese repeats") << 4 << true << true << 1 << 1 << 2 << true << false << 1 << 0
                                           << S::PlayChinese << 1000 << 1 << 1 << false;
    // The last Chinese play advances the row without decrementing.
    QTest::newRow("word: last Chinese advances") << 4 << true << true << 1 << 1 << 1 << true << false << 1 << 0
                                                 << S::NextRow << 1000 << 1 << 1 << false;
    // Off the first page, or not auto-playing, the result is Nothing: pause 0 and every count
    // unchanged.
    QTest::newRow("word: other page") << 4 << true << false << 0 << 3 << 1 << true << false << 2 << 0
                                      << S::Nothing << 0 << 3 << 1 << false;
    QTest::newRow("word: not auto playing") << 4 << false << true << 0 << 3 << 1 << true << false << 2 << 0
                                            << S::Nothing << 0 << 3 << 1 << false;
    // The word screen ignores the skip flag and returns it as it came in.
    QTest::newRow("word: skip flag is the sentence screen's") << 4 << true << true << 0 << 1 << 1 << true << true
                                                              << 2 << 0 << S::PlayChinese << 2000 << 1
                                                              << 1 << true;
    // A language other than 0 or 1 gives Nothing.
    QTest::newRow("word: unknown language") << 4 << true << true << 2 << 3 << 3 << true << false << 2 << 0
                                            << S::Nothing << 0 << 3 << 3 << false;
    // A zero count (a stage-1 default) must end the plays, not count down forever.
    QTest::newRow("word: zero Chinese count") << 4 << true << true << 1 << 1 << 0 << true << false << 2 << 0
                                              << S::NextRow << 2000 << 1 << 0 << false;
    // A zero Russian count with Chinese off goes straight to the next row.
    QTest::newRow("word: zero Russian count") << 4 << true << true << 0 << 0 << 1 << false << false << 2 << 0
                                              << S::NextRow << 2000 << 0 << 1 << false;
    // A zero pause gives 0 ms and a negative pause is clamped to 0. A huge pause is capped at the
    // largest whole second that fits in int milliseconds: 2147483647 / 1000 = 2147483 s, which is
    // 2147483000 ms.
    QTest::newRow("word: zero pause") << 4 << true << true << 0 << 2 << 1 << true << false << 0 << 0
                                      << S::PlayRussian << 0 << 1 << 1 << false;
    QTest::newRow("word: negative pause") << 4 << true << true << 0 << 2 << 1 << true << false << -5 << 0
                                          << S::PlayRussian << 0 << 1 << 1 << false;
    QTest::newRow("word: huge pause") << 4 << true << true << 0 << 2 << 1 << true << false << 99999999 << 0
                                      << S::PlayRussian << (2147483647 / 1000) * 1000 << 1 << 1 << false;

    // On the sentence screen a set skip flag absorbs one Russian end. It clears the flag, does
    // nothing and does not count down.
    QTest::newRow("sentence: skip swallows one Russian end") << 7 << true << true << 0 << 2 << 1 << true << true
                                                             << 2 << 0 << S::Nothing << 0 << 2 << 1 << false;
    // Russian 2 counts down to 1 and plays again after 4000 ms.
    QTest::newRow("sentence: Russian repeats") << 7 << true << true << 0 << 2 << 1 << true << false << 4 << 0
                                               << S::PlayRussian << 4000 << 1 << 1 << false;
    // A Chinese end leaves the skip flag set, counts Chinese down from 3 to 2 and plays Chinese.
    QTest::newRow("sentence: skip kept after a Chinese end") << 7 << true << true << 1 << 1 << 3 << true << true
                                                             << 2 << 0 << S::PlayChinese << 2000 << 1
                                                             << 2 << true;
    QTest::newRow("sentence: other page") << 7 << true << false << 1 << 1 << 1 << true << false << 2 << 0
                                          << S::Nothing << 0 << 1 << 1 << false;
    // Off the first page the sentence screen keeps the skip flag for later.
    QTest::newRow("sentence: other page keeps skip") << 7 << true << false << 0 << 1 << 1 << true << true << 2
                                                     << 0 << S::Nothing << 0 << 1 << 1 << true;
    QTest::newRow("sentence: last Russian, Chinese off") << 7 << true << true << 0 << 1 << 1 << false << false
                                                         << 2 << 0 << S::NextRow << 2000 << 1 << 1
                                                         << false;

    // The mini screen does not check the page, yet it still requires auto-play.
    QTest::newRow("mini: no page check") << 6 << true << false << 0 << 2 << 1 << true << false << 2 << 0
                                         << S::PlayRussian << 2000 << 1 << 1 << false;
    QTest::newRow("mini: last Chinese") << 6 << true << false << 1 << 1 << 1 << true << false << 2 << 0
                                        << S::NextRow << 2000 << 1 << 1 << false;
    QTest::newRow("mini: not auto playing") << 6 << false << true << 0 << 2 << 1 << true << false << 2 << 0
                                            << S::Nothing << 0 << 2 << 1 << false;

    // Export rows need auto-play but not the first page, and they leave counts untouched with
    // pause 0. With language and piece both 0 the step is StartConvertTimer; with both 1 it is
    // AppendPieceNow.
    QTest::newRow("export: Russian piece") << 9 << true << false << 0 << 3 << 3 << true << false << 2 << 0
                                           << S::StartConvertTimer << 0 << 3 << 3 << false;
    QTest::newRow("export: Chinese piece") << 9 << true << false << 1 << 3 << 3 << true << false << 2 << 1
                                           << S::AppendPieceNow << 0 << 3 << 3 << false;
    QTest::newRow("export: not auto playing") << 9 << false << true << 0 << 1 << 1 << true << false << 2 << 1
                                              << S::Nothing << 0 << 1 << 1 << false;
    // Read aloud starts the convert timer whatever the page.
    QTest::newRow("read aloud") << 10 << true << false << 0 << 1 << 1 << true << false << 2 << 0
                                << S::StartConvertTimer << 0 << 1 << 1 << false;
    QTest::newRow("read aloud: not auto playing") << 10 << false << true << 0 << 1 << 1 << true << false << 2
                                                  << 0 << S::Nothing << 0 << 1 << 1 << false;

    // Every other kind, including -1, returns Nothing with all counts and the skip flag passed
    // through, even with auto-play, page and skip all set.
    for (int kind : {0, 1, 2, 3, 5, 8, 11, 12, 13, 14, 15, 16, -1}) {
        QTest::addRow("kind %d: nothing", kind) << kind << true << true << 0 << 2 << 2 << true << true << 2 << 0
                                                << S::Nothing << 0 << 2 << 2 << true;
    }
}

void TestPlaybackRouting::route()
{
    PlaybackEndState in;
    QFETCH(int, kind);
    in.ActivityKind = kind;
    QFETCH(bool, autoPlaying);
    in.AutoPlaying = autoPlaying;
    QFETCH(bool, page);
    in.firstPageShowing = page;
    QFETCH(int, language);
    in.speakingLanguage = language;
    QFETCH(int, zv);
    in.russianRepeatsLeft = zv;
    QFETCH(int, chi);
    in.chineseRepeatsLeft = chi;
    QFETCH(bool, speakChinese);
    in.SpeakChinese = speakChinese;
    QFETCH(bool, skip);
    in.skipNextEnd = skip;
    QFETCH(int, jg);
    in.JGTime = jg;
    QFETCH(int, piece);
    in.PieceLanguage = piece;

    const PlaybackEndDecision out = routePlaybackEnd(in);
    QTEST(out.step, "step");
    QTEST(out.intervalMs, "interval");
    QTEST(out.russianRepeatsLeft, "zvAfter");
    QTEST(out.chineseRepeatsLeft, "chiAfter");
    QTEST(out.skipNextEnd, "skipAfter");
}

QTEST_GUILESS_MAIN(TestPlaybackRouting)
#include "test_playbackrouting.moc"
