/*
 * Drives the user word and sentence library screens through widgets found by object name. It
 * checks unit and group management, the add, edit, cancel and delete entry modes, the encrypted
 * stored text, the Enter-key focus order, and the import buttons' offer to create a unit first.
 * Each test starts a LibraryFixture on cleared user data and opens kind 14 (words) or 15
 * (sentences). Answers are queued on the fixture's Dialogs with pushAnswer before the click that
 * asks, and messages() reads back and clears what was shown. typeEntry and gridColumn hide the
 * differences between the two kinds, so one test body serves both data rows.
 */
#include "descrypt.h"
#include "libraryfixture.h"
#include "libraryitemmodel.h"
#include "lessonloader.h"
#include "runtimekeys.h"
#include "sqldatabase.h"
#include "usersentencelibraryscreen.h"
#include "userwordlibraryscreen.h"
#include "widgetlookup.h"

#include <QApplication>
#include <QGroupBox>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Texts of a list widget's items in row order; an empty list yields an empty QStringList.
QStringList listTexts(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t.append(list->item(i)->text());
    return t;
}

// One model column as strings, top to bottom. Column 0 holds the Russian text; the meaning is
// column 2 for words (after part of speech in 1) and column 1 for sentences.
QStringList gridColumn(const UserLibraryScreen *s, int column)
{
    QStringList t;
    for (int r = 0; r < s->model()->rowCount(); ++r)
        t.append(s->model()->index(r, column).data().toString());
    return t;
}

// Word screens get wordEdit and partOfSpeechEdit, any other screen gets sentenceEdit; meaningEdit
// is filled for both, and pos is dropped for sentences.
void typeEntry(
    UserLibraryScreen *s, const QString &russian, const QString &meaning, const QString &pos = {})
{
    if (qobject_cast<UserWordLibraryScreen *>(s)) {
        findWidget<QLineEdit>(s, "wordEdit")->setText(russian);
        findWidget<QLineEdit>(s, "partOfSpeechEdit")->setText(pos);
    } else {
        findWidget<QPlainTextEdit>(s, "sentenceEdit")->setPlainText(russian);
    }
    findWidget<QPlainTextEdit>(s, "meaningEdit")->setPlainText(meaning);
}

} // namespace

class TestUserLibraryScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unitsAndGroups_data();
    void unitsAndGroups();
    void entryModes_data();
    void entryModes();
    void deletingAUnitSelectsItsNeighbour();
    void enterMovesTheFocus();
    void importWithoutAUnitOffersOne_data();
    void importWithoutAUnitOffersOne();

private:
    UserLibraryScreen *openKind();
    QStringList messages();
    void addWord(const QString &russian, const QString &meaning);

    LibraryFixture m_fx;
    UserLibraryScreen *m_screen = nullptr;
};

void TestUserLibraryScreen::initTestCase()
{
    // Stops the whole run early when the fixture's folder check fails, showing its output as the
    // reason.
    QVERIFY2(m_fx.folderOk(), qPrintable(m_fx.folderOutput()));
}

void TestUserLibraryScreen::init()
{
    // Every test starts from cleared user data, so no unit exists when a screen opens.
    QVERIFY(m_fx.clearUserData());
    m_fx.start();
}

void TestUserLibraryScreen::cleanup()
{
    m_screen = nullptr;
    m_fx.stop();
}

// QFETCH needs a "kind" column in the running test's data, so only data-driven tests call this;
// the others open kind 14 themselves.
UserLibraryScreen *TestUserLibraryScreen::openKind()
{
    QFETCH(int, kind);
    m_screen = m_fx.open(kind);
    return m_screen;
}

// Returns each dialog text shown since the previous call, oldest first, then clears the record so
// later checks see only their own dialogs.
QStringList TestUserLibraryScreen::messages()
{
    QStringList t;
    for (const Dialogs::Shown &s : m_fx.ctx->dialogs().shown())
        t.append(s.text);
    m_fx.ctx->dialogs().clearShown();
    return t;
}

// Part of speech "n." and a non-empty meaning make the save go through; a blank meaning would
// leave the screen in Adding.
void TestUserLibraryScreen::addWord(const QString &russian, const QString &meaning)
{
    findWidget<QPushButton>(m_screen, "addButton")->click();
    typeEntry(m_screen, russian, meaning, QStringLiteral("n."));
    findWidget<QPushButton>(m_screen, "saveButton")->click();
}

void TestUserLibraryScreen::unitsAndGroups_data()
{
    // Kind 14 is the word library and 15 the sentence library; the tests pick books, nouns and
    // columns by comparing activityKind with these values.
    QTest::addColumn<int>("kind");
    QTest::newRow("words") << 14;
    QTest::newRow("sentences") << 15;
}

void TestUserLibraryScreen::unitsAndGroups()
{
    QVERIFY(openKind());
    Dialogs &d = m_fx.ctx->dialogs();
    QCOMPARE(findWidget<QListWidget>(m_screen, "unitList")->count(), 0);
    QCOMPARE(m_screen->model()->rowCount(), 0);

    // The trimmed unit name plus 第1组 names the first group, so "  动物 " makes unit 动物 with the
    // selected group 动物第1组.
    d.pushAnswer(QStringLiteral("  动物 "));
    findWidget<QToolButton>(m_screen, "addUnitButton")->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(listTexts(findWidget<QListWidget>(m_screen, "unitList")), QStringList { "动物" });
    QCOMPARE(
        listTexts(findWidget<QListWidget>(m_screen, "groupList")), QStringList { "动物第1组" });
    QCOMPARE(m_screen->selectedGroup(), QStringLiteral("动物第1组"));
    QVERIFY(
        !findWidget<QToolButton>(m_screen, "deleteUnitButton")->isEnabled()); // the only unit stays

    // Group names are stored with the unit name in front: 第2组 becomes 动物第2组, which is selected and
    // receives addWord's row.
    d.pushAnswer(QStringLiteral("第2组"));
    findWidget<QToolButton>(m_screen, "addGroupButton")->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(listTexts(findWidget<QListWidget>(m_screen, "groupList")),
        QStringList({ "动物第1组", "动物第2组" }));
    QCOMPARE(m_screen->selectedGroup(), QStringLiteral("动物第2组"));
    addWord(QStringLiteral("собака"), QStringLiteral("狗"));
    QCOMPARE(gridColumn(m_screen, 0), QStringList { "собака" });

    // A taken name is reported and asked for again (here cancelled); blanks are refused.
    d.pushAnswer(QStringLiteral("第2组"));
    // Each of the four clicks has exactly one answer queued: a taken group name, a blank group
    // name, a taken unit name and an empty unit name. Their messages come back in that order, and
    // no group is added.
    findWidget<QToolButton>(m_screen, "addGroupButton")->click();
    d.pushAnswer(QStringLiteral("  "));
    findWidget<QToolButton>(m_screen, "addGroupButton")->click();
    d.pushAnswer(QStringLiteral("动物"));
    findWidget<QToolButton>(m_screen, "addUnitButton")->click();
    d.pushAnswer(QString());
    findWidget<QToolButton>(m_screen, "addUnitButton")->click();
    QCOMPARE(messages(),
        QStringList({ "『 第2组 』已经存在，请重新输入！", "组名称不能为空！",
            "『 动物 』已经存在，请重新输入！", "单元名称不能为空！" }));
    QCOMPARE(findWidget<QListWidget>(m_screen, "groupList")->count(), 2);

    // The new unit name carries the groups and their words along.
    d.pushAnswer(QStringLiteral("动物"));
    findWidget<QToolButton>(m_screen, "renameUnitButton")
        ->click(); // the same name: nothing changes
    d.pushAnswer(QStringLiteral("植物"));
    // Renaming the unit rewrites each group's prefix, and the words move with their group; the
    // same-name attempt before it shows nothing.
    findWidget<QToolButton>(m_screen, "renameUnitButton")->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(listTexts(findWidget<QListWidget>(m_screen, "unitList")), QStringList { "植物" });
    QCOMPARE(listTexts(findWidget<QListWidget>(m_screen, "groupList")),
        QStringList({ "植物第1组", "植物第2组" }));
    findWidget<QListWidget>(m_screen, "groupList")->setCurrentRow(1);
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(gridColumn(m_screen, 0), QStringList { "собака" });

    d.pushAnswer(QStringLiteral("花"));
    // Only the suffix is asked for: 植物第2组 renamed with 花 becomes 植物花, with its row intact.
    findWidget<QToolButton>(m_screen, "renameGroupButton")->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(listTexts(findWidget<QListWidget>(m_screen, "groupList")),
        QStringList({ "植物第1组", "植物花" }));
    QCOMPARE(gridColumn(m_screen, 0), QStringList { "собака" });

    // A second unit enables deleting; deleting its only group keeps the group.
    d.pushAnswer(QStringLiteral("水果"));
    // A second unit, 水果, is created and selected with 水果第1组; with two units, deleting a unit
    // becomes possible.
    findWidget<QToolButton>(m_screen, "addUnitButton")->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QVERIFY(findWidget<QToolButton>(m_screen, "deleteUnitButton")->isEnabled());
    addWord(QStringLiteral("яблоко"), QStringLiteral("苹果"));
    QCOMPARE(m_screen->model()->rowCount(), 1);
    // Yes confirms deleting the group's data: its one row goes, but the unit's only group is kept.
    d.pushAnswer(QMessageBox::Yes);
    findWidget<QToolButton>(m_screen, "deleteGroupButton")->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(messages(), QStringList { "确认要删除『 水果第1组 』的所有数据吗？" });
    QCOMPARE(
        listTexts(findWidget<QListWidget>(m_screen, "groupList")), QStringList { "水果第1组" });
    QCOMPARE(m_screen->model()->rowCount(), 0);

    // The course menu reads the same units and groups.
    const CourseTree tree
        = readCourseTree(m_screen->activityKind() == 14 ? CourseKind::Word : CourseKind::Sentence,
            m_fx.ctx->store().database(DbName::kMenuData).fileName(), m_fx.userDataFile(),
            RuntimeKeys::databasePassword());
    const QString book
        = m_screen->activityKind() == 14 ? QStringLiteral("用户词库") : QStringLiteral("用户句子");
    bool found = false;
    for (const CourseBook &b : tree.books) {
        if (b.name != book)
            continue;
        found = true;
        QCOMPARE(b.units.size(), 2);
        QCOMPARE(b.units.at(0).lessons, QStringList({ "植物第1组", "植物花" }));
    }
    QVERIFY2(found, qPrintable(tree.error));

    // The study screens read the group as a lesson of the book's database.
    const bool sentences = m_screen->activityKind() == 15;
    // OpenCourseDatabase returns an empty string on success, after which lesson 植物花 must give
    // exactly one record, the word собака added earlier.
    QCOMPARE(
        OpenCourseDatabase(m_fx.ctx->store(), sentences ? "Sentence" : "Word", book), QString());
    SqlDatabase &lessonDb
        = m_fx.ctx->store().database(sentences ? DbName::kSentenceData : DbName::kWordData);
    const auto lesson = queryLesson(lessonDb, QStringLiteral("植物花"), sentences);
    QVERIFY2(lesson.has_value(), qPrintable(lessonDb.lastError()));
    QCOMPARE(lesson->RecordCount(), 1);
}

void TestUserLibraryScreen::entryModes_data()
{
    unitsAndGroups_data();
}

void TestUserLibraryScreen::entryModes()
{
    QVERIFY(openKind());
    Dialogs &d = m_fx.ctx->dialogs();
    d.pushAnswer(QStringLiteral("动物"));
    findWidget<QToolButton>(m_screen, "addUnitButton")->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    const bool words = m_screen->activityKind() == 14;
    const QString noun = words ? QStringLiteral("单词") : QStringLiteral("句子");

    // Save trims; an empty field keeps the entry open.
    findWidget<QPushButton>(m_screen, "addButton")->click();
    QCOMPARE(m_screen->mode(), UserLibraryScreen::Mode::Adding);
    QVERIFY(!findWidget<QTableView>(m_screen, "itemGrid")->isEnabled()
        && !findWidget<QGroupBox>(m_screen, "unitBox")->isEnabled());
    // After trimming, the meaning is empty, so save is refused and Adding continues.
    typeEntry(m_screen, QStringLiteral("  кот "), QStringLiteral("  "));
    findWidget<QPushButton>(m_screen, "saveButton")->click();
    QCOMPARE(m_screen->mode(), UserLibraryScreen::Mode::Adding);
    // Every field is trimmed before storing, as the grid shows: "  кот " as кот and " n. " as n.
    typeEntry(m_screen, QStringLiteral("  кот "), QStringLiteral(" 猫 "), QStringLiteral(" n. "));
    findWidget<QPushButton>(m_screen, "saveButton")->click();
    QCOMPARE(m_screen->mode(), UserLibraryScreen::Mode::Browsing);
    QCOMPARE(gridColumn(m_screen, 0), QStringList { "кот" });
    QCOMPARE(gridColumn(m_screen, words ? 2 : 1), QStringList { "猫" });
    if (words)
        QCOMPARE(gridColumn(m_screen, 1), QStringList { "n." });

    // The store holds cipher text under the library's own key.
    SqlDatabase &db = m_fx.ctx->store().database(DbName::kUserData);
    // The stored column is compared with the Latin-1 string of EncryptRussianText under the kind's
    // own key, while the grid shows plain text.
    const auto raw = db.select(words ? QStringLiteral("SELECT DanCi AS r FROM TB_Word")
                                     : QStringLiteral("SELECT JuZi AS r FROM TB_Sentence"));
    QVERIFY(raw.has_value());
    const QByteArray key = words ? RuntimeKeys::wordTextKey() : RuntimeKeys::sentenceTextKey();
    QCOMPARE(raw->value(0, u"r").toString(),
        QString::fromLatin1(DESCrypt::EncryptRussianText("кот", key)));

    // A word the group has: No keeps the entry open, Yes stores it again.
    findWidget<QPushButton>(m_screen, "addButton")->click();
    typeEntry(m_screen, QStringLiteral("кот"), QStringLiteral("公猫"));
    findWidget<QPushButton>(m_screen, "saveButton")->click();
    QCOMPARE(
        messages(), QStringList { noun + "『кот』已经存在，是否还要增加到" + noun + "库中？" });
    QCOMPARE(m_screen->mode(), UserLibraryScreen::Mode::Adding);
    QVERIFY(findWidget<QPushButton>(m_screen, "saveButton")->isEnabled());
    d.pushAnswer(QMessageBox::Yes);
    findWidget<QPushButton>(m_screen, "saveButton")->click();
    QCOMPARE(m_screen->mode(), UserLibraryScreen::Mode::Browsing);
    QCOMPARE(gridColumn(m_screen, 0), QStringList({ "кот", "кот" }));
    QCOMPARE(m_screen->currentRow(), 1);
    messages();

    // Editing only the meaning asks nothing; changing the word to one the group has asks.
    findWidget<QPushButton>(m_screen, "editButton")->click();
    QCOMPARE(m_screen->mode(), UserLibraryScreen::Mode::Editing);
    typeEntry(m_screen, QStringLiteral("кот"), QStringLiteral("雄猫"));
    findWidget<QPushButton>(m_screen, "saveButton")->click();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(gridColumn(m_screen, words ? 2 : 1), QStringList({ "猫", "雄猫" }));
    addWord(QStringLiteral("пёс"), QStringLiteral("狗"));
    findWidget<QPushButton>(m_screen, "editButton")->click();
    typeEntry(m_screen, QStringLiteral("кот"), QStringLiteral("狗"));
    findWidget<QPushButton>(m_screen, "saveButton")->click();
    QCOMPARE(
        messages(), QStringList { noun + "『кот』已经存在，是否将修改后的" + noun + "保存？" });
    QCOMPARE(m_screen->mode(), UserLibraryScreen::Mode::Editing);

    // Cancel abandons the change and goes to the last word.
    findWidget<QPushButton>(m_screen, "cancelButton")->click();
    QCOMPARE(m_screen->mode(), UserLibraryScreen::Mode::Browsing);
    QCOMPARE(gridColumn(m_screen, 0), QStringList({ "кот", "кот", "пёс" }));
    QCOMPARE(m_screen->currentRow(), 2);
    // After cancel the grid and groupBox are enabled again, with row 2, the last, current.
    QVERIFY(findWidget<QTableView>(m_screen, "itemGrid")->isEnabled()
        && findWidget<QGroupBox>(m_screen, "groupBox")->isEnabled());

    // Delete asks first; the row that moves up becomes current.
    findWidget<QTableView>(m_screen, "itemGrid")->setCurrentIndex(m_screen->model()->index(1, 0));
    findWidget<QPushButton>(m_screen, "deleteButton")->click(); // answered No
    QCOMPARE(m_screen->model()->rowCount(), 3);
    d.pushAnswer(QMessageBox::Yes);
    findWidget<QPushButton>(m_screen, "deleteButton")->click();
    QCOMPARE(messages(), QStringList(2, QStringLiteral("确认要删除当前这条记录吗？")));
    QCOMPARE(gridColumn(m_screen, 0), QStringList({ "кот", "пёс" }));
    QCOMPARE(m_screen->currentRow(), 1);
}

void TestUserLibraryScreen::deletingAUnitSelectsItsNeighbour()
{
    // There are no data rows here, so kind 14 is opened directly rather than through openKind.
    QVERIFY(m_screen = m_fx.open(14));
    Dialogs &d = m_fx.ctx->dialogs();
    for (const char *name : { "A", "B", "C", "D" }) {
        d.pushAnswer(QString::fromLatin1(name));
        findWidget<QToolButton>(m_screen, "addUnitButton")->click();
        QVERIFY(LibraryFixture::settle(m_screen));
    }
    // B at row 1 is deleted, and C, now at row 1, becomes selected with its own group.
    findWidget<QListWidget>(m_screen, "unitList")->setCurrentRow(1);
    QVERIFY(LibraryFixture::settle(m_screen));
    d.pushAnswer(QMessageBox::Yes);
    findWidget<QToolButton>(m_screen, "deleteUnitButton")->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(
        listTexts(findWidget<QListWidget>(m_screen, "unitList")), QStringList({ "A", "C", "D" }));
    QCOMPARE(m_screen->selectedUnit(), QStringLiteral("C"));
    QCOMPARE(listTexts(findWidget<QListWidget>(m_screen, "groupList")), QStringList { "C第1组" });

    // Deleting D, the last row, selects the unit before it, C; deleting C then leaves A alone, and
    // a single unit cannot be deleted.
    findWidget<QListWidget>(m_screen, "unitList")->setCurrentRow(2);
    d.pushAnswer(QMessageBox::Yes);
    findWidget<QToolButton>(m_screen, "deleteUnitButton")->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(m_screen->selectedUnit(), QStringLiteral("C"));
    d.pushAnswer(QMessageBox::Yes);
    findWidget<QToolButton>(m_screen, "deleteUnitButton")->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(listTexts(findWidget<QListWidget>(m_screen, "unitList")), QStringList { "A" });
    QVERIFY(!findWidget<QToolButton>(m_screen, "deleteUnitButton")->isEnabled());
}

void TestUserLibraryScreen::enterMovesTheFocus()
{
    // The focus chain runs through partOfSpeechEdit, which typeEntry fills only on word screens,
    // so kind 14 is used and the cast is checked.
    auto *screen = qobject_cast<UserWordLibraryScreen *>(m_fx.open(14));
    QVERIFY(screen);
    m_fx.ctx->dialogs().pushAnswer(QStringLiteral("动物"));
    findWidget<QToolButton>(screen, "addUnitButton")->click();
    QVERIFY(LibraryFixture::settle(screen));
    // Focus is only reported inside an active window, so the main window is activated and awaited
    // first.
    m_fx.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fx.main));
    findWidget<QPushButton>(screen, "addButton")->click();
    QTRY_VERIFY(findWidget<QLineEdit>(screen, "wordEdit")->hasFocus());
    findWidget<QLineEdit>(screen, "wordEdit")->setText(QStringLiteral("дом"));
    // Return walks wordEdit, partOfSpeechEdit, meaningEdit, then saveButton; in meaningEdit it
    // moves focus instead of adding a line break.
    QTest::keyClick(findWidget<QLineEdit>(screen, "wordEdit"), Qt::Key_Return);
    QVERIFY(findWidget<QLineEdit>(screen, "partOfSpeechEdit")->hasFocus());
    QTest::keyClick(findWidget<QLineEdit>(screen, "partOfSpeechEdit"), Qt::Key_Return);
    QVERIFY(findWidget<QPlainTextEdit>(screen, "meaningEdit")->hasFocus());
    findWidget<QPlainTextEdit>(screen, "meaningEdit")->setPlainText(QStringLiteral("房子"));
    QTest::keyClick(findWidget<QPlainTextEdit>(screen, "meaningEdit"), Qt::Key_Return);
    QVERIFY(findWidget<QPushButton>(screen, "saveButton")->hasFocus());
    QCOMPARE(findWidget<QPlainTextEdit>(screen, "meaningEdit")->toPlainText(),
        QStringLiteral("房子")); // no line break
    // Space activates the focused save button; after saving, focus goes back to addButton.
    QTest::keyClick(findWidget<QPushButton>(screen, "saveButton"), Qt::Key_Space);
    QCOMPARE(gridColumn(screen, 0), QStringList { "дом" });
    QVERIFY(findWidget<QPushButton>(screen, "addButton")->hasFocus());
}

// Each row pairs a kind with one of the two import buttons, the Yes or No answer to creating a
// unit, and the question expected for that kind; the word and sentence questions differ only in
// the noun.
void TestUserLibraryScreen::importWithoutAUnitOffersOne_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("make");
    QTest::addColumn<QString>("question");
    const QString words = QStringLiteral("导入前要先建立一个单元，单词将导入到单元中。\n现在建立单元吗？");
    const QString sentences = QStringLiteral("导入前要先建立一个单元，句子将导入到单元中。\n现在建立单元吗？");
    QTest::newRow("words, unit, no") << 14 << "importIntoUnitButton" << false << words;
    QTest::newRow("words, group, no") << 14 << "importIntoGroupButton" << false << words;
    QTest::newRow("sentences, unit, no") << 15 << "importIntoUnitButton" << false << sentences;
    QTest::newRow("words, unit, yes") << 14 << "importIntoUnitButton" << true << words;
    QTest::newRow("sentences, group, yes") << 15 << "importIntoGroupButton" << true << sentences;
}

void TestUserLibraryScreen::importWithoutAUnitOffersOne()
{
    QFETCH(QString, button);
    QFETCH(bool, make);
    QFETCH(QString, question);
    QVERIFY(openKind());
    Dialogs &d = m_fx.ctx->dialogs();
    QCOMPARE(findWidget<QListWidget>(m_screen, "unitList")->count(), 0);
    // The first answer goes to the create-a-unit question; on Yes, a second answer names the new
    // unit.
    d.pushAnswer(make ? QMessageBox::Yes : QMessageBox::No);
    if (make)
        d.pushAnswer(QStringLiteral("动物"));
    // The import dialog that follows a made unit is closed as soon as it shows.
    QString opened;
    // Every 50 ms the timer closes whatever modal widget is active and records its class name. A
    // modal dialog runs its own event loop, so the timer still fires while click() is inside it.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = w->metaObject()->className();
            w->close();
        }
    });
    closer.start(50);
    findWidget<QToolButton>(m_screen, button.toLatin1().constData())->click();
    closer.stop();
    // The first shown message must be the kind's question, whatever the answer.
    QCOMPARE(messages().value(0), question);
    // A unit exists afterwards only on Yes, and a modal dialog is seen and closed only then too.
    QCOMPARE(findWidget<QListWidget>(m_screen, "unitList")->count(), make ? 1 : 0);
    QCOMPARE(!opened.isEmpty(), make);
}

QTEST_MAIN(TestUserLibraryScreen)
#include "test_userlibraryscreen.moc"
