/*
 * Checks that readCourseTree builds a book, unit and lesson tree from a catalogue database and a
 * separate user database, and that courseMenuCaption formats menu text. initTestCase writes both
 * encrypted fixture files into one temporary folder once. Each slot then reads those files with
 * the runtime password and compares the trees in flattened form. The fixture covers record order,
 * a unit name shared by two books, names bound as parameters, user books whose units come only
 * from the user database, and failures of either file.
 */
#include "coursecatalog.h"
#include "runtimekeys.h"
#include "schema.h"
#include "sqldatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

void makeDatabase(const QString &path, const QString &sql, const QVariantMap &params = {})
{
    // Calls connect(true) because the file does not exist yet. The whole script runs with params
    // bound, so names holding quotes reach the tables unchanged.
    SqlDatabase db(QStringLiteral("fixture"));
    db.configure(path, RuntimeKeys::databasePassword());
    QVERIFY2(db.connect(true), qPrintable(db.lastError()));
    QVERIFY2(db.exec(sql, params), qPrintable(db.lastError()));
}

/// "book/unit/lesson" lines of a tree, for compact comparisons.
QStringList flatten(const CourseTree &tree)
{
    // Walks books, then units, then lessons in the order the tree holds them, so a list comparison
    // also checks ordering. A unit with no lessons still gives its own line.
    QStringList out;
    for (const CourseBook &b : tree.books) {
        out.append(b.name);
        for (const CourseUnit &u : b.units) {
            out.append(b.name + u'/' + u.name);
            for (const QString &l : u.lessons)
                out.append(b.name + u'/' + u.name + u'/' + l);
        }
    }
    return out;
}

} // namespace

// Every slot reads the fixtures made by initTestCase, and none of them writes to m_menu or m_user.
class TestCourseCatalog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void wordTree();
    void sentenceTreeOnWorker();
    void missingUserDatabaseKeepsCourseBooks();
    void missingCatalogue();
    void caption_data();
    void caption();

private:
    // Owns the folder that holds every fixture, including partial.dat from missingCatalogue; the
    // folder is removed with the test object.
    QTemporaryDir m_dir;
    QString m_menu;
    QString m_user;
};

void TestCourseCatalog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_menu = m_dir.filePath(QStringLiteral("m_Data.dat"));
    // Both files sit in the same folder, and the catalogue names u_Data.dat as the file of its
    // user books.
    m_user = m_dir.filePath(QStringLiteral("u_Data.dat"));
    // Record order differs from name order; a unit name is shared by two books; the quoted
    // name must be bound, not spliced.
    makeDatabase(m_menu, Schema::menuData() + QStringLiteral(R"(
INSERT INTO TB_cBook (Book, DBFileName) VALUES ('乙书', 'b.dat'), ('用户词库', 'u_Data.dat'),
  (:quoted, 'q.dat'), ('甲书', 'a.dat');
INSERT INTO TB_cUnit (Book, Unit) VALUES ('甲书', '甲一'), ('乙书', '乙二'), ('乙书', '乙一'),
  (:quoted, :quotedUnit), ('甲书', '共用'), ('乙书', '共用'), ('用户词库', '不应出现');
INSERT INTO TB_cLesson (Book, Unit, Lesson) VALUES ('乙书', '乙一', '乙一第2组'), ('乙书', '乙一', '乙一第1组'),
  ('甲书', '甲一', '甲一第1组'), ('甲书', '共用', '共用第1组'), (:quoted, :quotedUnit, 'It''s 1');
INSERT INTO TB_jBook (Book, DBFileName) VALUES ('会话', 's.dat'), ('用户句子', 'u_Data.dat');
INSERT INTO TB_jUnit (Book, Unit) VALUES ('会话', '问候');
INSERT INTO TB_jLesson (Book, Unit, Lesson) VALUES ('会话', '问候', '问候—对话1'), ('会话', '问候', '问候—对话2');
)"),
                 {{"quoted", QStringLiteral("O'Neil's words")}, {"quotedUnit", QStringLiteral("Unit ' 1")}});
    // Units and lessons here belong only to the books that the catalogue lists with u_Data.dat.
    // The catalogue's own unit 不应出现 for 用户词库 must not reach the tree.
    makeDatabase(m_user, Schema::userData() + QStringLiteral(R"(
INSERT INTO TB_cUnit (Book, Unit) VALUES ('用户词库', '我的单元'), ('用户词库', '第二单元');
INSERT INTO TB_cLesson (Book, Unit, Lesson) VALUES ('用户词库', '第二单元', '二组A'), ('用户词库', '我的单元', '组1'),
  ('用户词库', '我的单元', '组2');
INSERT INTO TB_jUnit (Book, Unit) VALUES ('用户句子', '常用句');
INSERT INTO TB_jLesson (Book, Unit, Lesson) VALUES ('用户句子', '常用句', '第1组');
)"));
}

// Expected order follows record order, not name order: 乙书 comes first and 乙一第2组 precedes 乙一第1组.
// The lesson recorded only under 甲书/共用 also appears under 乙书/共用, because lessons match units by
// unit name. The bound names come back unchanged.
void TestCourseCatalog::wordTree()
{
    const CourseTree tree =
            readCourseTree(CourseKind::Word, m_menu, m_user, RuntimeKeys::databasePassword());
    QVERIFY2(tree.error.isEmpty(), qPrintable(tree.error));
    QCOMPARE(flatten(tree), QStringList({
                                    "乙书",
                                    "乙书/乙二",
                                    "乙书/乙一",
                                    "乙书/乙一/乙一第2组",
                                    "乙书/乙一/乙一第1组",
                                    "乙书/共用",
                                    "乙书/共用/共用第1组", // shared by unit name alone
                                    "用户词库",
                                    "用户词库/我的单元",
                                    "用户词库/我的单元/组1",
                                    "用户词库/我的单元/组2",
                                    "用户词库/第二单元",
                                    "用户词库/第二单元/二组A",
                                    "O'Neil's words",
                                    "O'Neil's words/Unit ' 1",
                                    "O'Neil's words/Unit ' 1/It's 1",
                                    "甲书",
                                    "甲书/甲一",
                                    "甲书/甲一/甲一第1组",
                                    "甲书/共用",
                                    "甲书/共用/共用第1组",
                            }));
    // Index 1 is 用户词库, the book whose catalogue file is u_Data.dat.
    QVERIFY(tree.books.at(1).userBook);
    QVERIFY(!tree.books.at(0).userBook);
}

void TestCourseCatalog::sentenceTreeOnWorker()
{
    CourseTree tree;
    // The password is read on this thread before the worker starts, so the lambda only reads a
    // local.
    const QByteArray password = RuntimeKeys::databasePassword();
    QThread *worker = QThread::create(
            [&] { tree = readCourseTree(CourseKind::Sentence, m_menu, m_user, password); });
    worker->start();
    // The tree is read only after wait has returned true and the thread object is deleted.
    QVERIFY(worker->wait(30000));
    delete worker;
    QVERIFY2(tree.error.isEmpty(), qPrintable(tree.error));
    QCOMPARE(flatten(tree), QStringList({"会话", "会话/问候", "会话/问候/问候—对话1", "会话/问候/问候—对话2",
                                         "用户句子", "用户句子/常用句", "用户句子/常用句/第1组"}));
}

// A missing user database is reported in userError rather than error, and the catalogue's books
// survive it.
void TestCourseCatalog::missingUserDatabaseKeepsCourseBooks()
{
    const QString missing = m_dir.filePath(QStringLiteral("nothing.dat"));
    const CourseTree tree =
            readCourseTree(CourseKind::Word, m_menu, missing, RuntimeKeys::databasePassword());
    QVERIFY(tree.error.isEmpty());
    QVERIFY(tree.userError.contains(missing));
    QCOMPARE(tree.books.size(), 4);
    QVERIFY(tree.books.at(1).userBook);
    // The user book stays in place with no units; the catalogue's own unit for it is not used as a
    // fallback.
    QVERIFY(tree.books.at(1).units.isEmpty());
    // 甲书 at index 3 keeps its two units, 甲一 and 共用.
    QCOMPARE(tree.books.at(3).units.size(), 2);
    // Reading must not create the user file it could not find.
    QVERIFY(!QFile::exists(missing));
}

// Failures of the catalogue itself leave no books at all and name the file, or the missing table,
// in error.
void TestCourseCatalog::missingCatalogue()
{
    const QString missing = m_dir.filePath(QStringLiteral("no_menu.dat"));
    CourseTree tree = readCourseTree(CourseKind::Word, missing, m_user, RuntimeKeys::databasePassword());
    QVERIFY(tree.books.isEmpty());
    QVERIFY(tree.error.contains(missing));

    // The file exists, but the wrong password keeps it from opening.
    tree = readCourseTree(CourseKind::Word, m_menu, m_user, QByteArray("wrong"));
    QVERIFY(tree.books.isEmpty());
    QVERIFY(tree.error.contains(m_menu));

    // A catalogue without the lesson table is an error, not a tree without lessons.
    const QString partial = m_dir.filePath(QStringLiteral("partial.dat"));
    makeDatabase(partial, QStringLiteral("CREATE TABLE TB_cBook (ID INTEGER PRIMARY KEY, Book TEXT, DBFileName TEXT);"
                                         "CREATE TABLE TB_cUnit (ID INTEGER PRIMARY KEY, Book TEXT, Unit TEXT);"
                                         "INSERT INTO TB_cBook (Book) VALUES ('书');"
                                         "INSERT INTO TB_cUnit (Book, Unit) VALUES ('书', '单元');"));
    tree = readCourseTree(CourseKind::Word, partial, m_user, RuntimeKeys::databasePassword());
    QVERIFY(tree.books.isEmpty());
    QVERIFY2(tree.error.contains(QStringLiteral("TB_cLesson")), qPrintable(tree.error));
}

void TestCourseCatalog::caption_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The caption is the position, a dot, then the name.
    QTest::newRow("chinese") << 1 << QStringLiteral("俄语高频词汇") << QStringLiteral("1.俄语高频词汇");
    QTest::newRow("quote") << 12 << QStringLiteral("O'Neil") << QStringLiteral("12.O'Neil");
    // Qt menus take a single & as a shortcut marker, so the caption doubles it to show the
    // character.
    QTest::newRow("ampersand shows itself") << 2 << QStringLiteral("R&D 第1组") << QStringLiteral("2.R&&D 第1组");
    // Each tab, carriage return and line feed becomes one space, so "a\tb\r\nc" turns into "a b
    // c", with two spaces for the line break.
    QTest::newRow("tab and line break") << 3 << QStringLiteral("a\tb\r\nc") << QStringLiteral("3.a b  c");
}

void TestCourseCatalog::caption()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QCOMPARE(courseMenuCaption(position, name), caption);
}

QTEST_GUILESS_MAIN(TestCourseCatalog)
#include "test_coursecatalog.moc"
