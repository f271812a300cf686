/*
 * Checks the course menus of the main window against a test program folder. init() gives each test
 * a fresh folder, context and shown main window, and cleanup() tears them down again.
 * openAndWaitForMenu opens a screen by activity kind and waits for the matching menuBuilt signal
 * and for menusReady(), because builds finish later than openScreen returns. The tests then read
 * captions, properties and check marks from the built QMenu tree, or write the settings and the
 * database files directly. Dialog answers are queued with pushAnswer in the order the code under
 * test asks for them.
 */
#include "appcontext.h"
#include "backup.h"
#include "coursemenus.h"
#include "mainwindow.h"
#include "programfolder.h"
#include "runtimekeys.h"
#include "screen.h"
#include "sqldatabase.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// Action texts in menu order, so a QStringList comparison checks the order as well as the entries.
QStringList captions(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << a->text();
    return out;
}

// Returns the first action whose text equals caption exactly, or nullptr when there is none.
QAction *find(QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == caption)
            return a;
    }
    return nullptr;
}

} // namespace

class TestCourseMenus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wordMenuCaptionsHintsAndChecks();
    void choosingALessonWritesTheScreensKeys_data();
    void choosingALessonWritesTheScreensKeys();
    void userBookListsTheLearnersUnits();
    void oneSelectLessonEntryAfterManyBuilds();
    void backupWithCollisionAndRestore();
    void rebuildsKeepTheirConnectionsUntilAFileIsReplaced();
    void damagedCatalogueIsReportedByName();
    void damagedUserDatabaseIsReportedOncePerRun();

private:
    void openAndWaitForMenu(int activityKind, CourseKind kind);
    // Declared in build order, so implicit destruction would also remove the window before the
    // context it was built from; cleanup() resets them explicitly in that same order.
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<MainWindow> m_main;
};

void TestCourseMenus::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    // Every later step needs the folder, so a failed setup stops the test here and shows the
    // folder's output.
    QVERIFY2(m_folder->ok(), qPrintable(m_folder->output()));
    m_ctx = std::make_unique<AppContext>();
    // Scripted dialogs take their answers from the pushAnswer queue, so no modal box waits for a
    // person.
    m_ctx->dialogs().setScripted(true);
    // FirstRun false and both hint counters at 0 keep the first-start handling and the hint
    // balloons out of these tests; test_firststeps shows the counters drive the balloons.
    m_ctx->settings().WriteBool("SystemSet", "FirstRun", false);
    m_ctx->settings().WriteInteger("SystemSet", "Hint_TS", 0);
    m_ctx->settings().WriteInteger("SystemSet", "FirstPageTS", 0);
    m_main = std::make_unique<MainWindow>(*m_ctx, nullptr);
    m_main->show();
}

void TestCourseMenus::cleanup()
{
    // Closing the window asks a question, so its Yes answer must already be queued before close()
    // runs.
    m_ctx->dialogs().pushAnswer(QMessageBox::Yes);
    m_main->close();
    m_main.reset();
    m_ctx.reset();
    m_folder.reset();
}

void TestCourseMenus::openAndWaitForMenu(int activityKind, CourseKind kind)
{
    // The spy is attached before openScreen, so a build that finishes quickly is still recorded.
    QSignalSpy built(m_main->courseMenus(), &CourseMenus::menuBuilt);
    m_main->openScreen(activityKind);
    // Other kinds may also emit menuBuilt; only an emission carrying this CourseKind ends the
    // wait.
    QTRY_VERIFY(built.contains(QVariantList { QVariant::fromValue(kind) }));
    QTRY_VERIFY(m_main->menusReady());
}

void TestCourseMenus::wordMenuCaptionsHintsAndChecks()
{
    // Activity 4 is word memorisation, as the data rows below name it.
    openAndWaitForMenu(4, CourseKind::Word);
    QMenu *menu = m_main->courseMenus()->wordMenu;
    QCOMPARE(captions(menu), QStringList({ "1.俄语高频词汇", "2.俄语入门词汇", "3.用户词库" }));
    QAction *book = menu->actions().at(0);
    QCOMPARE(book->toolTip(), QStringLiteral("俄语高频词汇"));
    // The GroupIndex property is read back below as 1 for the first book and 3 for the second
    // lesson of its first unit.
    QCOMPARE(book->property("GroupIndex").toInt(), 1);
    // The check marks follow the lesson the fresh settings point at: first book, first unit, first
    // lesson.
    QVERIFY(book->isChecked()); // the default lesson's book
    QMenu *units = book->menu();
    QCOMPARE(captions(units), QStringList({ "1.俄语高频词汇(一)", "2.俄语高频词汇(二)" }));
    QMenu *lessons = units->actions().at(0)->menu();
    QCOMPARE(
        captions(lessons), QStringList({ "1.俄语高频词汇(一)第1组", "2.俄语高频词汇(一)第2组" }));
    QCOMPARE(lessons->actions().at(1)->property("GroupIndex").toInt(), 3);
    QVERIFY(lessons->actions().at(0)->isChecked());
    QVERIFY(!lessons->actions().at(1)->isChecked());
    QVERIFY(!menu->actions().at(1)->isChecked());
}

// Each row gives an activity kind, its course kind, the INI section the screen keeps its choice
// in, and a key prefix. Listen-and-repeat shares one section between words and sentences, so the
// prefix "c" or "j" keeps the two sets of keys apart.
void TestCourseMenus::choosingALessonWritesTheScreensKeys_data()
{
    QTest::addColumn<int>("activityKind");
    QTest::addColumn<bool>("word");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("word memorisation") << 4 << true << "WordSteno"
                                       << "";
    QTest::newRow("word game 2") << 13 << true << "Game02"
                                 << "";
    QTest::newRow("listen and repeat, words") << 8 << true << "VoiceRepeat"
                                              << "c";
    QTest::newRow("listen and repeat, sentences") << 8 << false << "VoiceRepeat"
                                                  << "j";
    QTest::newRow("sentence reading") << 7 << false << "Sentence"
                                      << "";
}

void TestCourseMenus::choosingALessonWritesTheScreensKeys()
{
    QFETCH(int, activityKind);
    QFETCH(bool, word);
    QFETCH(QString, section);
    QFETCH(QString, prefix);
    const CourseKind kind = word ? CourseKind::Word : CourseKind::Sentence;
    openAndWaitForMenu(activityKind, kind);
    CourseMenus *menus = m_main->courseMenus();
    QMenu *menu = menus->menu(kind);
    QAction *book = menu->actions().at(0);
    QMenu *unit = book->menu()->actions().at(0)->menu();
    QAction *lesson = unit->actions().at(1);
    // Both spies start before any click, so neither the rebuild nor the load timer's timeout can
    // be missed.
    QSignalSpy built(menus, &CourseMenus::menuBuilt);
    QSignalSpy load(m_ctx->CurrentScreen->lessonLoadTimer, &QTimer::timeout);
    // Moving through book and unit remembers them; the lesson click chooses.
    menus->itemClicked(kind, book);
    menus->itemClicked(kind, book->menu()->actions().at(0));
    QVERIFY(load.isEmpty());
    lesson->trigger();

    const QString bookName = word ? QStringLiteral("俄语高频词汇") : QStringLiteral("常用俄语会话");
    const QString unitName
        = word ? QStringLiteral("俄语高频词汇(一)") : QStringLiteral("招呼与问候");
    const QString lessonName
        = word ? QStringLiteral("俄语高频词汇(一)第2组") : QStringLiteral("招呼与问候—对话2");
    IniFile &ini = m_ctx->settings();
    // Indices are zero-based: book 0 and unit 0 are the first entries and lesson 1 the second. The
    // -1 default makes a key that was never written fail the comparison.
    QCOMPARE(ini.ReadInteger(section, prefix + "BookIdx", -1), 0);
    QCOMPARE(ini.ReadString(section, prefix + "BookName", {}), bookName);
    QCOMPARE(ini.ReadInteger(section, prefix + "UnitIdx", -1), 0);
    QCOMPARE(ini.ReadString(section, prefix + "UnitName", {}), unitName);
    QCOMPARE(ini.ReadInteger(section, prefix + "LessonIdx", -1), 1);
    QCOMPARE(ini.ReadString(section, prefix + "LessonName", {}), lessonName);
    QTRY_COMPARE(load.size(), 1); // the screen loads the new lesson

    // The chosen kind's database must be open on the test folder's data file.
    SqlDatabase &db = m_ctx->store().database(word ? DbName::kWordData : DbName::kSentenceData);
    QVERIFY(db.fileName().endsWith(
        word ? QStringLiteral("cw_test.dat") : QStringLiteral("cj_test.dat")));

    // The rebuild that follows carries the check mark on the chosen lesson.
    QTRY_VERIFY(!built.isEmpty());
    QMenu *lessons = menu->actions().at(0)->menu()->actions().at(0)->menu();
    QVERIFY(lessons->actions().at(1)->isChecked());
    QVERIFY(!lessons->actions().at(0)->isChecked());
}

void TestCourseMenus::userBookListsTheLearnersUnits()
{
    {
        // Rows go straight into the user file inside a scope, so this SqlDatabase is gone before
        // the screen builds its menus.
        SqlDatabase user(DbName::kUserData);
        user.configure(m_folder->file("data/u_Data.dat"), RuntimeKeys::databasePassword());
        QVERIFY(user.exec(
            QStringLiteral("INSERT INTO TB_cUnit (Book, Unit) VALUES ('用户词库', '我的单元');"
                           "INSERT INTO TB_cLesson (Book, Unit, Lesson) VALUES ('用户词库', "
                           "'我的单元', '我的单元第1组'),"
                           " ('用户词库', '我的单元', '我的单元第2组');")));
    }
    openAndWaitForMenu(5, CourseKind::Word);
    QMenu *menu = m_main->courseMenus()->wordMenu;
    QAction *userBook = find(menu, QStringLiteral("3.用户词库"));
    QVERIFY(userBook);
    // Units and lessons are numbered from 1 in their captions, in insertion order.
    QCOMPARE(captions(userBook->menu()), QStringList({ "1.我的单元" }));
    QCOMPARE(captions(userBook->menu()->actions().at(0)->menu()),
        QStringList({ "1.我的单元第1组", "2.我的单元第2组" }));
}

void TestCourseMenus::oneSelectLessonEntryAfterManyBuilds()
{
    // The top QMenu is fetched once; only its child submenus are rebuilt.
    QMenu *words = m_main->courseMenus()->menu(CourseKind::Word);
    qsizetype firstBuild = 0;
    for (int i = 0; i < 3; ++i) {
        openAndWaitForMenu(4, CourseKind::Word);
        openAndWaitForMenu(7, CourseKind::Sentence);
        // Runs the pending deleteLater deletions, so findChildren counts only the live tree.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qsizetype submenus = words->findChildren<QMenu *>().size();
        if (i == 0)
            firstBuild = submenus;
        // An equal count after each build shows the old submenus were deleted rather than kept
        // alongside the new ones.
        QCOMPARE(submenus, firstBuild); // the old tree is gone, not kept behind the new one
    }
    QVERIFY(firstBuild > 0);
    QMenu *full = m_main->fullScreenMenu();
    int count = 0;
    for (QAction *a : full->actions())
        count += a->text() == QStringLiteral("选择课程");
    QCOMPARE(count, 1);
    // After several rebuilds, the full-screen menu holds one 选择课程 entry at index 3 and six actions
    // in all, so no rebuild has added another entry.
    QCOMPARE(full->actions().at(3)->text(), QStringLiteral("选择课程"));
    QCOMPARE(full->actions().at(3)->objectName(), QStringLiteral("SelectLesson"));
    QCOMPARE(full->actions().size(), 6);
}

void TestCourseMenus::rebuildsKeepTheirConnectionsUntilAFileIsReplaced()
{
    openAndWaitForMenu(4, CourseKind::Word);
    CourseMenus *menus = m_main->courseMenus();
    QMenu *menu = menus->menu(CourseKind::Word);
    // Returns how many keyed connections one build opens. On a 20 s timeout it returns the
    // all-ones value, which no expected count matches, so the QCOMPARE fails.
    const auto rebuild = [&] {
        QSignalSpy built(menus, &CourseMenus::menuBuilt);
        const quint64 before = SqlDatabase::keyedConnectionCount();
        menus->BuildWordCourseMenu();
        if (!built.wait(20000))
            return ~quint64(0);
        return SqlDatabase::keyedConnectionCount() - before;
    };
    // Walks book, unit, lesson like a learner. The count includes the screen's own lesson load, so
    // it is only logged, not compared.
    const auto chooseLesson = [&](int index) {
        QSignalSpy built(menus, &CourseMenus::menuBuilt);
        QAction *book = menu->actions().at(0);
        menus->itemClicked(CourseKind::Word, book);
        QAction *unit = book->menu()->actions().at(0);
        menus->itemClicked(CourseKind::Word, unit);
        const quint64 before = SqlDatabase::keyedConnectionCount();
        unit->menu()->actions().at(index)->trigger();
        if (!built.wait(20000))
            return ~quint64(0);
        QTest::qWait(300); // the screen loads the chosen lesson
        return SqlDatabase::keyedConnectionCount() - before;
    };
    // With unchanged files, a rebuild reuses the connections it already has.
    QCOMPARE(rebuild(), quint64(0));
    qInfo("keyed connections for a lesson choice (menu rebuild and the lesson's own load): %llu",
          chooseLesson(1));

    // A restore replaces the user file: the next build reads the new one.
    const QString userFile = m_folder->file("data/u_Data.dat");
    // The copy is changed and then renamed over the original, so another file takes the path
    // instead of the old one being rewritten in place.
    const QString replacement = userFile + QStringLiteral(".new");
    QVERIFY(QFile::copy(userFile, replacement));
    {
        SqlDatabase user(DbName::kUserData);
        user.configure(replacement, RuntimeKeys::databasePassword());
        QVERIFY(user.exec(QStringLiteral("INSERT INTO TB_cUnit (Book, Unit) VALUES ('用户词库', '恢复的单元')")));
    }
    QVERIFY(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(userFile).constData()) == 0);
    // Only the replaced user file gets a new connection, and the menu shows the unit that exists
    // only in the replacement.
    QCOMPARE(rebuild(), quint64(1));
    QCOMPARE(captions(find(menu, QStringLiteral("3.用户词库"))->menu()), QStringList({"1.恢复的单元"}));
    // Once reopened, the connection is kept again by the next rebuild.
    QCOMPARE(rebuild(), quint64(0));
    menus->closeConnections();
    // After closeConnections the build must open two connections afresh.
    QCOMPARE(rebuild(), quint64(2));
}

void TestCourseMenus::backupWithCollisionAndRestore()
{
    // The default backup folder is in the home: a home of the test's own.
    QTemporaryDir home;
    // The default backup folder lies under HOME, so pointing HOME at a temporary directory keeps
    // backups out of the real home.
    qputenv("HOME", home.path().toUtf8());
    const QString userFile = m_folder->file("data/u_Data.dat");
    const auto addWord = [&](const QString &lesson) {
        SqlDatabase user(DbName::kUserData);
        user.configure(userFile, RuntimeKeys::databasePassword());
        QVERIFY(
            user.exec(QStringLiteral(
                          "INSERT INTO TB_Word (DanCi, Lesson, Book) VALUES ('x', :l, '用户词库')"),
                { { QStringLiteral("l"), lesson } }));
    };
    // Returns the Lesson column of every TB_Word row, or an empty list when the table cannot be
    // read.
    const auto lessons = [&] {
        SqlDatabase user(DbName::kUserData);
        user.configure(userFile, RuntimeKeys::databasePassword());
        QStringList out;
        if (const auto rows = user.readTable(QStringLiteral("TB_Word")))
            for (int i = 0; i < rows->RecordCount(); ++i)
                out << rows->value(i, u"Lesson").toString();
        return out;
    };
    addWord(QStringLiteral("旧"));

    // Backup into the default folder under the suggested name.
    const QString folder = Backup::defaultFolder();
    const QString target = QDir(folder).filePath(Backup::suggestedFileName(QDate::currentDate()));
    // The first question of a backup is its target path.
    m_ctx->dialogs().pushAnswer(target);
    m_main->backUpUserData();
    QVERIFY(QFile::exists(target));
    QCOMPARE(m_ctx->dialogs().shown().last().text, QStringLiteral("用户单词、句子资料已经备份完"));
    // The folder used is remembered under BackupPath.
    QCOMPARE(m_ctx->settings().ReadString("SystemSet", "BackupPath", {}), folder);

    // The same name again: No keeps the old backup and writes another file.
    addWord(QStringLiteral("新"));
    m_ctx->dialogs().pushAnswer(target);
    // Answers in asking order: the path, then No to the overwrite question, so the old file is
    // kept and another is written.
    m_ctx->dialogs().pushAnswer(QMessageBox::No);
    m_main->backUpUserData();
    // The overwrite question is the second-to-last dialog shown; one more dialog follows it.
    QCOMPARE(m_ctx->dialogs().shown().at(m_ctx->dialogs().shown().size() - 2).text,
        QStringLiteral("备份文件已经存在，是否进行覆盖？"));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);

    // Restoring the first backup brings back the words of that time.
    m_ctx->dialogs().pushAnswer(target);
    m_ctx->dialogs().pushAnswer(QMessageBox::Yes);
    // Restoring the first backup brings back only 旧; the 新 word added after it is gone.
    m_main->restoreUserData();
    QCOMPARE(lessons(), QStringList({ "旧" }));

    // A file that is not a user database is refused; the user data stays.
    const QString junk = m_folder->file("junk.dat");
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'j'));
    f.close();
    // Only the path is queued: the junk file is refused with an error before any further question,
    // and TB_Word still holds 旧 alone.
    m_ctx->dialogs().pushAnswer(junk);
    m_main->restoreUserData();
    QCOMPARE(m_ctx->dialogs().shown().last().icon, Dialogs::Icon::Error);
    QCOMPARE(lessons(), QStringList({ "旧" }));
}

void TestCourseMenus::damagedCatalogueIsReportedByName()
{
    // The catalogue file is overwritten with plain text, so it no longer opens as a database.
    QFile f(m_folder->file("data/m_Data.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("this is not a database");
    f.close();
    openAndWaitForMenu(4, CourseKind::Word);
    QVERIFY(!m_ctx->dialogs().shown().isEmpty());
    // The error text must contain the damaged file's full path, and the word menu is left empty.
    QVERIFY2(m_ctx->dialogs().shown().last().text.contains(m_folder->file("data/m_Data.dat")),
        qPrintable(m_ctx->dialogs().shown().last().text));
    QVERIFY(m_main->courseMenus()->wordMenu->actions().isEmpty());
    // The program goes on: another screen opens.
    m_main->openScreen(7);
    QCOMPARE(m_ctx->CurrentScreen->objectName(), QStringLiteral("SentenceReadingScreen"));
}

void TestCourseMenus::damagedUserDatabaseIsReportedOncePerRun()
{
    QFile f(m_folder->file("data/u_Data.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("this is not a database either");
    f.close();
    // Every screen entry rebuilds the menus; the learner is told once.
    openAndWaitForMenu(4, CourseKind::Word);
    openAndWaitForMenu(7, CourseKind::Sentence);
    openAndWaitForMenu(4, CourseKind::Word);
    const auto shown = m_ctx->dialogs().shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(m_folder->file("data/u_Data.dat")), qPrintable(shown.first().text));
    QVERIFY(shown.first().text.contains(QStringLiteral("恢复")));
    // The course books still list their units.
    QMenu *menu = m_main->courseMenus()->wordMenu;
    // The course books come from other files, so they still list their units; the user book keeps
    // its caption.
    QCOMPARE(captions(menu), QStringList({"1.俄语高频词汇", "2.俄语入门词汇", "3.用户词库"}));
    QVERIFY(!menu->actions().at(0)->menu()->actions().isEmpty());
}

QTEST_MAIN(TestCourseMenus)
#include "test_coursemenus.moc"
