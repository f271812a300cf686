/*
 * Exercises the user word and sentence library frames through their widget members, once per kind:
 * 14 for words and 15 for sentences. Each test starts LibraryFixture on cleared user data and
 * queues dialog answers with pushAnswer before the click that asks. It then checks the list
 * widgets, the item model, the recorded dialog texts and the stored database rows. typeEntry and
 * gridColumn absorb the field and column differences between UserWordFrame and UserSentenceFrame,
 * so one test body serves both data rows.
 */
#include "descrypt.h"
#include "libraryfixture.h"
#include "libraryitemmodel.h"
#include "lessonloader.h"
#include "runtimekeys.h"
#include "sqldatabase.h"
#include "usersentenceframe.h"
#include "userwordframe.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Collects item texts in row order so a whole list compares in one QCOMPARE; an empty list gives
// an empty QStringList.
QStringList listTexts(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t.append(list->item(i)->text());
    return t;
}

// Reads one model column top to bottom as text. Column 0 is the Russian text; the meaning is
// column 2 for words (part of speech sits in 1) and column 1 for sentences.
QStringList gridColumn(const UserLibraryFrame *s, int column)
{
    QStringList t;
    for (int r = 0; r < s->model()->rowCount(); ++r)
        t.append(s->model()->index(r, column).data().toString());
    return t;
}

// A word frame takes word, part of speech and meaning; a sentence frame takes sentence and meaning
// and ignores pos; any other frame gets nothing typed.
void typeEntry(
    UserLibraryFrame *s, const QString &russian, const QString &meaning, const QString &pos = {})
{
    if (auto *w = qobject_cast<UserWordFrame *>(s)) {
        w->sEdit1->setText(russian);
        w->sEdit2->setText(pos);
        w->sMemo1->setPlainText(meaning);
    } else if (auto *t = qobject_cast<UserSentenceFrame *>(s)) {
        t->sMemo1->setPlainText(russian);
        t->sMemo2->setPlainText(meaning);
    }
}

} // namespace

class TestUserLibraryFrame : public QObject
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

private:
    UserLibraryFrame *openKind();
    QStringList messages();
    void addWord(const QString &russian, const QString &meaning);

    LibraryFixture m_fx;
    UserLibraryFrame *m_screen = nullptr;
};

void TestUserLibraryFrame::initTestCase()
{
    QVERIFY2(m_fx.folderOk(), qPrintable(m_fx.folderOutput()));
}

void TestUserLibraryFrame::init()
{
    // User data is cleared before every test, so each starts with no units, as the two zero counts
    // in unitsAndGroups confirm.
    QVERIFY(m_fx.clearUserData());
    m_fx.start();
}

void TestUserLibraryFrame::cleanup()
{
    m_screen = nullptr;
    m_fx.stop();
}

// QFETCH needs a "kind" column in the running test's data, so only data-driven tests call this;
// deletingAUnitSelectsItsNeighbour opens kind 14 itself.
UserLibraryFrame *TestUserLibraryFrame::openKind()
{
    QFETCH(int, kind);
    m_screen = m_fx.open(kind);
    return m_screen;
}

// Returns every dialog text shown since the last call, oldest first, and clears the record so each
// check sees only its own steps.
QStringList TestUserLibraryFrame::messages()
{
    QStringList t;
    for (const Dialogs::Shown &s : m_fx.ctx->dialogs().shown())
        t.append(s.text);
    m_fx.ctx->dialogs().clearShown();
    return t;
}

void TestUserLibraryFrame::addWord(const QString &russian, const QString &meaning)
{
    // The fixed part of speech "n." and a non-empty meaning let the save go through, back to
    // browsing with the row in the selected group.
    m_screen->sBitBtn1->click();
    typeEntry(m_screen, russian, meaning, QStringLiteral("n."));
    m_screen->sBitBtn4->click();
}

void TestUserLibraryFrame::unitsAndGroups_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("words") << 14;
    QTest::newRow("sentences") << 15;
}

void TestUserLibraryFrame::unitsAndGroups()
{
    QVERIFY(openKind());
    Dialogs &d = m_fx.ctx->dialogs();
    QCOMPARE(m_screen->sListBox1->count(), 0);
    QCOMPARE(m_screen->model()->rowCount(), 0);

    // The trimmed name makes the unit, and its first group is the unit name plus 第1组: "  动物 "
    // gives unit 动物 and selected group 动物第1组.
    d.pushAnswer(QStringLiteral("  动物 "));
    m_screen->sSpeedButton1->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(listTexts(m_screen->sListBox1), QStringList { "动物" });
    QCOMPARE(listTexts(m_screen->sListBox2), QStringList { "动物第1组" });
    QCOMPARE(m_screen->selectedGroup(), QStringLiteral("动物第1组"));
    QVERIFY(!m_screen->sSpeedButton3->isEnabled()); // the only unit stays

    // Group names carry the unit name in front, so 第2组 becomes 动物第2组, which is selected and
    // receives addWord's row.
    d.pushAnswer(QStringLiteral("第2组"));
    m_screen->sSpeedButton4->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(listTexts(m_screen->sListBox2), QStringList({ "动物第1组", "动物第2组" }));
    QCOMPARE(m_screen->selectedGroup(), QStringLiteral("动物第2组"));
    addWord(QStringLiteral("собака"), QStringLiteral("狗"));
    QCOMPARE(gridColumn(m_screen, 0), QStringList { "собака" });

    // A taken name is reported and asked for again (here cancelled); blanks are refused.
    d.pushAnswer(QStringLiteral("第2组"));
    // One answer is queued per click: taken group name, blank group name, taken unit name, empty
    // unit name, which is the order of the four messages below.
    m_screen->sSpeedButton4->click();
    d.pushAnswer(QStringLiteral("  "));
    m_screen->sSpeedButton4->click();
    d.pushAnswer(QStringLiteral("动物"));
    m_screen->sSpeedButton1->click();
    d.pushAnswer(QString());
    m_screen->sSpeedButton1->click();
    QCOMPARE(messages(),
        QStringList({ "『 第2组 』已经存在，请重新输入！", "组名称不能为空！",
            "『 动物 』已经存在，请重新输入！", "单元名称不能为空！" }));
    QCOMPARE(m_screen->sListBox2->count(), 2);

    // The new unit name carries the groups and their words along.
    d.pushAnswer(QStringLiteral("动物"));
    m_screen->sSpeedButton2->click(); // the same name: nothing changes
    d.pushAnswer(QStringLiteral("植物"));
    // Renaming 动物 to 植物 rewrites every group prefix; the same-name attempt before it showed no
    // message.
    m_screen->sSpeedButton2->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(listTexts(m_screen->sListBox1), QStringList { "植物" });
    QCOMPARE(listTexts(m_screen->sListBox2), QStringList({ "植物第1组", "植物第2组" }));
    m_screen->sListBox2->setCurrentRow(1);
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(gridColumn(m_screen, 0), QStringList { "собака" });

    d.pushAnswer(QStringLiteral("花"));
    // Only the part after the unit prefix is asked for: 植物第2组 renamed with 花 becomes 植物花, keeping
    // собака.
    m_screen->sSpeedButton5->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(listTexts(m_screen->sListBox2), QStringList({ "植物第1组", "植物花" }));
    QCOMPARE(gridColumn(m_screen, 0), QStringList { "собака" });

    // A second unit enables deleting; deleting its only group keeps the group.
    d.pushAnswer(QStringLiteral("水果"));
    m_screen->sSpeedButton1->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QVERIFY(m_screen->sSpeedButton3->isEnabled());
    addWord(QStringLiteral("яблоко"), QStringLiteral("苹果"));
    QCOMPARE(m_screen->model()->rowCount(), 1);
    // Yes confirms the delete; the group's one row goes, but as its unit's only group it stays
    // listed.
    d.pushAnswer(QMessageBox::Yes);
    m_screen->sSpeedButton6->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(messages(), QStringList { "确认要删除『 水果第1组 』的所有数据吗？" });
    QCOMPARE(listTexts(m_screen->sListBox2), QStringList { "水果第1组" });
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
    // An empty string means the book's database opened; lesson 植物花 must then yield its one row,
    // собака.
    QCOMPARE(
        OpenCourseDatabase(m_fx.ctx->store(), sentences ? "Sentence" : "Word", book), QString());
    SqlDatabase &lessonDb
        = m_fx.ctx->store().database(sentences ? DbName::kSentenceData : DbName::kWordData);
    const auto lesson = queryLesson(lessonDb, QStringLiteral("植物花"), sentences);
    QVERIFY2(lesson.has_value(), qPrintable(lessonDb.lastError()));
    QCOMPARE(lesson->RecordCount(), 1);
}

void TestUserLibraryFrame::entryModes_data()
{
    unitsAndGroups_data();
}

void TestUserLibraryFrame::entryModes()
{
    QVERIFY(openKind());
    Dialogs &d = m_fx.ctx->dialogs();
    d.pushAnswer(QStringLiteral("动物"));
    m_screen->sSpeedButton1->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    const bool words = m_screen->activityKind() == 14;
    const QString noun = words ? QStringLiteral("单词") : QStringLiteral("句子");

    // Save trims; an empty field keeps the entry open.
    m_screen->sBitBtn1->click();
    QCOMPARE(m_screen->mode(), UserLibraryFrame::Mode::Adding);
    QVERIFY(!m_screen->DBGridEh1->isEnabled() && !m_screen->sPanel3->isEnabled());
    // A meaning of only spaces is empty after trimming, so save is refused and the frame stays in
    // Adding.
    typeEntry(m_screen, QStringLiteral("  кот "), QStringLiteral("  "));
    m_screen->sBitBtn4->click();
    QCOMPARE(m_screen->mode(), UserLibraryFrame::Mode::Adding);
    typeEntry(m_screen, QStringLiteral("  кот "), QStringLiteral(" 猫 "), QStringLiteral(" n. "));
    m_screen->sBitBtn4->click();
    QCOMPARE(m_screen->mode(), UserLibraryFrame::Mode::Browsing);
    QCOMPARE(gridColumn(m_screen, 0), QStringList { "кот" });
    QCOMPARE(gridColumn(m_screen, words ? 2 : 1), QStringList { "猫" });
    if (words)
        QCOMPARE(gridColumn(m_screen, 1), QStringList { "n." });

    // The store holds cipher text under the library's own key.
    SqlDatabase &db = m_fx.ctx->store().database(DbName::kUserData);
    // The raw column must equal the Latin-1 form of EncryptRussianText under the kind's key, while
    // the grid shows plain text.
    const auto raw = db.select(words ? QStringLiteral("SELECT DanCi AS r FROM TB_Word")
                                     : QStringLiteral("SELECT JuZi AS r FROM TB_Sentence"));
    QVERIFY(raw.has_value());
    const QByteArray key = words ? RuntimeKeys::wordTextKey() : RuntimeKeys::sentenceTextKey();
    QCOMPARE(raw->value(0, u"r").toString(),
        QString::fromLatin1(DESCrypt::EncryptRussianText("кот", key)));

    // A word the group has: No keeps the entry open, Yes stores it again.
    m_screen->sBitBtn1->click();
    typeEntry(m_screen, QStringLiteral("кот"), QStringLiteral("公猫"));
    m_screen->sBitBtn4->click();
    QCOMPARE(
        messages(), QStringList { noun + "『кот』已经存在，是否还要增加到" + noun + "库中？" });
    QCOMPARE(m_screen->mode(), UserLibraryFrame::Mode::Adding);
    QVERIFY(m_screen->sBitBtn4->isEnabled());
    d.pushAnswer(QMessageBox::Yes);
    m_screen->sBitBtn4->click();
    QCOMPARE(m_screen->mode(), UserLibraryFrame::Mode::Browsing);
    QCOMPARE(gridColumn(m_screen, 0), QStringList({ "кот", "кот" }));
    QCOMPARE(m_screen->currentRow(), 1);
    messages();

    // Editing only the meaning asks nothing; changing the word to one the group has asks.
    m_screen->sBitBtn2->click();
    QCOMPARE(m_screen->mode(), UserLibraryFrame::Mode::Editing);
    typeEntry(m_screen, QStringLiteral("кот"), QStringLiteral("雄猫"));
    m_screen->sBitBtn4->click();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(gridColumn(m_screen, words ? 2 : 1), QStringList({ "猫", "雄猫" }));
    addWord(QStringLiteral("пёс"), QStringLiteral("狗"));
    m_screen->sBitBtn2->click();
    typeEntry(m_screen, QStringLiteral("кот"), QStringLiteral("狗"));
    m_screen->sBitBtn4->click();
    QCOMPARE(
        messages(), QStringList { noun + "『кот』已经存在，是否将修改后的" + noun + "保存？" });
    QCOMPARE(m_screen->mode(), UserLibraryFrame::Mode::Editing);

    // Cancel abandons the change and goes to the last word.
    m_screen->sBitBtn5->click();
    QCOMPARE(m_screen->mode(), UserLibraryFrame::Mode::Browsing);
    QCOMPARE(gridColumn(m_screen, 0), QStringList({ "кот", "кот", "пёс" }));
    QCOMPARE(m_screen->currentRow(), 2);
    QVERIFY(m_screen->DBGridEh1->isEnabled() && m_screen->sPanel5->isEnabled());

    // Delete asks first; the row that moves up becomes current.
    m_screen->DBGridEh1->setCurrentIndex(m_screen->model()->index(1, 0));
    m_screen->sBitBtn3->click(); // answered No
    QCOMPARE(m_screen->model()->rowCount(), 3);
    d.pushAnswer(QMessageBox::Yes);
    m_screen->sBitBtn3->click();
    QCOMPARE(messages(), QStringList(2, QStringLiteral("确认要删除当前这条记录吗？")));
    QCOMPARE(gridColumn(m_screen, 0), QStringList({ "кот", "пёс" }));
    QCOMPARE(m_screen->currentRow(), 1);
}

void TestUserLibraryFrame::deletingAUnitSelectsItsNeighbour()
{
    QVERIFY(m_screen = m_fx.open(14));
    Dialogs &d = m_fx.ctx->dialogs();
    for (const char *name : { "A", "B", "C", "D" }) {
        d.pushAnswer(QString::fromLatin1(name));
        m_screen->sSpeedButton1->click();
        QVERIFY(LibraryFixture::settle(m_screen));
    }
    // Deleting B at row 1 selects C, the unit now at that row, and shows C's groups.
    m_screen->sListBox1->setCurrentRow(1);
    QVERIFY(LibraryFixture::settle(m_screen));
    d.pushAnswer(QMessageBox::Yes);
    m_screen->sSpeedButton3->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(listTexts(m_screen->sListBox1), QStringList({ "A", "C", "D" }));
    QCOMPARE(m_screen->selectedUnit(), QStringLiteral("C"));
    QCOMPARE(listTexts(m_screen->sListBox2), QStringList { "C第1组" });

    // Deleting D, the last row, selects the unit before it, C; deleting C then leaves A alone and
    // disables unit deletion.
    m_screen->sListBox1->setCurrentRow(2);
    d.pushAnswer(QMessageBox::Yes);
    m_screen->sSpeedButton3->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(m_screen->selectedUnit(), QStringLiteral("C"));
    d.pushAnswer(QMessageBox::Yes);
    m_screen->sSpeedButton3->click();
    QVERIFY(LibraryFixture::settle(m_screen));
    QCOMPARE(listTexts(m_screen->sListBox1), QStringList { "A" });
    QVERIFY(!m_screen->sSpeedButton3->isEnabled());
}

void TestUserLibraryFrame::enterMovesTheFocus()
{
    auto *screen = qobject_cast<UserWordFrame *>(m_fx.open(14));
    QVERIFY(screen);
    m_fx.ctx->dialogs().pushAnswer(QStringLiteral("动物"));
    screen->sSpeedButton1->click();
    QVERIFY(LibraryFixture::settle(screen));
    // Keyboard focus is only reported inside an active window, so the main window is activated and
    // awaited first.
    m_fx.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fx.main));
    screen->sBitBtn1->click();
    QTRY_VERIFY(screen->sEdit1->hasFocus());
    screen->sEdit1->setText(QStringLiteral("дом"));
    // Return steps word, part of speech, meaning, then Save; in the meaning memo it moves on
    // without adding a line break.
    QTest::keyClick(screen->sEdit1, Qt::Key_Return);
    QVERIFY(screen->sEdit2->hasFocus());
    QTest::keyClick(screen->sEdit2, Qt::Key_Return);
    QVERIFY(screen->sMemo1->hasFocus());
    screen->sMemo1->setPlainText(QStringLiteral("房子"));
    QTest::keyClick(screen->sMemo1, Qt::Key_Return);
    QVERIFY(screen->sBitBtn4->hasFocus());
    QCOMPARE(screen->sMemo1->toPlainText(), QStringLiteral("房子")); // no line break
    // Space clicks the focused Save button; after the save, focus returns to the Add button for
    // the next entry.
    QTest::keyClick(screen->sBitBtn4, Qt::Key_Space);
    QCOMPARE(gridColumn(screen, 0), QStringList { "дом" });
    QVERIFY(screen->sBitBtn1->hasFocus());
}

QTEST_MAIN(TestUserLibraryFrame)
#include "test_userlibraryframe.moc"
