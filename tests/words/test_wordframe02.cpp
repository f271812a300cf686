/*
 * Drives WordFrame02 as a Qt Test suite through its entry logic and its three study modes: recall,
 * listen and choose, and dictation. Each test writes keys into the WordReview settings section and
 * opens screen 5 through open(). It then clicks widgets or calls the screen's timer slots
 * directly, and checks labels, pages, timers, the player status and the dialogs recorded by ctx. A
 * timer that would advance a question is usually stopped and its slot called by hand, so the steps
 * run in a fixed order without waiting. init and cleanup run around every test function, and
 * m_screen is cleared after each one.
 */
#include "balloontip.h"
#include "coursemenus.h"
#include "lessontable.h"
#include "wordframe02.h"
#include "wordscreenfixture.h"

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

// Settings section shared with the screen: open() writes RandomOrder and every passed key here,
// and the tests read UnfinishedWZ, LessonName and TXie_Learn_Mode back from it.
const QString kSection = QStringLiteral("WordReview");
// Expected sLabel7 text when recall starts; the leading space is part of the compared string.
const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
// The four words of the lesson that opens by default, in row order: while RandomOrder is false,
// kWords[i] is record i + 1 of the working table. The last entry carries a bracketed note that
// dictation does not require.
const QStringList kWords { QStringLiteral("и"), QStringLiteral("я"), QStringLiteral("молоко"),
    QStringLiteral("стол (м.)") };
// Parallel to kWords, so kMeanings[i] is the meaning of kWords[i]; listen and choose offers all
// four as choices.
const QStringList kMeanings { QStringLiteral("[连] 和；而"), QStringLiteral("[代] 我"),
    QStringLiteral("[名] 牛奶"), QStringLiteral("[名] 桌子") };

} // namespace

// Each private slot is a Qt Test function, run in declaration order; a function with a matching
// _data slot runs once per data row.
class TestWordFrame02 : public QObject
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

private:
    // Returns null when the current screen is not a WordFrame02 or its lesson has not settled
    // within 3 s, so callers wrap it in QVERIFY.
    WordFrame02 *open(const QMap<QString, QVariant> &settings = {});
    /// The question showing: the choice texts of A..D.
    QStringList choiceTexts() const;

    WordScreenFixture f;
    // Set by open() and cleared by cleanup(), so a test that never calls open() sees null here.
    WordFrame02 *m_screen = nullptr;
};

// Runs once before any test function; if makeFolder fails, Qt Test runs none of them and the
// failure message carries folder->output().
void TestWordFrame02::initTestCase()
{
    QVERIFY2(f.makeFolder(), qPrintable(f.folder->output()));
}

// Runs before every test function; a failed setUp fails that function before its body runs.
void TestWordFrame02::init()
{
    QVERIFY(f.setUp());
}

// Runs after every test function, passed or failed; clearing m_screen keeps the next test from
// reaching the screen this one opened.
void TestWordFrame02::cleanup()
{
    f.tearDown();
    m_screen = nullptr;
}

WordFrame02 *TestWordFrame02::open(const QMap<QString, QVariant> &settings)
{
    IniFile &ini = f.ctx->settings();
    // Rows must be asked in table order, or the kWords[i] and kMeanings[i] expectations would not
    // line up with what is shown.
    ini.WriteBool(kSection, "RandomOrder", false);
    // Every value goes through QVariant::toString, so an int such as 2 is written as the text "2".
    for (auto it = settings.begin(); it != settings.end(); ++it)
        ini.WriteString(kSection, it.key(), it.value().toString());
    // The screen opens only after the keys are written, because entryResumesByProgress checks the
    // page chosen on entry against them; ActivityKind is expected to be 5 afterwards.
    f.main->openScreen(5);
    // qobject_cast gives null if the current screen is of another type, and open() then returns
    // that null.
    m_screen = qobject_cast<WordFrame02 *>(f.ctx->CurrentScreen.data());
    // Waits up to 3000 ms for lessonLoadTimer to stop and fillingControls to clear; tests read the
    // widgets only once both hold.
    if (m_screen
        && !QTest::qWaitFor(
            [this] { return !m_screen->lessonLoadTimer->isActive() && !m_screen->fillingControls; }, 3000))
        return nullptr;
    return m_screen;
}

// Texts in slot order A..D; a slot with no choice gives an empty string, which chooseWithFewWords
// relies on.
QStringList TestWordFrame02::choiceTexts() const
{
    QStringList texts;
    for (QLabel *l : m_screen->sLabel_ABCD)
        texts.append(l->text());
    return texts;
}

// Columns: the FinishProgress and UnfinishedWZ values to write, the expected sPageControl1 page,
// the expected modePicture of modes 1..3, and whether one warning appears. For example,
// FinishProgress 1 with UnfinishedWZ 3 resumes on page 2, while FinishProgress 2 lands on page 0
// with every picture 2 and the warning.
void TestWordFrame02::entryResumesByProgress_data()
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

void TestWordFrame02::entryResumesByProgress()
{
    QFETCH(int, finish);
    QFETCH(int, unfinished);
    QFETCH(int, page);
    QFETCH(QList<int>, pictures);
    QFETCH(bool, message);
    // Learn_1 and Learn_3 are the same in every row, so only FinishProgress and UnfinishedWZ vary
    // the expected state.
    QVERIFY(open({ { "FinishProgress", finish }, { "UnfinishedWZ", unfinished }, { "Learn_1", 1 },
        { "Learn_3", 5 } }));
    QCOMPARE(f.ctx->ActivityKind, 5);
    QCOMPARE(m_screen->sPageControl1->currentIndex(), page);
    for (int m = 1; m <= 3; ++m)
        QCOMPARE(m_screen->modePicture(m), pictures[m - 1]);
    // The check box is disabled and unchecked on entry in every row.
    QVERIFY(!m_screen->sCheckBox1->isEnabled() && !m_screen->sCheckBox1->isChecked());
    QCOMPARE(m_screen->SelLessonLabel->text(), QStringLiteral("俄语高频词汇(一)第1组"));
    // Dialogs the screen raised are read back from ctx's record, so their count, caption, text and
    // icon can be compared.
    const auto &shown = f.ctx->dialogs().shown();
    QCOMPARE(shown.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(shown[0].caption, f.main->windowTitle() + QStringLiteral("提示"));
        QCOMPARE(shown[0].text,
            QStringLiteral("俄语高频词汇(一)第1组 在单词复习中已学习完！可选择新内容进行学习。"));
        QCOMPARE(shown[0].icon, Dialogs::Icon::Warning);
    }
    // The first row wrote UnfinishedWZ 2, yet FinishProgress 0 still starts recall, and 1 is
    // stored back.
    if (page == 0) {
        QCOMPARE(f.ctx->settings().ReadInteger(kSection, "UnfinishedWZ", 0), 1);
        QCOMPARE(m_screen->LearnPositionLabel->text(), QStringLiteral("回想记忆"));
        QCOMPARE(m_screen->HX_RecCount_Label->text(), QStringLiteral("总共:4"));
    }
}

void TestWordFrame02::recallRevealsAndRequeues()
{
    QVERIFY(open());
    WordFrame02 *s = m_screen;
    QCOMPARE(s->HX_JSLabel->text(), QStringLiteral("完成:0"));
    QVERIFY(s->HX_DispLabel->text().isEmpty() && s->HX_ChineseLabel->text().isEmpty());
    QCOMPARE(s->sLabel7->text(), kRecallPrompt);
    QTRY_COMPARE(f.player->GetPlayerStatus(3), 1); // the first word plays

    // The word alone, even clicked twice, leaves the answer buttons hidden.
    QTest::mouseClick(s->HX_DispLabel, Qt::LeftButton);
    QTest::mouseClick(s->HX_DispLabel, Qt::LeftButton);
    QTest::mouseClick(s->HX_RomanLabel, Qt::LeftButton);
    QCOMPARE(s->HX_DispLabel->text(), kWords[0]);
    QCOMPARE(s->HX_RomanLabel->text(), QStringLiteral("[i]"));
    // Two word clicks and one transcription click leave RevealCount at 1, and sPageControl2 stays
    // on index 0 while the meaning is hidden.
    QCOMPARE(s->RevealCount, 1);
    QCOMPARE(s->sPageControl2->currentIndex(), 0);
    // Showing the meaning after the word switches sPageControl2 to index 1 and changes the prompt.
    QTest::mouseClick(s->HX_ChineseLabel, Qt::LeftButton);
    QCOMPARE(s->HX_ChineseLabel->text(), kMeanings[0]);
    QCOMPARE(s->sPageControl2->currentIndex(), 1);
    QCOMPARE(s->sLabel7->text(), QStringLiteral(" 听到的与所想的是否正确吗？"));

    // Wrong: read it aloud, then it goes to the end of the queue.
    s->sSpeedButton9->click();
    QCOMPARE(s->sPageControl2->currentIndex(), 2);
    QCOMPARE(s->sLabel7->text(), QStringLiteral("  请大声朗读三遍，并认真记忆！"));
    // sSpeedButton10 leaves the read-aloud page: the word is blanked again and RevealCount returns
    // to 0 for the next word.
    s->sSpeedButton10->click();
    QCOMPARE(s->sPageControl2->currentIndex(), 0);
    QVERIFY(s->HX_DispLabel->text().isEmpty());
    QCOMPARE(s->RevealCount, 0);
    // Words 1..3 are revealed meaning first, then word, and answered right with sSpeedButton8; the
    // counter reads i after each because the wrong first word added nothing.
    for (int i = 1; i < 4; ++i) {
        QTest::mouseClick(s->HX_ChineseLabel, Qt::LeftButton);
        QTest::mouseClick(s->HX_DispLabel, Qt::LeftButton);
        QCOMPARE(s->HX_DispLabel->text(), kWords[i]);
        s->sSpeedButton8->click();
        QCOMPARE(s->HX_JSLabel->text(), QStringLiteral("完成:%1").arg(i));
    }
    // The requeued word comes back last; its right answer ends the mode.
    QTest::mouseClick(s->HX_DispLabel, Qt::LeftButton);
    QTest::mouseClick(s->HX_ChineseLabel, Qt::LeftButton);
    QCOMPARE(s->HX_DispLabel->text(), kWords[0]);
    // No dialog appears until the last queued word is answered right.
    QVERIFY(f.ctx->dialogs().shown().isEmpty());
    // The answer is queued before the click that raises the end-of-mode dialog; Cancel restarts
    // recall.
    f.ctx->dialogs().pushAnswer(QMessageBox::Cancel);
    s->sSpeedButton8->click();
    QCOMPARE(f.ctx->dialogs().shown().size(), 1);
    QCOMPARE(f.ctx->dialogs().shown()[0].text,
        QStringLiteral(
            "俄语高频词汇(一)第1组\r\n在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，"
            "点击“取消”则重新开始回想记忆学习。"));
    QCOMPARE(s->HX_JSLabel->text(), QStringLiteral("完成:4"));
    // Cancel: recall again from the whole lesson, without answer buttons.
    QTRY_COMPARE(s->workingTable()->RecordCount(), 4);
    QCOMPARE(s->HX_JSLabel->text(), QStringLiteral("完成:0"));
    QCOMPARE(s->sPageControl2->currentIndex(), 0);

    // OK leads on to listen and choose.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(s->HX_DispLabel, Qt::LeftButton);
        QTest::mouseClick(s->HX_ChineseLabel, Qt::LeftButton);
        s->sSpeedButton8->click();
    }
    QCOMPARE(s->sPageControl1->currentIndex(), 1);
    QCOMPARE(s->modePicture(2), 1);
}

void TestWordFrame02::chooseAsksUntilEveryWordIsRight()
{
    // FinishProgress 1 with UnfinishedWZ 2 resumes in listen and choose, as in
    // entryResumesByProgress.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    WordFrame02 *s = m_screen;
    QCOMPARE(s->LearnPositionLabel->text(), QStringLiteral("听选记忆"));
    QCOMPARE(s->TXuan_RecCount_Label->text(), QStringLiteral("总共:4"));
    QCOMPARE(s->sPanel_DispTS->text(), QStringLiteral("单词:"));
    // A fixed seed makes the placement of the choices repeatable; the checks still find the right
    // choice through CorrectSlot, not a fixed slot.
    s->setRandomSeed(11);
    // Called directly to ask the first question now, without waiting for Timer_ABCD.
    s->Timer_ABCDTimer();

    // Checks one question: the word in sLabel_TS and its meaning at CorrectSlot. All four meanings
    // must be offered in some order, compared after sorting both lists. The table must be on
    // record expectedRow + 1, because RecNo counts from 1, and the screen must be open for an
    // answer.
    const auto ask = [&](int expectedRow) {
        QCOMPARE(s->sLabel_TS->text(), kWords[expectedRow]);
        QVERIFY(!s->sLabel_TS->isHidden());
        QStringList sorted = choiceTexts();
        QCOMPARE(sorted[s->CorrectSlot], kMeanings[expectedRow]);
        std::sort(sorted.begin(), sorted.end());
        QStringList all = kMeanings;
        std::sort(all.begin(), all.end());
        QCOMPARE(sorted, all);
        QCOMPARE(s->workingTable()->RecNo(), expectedRow + 1);
        QVERIFY(s->AcceptingAnswer);
    };

    // A wrong answer: the wrong picture at once, the right one marked 500 ms later.
    ask(0);
    // The slot after the right one, wrapping from 3 to 0, is always wrong, since the four meanings
    // all differ.
    const int wrong = (s->CorrectSlot + 1) % 4;
    s->sSpeedButton_ABCD[wrong]->click();
    // One click closes answering at once; a wrong answer marks only the chosen slot and counts one
    // in sLabel_JS_CW.
    QVERIFY(!s->AcceptingAnswer);
    QVERIFY(!s->Image_ABCD[wrong]->isHidden());
    QCOMPARE(s->Image_ABCD[wrong]->pixmap().toImage(), s->Image_NO->pixmap().toImage());
    QVERIFY(s->Image_ABCD[s->CorrectSlot]->isHidden());
    QCOMPARE(s->sLabel_JS_CW->text(), QStringLiteral("1"));
    // After a wrong answer Timer2 waits 2500 ms, against 1500 ms after a right one, and Timer3
    // shows the right mark after 500 ms.
    QCOMPARE(s->Timer2->interval(), 2500);
    QCOMPARE(s->Timer3->interval(), 500);
    QCOMPARE(f.player->GetPlayerStatus(2), 1); // no.wav
    s->sSpeedButton_ABCD[s->CorrectSlot]->click(); // a second answer is not taken
    QCOMPARE(s->sLabel_JS_ZQ->text(), QStringLiteral("0"));
    // Timer3 is left to fire on its own here.
    QTRY_VERIFY(!s->Image_ABCD[s->CorrectSlot]->isHidden());
    QCOMPARE(s->Image_ABCD[s->CorrectSlot]->pixmap().toImage(), s->Image_OK->pixmap().toImage());
    // Waits up to 4 s for Timer2 and then the next question, whose word differs from the missed
    // one.
    QTRY_VERIFY_WITH_TIMEOUT(
        !s->sLabel_TS->text().isEmpty() && s->sLabel_TS->text() != kWords[0], 4000);

    // Everything else right; the missed word is asked again last.
    for (int row : { 1, 2, 3, 0 }) {
        ask(row);
        s->sSpeedButton_ABCD[s->CorrectSlot]->click();
        if (row != 0) {
            QCOMPARE(
                s->Image_ABCD[s->CorrectSlot]->pixmap().toImage(), s->Image_OK->pixmap().toImage());
            QCOMPARE(s->Timer2->interval(), 1500);
            s->Timer2->stop();
            s->Timer2Timer();
            QVERIFY(choiceTexts().join(QString()).isEmpty());
            s->Timer_ABCD->stop();
            s->Timer_ABCDTimer();
        }
    }
    // Four right answers against one wrong; the done counter counts the requeued word only once.
    QCOMPARE(s->sLabel_JS_ZQ->text(), QStringLiteral("4"));
    QCOMPARE(s->sLabel_JS_CW->text(), QStringLiteral("1"));
    QCOMPARE(s->TXuan_JSLabel->text(), QStringLiteral("完成:4"));
    // After the final right answer Timer4 is armed instead of Timer2; calling its slot by hand
    // raises the end-of-mode message.
    QVERIFY(!s->Timer2->isActive());
    QVERIFY(s->Timer4->isActive());
    s->Timer4->stop();
    s->Timer4Timer();
    QCOMPARE(f.ctx->dialogs().shown().size(), 1);
    QCOMPARE(f.ctx->dialogs().shown()[0].text,
        QStringLiteral(
            "「俄语高频词汇(一)第1组」 在听选练习中已学习完，可以继续选择新的内容进行听选练习。"));
    // The lesson starts again with both counts at 0.
    QTRY_VERIFY(!s->lessonLoadTimer->isActive() && !s->fillingControls);
    QCOMPARE(s->sLabel_JS_ZQ->text(), QStringLiteral("0"));
    QCOMPARE(s->sLabel_JS_CW->text(), QStringLiteral("0"));
    QCOMPARE(s->TXuan_JSLabel->text(), QStringLiteral("完成:0"));
    QCOMPARE(s->quiz().AskQueue().size(), 4);
}

// A two-word lesson from another book and a one-word lesson, both shorter than the four choice
// slots.
void TestWordFrame02::chooseWithFewWords_data()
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

// With fewer words than slots, only as many slots as words are filled, each empty slot's button is
// disabled, and choiceClicked on an empty slot is ignored. For the two-word row, two slots are
// offered and two stay empty.
void TestWordFrame02::chooseWithFewWords()
{
    QFETCH(QString, book);
    QFETCH(QString, lesson);
    QFETCH(QStringList, meanings);
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 }, { "BookName", book },
        { "LessonName", lesson } }));
    WordFrame02 *s = m_screen;
    QCOMPARE(s->workingTable()->RecordCount(), meanings.size());
    for (int row = 0; row < meanings.size(); ++row) {
        // Stopped first, so the slot runs exactly once per row instead of also firing on its own.
        s->Timer_ABCD->stop();
        s->Timer_ABCDTimer();
        const QStringList texts = choiceTexts();
        QCOMPARE(texts[s->CorrectSlot], meanings[row]);
        int offered = 0;
        for (int slot = 0; slot < 4; ++slot) {
            const bool filled = !texts[slot].isEmpty();
            QCOMPARE(s->sSpeedButton_ABCD[slot]->isEnabled(), filled);
            offered += filled;
            if (!filled) {
                s->choiceClicked(slot); // an empty slot takes no answer
                QVERIFY(s->AcceptingAnswer);
            }
        }
        QCOMPARE(offered, meanings.size());
        s->sSpeedButton_ABCD[s->CorrectSlot]->click();
        // Both are stopped, so no delayed step runs between this answer and the next question.
        s->Timer2->stop();
        s->Timer3->stop();
    }
    // The done count equals the word count and Timer4 is armed, the same ending as with four
    // words.
    QCOMPARE(s->TXuan_JSLabel->text(), QStringLiteral("完成:%1").arg(meanings.size()));
    QVERIFY(s->Timer4->isActive());
}

void TestWordFrame02::chooseTheWordForAMeaning()
{
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    WordFrame02 *s = m_screen;
    // sRadioButton2 reverses the question: a meaning is asked and words are offered, with 宋体 for
    // the meaning and Tahoma for the words.
    s->sRadioButton2->click();
    QCOMPARE(s->sPanel_DispTS->text(), QStringLiteral("词意:"));
    QCOMPARE(s->sLabel_TS->font().family(), QStringLiteral("宋体"));
    QCOMPARE(s->sLabel_ABCD[0]->font().family(), QStringLiteral("Tahoma"));
    // The switch reloads the mode; the first question is read only after both timers are idle.
    QTRY_VERIFY(!s->lessonLoadTimer->isActive() && !s->Timer_ABCD->isActive());
    QCOMPARE(s->sLabel_TS->text(), kMeanings[0]);
    QCOMPARE(choiceTexts()[s->CorrectSlot], kWords[0]);
    // Without the prompt the question is asked by its sound alone.
    s->sCheckBox3->click();
    QVERIFY(s->sLabel_TS->isHidden());
    s->sSpeedButton_ABCD[s->CorrectSlot]->click();
    s->Timer2->stop();
    s->Timer2Timer();
    s->Timer_ABCD->stop();
    s->Timer_ABCDTimer();
    QCOMPARE(s->sLabel_TS->text(), kMeanings[1]);
    QVERIFY(s->sLabel_TS->isHidden());
}

void TestWordFrame02::lessonChangeReloadsTheMode()
{
    // The spy exists before open(), so a menuBuilt emitted while the screen opens is not missed;
    // the menu is walked only once it has been built.
    QSignalSpy built(f.main->courseMenus(), &CourseMenus::menuBuilt);
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 2 } }));
    WordFrame02 *s = m_screen;
    QTRY_VERIFY_WITH_TIMEOUT(!built.isEmpty(), 10000);
    QTRY_VERIFY(s->AcceptingAnswer);
    // A wrong answer leaves Timer2 running, so the lesson change below happens with a step still
    // pending.
    s->sSpeedButton_ABCD[(s->CorrectSlot + 1) % 4]->click();
    QVERIFY(s->Timer2->isActive());
    // Walks the word menu to its first book, that book's first unit, then the unit's second
    // lesson; book and unit go through itemClicked, the lesson through its action.
    QMenu *menu = f.main->courseMenus()->wordMenu;
    QAction *book = menu->actions().at(0);
    QAction *unit = book->menu()->actions().at(0);
    f.main->courseMenus()->itemClicked(CourseKind::Word, book);
    f.main->courseMenus()->itemClicked(CourseKind::Word, unit);
    unit->menu()->actions().at(1)->trigger();
    // The label and the LessonName setting change before the reload is waited for.
    QCOMPARE(s->SelLessonLabel->text(), QStringLiteral("俄语高频词汇(一)第2组"));
    QCOMPARE(f.ctx->settings().ReadString(kSection, "LessonName", {}),
        QStringLiteral("俄语高频词汇(一)第2组"));
    // The new lesson starts afresh in the same mode; the old question's steps are dropped.
    QTRY_VERIFY(!s->lessonLoadTimer->isActive() && !s->fillingControls);
    // The pending Timer2 step from the old lesson is gone; the mode stays on page 1, and the wrong
    // count restarts at 0 for the one-word lesson.
    QVERIFY(!s->Timer2->isActive());
    QCOMPARE(s->sPageControl1->currentIndex(), 1);
    QCOMPARE(s->TXuan_RecCount_Label->text(), QStringLiteral("总共:1"));
    QCOMPARE(s->sLabel_JS_CW->text(), QStringLiteral("0"));
    QTRY_COMPARE(s->sLabel_TS->text(), QStringLiteral("ёлка"));
}

void TestWordFrame02::dictationChecksTheTypedWord()
{
    // UnfinishedWZ 3 resumes dictation, and TXie_Learn_Mode 2 asks by meaning: the word and its
    // transcription stay hidden while the meaning shows.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", 3 }, { "TXie_Learn_Mode", 2 } }));
    WordFrame02 *s = m_screen;
    QCOMPARE(s->TXie_RecCount_Label->text(), QStringLiteral("总共:4"));
    QVERIFY(s->TXie_sRadioButton2->isChecked());
    QVERIFY(!s->TXie_sRadioButton1->isEnabled());
    QVERIFY(s->TXie_DispLabel->isHidden() && s->TXie_RomanLabel->isHidden());
    QVERIFY(!s->TXie_ChineseLabel->isHidden());
    QCOMPARE(s->TXie_ChineseLabel->text(), kMeanings[0]);
    QLineEdit *edit = s->sEdit1;
    // Types the whole text into sEdit1 and submits it with Return.
    const auto answer = [edit](const QString &text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };

    // An empty entry and a different letter case are wrong answers.
    answer(QStringLiteral("  "));
    QCOMPARE(s->AnswerRight, 0);
    QCOMPARE(s->Image2->pixmap().toImage(), s->Image_NO->pixmap().toImage());
    QCOMPARE(s->TXie_Timer->interval(), 3500);
    QVERIFY(!s->TXie_DispLabel->isHidden() && !s->TXie_RomanLabel->isHidden());
    // A capital И does not match и, so the comparison keeps letter case.
    answer(QStringLiteral("И"));
    QCOMPARE(s->AnswerRight, 0);
    s->TXie_Timer->stop();
    // Run by hand: the next word я is loaded hidden, and the edit is cleared.
    s->TXie_TimerTimer(); // wrong: to the end of the queue
    QCOMPARE(s->TXie_DispLabel->text(), kWords[1]);
    QVERIFY(s->TXie_DispLabel->isHidden());
    QVERIFY(edit->text().isEmpty());

    // Surrounding spaces are ignored, so this answer is right and TXie_Timer waits only 1500 ms;
    // it is left to fire on its own, within 3 s, and the done counter reaches 1.
    answer(QStringLiteral(" я "));
    QCOMPARE(s->AnswerRight, 1);
    QCOMPARE(s->TXie_Timer->interval(), 1500);
    QTRY_VERIFY_WITH_TIMEOUT(!s->TXie_Timer->isActive(), 3000);
    QCOMPARE(s->TXie_JSLabel->text(), QStringLiteral("完成:1"));
    answer(QStringLiteral("молоко"));
    s->TXie_TimerTimer();
    // The bracketed note is not typed.
    answer(QStringLiteral("стол"));
    QCOMPARE(s->AnswerRight, 1);
    s->TXie_TimerTimer();
    // After я, молоко and стол, the missed и comes back last.
    QCOMPARE(s->TXie_DispLabel->text(), kWords[0]);

    // A choice ticked now is written and applies at once.
    s->TXie_sRadioButton3->click();
    QCOMPARE(f.ctx->settings().ReadInteger(kSection, "TXie_Learn_Mode", 0), 3);
    QVERIFY(s->TXie_ChineseLabel->isHidden());

    // Ok is queued before the answer that finishes the mode; afterwards TXie_Timer is idle, and
    // Timer_Hint at 500 ms brings up the balloon.
    f.ctx->dialogs().pushAnswer(QMessageBox::Ok);
    answer(QStringLiteral("i"));
    QCOMPARE(f.ctx->dialogs().shown().size(), 1);
    QCOMPARE(f.ctx->dialogs().shown()[0].text,
        QStringLiteral(
            "俄语高频词汇(一)第1组\r\n在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
            "点击“取消”则重新开始听写记忆学习。"));
    QCOMPARE(s->TXie_JSLabel->text(), QStringLiteral("完成:4"));
    QVERIFY(!s->TXie_Timer->isActive());
    QCOMPARE(s->Timer_Hint->interval(), 500);
    QTRY_VERIFY(f.main->balloon()->isVisible());
    QCOMPARE(f.main->balloon()->text(), QStringLiteral("点击这里，选择学习课程！"));
}

void TestWordFrame02::emptyLessonDoesNothing_data()
{
    QTest::addColumn<int>("mode");
    // Each row is the mode number written to UnfinishedWZ.
    QTest::newRow("recall") << 1;
    QTest::newRow("listen and choose") << 2;
    QTest::newRow("dictation") << 3;
}

void TestWordFrame02::emptyLessonDoesNothing()
{
    QFETCH(int, mode);
    // The named lesson does not exist, so the chosen mode starts with no words and both of its
    // counters read 0.
    QVERIFY(open({ { "FinishProgress", 1 }, { "UnfinishedWZ", mode },
        { "LessonName", QStringLiteral("没有这一课") } }));
    WordFrame02 *s = m_screen;
    QTRY_VERIFY(!s->Timer_ABCD->isActive());
    // One done/total counter pair per mode, indexed by mode - 1; mode 2 reads the TXuan pair.
    const QLabel *counters[][2]
        = { { s->HX_JSLabel, s->HX_RecCount_Label }, { s->TXuan_JSLabel, s->TXuan_RecCount_Label },
              { s->TXie_JSLabel, s->TXie_RecCount_Label } };
    QCOMPARE(counters[mode - 1][0]->text(), QStringLiteral("完成:0"));
    QCOMPARE(counters[mode - 1][1]->text(), QStringLiteral("总共:0"));
    // Every kind of input is tried whatever the mode: recall clicks, all four choice slots, and
    // Return in the dictation edit. None may open the answer page, arm Timer4 or TXie_Timer, or
    // raise a dialog.
    QTest::mouseClick(s->HX_DispLabel, Qt::LeftButton);
    QTest::mouseClick(s->HX_ChineseLabel, Qt::LeftButton);
    for (int slot = 0; slot < 4; ++slot)
        s->choiceClicked(slot);
    QTest::keyClick(s->sEdit1, Qt::Key_Return);
    QCOMPARE(s->sPageControl2->currentIndex(), 0);
    QVERIFY(!s->Timer4->isActive() && !s->TXie_Timer->isActive());
    QVERIFY(f.ctx->dialogs().shown().isEmpty());
}

// QTEST_MAIN supplies main() and the application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWordFrame02)
#include "test_wordframe02.moc"
