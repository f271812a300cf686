/*
 * Tests the lesson loader against two password-protected database files built in a temporary
 * directory: a word book and a sentence book whose text columns hold ciphered text. initTestCase
 * writes both files once, and every later test opens them again by path with the same password.
 * The tests check that drawOrder yields a permutation drawn with discards, and that loadLesson
 * fills a LessonTable with decrypted, correctly ordered rows for each layout. They also check that
 * loadLesson resets the table on reload, keeps large sounds after the connection frees its cache,
 * and leaves the table untouched when a query fails.
 */
#include "descrypt.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "runtimekeys.h"
#include "schema.h"
#include "sqldatabase.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// One source row for TB_Word; the QVariant members let a test insert SQL NULL instead of an empty
// string.
struct Word
{
    QString lesson;
    QVariant danCi; // plain text, or null
    QVariant ciYi;  // plain text, or null
    QString yinBiao;
    QVariant ciXing; // plain, may be null
};

// Null input stays null, so the column is stored as NULL rather than as a ciphered empty string;
// otherwise the ciphered bytes are stored as a Latin-1 string.
QVariant cipherRussian(const QVariant &plain, const QByteArray &key)
{
    return plain.isNull() ? QVariant()
                          : QVariant(QString::fromLatin1(DESCrypt::EncryptRussianText(plain.toString(), key)));
}

// Same as cipherRussian but with the Chinese cipher; the loader must pick the matching decryption
// per column.
QVariant cipherChinese(const QVariant &plain, const QByteArray &key)
{
    return plain.isNull() ? QVariant()
                          : QVariant(QString::fromLatin1(DESCrypt::EncryptChineseText(plain.toString(), key)));
}

// Rows of lesson "L1" are interleaved with another lesson's to show the query selects.
const QList<Word> kWords{
        {"L1", "привет", "你好", "[privet]", "int."},
        {"L2", "другой", "别的", "", "adj."},
        {"L1", "книга", QVariant(), "[kniga]", "n."},
        {"L1", QVariant(), "空", "", QVariant()},
        {"L1", "дом", "房子", "[dom]", "n."},
};

// DanCi of the L1 rows in insert order after decryption; the third is the row with null DanCi,
// which column() reads back as "".
QStringList expectedL1() { return {"привет", "книга", "", "дом"}; }

// Reads one field from every record as text, in table order; a null or absent value becomes "".
QStringList column(const LessonTable &t, const QString &name)
{
    QStringList out;
    for (int r = 0; r < t.RecordCount(); ++r)
        out.append(t.value(r, name).toString());
    return out;
}

} // namespace

class TestLessonLoader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void drawOrderIsPermutation_data();
    void drawOrderIsPermutation();
    void drawUsesFullRangeAndDiscards();
    void loadWords_data();
    void loadWords();
    void loadSentences_data();
    void loadSentences();
    void randomLoadHoldsEveryRowOnce();
    void emptyLessonAndReload();
    void soundsOutliveTheReadCache();
    void failedQueryLeavesTable();

private:
    // Holds both database files for the whole run and is removed with them when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_wordFile;
    QString m_sentenceFile;
};

void TestLessonLoader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both files share this password, and each later SqlDatabase must be configured with the same
    // one to open them.
    const QByteArray password = RuntimeKeys::databasePassword();
    const QByteArray wordKey = RuntimeKeys::wordTextKey();
    const QByteArray sentenceKey = RuntimeKeys::sentenceTextKey();

    // Every row is written here, so L1 gets four rows and L2 one, with L2 placed between L1 rows.
    m_wordFile = m_dir.filePath(QStringLiteral("words.dat"));
    SqlDatabase words(QStringLiteral("Word_Data"));
    words.configure(m_wordFile, password);
    QVERIFY(words.connect(true));
    QVERIFY2(words.exec(Schema::wordBook()), qPrintable(words.lastError()));
    for (const Word &w : kWords) {
        QVERIFY2(words.exec(QStringLiteral("INSERT INTO TB_Word (DanCi, YinBiao, CiXing, CiYi, Sound_Zv, "
                                           "Sound_Chi, Lesson, Unit, Book) VALUES (:d, :y, :x, :c, :sz, "
                                           ":sc, :l, :u, :b)"),
                            {{"d", cipherRussian(w.danCi, wordKey)},
                             {"y", w.yinBiao},
                             {"x", w.ciXing},
                             {"c", cipherChinese(w.ciYi, wordKey)},
                             {"sz", QByteArray("ZV\0", 3) + w.danCi.toString().toUtf8()},
                             {"sc", QByteArray("CHI\0", 4) + w.ciYi.toString().toUtf8()},
                             {"l", w.lesson},
                             {"u", QStringLiteral("第一单元")},
                             {"b", QStringLiteral("测试书")}}),
                 qPrintable(words.lastError()));
    }

    m_sentenceFile = m_dir.filePath(QStringLiteral("sentences.dat"));
    SqlDatabase sentences(QStringLiteral("Sentence_Data"));
    sentences.configure(m_sentenceFile, password);
    QVERIFY(sentences.connect(true));
    QVERIFY(sentences.exec(Schema::sentenceBook()));
    // Both sentences go to lesson 对话1 with the fixed SoundCode 'code-7', which loadSentences later
    // expects not to be copied.
    const QList<QPair<QString, QString>> pairs{{"Доброе утро!", "早上好！"}, {"Как дела?", "你好吗？"}};
    for (const auto &[ru, zh] : pairs) {
        QVERIFY2(sentences.exec(QStringLiteral("INSERT INTO TB_Sentence (JuZi, JuYi, Sound_Zv, Sound_Chi, "
                                               "Lesson, Unit, Book, SoundCode) VALUES (:j, :y, :sz, :sc, "
                                               ":l, 'U', 'B', 'code-7')"),
                                {{"j", cipherRussian(ru, sentenceKey)},
                                 {"y", cipherChinese(zh, sentenceKey)},
                                 {"sz", ru.toUtf8()},
                                 {"sc", zh.toUtf8()},
                                 {"l", QStringLiteral("对话1")}}),
                 qPrintable(sentences.lastError()));
    }
}

void TestLessonLoader::drawOrderIsPermutation_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("random");
    // n = 0 and 1 cover the empty and single-position edge cases; each n runs once in order and
    // once shuffled.
    for (int n : {0, 1, 2, 7, 60}) {
        QTest::addRow("n=%d in order", n) << n << false;
        QTest::addRow("n=%d random", n) << n << true;
    }
}

void TestLessonLoader::drawOrderIsPermutation()
{
    QFETCH(int, n);
    QFETCH(bool, random);
    QList<int> identity;
    // Positions are 1-based, so drawOrder(3, ...) is expected to hold 1, 2 and 3.
    for (int p = 1; p <= n; ++p)
        identity.append(p);
    for (quint32 seed = 1; seed <= 25; ++seed) {
        QRandomGenerator rng(seed);
        QList<int> order = drawOrder(n, random, rng);
        // Without shuffling, the exact order must be the identity; with shuffling, only the sorted
        // result must match, which proves each position appears exactly once.
        if (!random)
            QCOMPARE(order, identity);
        std::sort(order.begin(), order.end());
        QCOMPARE(order, identity);
    }
}

void TestLessonLoader::drawUsesFullRangeAndDiscards()
{
    // Replays the draws on a copy of the generator: every draw is taken from 0..N-1 and an
    // index beyond the positions still left is drawn again, so more than N draws are used.
    const int n = 10;
    qint64 totalDraws = 0;
    bool anyShuffled = false;
    // Each seed is run on two generators in step: rng feeds drawOrder and replay predicts its
    // draws.
    for (quint32 seed = 1; seed <= 30; ++seed) {
        QRandomGenerator rng(seed);
        QRandomGenerator replay(seed);
        const QList<int> order = drawOrder(n, true, rng);

        QList<int> left{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QList<int> expected;
        while (!left.isEmpty()) {
            const int r = static_cast<int>(replay.bounded(n));
            ++totalDraws;
            // Example: with three positions left, a draw of 7 picks nothing and is drawn again; a
            // draw of 1 takes the second remaining position.
            if (r < left.size())
                expected.append(left.takeAt(r));
        }
        QCOMPARE(order, expected);
        // Both generators must now be in the same state: no draw more, no draw fewer.
        QCOMPARE(rng.generate(), replay.generate());
        anyShuffled = anyShuffled || order != QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    }
    QVERIFY(anyShuffled);
    // A full order with no discards needs exactly n draws per seed, 300 over 30 seeds, so a larger
    // total shows that discards happened.
    QVERIFY(totalDraws > 30 * n);
}

void TestLessonLoader::loadWords_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("WordTemp") << int(LessonLayout::WordTemp);
    QTest::newRow("WordTemp narrow") << int(LessonLayout::WordTempNarrow);
    QTest::newRow("WordMiniTemp") << int(LessonLayout::WordMiniTemp);
    QTest::newRow("SoundTemp") << int(LessonLayout::SoundTemp);
    QTest::newRow("WordTextTemp words") << int(LessonLayout::WordTextTempWords);
}

void TestLessonLoader::loadWords()
{
    QFETCH(int, layout);
    // Each data row is one layout; layouts with GD_Flag also carry Unit and Book, and the others
    // do not.
    const auto l = static_cast<LessonLayout>(layout);
    SqlDatabase db(QStringLiteral("Word_Data"));
    db.configure(m_wordFile, RuntimeKeys::databasePassword());
    LessonTable table;
    QSignalSpy scrolled(&table, &LessonTable::afterScroll);
    QRandomGenerator rng(1);

    // random is false, so the seeded generator should not be needed; rows keep source order and
    // skip L2.
    const LessonLoadResult result = loadLesson(db, QStringLiteral("L1"), l, table, false, rng);
    QVERIFY2(result, qPrintable(result.error));
    QCOMPARE(result.rowCount, 4);
    QCOMPARE(table.tableName(), LessonLayouts::tableName(l));
    // The cursor is 1-based and starts on the first row without emitting afterScroll.
    QCOMPARE(table.RecNo(), 1);
    QCOMPARE(scrolled.count(), 0); // the screen shows the first row itself

    QCOMPARE(column(table, "DanCi"), expectedL1());
    QCOMPARE(column(table, "CiYi"), QStringList({"你好", "", "空", "房子"}));
    // Row 1 is книга, whose CiYi was inserted as NULL; row 2 is the row with null DanCi.
    QVERIFY(table.value(1, u"CiYi").isNull());  // a null meaning stays empty
    QVERIFY(table.value(2, u"DanCi").isNull());
    QVERIFY(table.value(2, u"CiXing").isNull()); // copied as it is, null too
    QCOMPARE(column(table, "YinBiao"), QStringList({"[privet]", "[kniga]", "", "[dom]"}));
    QCOMPARE(column(table, "Lesson"), QStringList({"L1", "L1", "L1", "L1"}));
    // Expected length 9: "ZV" is 2 bytes, the NUL is 1, and дом is 3 Cyrillic letters at 2 UTF-8
    // bytes each; the Chinese tag is 3+1+6, with 2 characters at 3 bytes each.
    QCOMPARE(table.value(3, u"Sound_Zv").toByteArray(), QByteArray("ZV\0дом", 2 + 1 + 6));
    QCOMPARE(table.value(0, u"Sound_Chi").toByteArray(), QByteArray("CHI\0你好", 3 + 1 + 6));
    // IDs run 1..4 in load order even though the L1 rows are not adjacent in the source.
    QCOMPARE(column(table, "ID"), QStringList({"1", "2", "3", "4"}));

    // The checks depend on the layout: GD_Flag exists only in the fuller layouts.
    if (table.fieldIndex(u"GD_Flag") >= 0) {
        QCOMPARE(column(table, "GD_Flag"), QStringList({"0", "0", "0", "0"}));
        QCOMPARE(column(table, "Unit"), QStringList(4, QStringLiteral("第一单元")));
        QCOMPARE(column(table, "Book"), QStringList(4, QStringLiteral("测试书")));
    } else {
        QCOMPARE(table.fieldIndex(u"Unit"), -1);
        QVERIFY(table.value(0, u"SoundCode").isNull());
    }
}

void TestLessonLoader::loadSentences_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("TextTemp") << int(LessonLayout::TextTemp);
    QTest::newRow("WordTextTemp sentences") << int(LessonLayout::WordTextTempSentences);
}

void TestLessonLoader::loadSentences()
{
    QFETCH(int, layout);
    SqlDatabase db(QStringLiteral("Sentence_Data"));
    db.configure(m_sentenceFile, RuntimeKeys::databasePassword());
    LessonTable table;
    const LessonLoadResult result =
            loadLesson(db, QStringLiteral("对话1"), static_cast<LessonLayout>(layout), table, false);
    QVERIFY2(result, qPrintable(result.error));
    QCOMPARE(column(table, "JuZi"), QStringList({"Доброе утро!", "Как дела?"}));
    QCOMPARE(column(table, "JuYi"), QStringList({"早上好！", "你好吗？"}));
    QCOMPARE(column(table, "Lesson"), QStringList({"对话1", "对话1"}));
    // Sounds are copied as raw bytes, so the stored UTF-8 of the Chinese sentence comes back
    // unchanged.
    QCOMPARE(table.value(1, u"Sound_Chi").toByteArray(), QStringLiteral("你好吗？").toUtf8());
    // The source's sound code is not carried over.
    QCOMPARE(column(table, "SoundCode"), QStringList({"", ""}));
}

void TestLessonLoader::randomLoadHoldsEveryRowOnce()
{
    SqlDatabase db(QStringLiteral("Word_Data"));
    db.configure(m_wordFile, RuntimeKeys::databasePassword());
    // One table is reused for all 20 loads, so each load must replace the previous rows rather
    // than append to them.
    LessonTable table;
    QSet<QString> orders;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator rng(seed);
        QVERIFY(loadLesson(db, QStringLiteral("L1"), LessonLayout::WordTemp, table, true, rng));
        QStringList got = column(table, "DanCi");
        orders.insert(got.join(u'|'));
        // Each row keeps its own fields together, whatever its place.
        for (int r = 0; r < table.RecordCount(); ++r) {
            const QByteArray zv = table.value(r, u"Sound_Zv").toByteArray();
            // Each row's sound must match its own decrypted word; this catches a shuffle that
            // moved one column without the others.
            QCOMPARE(zv, QByteArray("ZV\0", 3) + got.at(r).toUtf8());
        }
        QStringList want = expectedL1();
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        QCOMPARE(got, want);
    }
    // All 20 seeds giving one and the same order would mean no shuffling took place.
    QVERIFY(orders.size() > 1);
}

void TestLessonLoader::emptyLessonAndReload()
{
    SqlDatabase db(QStringLiteral("Word_Data"));
    db.configure(m_wordFile, RuntimeKeys::databasePassword());
    LessonTable table;
    // A lesson with no rows is a success with zero rows, and the cursor sits at 0 rather than 1.
    LessonLoadResult result = loadLesson(db, QStringLiteral("无此课"), LessonLayout::WordTemp, table, true);
    QVERIFY(result);
    QCOMPARE(result.rowCount, 0);
    QCOMPARE(table.RecordCount(), 0);
    QCOMPARE(table.RecNo(), 0);

    // A name made to change the statement only matches nothing.
    QVERIFY(loadLesson(db, QStringLiteral("L1' OR '1'='1"), LessonLayout::WordTemp, table, false));
    QCOMPARE(table.RecordCount(), 0);

    QVERIFY(loadLesson(db, QStringLiteral("L1"), LessonLayout::WordTemp, table, false));
    // These edits delete the last row and set a flag; the next load must discard both.
    table.Last();
    table.RemoveCurrent();
    table.First();
    table.MoveToEnd();
    table.setFieldByName(u"GD_Flag", QStringLiteral("1"));
    QVERIFY(loadLesson(db, QStringLiteral("L1"), LessonLayout::WordTemp, table, false));
    QCOMPARE(column(table, "DanCi"), expectedL1());
    QCOMPARE(column(table, "GD_Flag"), QStringList(4, QStringLiteral("0")));
    QCOMPARE(column(table, "ID"), QStringList({"1", "2", "3", "4"}));
    // After the reload, rows, flags, IDs and cursor are all back to their fresh-load state.
    QCOMPARE(table.RecNo(), 1);
}

void TestLessonLoader::soundsOutliveTheReadCache()
{
    // Sounds larger than a database page, so they are read from overflow pages: once the
    // connection lets its pages go, the table must still hold sounds of its own.
    const QByteArray password = RuntimeKeys::databasePassword();
    const QByteArray wordKey = RuntimeKeys::wordTextKey();
    // Sizes of 40000 and 23456 bytes exceed a page; the fill patterns only need to be non-text
    // bytes that are not uniform.
    QByteArray zv(40000, Qt::Uninitialized), chi(23456, Qt::Uninitialized);
    for (int i = 0; i < zv.size(); ++i)
        zv[i] = char(i * 7 + i / 251);
    for (int i = 0; i < chi.size(); ++i)
        chi[i] = char(255 - i % 253);
    SqlDatabase db(QStringLiteral("Word_Data"));
    db.configure(m_wordFile, password);
    // The row goes to lesson L3 in the shared word file, so it leaves the L1 results of other
    // tests unchanged.
    QVERIFY2(db.exec(QStringLiteral("INSERT INTO TB_Word (DanCi, CiYi, Sound_Zv, Sound_Chi, Lesson) "
                                    "VALUES (:d, :c, :sz, :sc, 'L3')"),
                     {{"d", cipherRussian(QStringLiteral("молоко"), wordKey)},
                      {"c", cipherChinese(QStringLiteral("牛奶"), wordKey)},
                      {"sz", zv},
                      {"sc", chi}}),
             qPrintable(db.lastError()));

    for (const LessonLayout layout : {LessonLayout::WordTemp, LessonLayout::WordMiniTemp}) {
        LessonTable table;
        // Twice on one connection: the second load reads again what the first let go.
        for (int load = 0; load < 2; ++load) {
            QVERIFY2(loadLesson(db, QStringLiteral("L3"), layout, table, false), qPrintable(db.lastError()));
            // Freeing the connection's memory right after the load shows the table holds its own
            // copies of the blobs.
            db.releaseMemory();
            QCOMPARE(table.RecordCount(), 1);
            QCOMPARE(table.FieldByName(u"Sound_Zv").toByteArray(), zv);
            QCOMPARE(table.FieldByName(u"Sound_Chi").toByteArray(), chi);
            QCOMPARE(table.FieldByName(u"DanCi").toString(), QStringLiteral("молоко"));
        }
        // Other lessons of the same connection still read whole.
        QVERIFY(loadLesson(db, QStringLiteral("L1"), layout, table, false));
        QCOMPARE(column(table, "DanCi"), expectedL1());
    }
}

void TestLessonLoader::failedQueryLeavesTable()
{
    SqlDatabase good(QStringLiteral("Word_Data"));
    good.configure(m_wordFile, RuntimeKeys::databasePassword());
    LessonTable table;
    // This load gives the table known contents that the failing loads below must not change.
    QVERIFY(loadLesson(good, QStringLiteral("L1"), LessonLayout::WordTemp, table, false));

    const QString bad = m_dir.filePath(QStringLiteral("bad.dat"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' cannot be opened as a database, so the query fails before it can return
    // rows.
    f.write(QByteArray(4096, 'x'));
    f.close();
    SqlDatabase db(QStringLiteral("Word_Data"));
    db.configure(bad, RuntimeKeys::databasePassword());
    LessonLoadResult result = loadLesson(db, QStringLiteral("L1"), LessonLayout::WordTemp, table, false);
    QVERIFY(!result);
    // The error message must name the file that failed.
    QVERIFY2(result.error.contains(bad), qPrintable(result.error));
    QCOMPARE(column(table, "DanCi"), expectedL1());

    // A sentence lesson asked of a word book: no TB_Sentence there.
    result = loadLesson(good, QStringLiteral("L1"), LessonLayout::TextTemp, table, false);
    QVERIFY(!result);
    QVERIFY2(result.error.contains(QStringLiteral("TB_Sentence")), qPrintable(result.error));
    // The table name stays the one from the last good load, so a failed load does not switch the
    // layout either.
    QCOMPARE(table.tableName(), QStringLiteral("WordTemp"));
}

// Runs the tests without a GUI application object; LessonTable only needs QObject signals for
// QSignalSpy.
QTEST_GUILESS_MAIN(TestLessonLoader)
#include "test_lessonloader.moc"
