/*
 * Drives WordFrame02, a review screen with three modes on the pages of sPageControl1: recall (hear
 * a word, reveal it, mark it right or wrong), listen and choose (pick one of four answers) and
 * dictation (type the heard word). A mode button resets every page and arms lessonLoadTimer;
 * reloadLesson then fills m_table from the lesson and starts the current page, and later table row
 * changes arrive through afterScroll. Recall and dictation work through the table by removing
 * words answered right and moving missed ones to the end, so the remaining RecordCount measures
 * progress and a single remaining row means the mode is finished. Listen and choose instead draws
 * questions from m_quiz over row positions. Delayed steps run on single-shot timers, and
 * fillingControls is set while controls are being filled so handlers ignore those changes.
 */
#include "wordframe02.h"

#include "appcontext.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "lessondefaults.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "wordtext.h"
#include "wordwidgets.h"

#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <cmath>

namespace {

// Settings section for every key this screen reads and writes, except the shared tempo.
const QString kSection = QStringLiteral("WordReview");
const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
const QString kReadAloud = QStringLiteral("  请大声朗读三遍，并认真记忆！");

// Indexes into sPageControl1; mode n shows page n - 1.
constexpr int kPageRecall = 0;
constexpr int kPageChoose = 1;
constexpr int kPageDictation = 2;

// Counter texts: done(3) gives the done prefix followed by "3", and total builds the total counter
// the same way.
QString done(int n)
{
    return QStringLiteral("完成:") + QString::number(n);
}

QString total(int n)
{
    return QStringLiteral("总共:") + QString::number(n);
}

} // namespace

const QString &WordFrame02::settingsSection()
{
    return kSection;
}

// Seeds m_rng from the millisecond clock cut to 32 bits, so question order differs between runs.
// buildUi has to run before the connections below because they use the widgets it creates.
WordFrame02::WordFrame02(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("WordReviewScreen"), ActivityKinds::WordReview, parent)
    , m_rng(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()))
{
    m_table = new LessonTable(LessonLayout::WordTempNarrow, this);
    m_table->setObjectName(QStringLiteral("WordTemp"));
    buildUi();

    // Single shot, so several start() calls within one interval collapse into a single
    // reloadLesson.
    lessonLoadTimer->setSingleShot(true);
    connect(lessonLoadTimer, &QTimer::timeout, this, &WordFrame02::reloadLesson);
    // Intervals in milliseconds: speech 200, hint 2000, next question 1 (the next event loop
    // pass), Timer2 1500, Timer3 500, Timer4 1000, dictation step 1500. Some of these are changed
    // just before a start elsewhere.
    Speak_Timer
        = WordWidgets::oneShotTimer(this, "Speak_Timer", 200, &WordFrame02::Speak_TimerTimer);
    Timer_Hint = WordWidgets::oneShotTimer(this, "Timer_Hint", 2000, &WordFrame02::Timer_HintTimer);
    Timer_ABCD = WordWidgets::oneShotTimer(this, "Timer_ABCD", 1, &WordFrame02::Timer_ABCDTimer);
    Timer2 = WordWidgets::oneShotTimer(this, "Timer2", 1500, &WordFrame02::Timer2Timer);
    Timer3 = WordWidgets::oneShotTimer(this, "Timer3", 500, &WordFrame02::Timer3Timer);
    Timer4 = WordWidgets::oneShotTimer(this, "Timer4", 1000, &WordFrame02::Timer4Timer);
    TXie_Timer = WordWidgets::oneShotTimer(this, "TXie_Timer", 1500, &WordFrame02::TXie_TimerTimer);

    connect(m_table, &LessonTable::afterScroll, this, &WordFrame02::ABSQuery_TempAfterScroll);
    connect(sSpeedButton1, &QToolButton::clicked, this, [this] { sSpeedButtonModeClick(1); });
    connect(sSpeedButton2, &QToolButton::clicked, this, [this] { sSpeedButtonModeClick(2); });
    connect(sSpeedButton3, &QToolButton::clicked, this, [this] { sSpeedButtonModeClick(3); });
    connect(sSpeedButton8, &QToolButton::clicked, this, &WordFrame02::sSpeedButton8Click);
    connect(sSpeedButton9, &QToolButton::clicked, this, &WordFrame02::sSpeedButton9Click);
    connect(sSpeedButton10, &QToolButton::clicked, this, &WordFrame02::sSpeedButton10Click);
    // Both buttons only restart Speak_Timer, so rapid clicks give one playback 200 ms after the
    // last click.
    for (QToolButton *b : { sSpeedButton11, sSpeedButton4 })
        connect(b, &QToolButton::clicked, Speak_Timer, qOverload<>(&QTimer::start));
    connect(sSpeedButton12, &QToolButton::clicked, this, &WordFrame02::sSpeedButton12Click);
    for (int i = 0; i < 4; ++i)
        connect(sSpeedButton_ABCD[i], &QToolButton::clicked, this, [this, i] { choiceClicked(i); });
    // toggled also fires for the radio being switched off; only the one switched on calls
    // directionClicked, so a change of direction reloads once.
    connect(sRadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            directionClicked();
    });
    connect(sRadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            directionClicked();
    });
    // The prompt label's visibility follows sCheckBox3 directly, without going through a handler.
    connect(sCheckBox3, &QCheckBox::toggled, sLabel_TS, &QLabel::setVisible);
    const QRadioButton *choices[] = { TXie_sRadioButton1, TXie_sRadioButton2, TXie_sRadioButton3 };
    for (int m = 1; m <= 3; ++m) {
        // toggled saves the dictation choice, while clicked only moves focus back to the edit box
        // when the dictation page is showing.
        connect(choices[m - 1], &QRadioButton::toggled, this, [this, m](bool on) {
            if (on)
                dictationChoiceClicked(m);
        });
        connect(choices[m - 1], &QRadioButton::clicked, this, [this] {
            if (sPageControl1->currentIndex() == kPageDictation)
                sEdit1->setFocus();
        });
    }
    connect(sCheckBox2, &QCheckBox::toggled, this, &WordFrame02::sCheckBox2Click);
    connect(sTrackBar1, &QSlider::valueChanged, this, &WordFrame02::sTrackBar1Change);

    // eventFilter turns mouse releases on these labels into clicks and Return or Enter in sEdit1
    // into an answer.
    for (QWidget *w : std::initializer_list<QWidget *> {
             SelLessonLabel, HX_DispLabel, HX_RomanLabel, HX_ChineseLabel, sEdit1 })
        w->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------
// Entry and mode buttons

void WordFrame02::enter()
{
    // fillingControls stays true until the end, so the tempo and order handlers ignore the values
    // set below. m_quiz is emptied so no questions from an earlier visit remain.
    fillingControls = true;
    sLabel2->setText(QStringLiteral("俄语发音次数:"));
    m_quiz.reset({});

    IniFile &ini = m_ctx.settings();
    BookName = ini.ReadString(kSection, QStringLiteral("BookName"), LessonDefaults::kWordBook);
    UnitName = ini.ReadString(kSection, QStringLiteral("UnitName"), LessonDefaults::kWordUnit);
    LessonName
        = ini.ReadString(kSection, QStringLiteral("LessonName"), LessonDefaults::kWordLesson);
    // A non-empty result is shown as a message, and setup continues either way.
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Word"), BookName);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);

    const int zv = ini.ReadInteger(kSection, QStringLiteral("ZvSpeakCiShu"), 3);
    const int chi = ini.ReadInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 0);
    const int pause = ini.ReadInteger(kSection, QStringLiteral("JGTime"), 1);
    RandomOrder = ini.ReadBool(kSection, QStringLiteral("RandomOrder"), true);
    const bool mute = ini.ReadBool(kSection, QStringLiteral("Mute"), false);

    // The range is set before the value so the shared tempo is not clamped to the slider's
    // previous range.
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setValue(m_ctx.SharedTempo);
    sSpinEdit1->setValue(zv);
    sSpinEdit2->setValue(chi);
    sSpinEdit3->setValue(pause);
    // sCheckBox1 is forced off and disabled on this screen.
    sCheckBox1->setChecked(false);
    sCheckBox1->setEnabled(false);
    sCheckBox2->setChecked(RandomOrder);
    sCheckBox4->setChecked(mute);
    SelLessonLabel->setText(LessonName);

    // FinishProgress picks the start: 0 starts mode 1; 1 resumes mode UnfinishedWZ only when it is
    // 1 to 3; 2 starts mode 1, marks all three modes done and warns. Any other value, or a resume
    // value outside 1 to 3, starts no mode.
    const int finishProgress = ini.ReadInteger(kSection, QStringLiteral("FinishProgress"), 0);
    const int unfinished = ini.ReadInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
    if (finishProgress == 0) {
        // click() runs sSpeedButtonModeClick(1) at once through the constructor's connection.
        sSpeedButton1->click();
    } else if (finishProgress == 1) {
        if (unfinished >= 1 && unfinished <= 3)
            sSpeedButtonModeClick(unfinished);
    } else if (finishProgress == 2) {
        sSpeedButton1->click();
        // These run after the mode click so the done pictures overwrite the picture the click just
        // set.
        for (int m = 1; m <= 3; ++m)
            setModePicture(m, 2);
        // Falls back to kProductTitle when there is no main window.
        const QString caption
            = (m_ctx.mainWindow ? m_ctx.mainWindow->windowTitle() : LessonDefaults::kProductTitle)
            + QStringLiteral("提示");
        m_ctx.dialogs().message(this, caption,
            LessonName + QStringLiteral(" 在单词复习中已学习完！可选择新内容进行学习。"),
            Dialogs::Icon::Warning);
    }

    setFonts();
    fillingControls = false;
    // The lesson hint appears only while hints remain, after Timer_Hint's interval.
    if (m_ctx.remainingHints > 0)
        Timer_Hint->start();
}

// Does not touch lessonLoadTimer or Timer_Hint, so a pending reload or hint still fires.
void WordFrame02::stopQuestionTimers()
{
    // Steps still pending belong to the table that is about to be rebuilt.
    for (QTimer *t : { Timer_ABCD, Timer2, Timer3, Timer4, TXie_Timer, Speak_Timer })
        t->stop();
}

// Resets the counters and labels of all three pages, not just the chosen one, then shows page mode
// - 1 and schedules reloadLesson 200 ms later. mode is expected to be 1 to 3.
void WordFrame02::sSpeedButtonModeClick(int mode)
{
    stopQuestionTimers();
    clearRecallLabels();
    HX_JSLabel->setText(QStringLiteral("完成:"));
    HX_RecCount_Label->setText(QStringLiteral("总共:"));
    RevealCount = 0;
    {
        // Signals are blocked so checking the radio does not run directionClicked and its extra
        // reload.
        const QSignalBlocker block(sRadioButton1);
        sRadioButton1->setChecked(true);
    }
    sPanel_DispTS->setText(QStringLiteral("单词:"));
    setChoiceFonts();
    clearQuestion();
    hideResultPictures();
    TXuan_JSLabel->setText(QStringLiteral("完成:"));
    TXuan_RecCount_Label->setText(QStringLiteral("总共:"));
    sLabel_JS_ZQ->setText(QStringLiteral("0"));
    sLabel_JS_CW->setText(QStringLiteral("0"));
    for (QLabel *l : { TXie_DispLabel, TXie_RomanLabel, TXie_ChineseLabel, Image2 })
        l->clear();
    sEdit1->clear();
    TXie_JSLabel->setText(QStringLiteral("完成:"));
    TXie_RecCount_Label->setText(QStringLiteral("总共:"));
    sPageControl1->setCurrentIndex(mode - 1);

    IniFile &ini = m_ctx.settings();
    // The chosen mode shows picture 1; each other mode shows 2 if its Learn_n key is non-zero,
    // otherwise 0.
    for (int m = 1; m <= 3; ++m) {
        if (m == mode)
            setModePicture(m, 1);
        else
            setModePicture(
                m, ini.ReadInteger(kSection, QStringLiteral("Learn_%1").arg(m), 0) != 0 ? 2 : 0);
    }
    QToolButton *button = mode == 1 ? sSpeedButton1 : mode == 2 ? sSpeedButton2 : sSpeedButton3;
    LearnPositionLabel->setText(button->text());

    // Recall disables the repeat, pause and voice controls and records mode 1 as the unfinished
    // mode.
    if (mode == 1) {
        for (QWidget *w : std::initializer_list<QWidget *> {
                 sSpinEdit1, sSpinEdit2, sSpinEdit3, sCheckBox1, sCheckBox4 })
            w->setEnabled(false);
        sLabel7->setText(kRecallPrompt);
        sPageControl2->setCurrentIndex(0);
        ini.WriteInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
    } else {
        // The other modes fix both repeat counts at 1 and lock them.
        sSpinEdit1->setValue(1);
        sSpinEdit2->setValue(1);
        sSpinEdit1->setEnabled(false);
        sSpinEdit2->setEnabled(false);
    }
    if (mode == 3) {
        // Once another choice is ticked, the first one cannot be chosen again.
        TXie_sRadioButton1->setEnabled(false);
        // A saved value other than 2 or 3 selects the first radio. The blocker stops
        // dictationChoiceClicked from writing the setting back, so the choice is applied directly
        // on the next line instead.
        const int choice = ini.ReadInteger(kSection, QStringLiteral("TXie_Learn_Mode"), 1);
        QRadioButton *r = choice == 2 ? TXie_sRadioButton2
            : choice == 3             ? TXie_sRadioButton3
                                      : TXie_sRadioButton1;
        const QSignalBlocker block(r);
        r->setChecked(true);
        applyDictationChoice(choice);
    }
    // The 200 ms interval set here also applies to every later plain start() of lessonLoadTimer.
    lessonLoadTimer->setInterval(200);
    lessonLoadTimer->start();
}

// ---------------------------------------------------------------------------------------
// Lesson load

void WordFrame02::reloadLesson()
{
    // Stops the timer in case this was called while a start was pending. fillingControls stays set
    // during the load, so afterScroll from the rebuilt table neither shows nor speaks a word.
    lessonLoadTimer->stop();
    stopQuestionTimers();
    fillingControls = true;
    const LessonLoadResult r = loadLesson(m_ctx.store().database(DbName::kWordData), LessonName,
        LessonLayout::WordTempNarrow, *m_table, RandomOrder);
    if (!r.ok) {
        // On failure the table is rebuilt empty in the expected layout, so the counters below read
        // zero.
        m_table->recreate(LessonLayout::WordTempNarrow);
        // A book that did not open was reported then; one that opened but cannot be read
        // is reported here.
        if (!m_ctx.store().database(DbName::kWordData).fileName().isEmpty())
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(LessonName, r.error));
    }
    // Example: a lesson of 20 rows gives TotalWords 20, and straight after the load left is also
    // 20, so the counters read done 0 and total 20.
    TotalWords = r.ok ? r.rowCount : 0;
    const int page = sPageControl1->currentIndex();
    // Only the three mode pages have a matching button; the placeholder index leaves the label
    // unchanged.
    if (page <= kPageDictation) {
        QToolButton *b = page == 0 ? sSpeedButton1 : page == 1 ? sSpeedButton2 : sSpeedButton3;
        LearnPositionLabel->setText(b->text());
    }
    const int left = m_table->RecordCount();

    switch (page) {
    case kPageRecall:
        clearRecallLabels();
        HX_JSLabel->setText(done(TotalWords - left));
        HX_RecCount_Label->setText(total(TotalWords));
        RevealCount = 0;
        // A restart after the last word begins without answer buttons.
        sPageControl2->setCurrentIndex(0);
        sLabel7->setText(kRecallPrompt);
        // The click only starts Speak_Timer, so playback happens 200 ms later, after
        // fillingControls has been cleared.
        sSpeedButton11->click();
        break;
    case kPageChoose: {
        // Positions run 1..left and are 1-based like RecNo; with left 0 the quiz gets an empty
        // list.
        QList<int> positions;
        for (int p = 1; p <= left; ++p)
            positions.append(p);
        m_quiz.reset(positions);
        clearQuestion();
        hideResultPictures();
        sLabel_JS_ZQ->setText(QStringLiteral("0"));
        sLabel_JS_CW->setText(QStringLiteral("0"));
        TXuan_JSLabel->setText(done(TotalWords - left));
        TXuan_RecCount_Label->setText(total(TotalWords));
        // The first question is built on the next timer pass, outside this fill.
        Timer_ABCD->start();
        break;
    }
    case kPageDictation:
        TXie_JSLabel->setText(done(TotalWords - left));
        TXie_RecCount_Label->setText(total(TotalWords));
        Image2->clear();
        sEdit1->clear();
        // The choice comes from the settings rather than from the radios.
        applyDictationChoice(
            m_ctx.settings().ReadInteger(kSection, QStringLiteral("TXie_Learn_Mode"), 1));
        fillDictationLabels();
        // The click restarts Speak_Timer and focuses the edit box.
        sSpeedButton12->click();
        break;
    default:
        break;
    }
    fillingControls = false;
}

// Called when the table's current row changes. The choose page is not handled because
// Timer_ABCDTimer sets the row itself when it builds a question.
void WordFrame02::ABSQuery_TempAfterScroll()
{
    switch (sPageControl1->currentIndex()) {
    case kPageRecall:
        showRecallWord();
        break;
    case kPageDictation:
        showDictationWord();
        break;
    default:
        break;
    }
}

// row is 0-based. A null meaning gives "无" even when a part of speech exists; otherwise the part
// of speech goes in brackets first, so CiXing "n" and CiYi "x" give "[n] x".
QString WordFrame02::meaningText(int row) const
{
    const QVariant meaning = m_table->value(row, u"CiYi");
    if (meaning.isNull())
        return QStringLiteral("无");
    const QVariant partOfSpeech = m_table->value(row, u"CiXing");
    if (!partOfSpeech.isNull())
        return u'[' + partOfSpeech.toString() + QStringLiteral("] ") + meaning.toString();
    return meaning.toString();
}

// RecNo is 1-based, hence the minus one; an empty table gives an empty string.
QString WordFrame02::currentMeaning() const
{
    return m_table->RecordCount() == 0 ? QString() : meaningText(m_table->RecNo() - 1);
}

// Returns false when there is no playback service; otherwise it plays the table's current row at
// the slider's tempo and returns the service's result.
bool WordFrame02::PlayWord()
{
    if (!m_ctx.playback)
        return false;
    return m_ctx.playback->PlayCurrentSound(
        *m_table, 0, false, sTrackBar1->value(), PlaybackService::Variant::Review);
}

void WordFrame02::Speak_TimerTimer()
{
    Speak_Timer->stop();
    // The playback result is not used.
    PlayWord();
}

void WordFrame02::MoveToEnd()
{
    // Used for missed words, so they come round again after the others.
    m_table->MoveToEnd();
}

void WordFrame02::RemoveCurrent()
{
    // Used for words answered right, which shrinks RecordCount toward the finish.
    m_table->RemoveCurrent();
}

// ---------------------------------------------------------------------------------------
// Recall

void WordFrame02::clearRecallLabels()
{
    for (QLabel *l : { HX_DispLabel, HX_RomanLabel, HX_ChineseLabel })
        l->clear();
    // Flags for the word (0), roman (1) and meaning (2) labels; clearing them lets the next word
    // count its reveals from zero.
    m_revealed = {};
}

// The labels are cleared even during a fill, but the counter, prompt, answer buttons and speech
// wait until fillingControls is false.
void WordFrame02::showRecallWord()
{
    clearRecallLabels();
    if (fillingControls)
        return;
    HX_JSLabel->setText(done(TotalWords - m_table->RecordCount()));
    RevealCount = 0;
    sLabel7->setText(kRecallPrompt);
    sPageControl2->setCurrentIndex(0);
    Speak_Timer->start();
}

// Ignored when the table is empty or recall is not showing. Revealing the roman label sets its
// flag but not RevealCount, so the answer buttons appear only after both word and meaning are
// shown: one gives RevealCount 1, both give 2, and 2 > 1 switches to index 1.
void WordFrame02::revealClicked(QLabel *label)
{
    if (m_table->RecordCount() == 0 || sPageControl1->currentIndex() != kPageRecall)
        return;
    if (label == HX_RomanLabel) {
        m_revealed[1] = true;
        HX_RomanLabel->setText(m_table->FieldByName(u"YinBiao").toString());
        return;
    }
    // Any label other than the word or roman label is treated as the meaning label.
    const int i = label == HX_DispLabel ? 0 : 2;
    // A label already shown does not count again.
    if (!m_revealed[i]) {
        m_revealed[i] = true;
        ++RevealCount;
    }
    if (i == 0)
        HX_DispLabel->setText(m_table->FieldByName(u"DanCi").toString());
    else
        HX_ChineseLabel->setText(currentMeaning());
    // Switches only from index 0, so a late reveal while index 2 is showing does not bring the
    // right and wrong buttons back.
    if (RevealCount > 1 && sPageControl2->currentIndex() == 0) {
        sPageControl2->setCurrentIndex(1);
        sLabel7->setText(QStringLiteral(" 听到的与所想的是否正确吗？"));
    }
}

// Marked right. With fewer than two rows this is the last word: the counter shows everything done,
// and the user chooses between moving on to mode 2 (Ok) or restarting recall through
// lessonLoadTimer (Cancel). Otherwise the word is removed and the answer buttons are hidden again.
void WordFrame02::sSpeedButton8Click()
{
    if (m_table->RecordCount() < 2) {
        HX_JSLabel->setText(done(TotalWords));
        const auto answer = m_ctx.dialogs().message(this, QStringLiteral("提示"),
            LessonName + QStringLiteral("\r\n")
                + QStringLiteral("在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，点击“取消"
                                 "”则重新开始回想记忆学习。"),
            Dialogs::Icon::Information, QMessageBox::Ok | QMessageBox::Cancel);
        if (answer == QMessageBox::Ok)
            sSpeedButton2->click();
        else
            lessonLoadTimer->start();
        return;
    }
    RemoveCurrent();
    sPageControl2->setCurrentIndex(0);
    sLabel7->setText(kRecallPrompt);
}

// Marked wrong: index 2 shows only the next button, the prompt asks the user to read aloud, and
// the word is played again.
void WordFrame02::sSpeedButton9Click()
{
    sLabel7->setText(kReadAloud);
    sPageControl2->setCurrentIndex(2);
    Speak_Timer->start();
}

// Next after a wrong answer: the word goes to the end so it is asked again later.
void WordFrame02::sSpeedButton10Click()
{
    sPageControl2->setCurrentIndex(0);
    sLabel7->setText(kRecallPrompt);
    MoveToEnd();
}

// ---------------------------------------------------------------------------------------
// Listen and choose

void WordFrame02::clearQuestion()
{
    // Re-enables all four buttons and closes answering; Timer_ABCDTimer disables the empty slots
    // again for the next question.
    sLabel_TS->clear();
    for (int i = 0; i < 4; ++i) {
        sLabel_ABCD[i]->clear();
        sSpeedButton_ABCD[i]->setEnabled(true);
    }
    AcceptingAnswer = false;
}

// Clears and hides every result picture.
void WordFrame02::hideResultPictures()
{
    for (QLabel *img : Image_ABCD) {
        img->clear();
        img->hide();
    }
}

// Takes the next question from m_quiz; position 0 or one past RecordCount means nothing to ask,
// and the page is left as it is. With sRadioButton1 checked the prompt is the word and the choices
// are meanings, otherwise the reverse. Positions are 1-based: meaningText gets position - 1, and
// setRecNo gets position so that word becomes current for Speak_Timer to play.
void WordFrame02::Timer_ABCDTimer()
{
    Timer_ABCD->stop();
    m_question = m_quiz.next(m_rng);
    if (m_question.position == 0 || m_question.position > m_table->RecordCount())
        return;
    const int t = m_question.position;
    const bool chooseMeaning = sRadioButton1->isChecked();
    const auto text = [this, chooseMeaning](int position, bool meaning) {
        return meaning ? meaningText(position - 1)
                       : m_table->value(position - 1, u"DanCi").toString();
    };
    CorrectSlot = m_question.correctSlot;
    AcceptingAnswer = true;
    sLabel_TS->setText(text(t, !chooseMeaning));
    // The prompt is filled but stays hidden unless sCheckBox3 is checked.
    sLabel_TS->setVisible(sCheckBox3->isChecked());
    for (int s = 0; s < 4; ++s) {
        const int p = m_question.choices[s];
        // With fewer than four words some slots have nothing to offer.
        sLabel_ABCD[s]->setText(p > 0 ? text(p, chooseMeaning) : QString());
        sSpeedButton_ABCD[s]->setEnabled(p > 0);
    }
    m_table->setRecNo(t);
    Speak_Timer->start();
}

void WordFrame02::choiceClicked(int slot)
{
    // AcceptingAnswer turns false after the first pick, so further clicks on the same question
    // score nothing.
    if (!AcceptingAnswer || slot < 0 || slot > 3 || m_question.choices[slot] == 0)
        return;
    hideResultPictures();
    const bool right = slot == CorrectSlot;
    QLabel *img = Image_ABCD[slot];
    // The result picture is copied from the hidden Image_OK or Image_NO label.
    img->setPixmap((right ? Image_OK : Image_NO)->pixmap());
    img->show();
    AcceptingAnswer = false;

    m_quiz.answer(right);
    if (right)
        sLabel_JS_ZQ->setText(QString::number(m_quiz.RightCount()));
    else
        sLabel_JS_CW->setText(QString::number(m_quiz.WrongCount()));
    WordWidgets::playFeedback(m_ctx, QStringLiteral("System"),
        right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));

    TXuan_JSLabel->setText(done(m_quiz.done()));
    // When the quiz is finished, Timer4 shows the completion message after 1000 ms; otherwise the
    // next question follows after 1500 ms for a right pick or 2500 ms for a wrong one.
    if (m_quiz.finished()) {
        hideResultPictures();
        Timer4->start();
    } else {
        Timer2->setInterval(right ? 1500 : 2500);
        Timer2->start();
    }
    // Runs in every case, so after a wrong pick the correct slot is also marked 500 ms later.
    Timer3->start();
}

void WordFrame02::Timer3Timer()
{
    Timer3->stop();
    // The clamp keeps the index inside Image_ABCD even if CorrectSlot is out of range.
    QLabel *img = Image_ABCD[std::clamp(CorrectSlot, 0, 3)];
    img->setPixmap(Image_OK->pixmap());
    img->show();
}

void WordFrame02::Timer2Timer()
{
    Timer2->stop();
    clearQuestion();
    hideResultPictures();
    // Clears the finished question and builds the next one on the following pass.
    Timer_ABCD->start();
}

void WordFrame02::Timer4Timer()
{
    Timer4->stop();
    // Both directions are the listen-and-choose practice, and that is what starts again.
    m_ctx.dialogs().message(this, QStringLiteral("提示"),
        QStringLiteral("「") + SelLessonLabel->text() + QStringLiteral("」")
            + QStringLiteral(" 在听选练习中已学习完，可以继续选择新的内容进行听选练习。"),
        Dialogs::Icon::Information);
    // Reloads the lesson, which rebuilds the quiz from the start.
    lessonLoadTimer->start();
}

// Ignored while filling. Resets the choose page's counters, switches the heading between word and
// meaning, and restarts through a reload so the new direction applies to a fresh quiz.
void WordFrame02::directionClicked()
{
    if (fillingControls)
        return;
    stopQuestionTimers();
    clearQuestion();
    hideResultPictures();
    TXuan_JSLabel->setText(QStringLiteral("完成:"));
    TXuan_RecCount_Label->setText(QStringLiteral("总共:"));
    sLabel_JS_ZQ->setText(QStringLiteral("0"));
    sLabel_JS_CW->setText(QStringLiteral("0"));
    sPanel_DispTS->setText(
        sRadioButton1->isChecked() ? QStringLiteral("单词:") : QStringLiteral("词意:"));
    setChoiceFonts();
    lessonLoadTimer->start();
}

// ---------------------------------------------------------------------------------------
// Dictation

void WordFrame02::applyDictationChoice(int mode)
{
    // The word itself stays hidden until it has been typed.
    TXie_DispLabel->setVisible(false);
    // Mode 1 shows roman and meaning, mode 2 only the meaning, and mode 3 or any other value
    // neither.
    TXie_RomanLabel->setVisible(mode == 1);
    TXie_ChineseLabel->setVisible(mode == 1 || mode == 2);
}

// Fills even the hidden labels, so sEdit1Enter only has to make them visible.
void WordFrame02::fillDictationLabels()
{
    for (QLabel *l : { TXie_DispLabel, TXie_RomanLabel, TXie_ChineseLabel })
        l->clear();
    if (m_table->RecordCount() == 0)
        return;
    TXie_DispLabel->setText(m_table->FieldByName(u"DanCi").toString());
    TXie_RomanLabel->setText(m_table->FieldByName(u"YinBiao").toString());
    TXie_ChineseLabel->setText(currentMeaning());
}

// The edit box and result picture are cleared even during a fill; the rest waits until
// fillingControls is false.
void WordFrame02::showDictationWord()
{
    Image2->clear();
    sEdit1->clear();
    if (fillingControls)
        return;
    // The choice comes from the radios, and 1 is the default when neither the second nor the third
    // is checked.
    int mode = 1;
    if (TXie_sRadioButton2->isChecked())
        mode = 2;
    else if (TXie_sRadioButton3->isChecked())
        mode = 3;
    applyDictationChoice(mode);
    fillDictationLabels();
    TXie_JSLabel->setText(done(TotalWords - m_table->RecordCount()));
    sEdit1->setFocus();
    Speak_Timer->start();
}

void WordFrame02::dictationChoiceClicked(int mode)
{
    applyDictationChoice(mode);
    // The choice is saved at once, so reloadLesson and later visits use it.
    m_ctx.settings().WriteInteger(kSection, QStringLiteral("TXie_Learn_Mode"), mode);
}

void WordFrame02::sSpeedButton12Click()
{
    // Replays the current word after 200 ms and keeps typing focus on the dictation page.
    Speak_Timer->start();
    if (sPageControl1->currentIndex() == kPageDictation)
        sEdit1->setFocus();
}

void WordFrame02::sEdit1Enter()
{
    // Ignored when the table is empty or dictation is not showing.
    if (m_table->RecordCount() == 0 || sPageControl1->currentIndex() != kPageDictation)
        return;
    // An empty entry is a wrong answer; the bracketed note of a word is not typed.
    const bool right = WordText::answerMatches(
        sEdit1->text().trimmed(), m_table->FieldByName(u"DanCi").toString());
    // Kept for TXie_TimerTimer, which runs after the delay.
    AnswerRight = right ? 1 : 0;
    Image2->setPixmap((right ? Image_OK : Image_NO)->pixmap());
    WordWidgets::playFeedback(m_ctx, QStringLiteral("System"),
        right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    // After an answer all three labels are shown, including the word that stayed hidden while
    // typing.
    for (QLabel *l : { TXie_DispLabel, TXie_RomanLabel, TXie_ChineseLabel })
        l->setVisible(true);

    // Last word: TXie_Timer is stopped so it neither removes nor moves the row. Ok shows the
    // lesson hint after 500 ms, and that interval stays for later hint starts; Cancel restarts
    // dictation through lessonLoadTimer.
    if (m_table->RecordCount() < 2) {
        TXie_Timer->stop();
        TXie_JSLabel->setText(done(TotalWords));
        const auto answer = m_ctx.dialogs().message(this, QStringLiteral("提示"),
            LessonName + QStringLiteral("\r\n")
                + QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消"
                                 "”则重新开始听写记忆学习。"),
            Dialogs::Icon::Information, QMessageBox::Ok | QMessageBox::Cancel);
        if (answer == QMessageBox::Ok) {
            Timer_Hint->setInterval(500);
            Timer_Hint->start();
        } else {
            lessonLoadTimer->start();
        }
        return;
    }
    // The answer stays on screen for 1500 ms if right or 3500 ms if wrong before the word is
    // moved.
    TXie_Timer->setInterval(right ? 1500 : 3500);
    TXie_Timer->start();
}

void WordFrame02::TXie_TimerTimer()
{
    TXie_Timer->stop();
    // A wrong answer sends the word to the end, and a right one removes it.
    if (AnswerRight == 0)
        MoveToEnd();
    else
        RemoveCurrent();
}

// ---------------------------------------------------------------------------------------
// Settings strip, lesson label, leaving

void WordFrame02::sCheckBox2Click()
{
    // Ignored while filling, since enter sets this box from the settings.
    if (fillingControls)
        return;
    RandomOrder = sCheckBox2->isChecked();
    m_ctx.settings().WriteBool(kSection, QStringLiteral("RandomOrder"), RandomOrder);
    // The new order takes effect on a full reload.
    lessonLoadTimer->start();
}

void WordFrame02::sTrackBar1Change()
{
    // Ignored while enter sets the slider.
    if (fillingControls)
        return;
    m_ctx.SharedTempo = sTrackBar1->value();
    // The tempo is also stored under the SystemSet section rather than kSection, next to being
    // copied into m_ctx.SharedTempo.
    m_ctx.settings().WriteInteger(
        QStringLiteral("SystemSet"), QStringLiteral("ZvTTSSpeed_A"), sTrackBar1->value());
}

void WordFrame02::SelLessonLabelClick()
{
    popupLessonMenu(0);
}

void WordFrame02::Timer_HintTimer()
{
    Timer_Hint->stop();
    // Shows the lesson hint at SelLessonLabel.
    showLessonHint(SelLessonLabel);
}

void WordFrame02::lessonChosen(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    // Only kind 0 is accepted. The names and label are updated, but the lesson is not reloaded
    // here.
    if (kind != 0)
        return;
    BookName = book;
    UnitName = unit;
    LessonName = lesson;
    SelLessonLabel->setText(lesson);
}

void WordFrame02::closeScreen()
{
    // Stops every QTimer descended from this object, including any reload or hint still pending,
    // and empties the quiz.
    for (QTimer *t : findChildren<QTimer *>())
        t->stop();
    m_quiz.reset({});
}

// Returning true consumes the event, so the labels and the edit box never handle these clicks and
// keys themselves.
bool WordFrame02::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == SelLessonLabel) {
            SelLessonLabelClick();
            return true;
        }
        if (watched == HX_DispLabel || watched == HX_RomanLabel || watched == HX_ChineseLabel) {
            revealClicked(static_cast<QLabel *>(watched));
            return true;
        }
    }
    if (watched == sEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sEdit1Enter();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void WordFrame02::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // Hides the main window's balloon tip on every resize.
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}
