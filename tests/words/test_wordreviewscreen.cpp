/*
 * Exercises WordReviewScreen with Qt Test: entry by saved progress, recall, listen and choose,
 * dictation, an empty lesson, and reviewing the words that WordMemory marks as due. Widgets and
 * timers are found by object name through findWidget. A timer's work is run on demand by emitting
 * its timeout through fire(), and keys go straight to previewKey through key(). Most tests enter
 * through open(), which writes WordReview settings, opens screen 5 and waits for loading. The
 * due-review test instead grades words in the memory store under a settable clock and enters from
 * the first page.
 */
#include "balloontip.h"
#include "coursemenus.h"
#include "lessontable.h"
#include "wordreviewscreen.h"
#include "widgetlookup.h"
#include "wordscreenfixture.h"
#include "lessondefaults.h"
#include "mainwindow.h"
#include "wordmemory.h"

#include <QKeyEvent>
#include <QPushButton>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Section that open() writes every passed key into and that several tests read back from.
const QString kSection = QStringLiteral("WordReview");
// Expected recallPromptLabel text when recall starts, leading space included.
const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
// Words as the lesson table stores them, in row order while RandomOrder is false; table fields
// such as DanCi and the memory store's word references use this form.
const QStringList kWords { QStringLiteral("и"), QStringLiteral("я"), QStringLiteral("молоко"),
    QStringLiteral("стол (м.)") };
// The words as the screen shows them: stressed where the course marks the stress.
const QStringList kShown { QStringLiteral("и"), QStringLiteral("я"), QStringLiteral("молоко́"),
    QStringLiteral("стол (м.)") };
// kMeanings[i] is the meaning of both kWords[i] and kShown[i].
const QStringList kMeanings { QStringLiteral("[连] 和；而"), QStringLiteral("[代] 我"),
    QStringLiteral("[名] 牛奶"), QStringLiteral("[名] 桌子") };

} // namespace

// Each private slot is a Qt Test function run in declaration order; each _data slot feeds its test
// once per row.
class TestWordReviewScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void entryResumesByProgress_data();
    void entryResumesByProgress();
    void recallRevealsAndRequeues();
    void chooseAsksUntilEveryWordIsRight();
    void chooseWithFewWords_data();
    void chooseWithFewWords();
    void chooseTheWordForAMeaning();
    void lessonChangeReloadsTheMode();
    void dictationChecksTheTypedWord();
    void emptyLessonDoesNothing_data();
    void emptyLessonDoesNothing();
    void dueReviewRunsTheDueWordsByKeys();
    void noDueWordsSaysSo();

private:
    // Sends one unmodified key press straight to previewKey and returns its result; the due-review
    // test requires true for every key it sends.
    bool key(int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        return m_screen->previewKey(&e);
    }
    // Returns null if the current screen is not a WordReviewScreen or its lesson is still loading
    // after 3 s.
    WordReviewScreen *open(const QMap<QString, QVariant> &settings = {});
    /// The question showing: the choice texts of A..D.
    QStringList choiceTexts() const;
    /// The button, text and right/wrong mark of choice slot 0..3 (A..D).
    QToolButton *choiceButton(int slot) const;
    QLabel *choiceLabel(int slot) const;
    QLabel *choiceMark(int slot) const;
    /// Runs what the screen's timer of that name does when it fires.
    void fire(const char *timer);

    WordScreenFixture f;
    // Set by open() or by the due-review test, and cleared in cleanup().
    WordReviewScreen *m_screen = nullptr;
};

// Runs once; if makeFolder fails, no test function runs and the message carries folder->output().
void TestWordReviewScreen::initTestCase()
{
    QVERIFY2(f.makeFolder(), qPrintable(f.folder->output()));
}

// Runs before every test function; a failed setUp fails that function before its body starts.
void TestWordReviewScreen::init()
{
    QVERIFY(f.setUp());
}

// Runs after every test function, passed or failed, so no test reaches a screen opened by an
// earlier one.
void TestWordReviewScreen::cleanup()
{
    f.tearDown();
    m_screen = nullptr;
}

WordReviewScreen *TestWordReviewScreen::open(const QMap<QString, QVariant> &settings)
{
    IniFile &ini = f.ctx->settings();
    // Keeps rows in table order, so index-based expectations line up with what is shown.
    ini.WriteBool(kSection, "RandomOrder", false);
    for (auto it = settings.begin(); it != settings.end(); ++it)
        ini.WriteString(kSection, it.key(), it.value().toString());
    f.main->openScreen(5);
    // qobject_cast gives null for a screen of another type, and open() returns that null.
    m_screen = qobject_cast<WordReviewScreen *>(f.ctx->CurrentScreen.data());
    // Waits up to 3000 ms for lessonLoadTimer to stop and fillingControls to clear before any
    // widget is read.
    if (m_screen
        && !QTest::qWaitFor(
            [this] { return !m_screen->lessonLoadTimer->isActive() && !m_screen->fillingControls; },
            3000))
        return nullptr;
    return m_screen;
}

void TestWordReviewScreen::dueReviewRunsTheDueWordsByKeys()
{
    // The four words were met on day 0 (и wrongly, the others rightly), and it is now day 3.
    QDateTime now = QDateTime::currentDateTime();
    // The memory clock is this lambda, which captures now by reference; assigning now later moves
    // the clock without installing it again.
    f.ctx->setMemoryClock([&now] { return now; });
    WordMemory::Store &memory = f.ctx->memory();
    // References a word of LessonDefaults' book and lesson, the lesson whose rows are checked
    // below.
    const auto word = [](const QString &w) {
        return WordMemory::WordRef { LessonDefaults::kWordBook, LessonDefaults::kWordLesson, w };
    };
    // One grade per word, each with source kJudge and each required to succeed: и gets Again, the
    // other three get Good.
    for (const QString &w : kWords)
        QVERIFY(memory.recordGrade(
            word(w), w == kWords[0] ? Fsrs::Grade::Again : Fsrs::Grade::Good, WordMemory::Source::kJudge));
    // Three days on, the first page counts all four as due.
    now = now.addDays(3);

    // The first page says how many are due and leads to the review screen's due lesson.
    f.main->showFirstPage();
    auto *firstPageDue = f.main->findChild<QPushButton *>("dueReviewButton");
    QCOMPARE(firstPageDue->text(), QStringLiteral("今日复习：4 个单词到期 ›"));
    // A ReviewDailyLimit of 3 in SystemSet caps the count once the first page is shown again: 4
    // due becomes 3.
    f.ctx->settings().WriteInteger("SystemSet", "ReviewDailyLimit", 3);
    f.main->showFirstPage();
    QCOMPARE(firstPageDue->text(), QStringLiteral("今日复习：3 个单词到期 ›"));
    // Written here because this test enters without open().
    f.ctx->settings().WriteBool(kSection, "RandomOrder", false);
    firstPageDue->click();
    // Waits until the click has made a WordReviewScreen current, then until it is in due review
    // with the three capped rows loaded.
    QTRY_VERIFY(qobject_cast<WordReviewScreen *>(f.ctx->CurrentScreen.data()));
    m_screen = qobject_cast<WordReviewScreen *>(f.ctx->CurrentScreen.data());
    WordReviewScreen *s = m_screen;
    QTRY_VERIFY(s->reviewingDueWords());
    QTRY_COMPARE(s->workingTable()->RecordCount(), 3);
    // The lesson label names the due set, and the screen's own due button shows its size.
    QCOMPARE(findWidget<QLabel>(s, "lessonLabel")->text(), QStringLiteral("今日复习"));
    QCOMPARE(findWidget<QToolButton>(s, "dueReviewButton")->text(), QStringLiteral("今日复习 (3)"));
    // Oldest due first: и was due on day 1.
    QCOMPARE(s->workingTable()->FieldByName(u"DanCi").toString(), kWords[0]);
    // The due row keeps its course lesson in the Lesson field and carries non-empty Sound_Zv data.
    QCOMPARE(s->workingTable()->FieldByName(u"Lesson").toString(), LessonDefaults::kWordLesson);
    QVERIFY(!s->workingTable()->FieldByName(u"Sound_Zv").toByteArray().isEmpty());

    // Recall by keys: Space shows word, transcription, meaning in turn; then 1 is 正确.
    QCOMPARE(findWidget<QLabel>(s, "recallWordLabel")->text(), QStringLiteral("点击显示"));
    QVERIFY(key(Qt::Key_Space));
    // The first Space shows the stressed word and drops its card style sheet; the meaning is still
    // a card.
    QCOMPARE(findWidget<QLabel>(s, "recallWordLabel")->text(), kShown[0]);
    QVERIFY(findWidget<QLabel>(s, "recallWordLabel")->styleSheet().isEmpty());
    QCOMPARE(findWidget<QLabel>(s, "recallMeaningLabel")->text(), QStringLiteral("点击显示"));
    // Two more presses reveal the transcription and then the meaning, which opens answer page 1.
    QVERIFY(key(Qt::Key_Space));
    QVERIFY(key(Qt::Key_Space));
    QCOMPARE(findWidget<QLabel>(s, "recallMeaningLabel")->text(), kMeanings[0]);
    QCOMPARE(findWidget<QStackedWidget>(s, "recallAnswerPages")->currentIndex(), 1);
    // Key 1 grades right: и now has two reviews, the setup grade and this one, and its due date
    // moves past today.
    QVERIFY(key(Qt::Key_1));
    QCOMPARE(memory.state(word(kWords[0]))->reviews, 2);
    QVERIFY(memory.state(word(kWords[0]))->due > now.date());
    // The next word: 2 is 错误, then Space is 下一个.
    QVERIFY(key(Qt::Key_Space));
    QVERIFY(key(Qt::Key_Space));
    QVERIFY(key(Qt::Key_Space));
    // The second word is taken from the current table row.
    const QString second = s->workingTable()->FieldByName(u"DanCi").toString();
    // Key 2 grades wrong: the word falls due tomorrow with one lapse; Space on the read-aloud page
    // then moves on, and the button reads 2.
    QVERIFY(key(Qt::Key_2));
    QCOMPARE(memory.state(word(second))->due, now.date().addDays(1));
    QCOMPARE(memory.state(word(second))->lapses, 1);
    QVERIFY(key(Qt::Key_Space));
    QCOMPARE(findWidget<QToolButton>(s, "dueReviewButton")->text(), QStringLiteral("今日复习 (2)"));

    // Listen and choose on the same due words: 1..4 answer A..D.
    findWidget<QToolButton>(s, "chooseModeButton")->click();
    QTRY_COMPARE(s->workingTable()->RecordCount(), 2);
    QVERIFY(s->reviewingDueWords());
    QCOMPARE(s->modePicture(1), 0); // a due lesson has no finished modes of its own
    QTRY_VERIFY(s->acceptingAnswer());
    // The asked word's review count is taken before answering. Key_1 plus correctSlot answers that
    // slot, so slot 0 is key 1 and slot 3 is key 4, and the answer adds exactly one review.
    const QString asked = s->workingTable()->FieldByName(u"DanCi").toString();
    const int before = memory.state(word(asked))->reviews;
    QVERIFY(key(Qt::Key_1 + s->correctSlot()));
    QVERIFY(!s->acceptingAnswer());
    QCOMPARE(memory.state(word(asked))->reviews, before + 1);

    // Choosing a course lesson leaves the due words.
    s->lessonChosen(0, LessonDefaults::kWordBook, QString(), LessonDefaults::kWordLesson);
    QVERIFY(!s->reviewingDueWords());
}

void TestWordReviewScreen::noDueWordsSaysSo()
{
    // With no grades recorded, the due button reads 0; clicking it raises one dialog and does not
    // enter due review.
    QVERIFY(open());
    QCOMPARE(findWidget<QToolButton>(m_screen, "dueReviewButton")->text(), QStringLiteral("今日复习 (0)"));
    findWidget<QToolButton>(m_screen, "dueReviewButton")->click();
    QCOMPARE(f.ctx->dialogs().shown().size(), 1);
    QCOMPARE(f.ctx->dialogs().shown()[0].text,
        QStringLiteral("今天没有需要复习的单词。学完一课的逐词记忆后，单词会按记忆情况安排复习。"));
    QVERIFY(!m_screen->reviewingDueWords());
}

// Reads the four choice labels A..D by name; an unfilled slot gives an empty string.
QStringList TestWordReviewScreen::choiceTexts() const
{
    QStringList texts;
    for (int slot = 0; slot < 4; ++slot)
        texts.append(choiceLabel(slot)->text());
    return texts;
}

// Object names end in the slot's letter, so slot 2 gives choiceButtonC; valid slots are 0..3.
// choiceLabel and choiceMark build their names the same way.
QToolButton *TestWordReviewScreen::choiceButton(int slot) const
{
    return findWidget<QToolButton>(m_screen, QStringLiteral("choiceButton") + QChar(u'A' + slot));
}

QLabel *TestWordReviewScreen::choiceLabel(int slot) const
{
    return findWidget<QLabel>(m_screen, QStringLiteral("choiceLabel") + QChar(u'A' + slot));
}

QLabel *TestWordReviewScreen::choiceMark(int slot) const
{
    return findWidget<QLabel>(m_screen, QStringLiteral("choiceMark") + QChar(u'A' + slot));
}

// Emits timeout through the meta-object, so the connected slots run before fire() returns. The
// timer itself is not stopped, so tests stop a running timer first to keep it from firing a second
// time. A failed QVERIFY here returns only from fire(); the calling test goes on, with the failure
// recorded.
void TestWordReviewScreen::fire(const char *timer)
{
    QVERIFY(QMetaObject::invokeMethod(findWidget<QTimer>(m_screen, timer), "timeout"));
}

// Columns: FinishProgress and UnfinishedWZ to write, the expected modePages index, the expected
// modePicture of modes 1..3, and whether a warning appears. For example, UnfinishedWZ 4 with
// FinishProgress 1 lands on page 3 with every picture 0.
void TestWordReviewScreen::entryResumesByProgress_data()
{
    QTest::addColumn<int>("finish");
    QTest::addColumn<int>("unfinished");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("pictures");
    QTest::addColumn<bool>("message");
    QTest::newRow("start in recall") << 0 << 2 << 0 << QList<int> { 1, 0, 2 } << false;
    QTest::newRow("resume listen and choose") << 1 << 2 << 1 << QList<int> { 2, 1, 2 } << false;
    QTest::newRow("resume dictation") << 1 << 3 << 2 << QList<int> { 2, 0, 1 } << false;
    QTest::newRow("resume unknown mode") << 1 << 4 << 3 << QList<int> { 0, 0, 0 } << false;
    QTest::newRow("lesson finished") << 2 << 1 << 0 << QList<int> { 2, 2, 2 } << true;
}

void TestWordReviewScreen::entryResumesByProgress()
{
    QFETCH(int, finish);
    QFETCH(int, unfinished);
    QFETCH(int, page);
    QFETCH(QList<int>, pictures);
    QFETCH(bool, message);
    // Learn_1 and Learn_3 are the same in every row, so only the first two columns vary the
    // outcome.
    QVERIFY(open({ { "FinishProgress", finish }, { "UnfinishedWZ", unfinished }, { "Learn_1", 1 },
        { "Learn_3", 5 } }));
    QCOMPARE(f.ctx->ActivityKind, 5);
    // modePages holds one page per mode; its index shows where the screen resumed.
    QCOMPARE(findWidget<QStackedWidget>(m_screen, "modePages")->currentIndex(), page);
    for (int m = 1; m <= 3; ++m)
        QCOMPARE(m_screen->modePicture(m), pictures[m - 1]);
    // chineseVoiceBox is disabled and unchecked on entry in every row.
    QVERIFY(!findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isEnabled()
        && !findWidget<QCheckBox>(m_screen, "chineseVoiceBox")->isChecked());
    QCOMPARE(findWidget<QLabel>(m_screen, "lessonLabel")->text(),
        QStringLiteral("俄语高频词汇(一)第1组"));
    const auto &shown = f.ctx->dialogs().shown();
    QCOMPARE(shown.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(shown[0].caption, f.main->windowTitle() + QStringLiteral("提示"));
        QCOMPARE(shown[0].text,
            QStringLiteral("俄语高频词汇(一)第1组 在单词复习中已学习完！可选择新内容进行学习。"));
        QCOMPARE(shown[0].icon, Dialogs::Icon::Warning);
    }
    // Page 0 always stores UnfinishedWZ 1, even in the first row, which wrote 2.
    if (page == 0) {
        QCOMPARE(f.ctx->settings().ReadInteger(kSection, "UnfinishedWZ", 0), 1);
        QCOMPARE(findWidget<QLabel>(m_screen, "positionLabel")->text(), QStringLiteral("回想记忆"));
        QCOMPARE(
            findWidget<QLabel>(m_screen, "recallTotalCounter")->text(), QStringLiteral("总共:4"));
    }
}

void TestWordReviewScreen::recallRevealsAndRequeues()
{
    QVERIFY(open());
    WordReviewScreen *s = m_screen;
    QCOMPARE(findWidget<QLabel>(s, "recallDoneCounter")->text(), QStringLiteral("完成:0"));
    // The hidden items show as cards until revealed.
    for (const char *name : { "recallWordLabel", "recallTranscriptionLabel", "recallMeaningLabel" }) {
        // Each card is visible and shows placeholder text with its own style sheet until revealed.
        QCOMPARE(findWidget<QLabel>(s, name)->text(), QStringLiteral("点击显示"));
        QVERIFY(findWidget<QLabel>(s, name)->isVisible());
        QVERIFY(!findWidget<QLabel>(s, name)->styleSheet().isEmpty());
    }
    QCOMPARE(findWidget<QLabel>(s, "recallPromptLabel")->text(), kRecallPrompt);
    QTRY_COMPARE(f.player->GetPlayerStatus(3), 1); // the first word plays

    // The word alone, even clicked twice, leaves the answer buttons hidden.
    QTest::mouseClick(findWidget<QLabel>(s, "recallWordLabel"), Qt::LeftButton);
    QTest::mouseClick(findWidget<QLabel>(s, "recallWordLabel"), Qt::LeftButton);
    QTest::mouseClick(findWidget<QLabel>(s, "recallTranscriptionLabel"), Qt::LeftButton);
    // The revealed word is the stressed form; two word clicks and one transcription click count as
    // a single reveal, and the answer page stays on index 0.
    QCOMPARE(findWidget<QLabel>(s, "recallWordLabel")->text(), kShown[0]);
    QCOMPARE(findWidget<QLabel>(s, "recallTranscriptionLabel")->text(), QStringLiteral("[i]"));
    QCOMPARE(s->revealCount(), 1);
    QCOMPARE(findWidget<QStackedWidget>(s, "recallAnswerPages")->currentIndex(), 0);
    // Revealing the meaning opens answer page 1 and changes the prompt.
    QTest::mouseClick(findWidget<QLabel>(s, "recallMeaningLabel"), Qt::LeftButton);
    QCOMPARE(findWidget<QLabel>(s, "recallMeaningLabel")->text(), kMeanings[0]);
    QCOMPARE(findWidget<QStackedWidget>(s, "recallAnswerPages")->currentIndex(), 1);
    QCOMPARE(findWidget<QLabel>(s, "recallPromptLabel")->text(),
        QStringLiteral(" 听到的与所想的是否正确吗？"));

    // Wrong: read it aloud, then it goes to the end of the queue.
    findWidget<QToolButton>(s, "wrongButton")->click();
    // The wrong answer opens read-aloud page 2 and leaves the done counter at 0.
    QCOMPARE(findWidget<QStackedWidget>(s, "recallAnswerPages")->currentIndex(), 2);
    QCOMPARE(findWidget<QLabel>(s, "recallPromptLabel")->text(),
        QStringLiteral("  请大声朗读三遍，并认真记忆！"));
    // recallNextButton leaves the read-aloud page: the word turns back into a card, and
    // revealCount returns to 0.
    findWidget<QToolButton>(s, "recallNextButton")->click();
    QCOMPARE(findWidget<QStackedWidget>(s, "recallAnswerPages")->currentIndex(), 0);
    QCOMPARE(findWidget<QLabel>(s, "recallWordLabel")->text(), QStringLiteral("点击显示"));
    QCOMPARE(s->revealCount(), 0);
    // Words 1..3, revealed meaning first, are answered right; the counter reads i after each,
    // since the wrong first word added nothing.
    for (int i = 1; i < 4; ++i) {
        QTest::mouseClick(findWidget<QLabel>(s, "recallMeaningLabel"), Qt::LeftButton);
        QTest::mouseClick(findWidget<QLabel>(s, "recallWordLabel"), Qt::LeftButton);
        QCOMPARE(findWidget<QLabel>(s, "recallWordLabel")->text(), kShown[i]);
        findWidget<QToolButton>(s, "rightButton")->click();
        QCOMPARE(
            findWidget<QLabel>(s, "recallDoneCounter")->text(), QStringLiteral("完成:%1").arg(i));
    }
    // The requeued word comes back last; its right answer ends the mode.
    QTest::mouseClick(findWidget<QLabel>(s, "recallWordLabel"), Qt::LeftButton);
    QTest::mouseClick(findWidget<QLabel>(s, "recallMeaningLabel"), Qt::LeftButton);
    QCOMPARE(findWidget<QLabel>(s, "recallWordLabel")->text(), kShown[0]);
    QVERIFY(f.ctx->dialogs().shown().isEmpty());
    // Cancel is queued before the answer that ends the mode and raises the dialog.
    f.ctx->dialogs().pushAnswer(QMessageBox::Cancel);
    findWidget<QToolButton>(s, "rightButton")->click();
    QCOMPARE(f.ctx->dialogs().shown().size(), 1);
    QCOMPARE(f.ctx->dialogs().shown()[0].text,
        QStringLiteral(
            "俄语高频词汇(一)第1组\r\n在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，"
            "点击“取消”则重新开始回想记忆学习。"));
    QCOMPARE(findWidget<QLabel>(s, "recallDoneCounter")->text(), QStringLiteral("完成:4"));
    // Cancel: recall again from the whole lesson, without answer buttons.
    QTRY_COMPARE(s->workingTable()->RecordCount(), 4);
    QCOMPARE(findWidget<QLabel>(s, "recallDoneCounter")->text(), QStringLiteral("完成:0"));
    QCOMPARE(findWidget<QStackedWidget>(s, "recallAnswerPages")->currentIndex(), 0);

    // OK leads on to listen and choose.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(findWidget<QLabel>(s, "recallWordLabel"), Qt::LeftButton);
        QTest::mouseClick(findWidget<QLabel>(s, "recallMeaningLabel"), Qt::LeftButton);
        findWidget<QToolButton>(s, "rightButton")->click();
    }
    // Four right answers finish recall again, and the screen moves on to page 1 with
    // modePicture(2) at 1.
    QCOMPARE(findWidget<QStackedWidget>(s, "modePages")->currentIndex(), 1);
    QCOMPARE(s->modePicture(2), 1);
}

void TestWordReviewScreen::chooseAsksUntilEveryWordIsRight()
{
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    WordReviewScreen *s = m_screen;
    QCOMPARE(findWidget<QLabel>(s, "positionLabel")->text(), QStringLiteral("听选记忆"));
    QCOMPARE(findWidget<QLabel>(s, "chooseTotalCounter")->text(), QStringLiteral("总共:4"));
    QCOMPARE(findWidget<QLabel>(s, "questionCaption")->text(), QStringLiteral("单词:"));
    // A fixed seed makes choice placement repeatable; the first question is asked by firing
    // askQuestionTimer instead of waiting for it.
    s->setRandomSeed(11);
    fire("askQuestionTimer");

    // Checks one question: the stressed word in questionLabel and its meaning at correctSlot. All
    // four meanings must appear in some order, compared after sorting. The table must be on record
    // expectedRow + 1, since RecNo counts from 1, and an answer must be accepted.
    const auto ask = [&](int expectedRow) {
        QCOMPARE(findWidget<QLabel>(s, "questionLabel")->text(), kShown[expectedRow]);
        QVERIFY(!findWidget<QLabel>(s, "questionLabel")->isHidden());
        QStringList sorted = choiceTexts();
        QCOMPARE(sorted[s->correctSlot()], kMeanings[expectedRow]);
        std::sort(sorted.begin(), sorted.end());
        QStringList all = kMeanings;
        std::sort(all.begin(), all.end());
        QCOMPARE(sorted, all);
        QCOMPARE(s->workingTable()->RecNo(), expectedRow + 1);
        QVERIFY(s->acceptingAnswer());
    };

    // A wrong answer: the wrong picture at once, the right one marked 500 ms later.
    ask(0);
    // The slot after the right one, wrapping from 3 to 0, is always wrong, since the four meanings
    // differ.
    const int wrong = (s->correctSlot() + 1) % 4;
    choiceButton(wrong)->click();
    // One click closes answering; a wrong answer marks only the chosen slot with wrongPicture and
    // counts one wrong.
    QVERIFY(!s->acceptingAnswer());
    QVERIFY(!choiceMark(wrong)->isHidden());
    QCOMPARE(choiceMark(wrong)->pixmap().toImage(),
        findWidget<QLabel>(s, "wrongPicture")->pixmap().toImage());
    QVERIFY(choiceMark(s->correctSlot())->isHidden());
    QCOMPARE(findWidget<QLabel>(s, "wrongCountLabel")->text(), QStringLiteral("1"));
    // After a wrong answer nextQuestionTimer waits 2500 ms, against 1500 ms after a right one;
    // showAnswerTimer marks the right slot after 500 ms.
    QCOMPARE(findWidget<QTimer>(s, "nextQuestionTimer")->interval(), 2500);
    QCOMPARE(findWidget<QTimer>(s, "showAnswerTimer")->interval(), 500);
    QCOMPARE(f.player->GetPlayerStatus(2), 1); // no.wav
    choiceButton(s->correctSlot())->click(); // a second answer is not taken
    QCOMPARE(findWidget<QLabel>(s, "rightCountLabel")->text(), QStringLiteral("0"));
    // showAnswerTimer is left to fire on its own.
    QTRY_VERIFY(!choiceMark(s->correctSlot())->isHidden());
    QCOMPARE(choiceMark(s->correctSlot())->pixmap().toImage(),
        findWidget<QLabel>(s, "rightPicture")->pixmap().toImage());
    // Waits up to 4 s for the next question, whose word differs from the missed one.
    QTRY_VERIFY_WITH_TIMEOUT(!findWidget<QLabel>(s, "questionLabel")->text().isEmpty()
            && findWidget<QLabel>(s, "questionLabel")->text() != kShown[0],
        4000);

    // Everything else right; the missed word is asked again last.
    for (int row : { 1, 2, 3, 0 }) {
        ask(row);
        choiceButton(s->correctSlot())->click();
        if (row != 0) {
            QCOMPARE(choiceMark(s->correctSlot())->pixmap().toImage(),
                findWidget<QLabel>(s, "rightPicture")->pixmap().toImage());
            QCOMPARE(findWidget<QTimer>(s, "nextQuestionTimer")->interval(), 1500);
            findWidget<QTimer>(s, "nextQuestionTimer")->stop();
            fire("nextQuestionTimer");
            QVERIFY(choiceTexts().join(QString()).isEmpty());
            findWidget<QTimer>(s, "askQuestionTimer")->stop();
            fire("askQuestionTimer");
        }
    }
    // Four right against one wrong; the done counter counts the requeued word once.
    QCOMPARE(findWidget<QLabel>(s, "rightCountLabel")->text(), QStringLiteral("4"));
    QCOMPARE(findWidget<QLabel>(s, "wrongCountLabel")->text(), QStringLiteral("1"));
    QCOMPARE(findWidget<QLabel>(s, "chooseDoneCounter")->text(), QStringLiteral("完成:4"));
    // The final right answer arms quizFinishedTimer instead of nextQuestionTimer; it is stopped
    // and fired by hand to raise the end message.
    QVERIFY(!findWidget<QTimer>(s, "nextQuestionTimer")->isActive());
    QVERIFY(findWidget<QTimer>(s, "quizFinishedTimer")->isActive());
    findWidget<QTimer>(s, "quizFinishedTimer")->stop();
    fire("quizFinishedTimer");
    QCOMPARE(f.ctx->dialogs().shown().size(), 1);
    QCOMPARE(f.ctx->dialogs().shown()[0].text,
        QStringLiteral(
            "「俄语高频词汇(一)第1组」 在听选练习中已学习完，可以继续选择新的内容进行听选练习。"));
    // The lesson starts again with both counts at 0.
    QTRY_VERIFY(!s->lessonLoadTimer->isActive() && !s->fillingControls);
    QCOMPARE(findWidget<QLabel>(s, "rightCountLabel")->text(), QStringLiteral("0"));
    QCOMPARE(findWidget<QLabel>(s, "wrongCountLabel")->text(), QStringLiteral("0"));
    QCOMPARE(findWidget<QLabel>(s, "chooseDoneCounter")->text(), QStringLiteral("完成:0"));
    QCOMPARE(s->quiz().AskQueue().size(), 4);
}

// A two-word lesson from another book and a one-word lesson, both shorter than the four slots.
void TestWordReviewScreen::chooseWithFewWords_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QStringList>("meanings");
    QTest::newRow("two words") << QStringLiteral("俄语入门词汇") << QStringLiteral("入门(一)第1组")
                               << QStringList { QStringLiteral("[名] 妈妈"),
                                      QStringLiteral("[名] 爸爸") };
    QTest::newRow("one word") << QStringLiteral("俄语高频词汇")
                              << QStringLiteral("俄语高频词汇(一)第2组")
                              << QStringList { QStringLiteral("[名] 枞树") };
}

// With fewer words than slots, only as many slots as words are filled, an empty slot's button is
// disabled, and choiceClicked on it is ignored. The two-word row offers two slots and leaves two
// empty.
void TestWordReviewScreen::chooseWithFewWords()
{
    QFETCH(QString, book);
    QFETCH(QString, lesson);
    QFETCH(QStringList, meanings);
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 }, { "BookName", book },
        { "LessonName", lesson } }));
    WordReviewScreen *s = m_screen;
    QCOMPARE(s->workingTable()->RecordCount(), meanings.size());
    for (int row = 0; row < meanings.size(); ++row) {
        // Stopped before firing, so each question is asked exactly once per row.
        findWidget<QTimer>(s, "askQuestionTimer")->stop();
        fire("askQuestionTimer");
        const QStringList texts = choiceTexts();
        QCOMPARE(texts[s->correctSlot()], meanings[row]);
        int offered = 0;
        for (int slot = 0; slot < 4; ++slot) {
            const bool filled = !texts[slot].isEmpty();
            QCOMPARE(choiceButton(slot)->isEnabled(), filled);
            offered += filled;
            if (!filled) {
                s->choiceClicked(slot); // an empty slot takes no answer
                QVERIFY(s->acceptingAnswer());
            }
        }
        QCOMPARE(offered, meanings.size());
        choiceButton(s->correctSlot())->click();
        // Both are stopped, so no delayed step runs between this answer and the next question.
        findWidget<QTimer>(s, "nextQuestionTimer")->stop();
        findWidget<QTimer>(s, "showAnswerTimer")->stop();
    }
    // The done count equals the word count and quizFinishedTimer is armed, the same ending as with
    // four words.
    QCOMPARE(findWidget<QLabel>(s, "chooseDoneCounter")->text(),
        QStringLiteral("完成:%1").arg(meanings.size()));
    QVERIFY(findWidget<QTimer>(s, "quizFinishedTimer")->isActive());
}

void TestWordReviewScreen::chooseTheWordForAMeaning()
{
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    WordReviewScreen *s = m_screen;
    // chooseWordButton reverses the question: a meaning is asked in 宋体 and stressed words are
    // offered in Tahoma.
    findWidget<QRadioButton>(s, "chooseWordButton")->click();
    QCOMPARE(findWidget<QLabel>(s, "questionCaption")->text(), QStringLiteral("词意:"));
    QCOMPARE(findWidget<QLabel>(s, "questionLabel")->font().family(), QStringLiteral("宋体"));
    QCOMPARE(choiceLabel(0)->font().family(), QStringLiteral("Tahoma"));
    // The switch reloads the mode; the question is read only once loading and askQuestionTimer are
    // idle.
    QTRY_VERIFY(
        !s->lessonLoadTimer->isActive() && !findWidget<QTimer>(s, "askQuestionTimer")->isActive());
    QCOMPARE(findWidget<QLabel>(s, "questionLabel")->text(), kMeanings[0]);
    QCOMPARE(choiceTexts()[s->correctSlot()], kShown[0]);
    // Without the prompt the question is asked by its sound alone.
    findWidget<QCheckBox>(s, "showQuestionBox")->click();
    QVERIFY(findWidget<QLabel>(s, "questionLabel")->isHidden());
    choiceButton(s->correctSlot())->click();
    findWidget<QTimer>(s, "nextQuestionTimer")->stop();
    fire("nextQuestionTimer");
    findWidget<QTimer>(s, "askQuestionTimer")->stop();
    fire("askQuestionTimer");
    QCOMPARE(findWidget<QLabel>(s, "questionLabel")->text(), kMeanings[1]);
    QVERIFY(findWidget<QLabel>(s, "questionLabel")->isHidden());
}

void TestWordReviewScreen::lessonChangeReloadsTheMode()
{
    // The spy exists before open(), so a menuBuilt emitted while the screen opens is not missed.
    QSignalSpy built(f.main->courseMenus(), &CourseMenus::menuBuilt);
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    WordReviewScreen *s = m_screen;
    QTRY_VERIFY_WITH_TIMEOUT(!built.isEmpty(), 10000);
    QTRY_VERIFY(s->acceptingAnswer());
    // A wrong answer leaves nextQuestionTimer running, so the lesson change happens with a step
    // pending.
    choiceButton((s->correctSlot() + 1) % 4)->click();
    QVERIFY(findWidget<QTimer>(s, "nextQuestionTimer")->isActive());
    // Walks the word menu to its first book, that book's first unit, then the unit's second
    // lesson; book and unit go through itemClicked, the lesson through its action.
    QMenu *menu = f.main->courseMenus()->wordMenu;
    QAction *book = menu->actions().at(0);
    QAction *unit = book->menu()->actions().at(0);
    f.main->courseMenus()->itemClicked(CourseKind::Word, book);
    f.main->courseMenus()->itemClicked(CourseKind::Word, unit);
    unit->menu()->actions().at(1)->trigger();
    // The label and the LessonName setting change before the reload is waited for.
    QCOMPARE(findWidget<QLabel>(s, "lessonLabel")->text(), QStringLiteral("俄语高频词汇(一)第2组"));
    QCOMPARE(f.ctx->settings().ReadString(kSection, "LessonName", {}),
        QStringLiteral("俄语高频词汇(一)第2组"));
    // The new lesson starts afresh in the same mode; the old question's steps are dropped.
    QTRY_VERIFY(!s->lessonLoadTimer->isActive() && !s->fillingControls);
    // The old lesson's pending step is dropped; the mode stays on page 1, and the wrong count
    // restarts at 0 for the one-word lesson.
    QVERIFY(!findWidget<QTimer>(s, "nextQuestionTimer")->isActive());
    QCOMPARE(findWidget<QStackedWidget>(s, "modePages")->currentIndex(), 1);
    QCOMPARE(findWidget<QLabel>(s, "chooseTotalCounter")->text(), QStringLiteral("总共:1"));
    QCOMPARE(findWidget<QLabel>(s, "wrongCountLabel")->text(), QStringLiteral("0"));
    QTRY_COMPARE(findWidget<QLabel>(s, "questionLabel")->text(), QStringLiteral("ёлка"));
}

void TestWordReviewScreen::dictationChecksTheTypedWord()
{
    // UnfinishedWZ 3 resumes dictation; TXie_Learn_Mode 2 asks by meaning and leaves
    // dictationFullChoice disabled.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 3 }, { "TXie_Learn_Mode", 2 } }));
    WordReviewScreen *s = m_screen;
    QCOMPARE(findWidget<QLabel>(s, "dictationTotalCounter")->text(), QStringLiteral("总共:4"));
    QVERIFY(findWidget<QRadioButton>(s, "dictationMeaningChoice")->isChecked());
    QVERIFY(!findWidget<QRadioButton>(s, "dictationFullChoice")->isEnabled());
    QVERIFY(findWidget<QLabel>(s, "dictationWordLabel")->isHidden()
        && findWidget<QLabel>(s, "dictationTranscriptionLabel")->isHidden());
    QVERIFY(!findWidget<QLabel>(s, "dictationMeaningLabel")->isHidden());
    QCOMPARE(findWidget<QLabel>(s, "dictationMeaningLabel")->text(), kMeanings[0]);
    QLineEdit *edit = findWidget<QLineEdit>(s, "dictationEdit");
    // Types the whole text into dictationEdit and submits it with Return.
    const auto answer = [edit](const QString &text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };

    // An empty entry and a different letter case are wrong answers.
    answer(QStringLiteral("  "));
    // Blank input is wrong: the wrong picture shows, the advance timer is set to 3500 ms, and the
    // word and transcription are revealed.
    QVERIFY(!s->lastDictationRight());
    QCOMPARE(findWidget<QLabel>(s, "dictationResultPicture")->pixmap().toImage(),
        findWidget<QLabel>(s, "wrongPicture")->pixmap().toImage());
    QCOMPARE(findWidget<QTimer>(s, "dictationAdvanceTimer")->interval(), 3500);
    QVERIFY(!findWidget<QLabel>(s, "dictationWordLabel")->isHidden()
        && !findWidget<QLabel>(s, "dictationTranscriptionLabel")->isHidden());
    // A capital И does not match и, so letter case counts.
    answer(QStringLiteral("И"));
    QVERIFY(!s->lastDictationRight());
    findWidget<QTimer>(s, "dictationAdvanceTimer")->stop();
    fire("dictationAdvanceTimer"); // wrong: to the end of the queue
    // The next word is loaded hidden, and the edit is cleared.
    QCOMPARE(findWidget<QLabel>(s, "dictationWordLabel")->text(), kShown[1]);
    QVERIFY(findWidget<QLabel>(s, "dictationWordLabel")->isHidden());
    QVERIFY(edit->text().isEmpty());

    // Surrounding spaces are ignored, so this answer is right and the advance waits 1500 ms; the
    // timer is left to fire on its own, within 3 s.
    answer(QStringLiteral(" я "));
    QVERIFY(s->lastDictationRight());
    QCOMPARE(findWidget<QTimer>(s, "dictationAdvanceTimer")->interval(), 1500);
    QTRY_VERIFY_WITH_TIMEOUT(!findWidget<QTimer>(s, "dictationAdvanceTimer")->isActive(), 3000);
    QCOMPARE(findWidget<QLabel>(s, "dictationDoneCounter")->text(), QStringLiteral("完成:1"));
    answer(QStringLiteral("молоко"));
    fire("dictationAdvanceTimer");
    // The bracketed note is not typed.
    answer(QStringLiteral("стол"));
    QVERIFY(s->lastDictationRight());
    fire("dictationAdvanceTimer");
    // After я, молоко and стол, the missed и comes back last.
    QCOMPARE(findWidget<QLabel>(s, "dictationWordLabel")->text(), kShown[0]);

    // A choice ticked now is written and applies at once.
    findWidget<QRadioButton>(s, "dictationListeningChoice")->click();
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "TXie_Learn_Mode", 0), 3);
    QVERIFY(findWidget<QLabel>(s, "dictationMeaningLabel")->isHidden());

    // Ok is queued before the answer that finishes the mode; afterwards the advance timer is idle,
    // and lessonHintTimer at 500 ms brings up the balloon.
    f.ctx->dialogs().pushAnswer(QMessageBox::Ok);
    answer(QStringLiteral("i"));
    QCOMPARE(f.ctx->dialogs().shown().size(), 1);
    QCOMPARE(f.ctx->dialogs().shown()[0].text,
        QStringLiteral(
            "俄语高频词汇(一)第1组\r\n在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
            "点击“取消”则重新开始听写记忆学习。"));
    QCOMPARE(findWidget<QLabel>(s, "dictationDoneCounter")->text(), QStringLiteral("完成:4"));
    QVERIFY(!findWidget<QTimer>(s, "dictationAdvanceTimer")->isActive());
    QCOMPARE(findWidget<QTimer>(s, "lessonHintTimer")->interval(), 500);
    QTRY_VERIFY(f.main->balloon()->isVisible());
    QCOMPARE(f.main->balloon()->text(), QStringLiteral("点击这里，选择学习课程！"));
}

void TestWordReviewScreen::emptyLessonDoesNothing_data()
{
    QTest::addColumn<int>("mode");
    // Each row is the mode number written to UnfinishedWZ.
    QTest::newRow("recall") << 1;
    QTest::newRow("listen and choose") << 2;
    QTest::newRow("dictation") << 3;
}

void TestWordReviewScreen::emptyLessonDoesNothing()
{
    QFETCH(int, mode);
    // The named lesson does not exist, so the chosen mode starts with no words and both of its
    // counters read 0.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", mode },
        { "LessonName", QStringLiteral("没有这一课") } }));
    WordReviewScreen *s = m_screen;
    QTRY_VERIFY(!findWidget<QTimer>(s, "askQuestionTimer")->isActive());
    // One done/total pair per mode, indexed by mode - 1.
    const QLabel *counters[][2] = { { findWidget<QLabel>(s, "recallDoneCounter"),
                                        findWidget<QLabel>(s, "recallTotalCounter") },
        { findWidget<QLabel>(s, "chooseDoneCounter"), findWidget<QLabel>(s, "chooseTotalCounter") },
        { findWidget<QLabel>(s, "dictationDoneCounter"),
            findWidget<QLabel>(s, "dictationTotalCounter") } };
    QCOMPARE(counters[mode - 1][0]->text(), QStringLiteral("完成:0"));
    QCOMPARE(counters[mode - 1][1]->text(), QStringLiteral("总共:0"));
    // Every input is tried whatever the mode: recall clicks, all four slots, and Return in the
    // edit. None may open the answer page, arm quizFinishedTimer or dictationAdvanceTimer, or
    // raise a dialog.
    QTest::mouseClick(findWidget<QLabel>(s, "recallWordLabel"), Qt::LeftButton);
    QTest::mouseClick(findWidget<QLabel>(s, "recallMeaningLabel"), Qt::LeftButton);
    for (int slot = 0; slot < 4; ++slot)
        s->choiceClicked(slot);
    QTest::keyClick(findWidget<QLineEdit>(s, "dictationEdit"), Qt::Key_Return);
    QCOMPARE(findWidget<QStackedWidget>(s, "recallAnswerPages")->currentIndex(), 0);
    QVERIFY(!findWidget<QTimer>(s, "quizFinishedTimer")->isActive()
        && !findWidget<QTimer>(s, "dictationAdvanceTimer")->isActive());
    QVERIFY(f.ctx->dialogs().shown().isEmpty());
}

// QTEST_MAIN supplies main() and the application object; the moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestWordReviewScreen)
#include "test_wordreviewscreen.moc"
