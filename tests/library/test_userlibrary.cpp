/*
 * Tests UserLibrary, which keeps units, their groups and the words or sentences in them in an
 * enciphered user database, and imports SheetData rows into them. init() gives each test a fresh
 * temporary directory and a newly created database. cleanup() closes that database before the
 * directory goes. Helpers build word sheets and import options, and count() reads row totals
 * straight from tables to check cascades. main() also serves as a child process: when
 * kChildVariable is set it runs a slow import instead of the tests, so one test can kill an import
 * half way and then inspect the file.
 */
#include "descrypt.h"
#include "runtimekeys.h"
#include "schema.h"
#include "spreadsheetreader.h"
#include "sqldatabase.h"
#include "userlibrary.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace {

// Holds the database path for the child, and its presence alone sends main() to runImportChild.
const char *const kChildVariable = "ZHUXI_IMPORT_CHILD";

/// A sheet of a header row and n word rows: "слово1", "n.", "词1", ...
SheetData wordSheet(int n, bool header = true)
{
    SheetData s;
    s.columnCount = 3;
    if (header)
        s.rows.append({ QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意") });
    for (int i = 1; i <= n; ++i)
        s.rows.append({ QStringLiteral("слово%1").arg(i), QStringLiteral("n."),
            QStringLiteral("词%1").arg(i) });
    // rowCount is taken from the rows actually appended, so it is n + 1 with the header and n
    // without.
    s.rowCount = static_cast<int>(s.rows.size());
    return s;
}

// Imports into a whole unit, filling groups perGroup words at a time. Columns 0, 1 and 2 are read
// as Russian, part of speech and meaning, and the header row is skipped.
ImportOptions unitImport(const QString &unit, int perGroup = 15)
{
    ImportOptions o;
    o.unit = unit;
    o.perGroup = perGroup;
    o.skipFirstRow = true;
    o.russianColumn = 0;
    o.partOfSpeechColumn = 1;
    o.meaningColumn = 2;
    return o;
}

// Uses the runtime password. The schema runs only when creating, so false means either the
// connection or the schema failed.
bool openUserData(SqlDatabase &db, const QString &path, bool create)
{
    db.configure(path, RuntimeKeys::databasePassword());
    if (!db.connect(create))
        return false;
    return !create || db.exec(Schema::userData());
}

/// The child of importKilledHalfWayLeavesTheLibraryAsBefore: imports slowly until killed.
int runImportChild(const QString &path)
{
    SqlDatabase db(QStringLiteral("User_Data"));
    // Opens the parent's file without creating it; exit code 2 tells a failed open apart from
    // being killed.
    if (!openUserData(db, path, false))
        return 2;
    UserLibrary library(db, CourseKind::Word);
    // From row 300 on, each row waits 5 ms, so 5000 rows keep the import running long after HALF
    // is printed.
    library.importSheet(wordSheet(5000), unitImport(QStringLiteral("动物")), [](int row) {
        if (row == 300) {
            // Flushed at once because stdout goes to the parent through a pipe, where C buffers
            // output until it is full.
            std::fputs("HALF\n", stdout);
            std::fflush(stdout);
        }
        if (row >= 300)
            QThread::msleep(5);
    });
    return 3; // not reached within the test's patience
}

} // namespace

class TestUserLibrary : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unitsAndGroupsWithTheirCascades();
    void namesAreData_data();
    void namesAreData();
    void itemsAreStoredEnciphered();
    void importIntoUnitMakesGroupsByNumber_data();
    void importIntoUnitMakesGroupsByNumber();
    void importIntoGroupAndEmptyRows();
    void importKilledHalfWayLeavesTheLibraryAsBefore();

private:
    int count(const QString &table);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SqlDatabase> m_db;
};

void TestUserLibrary::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<SqlDatabase>(QStringLiteral("User_Data"));
    QVERIFY2(
        openUserData(*m_db, m_dir->filePath("u_Data.dat"), true), qPrintable(m_db->lastError()));
}

void TestUserLibrary::cleanup()
{
    // The database is reset first so it closes before its directory is removed; the destruction
    // order of the members alone would do the reverse.
    m_db.reset();
    m_dir.reset();
}

int TestUserLibrary::count(const QString &table)
{
    // A table name cannot be bound as a parameter, so it is pasted into the query; only fixed
    // names from these tests reach it. The result is -1 if the select fails.
    const auto r = m_db->select(QStringLiteral("SELECT count(*) AS n FROM %1").arg(table));
    return r ? r->value(0, u"n").toInt() : -1;
}

void TestUserLibrary::unitsAndGroupsWithTheirCascades()
{
    UserLibrary lib(*m_db, CourseKind::Word);
    // A new unit starts with one group, named from the unit with number 1.
    QVERIFY(lib.addUnit("动物"));
    QCOMPARE(*lib.units(), QStringList { "动物" });
    QCOMPARE(*lib.groups("动物"), QStringList { "动物第1组" });
    QVERIFY(lib.addGroup("动物", "动物第2组"));
    QVERIFY(lib.addGroup("动物", "动物野生")); // a group named without the unit's name
    QVERIFY(lib.addItem("动物", "动物第1组", { 0, "кошка", "n.", "猫" }).has_value());
    QVERIFY(lib.addItem("动物", "动物第2组", { 0, "собака", "n.", "狗" }).has_value());
    QVERIFY(*lib.unitExists("动物"));
    QVERIFY(*lib.groupExists("动物第2组"));

    // Renaming the unit also renames its groups by their leading unit name, even 动物野生 to 植物野生, and
    // their words move along, so nothing is left under the old names.
    QVERIFY(lib.renameUnit("动物", "植物"));
    QCOMPARE(*lib.units(), QStringList { "植物" });
    QCOMPARE(*lib.groups("植物"), QStringList({ "植物第1组", "植物第2组", "植物野生" }));
    QVERIFY(lib.groups("动物")->isEmpty());
    QCOMPARE(lib.items("植物第1组")->value(0).russian, QStringLiteral("кошка"));
    QCOMPARE(lib.items("植物第2组")->value(0).meaning, QStringLiteral("狗"));
    QVERIFY(lib.items("动物第1组")->isEmpty());

    QVERIFY(lib.renameGroup("植物第2组", "植物花"));
    QCOMPARE(*lib.groups("植物"), QStringList({ "植物第1组", "植物花", "植物野生" }));
    QCOMPARE(lib.items("植物花")->size(), 1);

    // The last group keeps its row and loses its words.
    QVERIFY(lib.deleteGroup("植物", "植物花", false));
    QCOMPARE(*lib.groups("植物"), QStringList({ "植物第1组", "植物野生" }));
    QVERIFY(lib.deleteGroup("植物", "植物第1组", true));
    QCOMPARE(*lib.groups("植物"), QStringList({ "植物第1组", "植物野生" }));
    QVERIFY(lib.items("植物第1组")->isEmpty());

    QVERIFY(lib.addUnit("水果"));
    QVERIFY(lib.addItem("水果", "水果第1组", { 0, "яблоко", "n.", "苹果" }).has_value());
    QVERIFY(lib.deleteUnit("植物"));
    QCOMPARE(*lib.units(), QStringList { "水果" });
    // Deleting a unit removes its groups' rows and words, leaving one lesson row and one word row,
    // both from 水果.
    QCOMPARE(count("TB_cLesson"), 1);
    QCOMPARE(count("TB_Word"), 1);

    // The sentence library keeps to its own tables.
    UserLibrary sentences(*m_db, CourseKind::Sentence);
    QVERIFY(sentences.addUnit("水果"));
    QCOMPARE(*sentences.groups("水果"), QStringList { "水果第1组" });
    // The word and sentence libraries each add one row to their own unit table for the same name.
    QCOMPARE(count("TB_jUnit"), 1);
    QCOMPARE(count("TB_cUnit"), 1);
}

void TestUserLibrary::namesAreData_data()
{
    QTest::addColumn<QString>("name");
    // Quotes, tabs, 200 characters and SQL text must be stored and matched exactly as given.
    QTest::newRow("ampersand") << "猫 & 狗";
    QTest::newRow("quotes") << "it's \"ours\"";
    QTest::newRow("tab") << "a\tb";
    QTest::newRow("long") << QString(200, u'长');
    QTest::newRow("sql") << "x'); DROP TABLE TB_Word; --";
}

void TestUserLibrary::namesAreData()
{
    QFETCH(QString, name);
    UserLibrary lib(*m_db, CourseKind::Word);
    QVERIFY(lib.addUnit(name));
    // The same text serves as unit, Russian, part of speech and meaning.
    QVERIFY(lib.addItem(name, name + "第1组", { 0, name, name, name }).has_value());
    QCOMPARE(*lib.units(), QStringList { name });
    // The rename must find the group name第1组 through the unit name even when that name contains
    // quotes or SQL.
    QVERIFY(lib.renameUnit(name, name + "2"));
    const auto groups = lib.groups(name + "2");
    QCOMPARE(groups->size(), 1);
    const auto items = lib.items(groups->at(0));
    QCOMPARE(items->size(), 1);
    QCOMPARE(items->at(0).partOfSpeech, name);
    QVERIFY(*lib.itemExists(groups->at(0), name));
    // One word row proves the SQL-looking name did not drop the table.
    QCOMPARE(count("TB_Word"), 1);
}

void TestUserLibrary::itemsAreStoredEnciphered()
{
    UserLibrary words(*m_db, CourseKind::Word);
    QVERIFY(words.addUnit("u"));
    const auto id = words.addItem("u", "u第1组", { 0, "дом", "n.", "房子" });
    QVERIFY(id.has_value());
    const auto raw = m_db->select("SELECT * FROM TB_Word");
    // Russian and Chinese text are stored as ciphertext, each through its own routine and the word
    // key, while part of speech and the book name stay plain.
    QCOMPARE(raw->value(0, u"DanCi").toString(),
        QString::fromLatin1(DESCrypt::EncryptRussianText("дом", RuntimeKeys::wordTextKey())));
    QCOMPARE(raw->value(0, u"CiYi").toString(),
        QString::fromLatin1(DESCrypt::EncryptChineseText("房子", RuntimeKeys::wordTextKey())));
    QCOMPARE(raw->value(0, u"CiXing").toString(), QStringLiteral("n."));
    QCOMPARE(raw->value(0, u"Book").toString(), QStringLiteral("用户词库"));

    QVERIFY(*words.itemExists("u第1组", "дом"));
    // Lookups compare exact text: a trailing space or a different group does not match.
    QVERIFY(!*words.itemExists("u第1组", "дом "));
    QVERIFY(!*words.itemExists("u第2组", "дом"));
    // updateItem takes the id returned by addItem, and an empty part of speech is accepted.
    QVERIFY(words.updateItem("u", "u第1组", { *id, "дома", "", "房屋" }));
    const auto items = words.items("u第1组");
    QCOMPARE(items->size(), 1);
    QCOMPARE(items->at(0).russian, QStringLiteral("дома"));
    QCOMPARE(items->at(0).meaning, QStringLiteral("房屋"));
    QVERIFY(words.deleteItem(*id));
    QVERIFY(words.items("u第1组")->isEmpty());

    UserLibrary sentences(*m_db, CourseKind::Sentence);
    QVERIFY(sentences.addUnit("s"));
    QVERIFY(sentences.addItem("s", "s第1组", { 0, "Как дела?", "", "你好吗？" }).has_value());
    const auto rawSentence = m_db->select("SELECT * FROM TB_Sentence");
    // Sentences use their own table and their own key.
    QCOMPARE(rawSentence->value(0, u"JuZi").toString(),
        QString::fromLatin1(
            DESCrypt::EncryptRussianText("Как дела?", RuntimeKeys::sentenceTextKey())));
    QCOMPARE(sentences.items("s第1组")->at(0).meaning, QStringLiteral("你好吗？"));
}

void TestUserLibrary::importIntoUnitMakesGroupsByNumber_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("perGroup");
    QTest::addColumn<QList<int>>("sizes");
    // Worked numbers: 31 rows by 15 make groups of 15, 15 and 1; 30 rows make exactly two groups;
    // with 40 per group all 31 fit in one.
    QTest::newRow("31 by 15") << 31 << 15 << QList<int> { 15, 15, 1 };
    QTest::newRow("30 by 15") << 30 << 15 << QList<int> { 15, 15 };
    QTest::newRow("31 by 40") << 31 << 40 << QList<int> { 31 };
}

void TestUserLibrary::importIntoUnitMakesGroupsByNumber()
{
    QFETCH(int, rows);
    QFETCH(int, perGroup);
    QFETCH(QList<int>, sizes);
    UserLibrary lib(*m_db, CourseKind::Word);
    QVERIFY(lib.addUnit("动物"));
    // The word already in 第1组 shows that the import reuses that group and appends to it.
    QVERIFY(lib.addItem("动物", "动物第1组", { 0, "кот", "", "猫" }).has_value());
    QList<int> progress;
    const auto summary = lib.importSheet(
        wordSheet(rows), unitImport("动物", perGroup), [&](int r) { progress.append(r); });
    QVERIFY2(summary.has_value(), qPrintable(lib.lastError()));
    QCOMPARE(summary->imported, rows);
    QCOMPARE(progress.size(), rows); // the header row is skipped before any progress
    // Progress reports 1-based sheet rows, and the header is row 1, so 31 words end at row 32.
    QCOMPARE(progress.last(), rows + 1);

    QStringList expected;
    for (int k = 1; k <= sizes.size(); ++k)
        expected.append(importGroupName("动物", k));
    QCOMPARE(*lib.groups("动物"), expected);
    QCOMPARE(summary->newGroups, expected.mid(1)); // 第1组 already existed and is reused
    for (int k = 0; k < sizes.size(); ++k)
        QCOMPARE(lib.items(expected.at(k))->size(), sizes.at(k) + (k == 0 ? 1 : 0));
    const auto first = lib.items("动物第1组");
    // at(1) because at(0) is кот, added before the import.
    QCOMPARE(first->at(1).russian, QStringLiteral("слово1"));
    QCOMPARE(first->at(1).partOfSpeech, QStringLiteral("n."));
    QCOMPARE(first->at(1).meaning, QStringLiteral("词1"));
}

void TestUserLibrary::importIntoGroupAndEmptyRows()
{
    UserLibrary lib(*m_db, CourseKind::Sentence);
    QVERIFY(lib.addUnit("会话"));
    QVERIFY(lib.addGroup("会话", "会话问候"));
    SheetData s = wordSheet(3, false);
    // Counts as empty, since neither the Russian column nor the meaning column has a value.
    s.rows.insert(1, { QVariant(), QStringLiteral("only part of speech"), QVariant() });
    // A row with no cells at all is the second skipped row.
    s.rows.append(QVariantList());
    // Non-text cells arrive as cell text: true becomes True and 2.5 stays 2.5.
    s.rows.append({ QVariant(true), QVariant(), QVariant(2.5) });
    s.rows.append({ QString(" пробел "), QVariant(), QVariant() }); // half-empty rows are kept
    s.rows.append({ QString(400, u'ж'), QVariant(), QString(350, u'长') }); // never cut
    s.rowCount = static_cast<int>(s.rows.size());
    ImportOptions o;
    o.unit = "会话";
    // With a group named, the rows go into that group, no numbered groups are made, and the first
    // sheet row is imported as a word.
    o.group = "会话问候";
    o.russianColumn = 0;
    o.meaningColumn = 2;
    const auto summary = lib.importSheet(s, o);
    QVERIFY2(summary.has_value(), qPrintable(lib.lastError()));
    // Six imported: three words, the True row, the spaced row and the long row.
    QCOMPARE(summary->imported, 6);
    QCOMPARE(summary->skippedEmpty, 2);
    QVERIFY(summary->newGroups.isEmpty());
    const auto items = lib.items("会话问候");
    QCOMPARE(items->size(), 6);
    QCOMPARE(items->at(3).russian, QStringLiteral("True"));
    QCOMPARE(items->at(3).meaning, QStringLiteral("2.5"));
    QCOMPARE(items->at(4).russian, QStringLiteral(" пробел ")); // cell text unchanged
    QCOMPARE(items->at(5).russian, QString(400, u'ж'));
    QCOMPARE(items->at(5).meaning, QString(350, u'长'));
    // 会话第1组 comes from addUnit and stays empty.
    QCOMPARE(*lib.groups("会话"), QStringList({ "会话第1组", "会话问候" }));
    QVERIFY(lib.items("会话第1组")->isEmpty());
}

void TestUserLibrary::importKilledHalfWayLeavesTheLibraryAsBefore()
{
    UserLibrary lib(*m_db, CourseKind::Word);
    QVERIFY(lib.addUnit("动物"));
    QVERIFY(lib.addItem("动物", "动物第1组", { 0, "кот", "", "猫" }).has_value());
    // The parent's connection is closed before the child opens the same file.
    m_db->disconnect();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, m_dir->filePath("u_Data.dat"));
    child.setProcessEnvironment(env);
    // Starts this same test binary again; the environment variable makes main() run runImportChild
    // instead of the tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QByteArray out;
    QElapsedTimer wait;
    wait.start();
    // Waits up to 60 s for HALF, polling 200 ms at a time, and stops early if the child exits.
    while (!out.contains("HALF") && wait.elapsed() < 60000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        out += child.readAllStandardOutput();
    }
    QVERIFY2(out.contains("HALF"), out.constData());
    // Kills the child while it is still importing past row 300.
    child.kill();
    QVERIFY(child.waitForFinished());

    // After reconnecting, only what existed before the child ran may remain: one group, one word
    // and one lesson row.
    QVERIFY(m_db->connect());
    QCOMPARE(*lib.groups("动物"), QStringList { "动物第1组" });
    QCOMPARE(count("TB_Word"), 1);
    QCOMPARE(count("TB_cLesson"), 1);
    // The file is whole: the next import goes through.
    const auto summary = lib.importSheet(wordSheet(20), unitImport("动物"));
    QVERIFY2(summary.has_value(), qPrintable(lib.lastError()));
    // 20 new words plus the earlier кот.
    QCOMPARE(count("TB_Word"), 21);
}

int main(int argc, char *argv[])
{
    // Checked before QCoreApplication or QTest start, so the child never runs the test functions.
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runImportChild(qEnvironmentVariable(kChildVariable));
    QCoreApplication app(argc, argv);
    TestUserLibrary test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_userlibrary.moc"
