/*
 * Unit tests for three pieces of pronunciation logic that need no screen: ordering of the document
 * tree, the fixed letter and phonetic-symbol tables, and trimming of silent edges from a computed
 * waveform. The tree and waveform tests are data-driven through QTest columns. The waveform test
 * drives a SoundPlayer through load, analysis and silence detection, then waits for its stop
 * signal to read the peak count.
 */
#include "doctree.h"
#include "pronunciationtables.h"
#include "soundplayer.h"
#include "testsounds.h"
#include "wavfile.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

class TestPronunciationLogic : public QObject
{
    Q_OBJECT
private slots:
    void docTreeOrder_data();
    void docTreeOrder();
    void letterAndSymbolTables();
    void waveformLeavesOutSilentEdges_data();
    void waveformLeavesOutSilentEdges();
};

void TestPronunciationLogic::docTreeOrder_data()
{
    // Rows as "key>parent=text", separated by ";". Expected: "text/level/parent text" in
    // display order.
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QStringList>("expected");
    // Each node reports its text, depth and parent's text; a parent of 0 or empty means top level,
    // and children follow their parent depth-first.
    QTest::newRow("plain") << "1>0=A;2>1=A1;3>0=B;4>3=B1;5>4=B1a"
                           << QStringList { "A/0/", "A1/1/A", "B/0/", "B1/1/B", "B1a/2/B1" };
    QTest::newRow("child listed before its parent")
        << "2>1=A1;1>=A" << QStringList { "A/0/", "A1/1/A" };
    QTest::newRow("unknown parent is top-level") << "1>0=A;2>9=X" << QStringList { "A/0/", "X/0/" };
    QTest::newRow("own parent") << "1>1=A" << QStringList { "A/0/" };
    // In a cycle the first row listed becomes a root and the other hangs beneath it, so no row is
    // dropped.
    QTest::newRow("circle still shows every topic")
        << "1>2=A;2>1=B;3>0=C" << QStringList { "A/0/", "B/1/A", "C/0/" };
    QTest::newRow("empty") << "" << QStringList {};
}

void TestPronunciationLogic::docTreeOrder()
{
    QFETCH(QString, rows);
    QFETCH(QStringList, expected);
    QList<DocTree::Row> table;
    // Each row splits at its first '>' and '=': the key comes before '>', the parent between, the
    // text after; an empty string yields no rows.
    for (const QString &r : rows.split(u';', Qt::SkipEmptyParts)) {
        const int gt = int(r.indexOf(u'>'));
        const int eq = int(r.indexOf(u'='));
        // For "2>1=A1", gt is 1 and eq is 3, giving key "2", parent mid(2, 1) = "1" and text "A1".
        table.append({ r.left(gt), r.mid(gt + 1, eq - gt - 1), r.mid(eq + 1) });
    }
    const QList<DocTree::Node> nodes = DocTree::build(table);
    QStringList got;
    for (const DocTree::Node &n : nodes)
        got << QStringLiteral("%1/%2/%3")
                   .arg(n.text)
                   .arg(n.level)
                   .arg(n.parent < 0 ? QString() : nodes[n.parent].text);
    QCOMPARE(got, expected);
}

void TestPronunciationLogic::letterAndSymbolTables()
{
    const auto &letters = PronunciationTables::letters();
    QCOMPARE(letters.size(), 33);
    QStringList blanks;
    for (const auto &l : letters) {
        QVERIFY(!l.small.isEmpty());
        if (l.capital.isEmpty())
            blanks << l.small + QStringLiteral(" capital");
        if (l.name.isEmpty())
            blanks << l.small + QStringLiteral(" name");
    }
    // Exactly these five entries may be blank, in table order; the alphabet screen disables the
    // matching buttons.
    QCOMPARE(blanks, (QStringList { "ъ capital", "ъ name", "ы capital", "ь capital", "ь name" }));
    QCOMPARE(PronunciationTables::letterKey(letters[0]), QStringLiteral("а"));
    // Index 10 is the eleventh letter, whose name has a space in it.
    QCOMPARE(letters[10].name, QStringLiteral("и краткое"));

    QList<int> sizes;
    QSet<QString> keys, captions;
    for (const auto &g : PronunciationTables::symbolGroups()) {
        sizes << int(g.symbols.size());
        for (const auto &s : g.symbols) {
            keys.insert(s.key);
            captions.insert(s.caption);
        }
    }
    // Four groups of 6, 4, 19 and 19 give 48 symbols; the two set sizes of 48 prove that no key or
    // caption repeats.
    QCOMPARE(sizes, (QList<int> { 6, 4, 19, 19 }));
    QCOMPARE(keys.size(), 48);
    QCOMPARE(captions.size(), 48);
    // Keys run from h01 to h48, padded to two digits.
    for (int k = 1; k <= 48; ++k)
        QVERIFY(keys.contains(QStringLiteral("h%1").arg(k, 2, 10, QLatin1Char('0'))));
}

void TestPronunciationLogic::waveformLeavesOutSilentEdges_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::newRow("1 s either side") << 1.0 << 1.0;
    QTest::newRow("leading only") << 1.0 << 0.0;
    QTest::newRow("trailing only") << 0.0 << 1.0;
    QTest::newRow("short pauses") << 0.25 << 0.5;
}

void TestPronunciationLogic::waveformLeavesOutSilentEdges()
{
    QFETCH(double, before);
    QFETCH(double, after);
    using namespace testsounds;
    // A word with a quiet gap inside: the gap stays, only the edges go.
    const Pcm bare = concat(concat(tone(0.3), silence(0.2)), tone(0.3, 44100, 2, 660.0, 0.3));
    const Pcm padded = concat(concat(silence(before), bare), silence(after));

    SoundPlayer player;
    QSignalSpy done(&player, &SoundPlayer::OnWaveAnalysisStop);
    // Returns the peak count, which is the second argument of the stop signal, or -1 if loading or
    // analysis fails or no signal comes within 5 s; done is cleared first so at(0) is this run's
    // signal.
    const auto analyse = [&](const Pcm &pcm, bool detect) {
        done.clear();
        if (!player.LoadSoundFromMemory(1, WavFile::toBytes(pcm)) || !player.analyzeWaveform(1))
            return -1;
        if (detect)
            player.RequestSoundSilenceDetection(1, 1, 1000, 1000);
        return done.wait(5000) ? done.at(0).at(1).toInt() : -1;
    };
    const QSize size(316, 40);
    const int bareCount = analyse(bare, true);
    // The bare sound lasts 0.3 + 0.2 + 0.3 = 0.8 s, so 80 peaks means one peak per 10 ms.
    QCOMPARE(bareCount, 80);
    const QImage bareImage = player.waveformImage(1, size, Qt::white, Qt::black);
    // With detection, any padding is cut, so the count and the drawn image both match the bare
    // sound exactly.
    QCOMPARE(analyse(padded, true), bareCount);
    QCOMPARE(player.waveformPeakCount(1), bareCount);
    QCOMPARE(player.waveformImage(1, size, Qt::white, Qt::black), bareImage);

    // Without detection (and after a new load) the padding is part of the picture.
    QCOMPARE(analyse(padded, false), bareCount + int(std::lround((before + after) * 100)));
}

QTEST_GUILESS_MAIN(TestPronunciationLogic)
#include "test_pronunciationlogic.moc"
