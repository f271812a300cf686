/*
 * Exercises the encrypted database layer. It covers SqlDatabase opening, binding and failing on
 * damaged or wrongly keyed files, and DataStore with OpenCourseDatabase switching the word and
 * sentence connections between course books. It also covers ProgramPaths mapping and sanitising
 * names, and the reuse of open connections and derived keys. initTestCase points ZHUXI_HOME at a
 * temporary folder and fills its data folder with a catalogue and several book files, some of them
 * unusable. Every later slot resolves standard paths through that folder, and counters on
 * SqlDatabase let the last two slots check what each step costs.
 */
#include "coursecatalog.h"
#include "datastore.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "programpaths.h"
#include "runtimekeys.h"
#include "schema.h"
#include "sqldatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <thread>

namespace {

/// Makes an encrypted database file from a schema and some statements.
void makeDatabase(const QString &path, const QString &sql, const QByteArray &password = RuntimeKeys::databasePassword())
{
    // Every call in this file keeps the default password; the parameter only allows another key.
    SqlDatabase db(QStringLiteral("fixture"));
    db.configure(path, password);
    QVERIFY2(db.connect(true), qPrintable(db.lastError()));
    QVERIFY2(db.exec(sql), qPrintable(db.lastError()));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // WriteOnly truncates an existing file, so the bytes given are the whole content afterwards.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString wordRow(const QString &book, const QString &lesson, const QString &danCi)
{
    // Values are spliced into the SQL text, so callers pass only quote-free literals, and the unit
    // is always 'U'. %1 takes danCi, %2 lesson and %3 book: wordRow("甲书", "L1", "A1") stores DanCi
    // A1, Lesson L1, Book 甲书.
    return QStringLiteral("INSERT INTO TB_Word (DanCi, Lesson, Unit, Book) VALUES ('%1', '%2', 'U', '%3');")
            .arg(danCi, lesson, book);
}

} // namespace

// Slots run in declaration order and share the files in m_home. switchingBackToABookKeysNothing
// replaces a.dat with a four-row copy, so the slots expecting three rows in it, and
// openFailures_data reading its bytes, must run before it.
class TestDataStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void encryptedFileIsNotPlainSqlite();
    void openFailures_data();
    void openFailures();
    void parametersAreBound();
    void multiStatementSql();
    void openCourseDatabaseRepoints();
    void openCourseDatabaseFailures_data();
    void openCourseDatabaseFailures();
    void pathsMatchWithoutCase();
    void switchingBackToABookKeysNothing();
    void aFilesKeyIsDerivedOncePerProcess();

private:
    QTemporaryDir m_home;
    // This is the path ProgramPaths resolves to once ZHUXI_HOME points at m_home, as
    // pathsMatchWithoutCase checks.
    QString dataFile(const QString &name) const { return m_home.filePath(QStringLiteral("data/") + name); }
};

void TestDataStore::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before any configureStandard call, so the store's standard files are the ones made
    // below.
    qputenv("ZHUXI_HOME", m_home.path().toUtf8());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("data")));
    // Besides two good books, the catalogue lists a file that is never made, an empty file name, a
    // name leading out of the data folder, and a file of junk bytes. Each one feeds a row of
    // openCourseDatabaseFailures.
    makeDatabase(dataFile(QStringLiteral("m_Data.dat")),
                 Schema::menuData()
                         + QStringLiteral("INSERT INTO TB_cBook (Book, DBFileName) VALUES "
                                          "('甲书', 'a.dat'), ('乙书', 'b.dat'), ('缺文件', 'missing.dat'), "
                                          "('空文件名', ''), ('越界', '../m_Data.dat'), ('坏文件', 'bad.dat');"
                                          "INSERT INTO TB_jBook (Book, DBFileName) VALUES ('句书', 's.dat');"));
    // a.dat holds three words, two of them in lesson L1, and b.dat holds one in L1. The counts
    // therefore tell which file a connection reads.
    makeDatabase(dataFile(QStringLiteral("a.dat")),
                 Schema::wordBook() + wordRow("甲书", "L1", "A1") + wordRow("甲书", "L1", "A2")
                         + wordRow("甲书", "L2", "A3"));
    makeDatabase(dataFile(QStringLiteral("b.dat")), Schema::wordBook() + wordRow("乙书", "L1", "B1"));
    makeDatabase(dataFile(QStringLiteral("s.dat")), Schema::sentenceBook());
    // 4096 bytes of 'x' give a file that exists but is no database.
    writeFile(dataFile(QStringLiteral("bad.dat")), QByteArray(4096, 'x'));
}

void TestDataStore::encryptedFileIsNotPlainSqlite()
{
    const QString path = dataFile(QStringLiteral("a.dat"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A plain SQLite file starts with the text "SQLite format 3"; an encrypted one must not.
    QVERIFY(!f.read(16).startsWith("SQLite format 3"));
    f.close();

    SqlDatabase plain(QStringLiteral("plain"));
    plain.configure(path, QByteArray());
    // Without the password the file cannot be opened, and the error names the path.
    QVERIFY(!plain.connect());
    QVERIFY(plain.lastError().contains(path));

    SqlDatabase keyed(QStringLiteral("Word_Data"));
    keyed.configure(path, RuntimeKeys::databasePassword());
    // readTable opens the connection itself; no connect call comes first.
    const auto rows = keyed.readTable(QStringLiteral("TB_Word"));
    QVERIFY2(rows, qPrintable(keyed.lastError()));
    QCOMPARE(rows->RecordCount(), 3);
    QCOMPARE(rows->value(0, u"DanCi").toString(), QStringLiteral("A1"));
}

void TestDataStore::openFailures_data()
{
    QTest::addColumn<QByteArray>("content"); // "missing" means no file at all
    QTest::addColumn<QByteArray>("password");
    const QByteArray pw = RuntimeKeys::databasePassword();
    // Takes the bytes of the good a.dat, so the truncated and wrong-password rows start from a
    // real encrypted file. This runs after initTestCase has written it.
    QFile good(m_home.filePath(QStringLiteral("data/a.dat")));
    good.open(QIODevice::ReadOnly);
    const QByteArray whole = good.readAll();
    QTest::newRow("missing") << QByteArray("missing") << pw;
    QTest::newRow("empty") << QByteArray() << pw;
    // Keeps only the first 1500 bytes of a valid file.
    QTest::newRow("truncated") << whole.left(1500) << pw;
    QTest::newRow("random bytes") << QByteArray(8192, '\x5a') << pw;
    QTest::newRow("plain text") << QByteArray("hello, this is not a database\n") << pw;
    QTest::newRow("wrong password") << whole << QByteArray("not the password");
}

void TestDataStore::openFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, password);
    const QString path = m_home.filePath(QStringLiteral("broken.dat"));
    // Removes what the previous row wrote, so each row starts from its own content.
    QFile::remove(path);
    if (content != "missing")
        writeFile(path, content);
    SqlDatabase db(QStringLiteral("Word_Data"));
    db.configure(path, password);
    // connect without true must not create the file; the last check below relies on that.
    QVERIFY(!db.connect());
    QVERIFY2(db.lastError().contains(path), qPrintable(db.lastError()));
    // A query on it fails the same way instead of answering with nothing.
    QVERIFY(!db.select(QStringLiteral("select * From TB_Word")));
    QVERIFY(db.lastError().contains(path));
    QVERIFY(!db.readTable(QStringLiteral("TB_Word")));
    // Nothing was created in place of a missing file.
    QCOMPARE(QFile::exists(path), content != "missing");
}

void TestDataStore::parametersAreBound()
{
    const QString path = m_home.filePath(QStringLiteral("grammar.dat"));
    // The doubled quote in '元音''弱化' stores the title 元音'弱化 with a single apostrophe.
    makeDatabase(path, Schema::grammar()
                               + QStringLiteral("INSERT INTO Introduction_Data (Title, Data) VALUES "
                                                "('元音''弱化', 'doc1'), ('辅音', 'doc2');"));
    SqlDatabase db(QStringLiteral("Grammar"));
    db.configure(path, RuntimeKeys::databasePassword());

    const QString sql = QStringLiteral("Select * From Introduction_Data Where Title=:title");
    // The value bound to :title holds a raw apostrophe and needs no escaping.
    auto rows = db.select(sql, {{QStringLiteral("title"), QStringLiteral("元音'弱化")}});
    QVERIFY2(rows, qPrintable(db.lastError()));
    QCOMPARE(rows->RecordCount(), 1);
    QCOMPARE(rows->text(u"Data"), QStringLiteral("doc1"));
    // A title built to change the statement is only a title that matches nothing.
    rows = db.select(sql, {{QStringLiteral("title"), QStringLiteral("x' OR '1'='1")}});
    QVERIFY(rows);
    QCOMPARE(rows->RecordCount(), 0);

    // With a column and a value, readTable keeps the rows whose column equals the bound value.
    rows = db.readTable(QStringLiteral("Introduction_Data"), QStringLiteral("Title"),
                        QStringLiteral("元音'弱化"));
    QVERIFY(rows);
    QCOMPARE(rows->RecordCount(), 1);
    // A column name that carries a quote and SQL text gives no result at all.
    QVERIFY(!db.readTable(QStringLiteral("Introduction_Data"), QStringLiteral("Title\" OR 1=1 --"),
                          QStringLiteral("x")));
    // An unknown table fails, and lastError names that table.
    QVERIFY(!db.readTable(QStringLiteral("NoSuchTable")));
    QVERIFY(db.lastError().contains(QStringLiteral("NoSuchTable")));

    // A parameter the caller did not give is an error, not a silent NULL.
    QVERIFY(!db.select(sql));
    QVERIFY(db.lastError().contains(QStringLiteral(":title")));
}

void TestDataStore::multiStatementSql()
{
    SqlDatabase db(QStringLiteral("scratch"));
    db.configure(m_home.filePath(QStringLiteral("scratch.dat")), RuntimeKeys::databasePassword());
    QVERIFY(db.connect(true));
    // select runs a script of several statements, binds :n in the insert, and returns the rows of
    // the final select.
    const auto rows = db.select(QStringLiteral("Drop table if exists T;\nCreate table T(\n  ID INTEGER "
                                               "PRIMARY KEY AUTOINCREMENT,\n  Name TEXT\n  );\n"
                                               "insert into T (Name) values (:n);\nselect * from T;\n"),
                                {{QStringLiteral("n"), QStringLiteral("甲")}});
    QVERIFY2(rows, qPrintable(db.lastError()));
    QCOMPARE(rows->RecordCount(), 1);
    // Field names come in column order, and text() finds Name when asked for name.
    QCOMPARE(rows->fieldNames(), QStringList({"ID", "Name"}));
    QCOMPARE(rows->text(u"name"), QStringLiteral("甲"));
}

void TestDataStore::openCourseDatabaseRepoints()
{
    DataStore store;
    store.configureStandard();
    const QString lessonSql = QStringLiteral("select *\nFrom TB_Word\nWhere Lesson=:dept1");
    const QVariantMap l1{{QStringLiteral("dept1"), QStringLiteral("L1")}};

    // An empty string means success; the word connection now points at 甲书's a.dat, whose L1 has
    // two rows.
    QCOMPARE(OpenCourseDatabase(store, QStringLiteral("Word"), QStringLiteral("甲书")), QString());
    auto rows = store.database(DbName::kWordData).select(lessonSql, l1);
    QVERIFY(rows);
    QCOMPARE(rows->RecordCount(), 2);

    // Repointing to b.dat changes the L1 answer to its single row, B1.
    QCOMPARE(OpenCourseDatabase(store, QStringLiteral("Word"), QStringLiteral("乙书")), QString());
    rows = store.database(DbName::kWordData).select(lessonSql, l1);
    QVERIFY(rows);
    QCOMPARE(rows->RecordCount(), 1);
    QCOMPARE(rows->text(u"DanCi"), QStringLiteral("B1"));

    // A Sentence book repoints the sentence connection instead, here to s.dat.
    QCOMPARE(OpenCourseDatabase(store, QStringLiteral("Sentence"), QStringLiteral("句书")), QString());
    QCOMPARE(store.database(DbName::kSentenceData).fileName(), dataFile(QStringLiteral("s.dat")));

    // Any other kind does nothing.
    QCOMPARE(OpenCourseDatabase(store, QStringLiteral("Grammar"), QStringLiteral("甲书")), QString());
    // The word connection still holds b.dat from the last Word call.
    QCOMPARE(store.database(DbName::kWordData).fileName(), dataFile(QStringLiteral("b.dat")));
}

void TestDataStore::openCourseDatabaseFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("book");
    QTest::addColumn<bool>("missingMessage"); // else a database error naming the file
    QTest::newRow("book not in the catalogue") << "Word" << "无此书" << true;
    QTest::newRow("file missing") << "Word" << "缺文件" << true;
    QTest::newRow("empty file name") << "Word" << "空文件名" << true;
    // '../m_Data.dat' would resolve outside the data folder, and it is reported like a missing
    // file.
    QTest::newRow("file name leaves the data folder") << "Word" << "越界" << true;
    // 甲书 is listed only among the word books, not in TB_jBook.
    QTest::newRow("sentence book not in the catalogue") << "Sentence" << "甲书" << true;
    // This file exists, so the message is the database error naming it rather than the
    // missing-file text.
    QTest::newRow("file is not a database") << "Word" << "坏文件" << false;
}

void TestDataStore::openCourseDatabaseFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, book);
    QFETCH(bool, missingMessage);
    DataStore store;
    store.configureStandard();
    // Opens a good word book and a good sentence book first, so the checks after the failing call
    // can show that both stay in place.
    QCOMPARE(OpenCourseDatabase(store, QStringLiteral("Word"), QStringLiteral("甲书")), QString());
    QCOMPARE(OpenCourseDatabase(store, QStringLiteral("Sentence"), QStringLiteral("句书")), QString());

    const QString message = OpenCourseDatabase(store, kind, book);
    if (missingMessage)
        QCOMPARE(message, book + QStringLiteral(" 数据库文件不存在，请重新安装『竹溪俄语』软件"));
    else
        QVERIFY2(message.contains(dataFile(QStringLiteral("bad.dat"))), qPrintable(message));

    // The previous book stays in use.
    SqlDatabase &words = store.database(DbName::kWordData);
    QCOMPARE(words.fileName(), dataFile(QStringLiteral("a.dat")));
    const auto rows = words.readTable(QStringLiteral("TB_Word"));
    QVERIFY2(rows, qPrintable(words.lastError()));
    QCOMPARE(rows->RecordCount(), 3);
    QCOMPARE(store.database(DbName::kSentenceData).fileName(), dataFile(QStringLiteral("s.dat")));

    // A lesson of the book that did not open is not read from the previous book, which
    // has a lesson of the same name; the previous book's own lesson still loads.
    const LessonLayout layout = kind == QLatin1String("Word") ? LessonLayout::WordTemp : LessonLayout::TextTemp;
    LessonTable table(layout);
    LessonLoadResult r = loadBookLesson(store, book, QStringLiteral("L1"), layout, table, false);
    QVERIFY(!r.ok);
    QVERIFY(r.bookNotOpen);
    QCOMPARE(table.RecordCount(), 0);
    // The same table is reused, and this load fills it with a.dat's two L1 rows.
    r = loadBookLesson(store, QStringLiteral("甲书"), QStringLiteral("L1"), LessonLayout::WordTemp, table, false);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(!r.bookNotOpen);
    QCOMPARE(table.RecordCount(), 2);
}

void TestDataStore::pathsMatchWithoutCase()
{
    // Backslashes and letter case in the relative path are matched against the real entries, so
    // both spellings give data/m_Data.dat.
    QCOMPARE(ProgramPaths::file(QStringLiteral("Data\\m_Data.dat")), dataFile(QStringLiteral("m_Data.dat")));
    QCOMPARE(ProgramPaths::file(QStringLiteral("DATA/M_DATA.DAT")), dataFile(QStringLiteral("m_Data.dat")));
    // The lower-case temp maps to the Temp folder under the home folder.
    QCOMPARE(ProgramPaths::file(QStringLiteral("temp\\Sound.mp3")),
             m_home.filePath(QStringLiteral("Temp/Sound.mp3")));
    // Each slash, the backslash, the colon and the control character \x01 become '_', and the
    // leading '../' leaves a single '_'. Ten characters go in and eight come out.
    QCOMPARE(ProgramPaths::sanitizeFileName(QStringLiteral("../a/b\\c:\x01")), QStringLiteral("_a_b_c__"));
    // '..' on its own becomes one '_', never an empty name or a parent reference.
    QCOMPARE(ProgramPaths::sanitizeFileName(QStringLiteral("..")), QStringLiteral("_"));
}

void TestDataStore::switchingBackToABookKeysNothing()
{
    DataStore store;
    store.configureStandard();
    SqlDatabase &words = store.database(DbName::kWordData);
    // Opens the book and reads TB_Word through the word connection. It reports the message, the
    // keyed connections the step cost and the row count (-1 if reading failed). An empty message
    // makes the string start with " keyed".
    const auto open = [&](const QString &book) {
        const quint64 before = SqlDatabase::keyedConnectionCount();
        const QString message = OpenCourseDatabase(store, QStringLiteral("Word"), book);
        const auto rows = words.readTable(QStringLiteral("TB_Word"));
        return QStringLiteral("%1 keyed %2, %3 rows")
            .arg(message)
            .arg(SqlDatabase::keyedConnectionCount() - before)
            .arg(rows ? rows->RecordCount() : -1);
    };
    QCOMPARE(open(QStringLiteral("甲书")), QStringLiteral(" keyed 2, 3 rows")); // the menu and the book
    // The catalogue connection from the first call is kept, so only b.dat is keyed.
    QCOMPARE(open(QStringLiteral("乙书")), QStringLiteral(" keyed 1, 1 rows"));
    // Both books' connections are kept, so switching back keys nothing in either direction.
    QCOMPARE(open(QStringLiteral("甲书")), QStringLiteral(" keyed 0, 3 rows"));
    QCOMPARE(open(QStringLiteral("乙书")), QStringLiteral(" keyed 0, 1 rows"));

    // A book replaced on disk (a restore renames a new file into place) is opened afresh.
    const QString a = dataFile(QStringLiteral("a.dat"));
    // Builds a four-row a.dat in a side file, then moves it over the original.
    const QString replacement = dataFile(QStringLiteral("a.new"));
    QFile::copy(a, replacement);
    {
        SqlDatabase db(QStringLiteral("fixture"));
        db.configure(replacement, RuntimeKeys::databasePassword());
        QVERIFY(db.exec(wordRow("甲书", "L3", "A4")));
    }
    // POSIX rename replaces an existing target, which QFile::rename refuses to do.
    QVERIFY(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(a).constData()) == 0);
    // The kept connection to the old a.dat is not reused: one new keyed connection, and the fourth
    // row is seen.
    QCOMPARE(open(QStringLiteral("甲书")), QStringLiteral(" keyed 1, 4 rows"));

    // Letting go of the files lets go of the kept connections too.
    store.disconnectAll();
    // Both the catalogue and 乙书 are keyed again, giving 2.
    QCOMPARE(open(QStringLiteral("乙书")), QStringLiteral(" keyed 2, 1 rows"));
}

void TestDataStore::aFilesKeyIsDerivedOncePerProcess()
{
    const QByteArray password = RuntimeKeys::databasePassword();
    const auto rowsOf = [&](const QString &file) {
        // Each call makes and drops its own connection, so a repeat that derives nothing shows
        // that the key outlived the connection.
        SqlDatabase db(DbName::kWordData);
        db.configure(file, password);
        const auto rows = db.readTable(QStringLiteral("TB_Word"));
        return rows ? rows->RecordCount() : -1;
    };
    // Files of this test's own, whose keys no earlier test has derived.
    const QString first = dataFile(QStringLiteral("keys1.dat"));
    const QString second = dataFile(QStringLiteral("keys2.dat"));
    makeDatabase(first, Schema::wordBook() + wordRow("甲书", "L1", "K1"));
    makeDatabase(second, Schema::wordBook() + wordRow("乙书", "L1", "K2") + wordRow("乙书", "L1", "K3"));

    // Two connections opening the same file at the same time (a screen and the menu worker)
    // derive its key once between them.
    quint64 before = SqlDatabase::keyDerivationCount();
    // The thread writes rows[1] and this thread writes rows[0]; join comes before either is read.
    int rows[2] = {-1, -1};
    std::thread worker([&] { rows[1] = rowsOf(first); });
    rows[0] = rowsOf(first);
    worker.join();
    QCOMPARE(rows[0], 1);
    QCOMPARE(rows[1], 1);
    // Two simultaneous opens of one file cost one derivation.
    QCOMPARE(SqlDatabase::keyDerivationCount() - before, quint64(1));

    // Opening it again, or a copy of it (a backup restored), derives nothing; another file
    // derives its own.
    const QString copy = dataFile(QStringLiteral("keys1-copy.dat"));
    QVERIFY(QFile::copy(first, copy));
    before = SqlDatabase::keyDerivationCount();
    QCOMPARE(rowsOf(first), 1);
    QCOMPARE(rowsOf(copy), 1);
    // Reopening first and opening its byte-for-byte copy derive no key.
    QCOMPARE(SqlDatabase::keyDerivationCount() - before, quint64(0));
    QCOMPARE(rowsOf(second), 2);
    // The other file costs exactly one derivation of its own.
    QCOMPARE(SqlDatabase::keyDerivationCount() - before, quint64(1));

    // A wrong password still fails with the file's message, which shows no key.
    SqlDatabase wrong(DbName::kWordData);
    wrong.configure(first, QByteArrayLiteral("not the password"));
    QVERIFY(!wrong.connect());
    QVERIFY2(wrong.lastError().contains(first), qPrintable(wrong.lastError()));
    // An SQL hex blob, the form a raw key takes, begins with x'; the message must hold none.
    QVERIFY(!wrong.lastError().contains(QStringLiteral("x'")));
    // The failed attempt leaves the right password working: first still reads its one row.
    QCOMPARE(rowsOf(first), 1);

    // The menu worker reading the catalogue the screen has opened derives nothing.
    DataStore store;
    store.configureStandard();
    SqlDatabase &menu = store.database(DbName::kMenuData);
    // The store's catalogue connection opens first, so that file's key is derived before counting
    // starts.
    QVERIFY2(menu.connect(), qPrintable(menu.lastError()));
    CourseCatalogReader reader;
    before = SqlDatabase::keyDerivationCount();
    // The reader opens the same catalogue and user files the store uses, with the same password.
    const CourseTree tree = reader.read(CourseKind::Word, menu.fileName(),
                                        store.database(DbName::kUserData).fileName(), password);
    QCOMPARE(tree.error, QString());
    QVERIFY(!tree.books.isEmpty());
    QCOMPARE(SqlDatabase::keyDerivationCount() - before, quint64(0));
}

QTEST_GUILESS_MAIN(TestDataStore)
#include "test_datastore.moc"
