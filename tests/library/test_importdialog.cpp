/*
 * Qt Test cases for the four Excel import dialogs: words or sentences, into a unit split by count,
 * or into one existing group. Each test runs in a fresh LibraryFixture whose user tables init
 * empties before starting the main window; cleanup tears it down again. Scripted dialogs stand in
 * for user input: pushAnswer feeds the next file chooser or prompt, and shown() records each
 * message box. TestWorkbooks provides the sample files for every test. The tests cover the order
 * of the input checks, how an import splits rows into groups, what changing sheets resets, and
 * that a library screen reloads after importing.
 */
#include "balloontip.h"
#include "importdialogs.h"
#include "libraryfixture.h"
#include "libraryitemmodel.h"
#include "runtimekeys.h"
#include "sqldatabase.h"
#include "userwordlibraryscreen.h"
#include "widgetlookup.h"
#include "workbooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

#include <numeric>

namespace {

/// A control of a dialog, by its object name.
template <typename T> T *control(const QWidget &dialog, const char *name)
{
    // Looks up a child widget of the given type by its object name.
    return findWidget<T>(&dialog, QLatin1String(name));
}

// Lists a combo box's entries in order, including an empty first entry.
QStringList items(const QComboBox *box)
{
    QStringList t;
    for (int i = 0; i < box->count(); ++i)
        t.append(box->itemText(i));
    return t;
}

} // namespace

class TestImportDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checksComeInOrder_data();
    void checksComeInOrder();
    void importIntoUnitMakesGroups_data();
    void importIntoUnitMakesGroups();
    void importIntoGroupAndSheetChange();
    void screenReloadsAfterImport();

private:
    // which 1 and 2 make word dialogs and 3 and 4 sentence dialogs; any other value falls to the
    // sentence-to-group dialog. The by-count dialogs take no group.
    std::unique_ptr<ImportDialog> make(int which, const QString &unit, const QString &group);
    // Reads the user-data database of the running fixture, so it is only usable between init and
    // cleanup.
    UserLibrary library(CourseKind kind)
    {
        return UserLibrary(m_fx.ctx->store().database(DbName::kUserData), kind);
    }
    // Drains the recorded message boxes, so each call sees only the messages shown since the
    // previous one.
    QStringList messages();
    void choose(ImportDialog *form, const QString &file);

    LibraryFixture m_fx;
    std::unique_ptr<TestWorkbooks> m_books;
};

void TestImportDialog::initTestCase()
{
    // The program folder and the workbooks are built once and shared by all tests.
    QVERIFY2(m_fx.folderOk(), qPrintable(m_fx.folderOutput()));
    m_books = std::make_unique<TestWorkbooks>();
    QVERIFY2(m_books->ok(), qPrintable(m_books->output()));
}

void TestImportDialog::init()
{
    // The tables are emptied before the window starts, so each test begins with an empty library.
    QVERIFY(m_fx.clearUserData());
    m_fx.start();
}

void TestImportDialog::cleanup()
{
    m_fx.stop();
}

std::unique_ptr<ImportDialog> TestImportDialog::make(
    int which, const QString &unit, const QString &group)
{
    AppContext &ctx = *m_fx.ctx;
    switch (which) {
    case 1:
        return std::make_unique<WordImportByCountDialog>(ctx, unit);
    case 2:
        return std::make_unique<WordImportToGroupDialog>(ctx, unit, group);
    case 3:
        return std::make_unique<SentenceImportByCountDialog>(ctx, unit);
    default:
        return std::make_unique<SentenceImportToGroupDialog>(ctx, unit, group);
    }
}

QStringList TestImportDialog::messages()
{
    QStringList t;
    for (const Dialogs::Shown &s : m_fx.ctx->dialogs().shown())
        t.append(s.text);
    m_fx.ctx->dialogs().clearShown();
    return t;
}

void TestImportDialog::choose(ImportDialog *form, const QString &file)
{
    // The path must be queued before the button is clicked, because the file chooser it opens
    // takes the next answer.
    m_fx.ctx->dialogs().pushAnswer(m_books->file(file));
    control<QPushButton>(*form, "chooseFileButton")->click();
}

void TestImportDialog::checksComeInOrder_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>(
        "texts"); // no file, no rows, no Russian column, no meaning column
    const QStringList words { "请选择Execl词库文件!", "没有可用的单词进行导入！",
        "请选择要导入单词的字段!", "请选择要导入词意的字段!" };
    const QStringList sentences { "请选择Execl句子文件!", "没有可用的句子进行导入！",
        "请选择要导入句子的字段!", "请选择要导入句意的字段!" };
    QTest::newRow("WordImportByCountDialog") << 1 << "单词批量导入(单元)" << words;
    QTest::newRow("WordImportToGroupDialog") << 2 << "单词批量导入(组)" << words;
    QTest::newRow("SentenceImportByCountDialog") << 3 << "句子批量导入(单元)" << sentences;
    QTest::newRow("SentenceImportToGroupDialog") << 4 << "句子批量导入(组)" << sentences;
}

void TestImportDialog::checksComeInOrder()
{
    QFETCH(int, which);
    QFETCH(QString, caption);
    QFETCH(QStringList, texts);
    const CourseKind kind = which <= 2 ? CourseKind::Word : CourseKind::Sentence;
    QVERIFY(library(kind).addUnit("动物"));
    auto form = make(which, "动物", "动物第1组");
    form->show();
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(form->size(), QSize(677, 532));
    QVERIFY(!control<QWidget>(*form, "progressPanel")->isVisible());
    // Only the into-unit dialogs have the unit label and the per-group spin box.
    QCOMPARE(form->findChild<QLabel *>("unitLabel") != nullptr, form->intoUnit());
    QCOMPARE(form->findChild<QSpinBox *>("perGroupSpin") != nullptr, form->intoUnit());
    if (form->intoUnit()) {
        QCOMPARE(control<QLabel>(*form, "unitLabel")->text(), QStringLiteral("动物"));
        // Fifteen per group is both the default and the minimum.
        QCOMPARE(control<QSpinBox>(*form, "perGroupSpin")->value(), 15);
        QCOMPARE(control<QSpinBox>(*form, "perGroupSpin")->minimum(), 15);
    }

    // The first check, for a missing file, shows a balloon warning rather than a message box.
    control<QPushButton>(*form, "importButton")->click();
    QVERIFY(control<BalloonTip>(*form, "warningBalloon")->isVisible());
    QCOMPARE(control<BalloonTip>(*form, "warningBalloon")->title(), QStringLiteral("提示："));
    QCOMPARE(control<BalloonTip>(*form, "warningBalloon")->text(), texts.at(0));

    choose(form.get(), "types.xlsx");
    QCOMPARE(
        items(control<QComboBox>(*form, "sheetBox")), QStringList({ "数据", "第二页", "空白" }));
    // The third sheet is empty: the preview has no columns, and the column box holds only its
    // blank entry. The no-rows check then reports through a message box.
    control<QComboBox>(*form, "sheetBox")->setCurrentIndex(2);
    QCOMPARE(control<QTableView>(*form, "previewGrid")->model()->columnCount(), 0);
    QCOMPARE(items(control<QComboBox>(*form, "russianColumnBox")), QStringList { "" });
    control<QPushButton>(*form, "importButton")->click();
    QCOMPARE(messages(), QStringList { texts.at(1) });

    control<QComboBox>(*form, "sheetBox")->setCurrentIndex(0);
    // The first sheet has six columns headed A1 to A6 and five records. Each column box starts
    // with a blank entry meaning "none chosen".
    QCOMPARE(control<QTableView>(*form, "previewGrid")->model()->columnCount(), 6);
    QCOMPARE(control<QTableView>(*form, "previewGrid")
                 ->model()
                 ->headerData(5, Qt::Horizontal)
                 .toString(),
        QStringLiteral("A6"));
    QCOMPARE(items(control<QComboBox>(*form, "meaningColumnBox")),
        QStringList({ "", "A1", "A2", "A3", "A4", "A5", "A6" }));
    QCOMPARE(control<QLabel>(*form, "previewFooter")->text(), QStringLiteral("记录数:5"));
    control<QPushButton>(*form, "importButton")->click();
    QCOMPARE(control<BalloonTip>(*form, "warningBalloon")->text(), texts.at(2));
    // Focus moves to the box that needs a choice, but only when the form is the active window.
    QVERIFY(control<QComboBox>(*form, "russianColumnBox")->hasFocus() || !form->isActiveWindow());
    control<QComboBox>(*form, "russianColumnBox")->setCurrentIndex(1);
    control<QPushButton>(*form, "importButton")->click();
    QCOMPARE(control<BalloonTip>(*form, "warningBalloon")->text(), texts.at(3));
    // A failed check leaves no import summary.
    QVERIFY(!form->summary().has_value());

    // A file the reader refuses leaves everything empty, with the reader's message.
    choose(form.get(), "notes.xls");
    QCOMPARE(control<QComboBox>(*form, "sheetBox")->count(), 0);
    QCOMPARE(items(control<QComboBox>(*form, "russianColumnBox")), QStringList { "" });
    const QStringList shown = messages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.at(0).contains("notes.xls"), qPrintable(shown.at(0)));
    // Nothing was written: the unit still has one group, and 动物第1组 holds no items.
    const auto groups = library(kind).groups("动物");
    QCOMPARE(library(kind).items("动物第1组")->size(), 0);
    QCOMPARE(groups->size(), 1);
}

void TestImportDialog::importIntoUnitMakesGroups_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("perGroup");
    QTest::addColumn<QList<int>>("sizes");
    // Thirty-one rows at fifteen per group give 15, 15 and 1; at twenty they give 20 and 11.
    QTest::newRow("xlsx 31") << "words31.xlsx" << 15 << QList<int> { 15, 15, 1 };
    QTest::newRow("xls 31") << "words31.xls" << 15 << QList<int> { 15, 15, 1 };
    QTest::newRow("xlsx 30") << "words30.xlsx" << 15 << QList<int> { 15, 15 };
    QTest::newRow("xlsx 31 by 20") << "words31.xlsx" << 20 << QList<int> { 20, 11 };
}

void TestImportDialog::importIntoUnitMakesGroups()
{
    QFETCH(QString, file);
    QFETCH(int, perGroup);
    QFETCH(QList<int>, sizes);
    QVERIFY(library(CourseKind::Word).addUnit("动物"));
    WordImportByCountDialog form(*m_fx.ctx, "动物");
    form.show();
    choose(&form, file);
    // The preview footer counts the same total that the group sizes add up to.
    const int dataRows = std::accumulate(sizes.begin(), sizes.end(), 0);
    QCOMPARE(
        control<QLabel>(form, "previewFooter")->text(), QStringLiteral("记录数:%1").arg(dataRows));
    // Index 0 of each column box is blank, so indexes 1, 2 and 3 pick columns A1, A2 and A3.
    control<QCheckBox>(form, "skipFirstRowBox")->setChecked(true);
    control<QSpinBox>(form, "perGroupSpin")->setValue(perGroup);
    control<QComboBox>(form, "russianColumnBox")->setCurrentIndex(1);
    control<QComboBox>(form, "partOfSpeechColumnBox")->setCurrentIndex(2);
    control<QComboBox>(form, "meaningColumnBox")->setCurrentIndex(3);
    QSignalSpy progress(control<QProgressBar>(form, "progressBar"), &QProgressBar::valueChanged);
    control<QPushButton>(form, "importButton")->click();
    QCOMPARE(messages(), QStringList { "单词批量已导入完成!" });
    // A successful import accepts the dialog and hides its progress panel again.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!control<QWidget>(form, "progressPanel")->isVisible());
    QVERIFY(progress.size() >= 1);
    // For 31 rows the bar's maximum is 32.
    QCOMPARE(control<QProgressBar>(form, "progressBar")->maximum(), dataRows + 1);

    UserLibrary lib = library(CourseKind::Word);
    QStringList expected;
    for (int k = 1; k <= sizes.size(); ++k)
        expected.append(QStringLiteral("动物第%1组").arg(k));
    // New groups are named after the unit with a running number, in order.
    QCOMPARE(*lib.groups("动物"), expected);
    for (int k = 0; k < sizes.size(); ++k)
        QCOMPARE(lib.items(expected.at(k))->size(), sizes.at(k));
    // With the first row skipped, the first item comes from the first data row, with all three
    // chosen columns filled.
    const LibraryItem first = lib.items("动物第1组")->at(0);
    QCOMPARE(first.russian, QStringLiteral("слово1"));
    QCOMPARE(first.partOfSpeech, QStringLiteral("n."));
    QCOMPARE(first.meaning, QStringLiteral("词1"));
}

void TestImportDialog::importIntoGroupAndSheetChange()
{
    UserLibrary lib = library(CourseKind::Sentence);
    QVERIFY(lib.addUnit("会话"));
    QVERIFY(lib.addGroup("会话", "会话问候"));
    SentenceImportToGroupDialog form(*m_fx.ctx, "会话", "会话问候");
    form.show();
    choose(&form, "words31.xlsx");
    control<QComboBox>(form, "russianColumnBox")->setCurrentIndex(1);
    control<QComboBox>(form, "meaningColumnBox")->setCurrentIndex(3);
    // Another sheet rebuilds the preview and empties the choices.
    control<QComboBox>(form, "sheetBox")->setCurrentIndex(1);
    QCOMPARE(control<QTableView>(form, "previewGrid")->model()->rowCount(), 3);
    QCOMPARE(control<QComboBox>(form, "russianColumnBox")->currentIndex(), 0);
    QCOMPARE(control<QComboBox>(form, "meaningColumnBox")->currentIndex(), 0);
    QCOMPARE(control<QLabel>(form, "previewFooter")->text(), QStringLiteral("记录数:2"));
    control<QComboBox>(form, "russianColumnBox")->setCurrentIndex(1);
    control<QComboBox>(form, "meaningColumnBox")->setCurrentIndex(3);
    control<QPushButton>(form, "importButton")->click();
    QCOMPARE(messages(), QStringList { "句子批量已导入完成!" });
    // Importing into a group writes only to that group; the unit's other group stays empty.
    QCOMPARE(*lib.groups("会话"), QStringList({ "会话第1组", "会话问候" }));
    const auto sentences = lib.items("会话问候");
    QCOMPARE(sentences->size(), 3);
    QCOMPARE(sentences->at(2).russian, QStringLiteral("слово3"));
    QCOMPARE(sentences->at(2).meaning, QStringLiteral("词3"));
    QVERIFY(lib.items("会话第1组")->isEmpty());
}

void TestImportDialog::screenReloadsAfterImport()
{
    // Activity kind 14 opens the word library screen.
    auto *screen = qobject_cast<UserWordLibraryScreen *>(m_fx.open(14));
    QVERIFY(screen);
    // The queued answer names the unit that the add-unit prompt creates.
    m_fx.ctx->dialogs().pushAnswer(QStringLiteral("动物"));
    findWidget<QToolButton>(screen, "addUnitButton")->click();
    QVERIFY(LibraryFixture::settle(screen));
    bool drove = false;
    // The import dialog runs modally and blocks the click below, so this queued call runs inside
    // its event loop and drives it. Any other modal widget is closed so the test cannot hang;
    // drove then stays false.
    QTimer::singleShot(0, this, [&] {
        auto *form = qobject_cast<WordImportByCountDialog *>(QApplication::activeModalWidget());
        if (!form) {
            if (auto *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        drove = true;
        choose(form, "words31.xlsx");
        control<QCheckBox>(*form, "skipFirstRowBox")->setChecked(true);
        control<QComboBox>(*form, "russianColumnBox")->setCurrentIndex(1);
        control<QComboBox>(*form, "meaningColumnBox")->setCurrentIndex(3);
        control<QPushButton>(*form, "importButton")->click();
    });
    findWidget<QToolButton>(screen, "importIntoUnitButton")->click();
    QVERIFY(drove);
    QVERIFY(LibraryFixture::settle(screen));
    // Thirty-one rows at the default fifteen per group add three groups.
    QCOMPARE(findWidget<QListWidget>(screen, "groupList")->count(), 3);
    QCOMPARE(
        findWidget<QListWidget>(screen, "groupList")->item(2)->text(), QStringLiteral("动物第3组"));
    // The screen then shows its first group's fifteen items, with the first item loaded into the
    // edit fields.
    QCOMPARE(screen->model()->rowCount(), 15);
    QCOMPARE(findWidget<QLineEdit>(screen, "wordEdit")->text(), QStringLiteral("слово1"));
    QCOMPARE(findWidget<QLineEdit>(screen, "partOfSpeechEdit")->text(),
        QString()); // no part-of-speech column chosen
}

// The dialogs are widgets, so the full main that creates a QApplication is needed.
QTEST_MAIN(TestImportDialog)
#include "test_importdialog.moc"
