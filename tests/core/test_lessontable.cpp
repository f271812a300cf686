/*
 * Unit tests for LessonTable and LessonTableModel. LessonTable is a cursor-based record table
 * whose layout fixes its columns, and the model mirrors that table as rows and columns. Two
 * helpers build a table through the Append, setFieldByName, Post cycle and read the DanCi column
 * back by row index. Each slot starts from a fresh table and checks one contract: cutting text to
 * column length, cursor positions with Bof/Eof, deleting rows and moving them to the end, when
 * afterScroll fires, nested update suspension, IDs starting over on recreate, and how the model
 * follows edits, layout changes and the table's deletion.
 */
#include "lessontable.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

/// A WordTemp holding the words given, one row each, with a sound per word.
void fill(LessonTable &table, const QStringList &words)
{
    // recreate drops any rows already present, so fill can be called on a used table, as
    // modelFollowsTable does. Each call yields exactly the listed words.
    table.recreate(LessonLayout::WordTemp);
    for (const QString &w : words) {
        // Append adds a row and makes it current, so the following setFieldByName calls write into
        // the new row until Post.
        table.Append();
        table.setFieldByName(u"DanCi", w);
        table.setFieldByName(u"Sound_Zv", QByteArray("mp3:") + w.toUtf8());
        table.setFieldByName(u"GD_Flag", QStringLiteral("0"));
        table.Post();
    }
    // Leaves the cursor on record 1 with Bof set, which every caller assumes.
    table.First();
}

// Reads by zero-based row index through value(), independent of the cursor, whereas FieldByName
// reads the current record and RecNo counts from 1.
QStringList words(const LessonTable &table)
{
    QStringList out;
    for (int r = 0; r < table.RecordCount(); ++r)
        out.append(table.value(r, u"DanCi").toString());
    return out;
}

} // namespace

class TestLessonTable : public QObject
{
    Q_OBJECT
private slots:
    void textIsCutToColumnLength_data();
    void textIsCutToColumnLength();
    void cursorMoves();
    void deleteLoopVisitsEveryRow();
    void deleteAndRemoveCurrent();
    void moveToEndKeepsEveryColumn();
    void afterScrollOnlyForAnotherRecord();
    void suspensionSilencesAndNests();
    void recreateStartsIdsAgain();
    void modelFollowsTable();
};

void TestLessonTable::textIsCutToColumnLength_data()
{
    // Each row pairs a layout with one of its text columns and that column's limit in characters;
    // for example, CiXing in WordTemp keeps at most 10.
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::newRow("WordTemp DanCi") << int(LessonLayout::WordTemp) << "DanCi" << 200;
    QTest::newRow("WordTemp CiXing") << int(LessonLayout::WordTemp) << "CiXing" << 10;
    QTest::newRow("WordTemp GD_Flag") << int(LessonLayout::WordTemp) << "GD_Flag" << 1;
    QTest::newRow("narrow CiYi") << int(LessonLayout::WordTempNarrow) << "CiYi" << 200;
    QTest::newRow("narrow Book") << int(LessonLayout::WordTempNarrow) << "Book" << 50;
    QTest::newRow("mini Lesson") << int(LessonLayout::WordMiniTemp) << "Lesson" << 50;
    QTest::newRow("TextTemp JuZi") << int(LessonLayout::TextTemp) << "JuZi" << 800;
    QTest::newRow("TextTemp SoundCode") << int(LessonLayout::TextTemp) << "SoundCode" << 50;
    QTest::newRow("WordTextTemp sentences JuYi") << int(LessonLayout::WordTextTempSentences) << "JuYi" << 800;
    QTest::newRow("WordTextTemp words Lesson") << int(LessonLayout::WordTextTempWords) << "Lesson" << 50;
}

void TestLessonTable::textIsCutToColumnLength()
{
    QFETCH(int, layout);
    QFETCH(QString, field);
    QFETCH(int, length);
    LessonTable table(static_cast<LessonLayout>(layout));
    table.Append();
    // Chinese text stays whole in every kind of text column, narrow ones included.
    const QString text = QString(QStringLiteral("汉")).repeated(length + 7);
    QVERIFY(table.setFieldByName(field, text));
    QCOMPARE(table.FieldByName(field).toString(), text.left(length));
    // A short value replaces the long one as it is, with no padding.
    QVERIFY(table.setFieldByName(field, QStringLiteral("短")));
    QCOMPARE(table.FieldByName(field).toString(), QStringLiteral("短"));
    // A character outside the basic plane is never cut in half.
    const QString astral = QString(u'a').repeated(length - 1) + QString::fromUcs4(U"\U0001F600");
    QVERIFY(table.setFieldByName(field, astral));
    QCOMPARE(table.FieldByName(field).toString(), QString(u'a').repeated(length - 1));
}

void TestLessonTable::cursorMoves()
{
    LessonTable table(LessonLayout::WordTemp);
    // On an empty table RecNo is 0 and both flags are set. Moves do nothing, reads give null, and
    // writes are refused.
    QCOMPARE(table.RecNo(), 0);
    QVERIFY(table.Eof() && table.Bof());
    table.Next();
    table.MoveBy(3);
    QCOMPARE(table.RecNo(), 0);
    QVERIFY(table.FieldByName(u"DanCi").isNull());
    QVERIFY(!table.setFieldByName(u"DanCi", QStringLiteral("x")));

    fill(table, {"a", "b", "c", "d", "e"});
    QCOMPARE(table.RecordCount(), 5);
    // RecNo is 1-based, and fill leaves the cursor on the first record.
    QCOMPARE(table.RecNo(), 1);
    QVERIFY(table.Bof() && !table.Eof());
    // Prior at the first record stays put and keeps Bof.
    table.Prior();
    QCOMPARE(table.RecNo(), 1);
    QVERIFY(table.Bof());
    // MoveBy returns how far it actually went: from 1 by 3 reaches 4.
    QCOMPARE(table.MoveBy(3), 3);
    QCOMPARE(table.RecNo(), 4);
    QVERIFY(!table.Bof() && !table.Eof());
    // Reaching the last record does not set Eof; only a further Next that cannot move does.
    table.Next();
    QCOMPARE(table.RecNo(), 5);
    QVERIFY(!table.Eof()); // on the last record, not yet past it
    table.Next();
    QCOMPARE(table.RecNo(), 5);
    QVERIFY(table.Eof());
    // From 5, a move of -10 is clamped at record 1. It returns -4 and sets Bof.
    QCOMPARE(table.MoveBy(-10), -4);
    QCOMPARE(table.RecNo(), 1);
    QVERIFY(table.Bof());
    // From 1, a move of +10 stops at 5 and returns 4. It sets Eof because it tried to go beyond
    // the last record.
    QCOMPARE(table.MoveBy(10), 4);
    QVERIFY(table.Eof());
    table.First();
    // Unlike Next onto the last record, Last sets Eof at once.
    table.Last();
    QCOMPARE(table.RecNo(), 5);
    QVERIFY(table.Eof());
    // Column names match regardless of letter case.
    QCOMPARE(table.FieldByName(u"danci").toString(), QStringLiteral("e"));
    QVERIFY(table.setRecNo(2));
    QCOMPARE(table.FieldByName(u"DanCi").toString(), QStringLiteral("b"));
    // A record number outside 1..RecordCount is refused, and the cursor stays where it was.
    QVERIFY(!table.setRecNo(6));
    QVERIFY(!table.setRecNo(0));
    QCOMPARE(table.RecNo(), 2);

    // IDs are the append order; the AutoInc column is the table's to set.
    QCOMPARE(table.FieldByName(u"ID").toLongLong(), 2);
    // An unknown column is refused just like the ID column.
    QVERIFY(!table.setFieldByName(u"ID", 99));
    QVERIFY(!table.setFieldByName(u"NoSuchColumn", 1));
}

void TestLessonTable::deleteLoopVisitsEveryRow()
{
    // The usual "while not Eof: delete or next" walk must see every row once.
    LessonTable table;
    fill(table, {"keep1", "drop1", "drop2", "keep2", "drop3"});
    QStringList seen;
    table.First();
    // Delete leaves the cursor on the row that followed, so the loop must not also call Next.
    // Deleting the final row, drop3, sets Eof, which ends the loop after exactly five visits.
    while (!table.Eof()) {
        const QString w = table.FieldByName(u"DanCi").toString();
        seen.append(w);
        if (w.startsWith(QLatin1String("drop")))
            table.Delete();
        else
            table.Next();
    }
    QCOMPARE(seen, QStringList({"keep1", "drop1", "drop2", "keep2", "drop3"}));
    QCOMPARE(words(table), QStringList({"keep1", "keep2"}));
}

void TestLessonTable::deleteAndRemoveCurrent()
{
    LessonTable table;
    fill(table, {"a", "b", "c"});
    QSignalSpy scrolled(&table, &LessonTable::afterScroll);
    table.setRecNo(2);
    // Counting starts after setRecNo, so only the removals below are measured.
    scrolled.clear();
    // Removing "b" at record 2 leaves "c" current at the same number and emits afterScroll once.
    QVERIFY(table.RemoveCurrent());
    QCOMPARE(scrolled.count(), 1);
    QCOMPARE(table.FieldByName(u"DanCi").toString(), QStringLiteral("c"));
    QCOMPARE(table.RecNo(), 2);
    QVERIFY(table.Delete()); // the last row: the one before it becomes current
    QCOMPARE(scrolled.count(), 2);
    QCOMPARE(table.FieldByName(u"DanCi").toString(), QStringLiteral("a"));
    QCOMPARE(table.RecNo(), 1);
    // Deleting the only row leaves RecNo 0 with both flags set, and afterScroll still fires.
    QVERIFY(table.Delete());
    QCOMPARE(table.RecordCount(), 0);
    QCOMPARE(table.RecNo(), 0);
    QVERIFY(table.Eof() && table.Bof());
    QCOMPARE(scrolled.count(), 3);
    // On an empty table all three operations fail, and none of them emits a signal.
    QVERIFY(!table.Delete());
    QVERIFY(!table.RemoveCurrent());
    QVERIFY(!table.MoveToEnd());
    QCOMPARE(scrolled.count(), 3);
}

void TestLessonTable::moveToEndKeepsEveryColumn()
{
    LessonTable table(LessonLayout::WordTemp);
    // WordTemp's text columns, each filled with "column:ordinal" so every cell is distinct.
    const QStringList names{"DanCi", "YinBiao", "CiXing", "CiYi", "Lesson", "Unit", "Book"};
    for (const char *w : {"1st", "2nd", "3rd"}) {
        table.Append();
        for (const QString &n : names)
            table.setFieldByName(n, n + u':' + QLatin1String(w));
        table.setFieldByName(u"Sound_Zv", QByteArray("zv-") + w);
        table.setFieldByName(u"Sound_Chi", QByteArray("chi-") + w);
        table.setFieldByName(u"GD_Flag", QStringLiteral("1"));
        table.Post();
    }
    table.First();
    // A null stays null through the move.
    table.setFieldByName(u"CiYi", QVariant());
    QVERIFY(table.FieldByName(u"CiYi").isNull());

    QSignalSpy scrolled(&table, &LessonTable::afterScroll);
    // Record 1 ("1st") goes to the end. The cursor stays on record 1, which now holds "2nd".
    QVERIFY(table.MoveToEnd());
    QCOMPARE(scrolled.count(), 1);
    QCOMPARE(table.RecNo(), 1);
    QCOMPARE(table.FieldByName(u"DanCi").toString(), QStringLiteral("DanCi:2nd"));
    QCOMPARE(table.RecordCount(), 3);
    const int last = table.RecordCount() - 1;
    for (const QString &n : names) {
        if (n != QLatin1String("CiYi"))
            QCOMPARE(table.value(last, n).toString(), n + QStringLiteral(":1st"));
    }
    QVERIFY(table.value(last, u"CiYi").isNull());
    QCOMPARE(table.value(last, u"Sound_Zv").toByteArray(), QByteArray("zv-1st"));
    QCOMPARE(table.value(last, u"Sound_Chi").toByteArray(), QByteArray("chi-1st"));
    QCOMPARE(table.value(last, u"GD_Flag").toString(), QStringLiteral("1"));
    // IDs are not reused: the three appends took 1 to 3.
    QCOMPARE(table.value(last, u"ID").toLongLong(), 4); // appended anew

    // Moving a record from the middle still lands on the first record afterwards.
    table.setRecNo(2);
    scrolled.clear();
    QVERIFY(table.MoveToEnd());
    QCOMPARE(scrolled.count(), 1);
    QCOMPARE(table.RecNo(), 1);
    QCOMPARE(words(table), QStringList({"DanCi:2nd", "DanCi:1st", "DanCi:3rd"}));

    // A single row moved to the end is shown again.
    LessonTable one;
    fill(one, {"only"});
    QSignalSpy oneScrolled(&one, &LessonTable::afterScroll);
    // With one row the move is still reported as done and afterScroll fires, so the row is shown
    // again.
    QVERIFY(one.MoveToEnd());
    QCOMPARE(oneScrolled.count(), 1);
    QCOMPARE(one.FieldByName(u"DanCi").toString(), QStringLiteral("only"));
}

void TestLessonTable::afterScrollOnlyForAnotherRecord()
{
    LessonTable table;
    fill(table, {"a", "b", "c"});
    QSignalSpy scrolled(&table, &LessonTable::afterScroll);
    // afterScroll fires only when the current record changes. Here Next (1→2) and MoveBy(5) (2→3)
    // fire, but the Next past the end and Last on record 3 do not.
    table.First(); // already there
    table.Prior(); // cannot move
    QCOMPARE(scrolled.count(), 0);
    table.Next();
    table.MoveBy(5);
    table.Next(); // past the end: stays
    QCOMPARE(scrolled.count(), 2);
    table.Last();
    QCOMPARE(scrolled.count(), 2);
    table.setRecNo(1);
    QCOMPARE(scrolled.count(), 3);
    // Appending to three rows makes new record 4 current, which counts as a scroll.
    table.Append();
    QCOMPARE(scrolled.count(), 4);
    QCOMPARE(table.RecNo(), 4);
    table.setFieldByName(u"DanCi", QStringLiteral("d")); // an edit is no scroll
    table.Post();
    QCOMPARE(scrolled.count(), 4);
}

void TestLessonTable::suspensionSilencesAndNests()
{
    LessonTable table;
    fill(table, {"a", "b", "c"});
    QSignalSpy scrolled(&table, &LessonTable::afterScroll);
    QSignalSpy reset(&table, &LessonTable::resetDone);
    {
        // The guard and suspendUpdates share one nesting count. After the inner resume, the guard
        // still holds it, and neither afterScroll nor resetDone fires.
        LessonTable::UpdateSuspension outer(table);
        table.suspendUpdates();
        table.Next();
        table.Delete();
        table.Append();
        table.resumeUpdates();
        QVERIFY(table.updatesSuspended());
        table.MoveToEnd();
        table.Last();
        QCOMPARE(scrolled.count(), 0);
        QCOMPARE(reset.count(), 0);
    }
    // Releasing the last suspension emits resetDone once, so views reload the whole table instead
    // of replaying each change.
    QVERIFY(!table.updatesSuspended());
    QCOMPARE(scrolled.count(), 0); // resuming shows nothing by itself
    QCOMPARE(reset.count(), 1);
    table.resumeUpdates(); // an unmatched resume is harmless
    // After the suspended Last the cursor sits on the final record, so First really moves and
    // fires.
    table.First();
    QCOMPARE(scrolled.count(), 1);
}

void TestLessonTable::recreateStartsIdsAgain()
{
    LessonTable table;
    fill(table, {"a", "b"});
    table.Last();
    table.Append();
    // Two fill rows used IDs 1 and 2, so the appended row gets 3.
    QCOMPARE(table.FieldByName(u"ID").toLongLong(), 3);
    // recreate switches the layout: the new table name, no rows, RecNo 0, no old columns, and IDs
    // starting again at 1.
    table.recreate(LessonLayout::TextTemp);
    QCOMPARE(table.tableName(), QStringLiteral("TextTemp"));
    QCOMPARE(table.RecordCount(), 0);
    QCOMPARE(table.RecNo(), 0);
    QCOMPARE(table.fieldIndex(u"DanCi"), -1);
    table.Append();
    QCOMPARE(table.FieldByName(u"ID").toLongLong(), 1);
}

void TestLessonTable::modelFollowsTable()
{
    LessonTable table;
    // Columns are chosen by name. "Missing" matches nothing yet still counts as a model column.
    LessonTableModel model(&table, {"DanCi", "CiYi", "Sound_Zv", "Missing"});
    // The tester checks model consistency on every signal, so each table change must reach the
    // model with correct notifications.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Titles are given only for the first two columns; the rest fall back to the field name.
    model.setHeaderTitles({"单词", "词义"});

    fill(table, {"a", "b", "c"});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("单词"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Sound_Zv"));
    // Vertical headers are 1-based record numbers.
    QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
    QCOMPARE(model.headerData(2, Qt::Vertical).toInt(), 3);
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("b"));
    QVERIFY(!model.data(model.index(1, 2)).isValid()); // sound bytes are not shown
    QVERIFY(!model.data(model.index(1, 3)).isValid());
    // tableColumn maps a model column to a table column, with -1 for a name the layout lacks.
    QCOMPARE(model.tableColumn(3), -1);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    table.setRecNo(2);
    // Model row = RecNo - 1, so the edit on record 2 is a single dataChanged at row 1, column 1.
    table.setFieldByName(u"CiYi", QStringLiteral("乙"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(1, 1));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("乙"));

    // The edited "b" moves to the last row with its new value. The cursor returns to record 1
    // ("a"), which Delete then removes.
    table.MoveToEnd();
    QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("b"));
    QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("乙"));
    table.Delete();
    QCOMPARE(model.rowCount(), 2);
    {
        // The refill happens while suspended, and the model catches up to four rows through
        // resetDone when the guard ends.
        LessonTable::UpdateSuspension s(table);
        fill(table, {"x", "y", "z", "w"});
    }
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.data(model.index(3, 0)).toString(), QStringLiteral("w"));

    // Every column of the table when none are chosen, following a change of layout.
    LessonTableModel all(&table);
    QAbstractItemModelTester allTester(&all, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(all.columnCount(), 11);
    table.recreate(LessonLayout::TextTemp);
    QCOMPARE(all.columnCount(), 7);
    QCOMPARE(all.headerData(1, Qt::Horizontal).toString(), QStringLiteral("JuZi"));
    QCOMPARE(model.rowCount(), 0);

    // A grid model may outlive its table (sibling children of one screen).
    auto *gone = new LessonTable;
    fill(*gone, {"a", "b"});
    LessonTableModel orphan(gone, {"DanCi"});
    QAbstractItemModelTester orphanTester(&orphan, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(orphan.rowCount(), 2);
    delete gone;
    QCOMPARE(orphan.rowCount(), 0);
    QCOMPARE(orphan.columnCount(), 0);
}

QTEST_GUILESS_MAIN(TestLessonTable)
#include "test_lessontable.moc"
