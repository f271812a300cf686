/*
 * Runs one word lesson through three practice modes, each a page of m_modePages: recall with
 * self-judging, listen and choose among four slots, and dictation. enter reads the settings and
 * picks a mode, and openMode resets every page and starts lessonLoadTimer. Its timeout,
 * reloadLesson, fills the shared LessonTable m_table from a course lesson or from today's due
 * words and starts the page shown. Each answer is graded through m_memory, then the current row is
 * removed or moved to the table's end; onTableScrolled, tied to the table's afterScroll, shows the
 * next word. Single-shot timers chain the steps, and fillingControls mutes handlers while controls
 * are being filled.
 */
#include "wordreviewscreen.h"

#include "appcontext.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "duelesson.h"
#include "lessondefaults.h"
#include "lessonloader.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackservice.h"
#include "readingsettingsstrip.h"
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

// Every key this screen reads or writes lives in this settings section, and settingsSection hands
// the same name to other code.
const QString kSection = QStringLiteral("WordReview");
const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
const QString kReadAloud = QStringLiteral("  请大声朗读三遍，并认真记忆！");

// Page indices of m_modePages. Mode numbers used elsewhere are these plus one, so openMode(mode)
// shows page mode - 1 and m_modeButtons[page] belongs to that page.
constexpr int kPageRecall = 0;
constexpr int kPageChoose = 1;
constexpr int kPageDictation = 2;

// Counter texts: done(3) gives "完成:3" and total(20) gives "总共:20".
QString done(int n)
{
    return QStringLiteral("完成:") + QString::number(n);
}

QString total(int n)
{
    return QStringLiteral("总共:") + QString::number(n);
}

} // namespace

const QString &WordReviewScreen::settingsSection()
{
    return kSection;
}

// m_rng is seeded from the current time in milliseconds, so distractors and the right slot differ
// from run to run; setRandomSeed reseeds it for repeatable tests.
WordReviewScreen::WordReviewScreen(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("WordReviewScreen"), ActivityKinds::WordReview, parent)
    , m_memory(ctx, this, WordMemory::kReviewScreen)
    , m_rng(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()))
{
    m_table = new LessonTable(LessonLayout::WordTempNarrow, this);
    m_table->setObjectName(QStringLiteral("WordTemp"));
    buildUi();

    // Because the timer is single-shot, several start() calls made within its interval restart it
    // and end in a single reloadLesson.
    lessonLoadTimer->setSingleShot(true);
    connect(lessonLoadTimer, &QTimer::timeout, this, &WordReviewScreen::reloadLesson);
    using WordWidgets::oneShotTimer;
    m_speakDelayTimer
        = oneShotTimer(this, "speakDelayTimer", 200, &WordReviewScreen::speakCurrentWord);
    m_lessonHintTimer
        = oneShotTimer(this, "lessonHintTimer", 2000, &WordReviewScreen::showLessonBalloon);
    // A 1 ms interval defers askQuestion until the current event handling has returned.
    m_askQuestionTimer = oneShotTimer(this, "askQuestionTimer", 1, &WordReviewScreen::askQuestion);
    m_nextQuestionTimer
        = oneShotTimer(this, "nextQuestionTimer", 1500, &WordReviewScreen::nextQuestion);
    m_showAnswerTimer
        = oneShotTimer(this, "showAnswerTimer", 500, &WordReviewScreen::showRightAnswer);
    m_quizFinishedTimer
        = oneShotTimer(this, "quizFinishedTimer", 1000, &WordReviewScreen::announceQuizFinished);
    m_dictationAdvanceTimer = oneShotTimer(
        this, "dictationAdvanceTimer", 1500, &WordReviewScreen::advanceDictationQueue);
    connectSignals();

    // These widgets route events through eventFilter: a click on the lesson label opens the lesson
    // menu, a click on a recall label reveals it, and Enter in the dictation edit checks the
    // answer.
    for (QWidget *w : std::initializer_list<QWidget *> { m_strip->lessonLabel, m_recall.word,
             m_recall.transcription, m_recall.meaning, m_dictationEdit })
        w->installEventFilter(this);
    AnswerKeys::describe(answerKeys());
    for (QLabel *l : { m_recall.word, m_recall.transcription, m_recall.meaning })
        l->setToolTip(QStringLiteral("点击显示（空格键依次显示）"));
}

void WordReviewScreen::connectSignals()
{
    connect(m_table, &LessonTable::afterScroll, this, &WordReviewScreen::onTableScrolled);
    // Button mode - 1 opens mode number mode; the lambda captures mode by value, so each button
    // keeps its own number.
    for (int mode = 1; mode <= 3; ++mode)
        connect(
            m_modeButtons[mode - 1], &QToolButton::clicked, this, [this, mode] { openMode(mode); });
    connect(m_dueButton, &QToolButton::clicked, this, &WordReviewScreen::startDueReview);
    connect(m_rightButton, &QToolButton::clicked, this, &WordReviewScreen::confirmedRight);
    connect(m_wrongButton, &QToolButton::clicked, this, &WordReviewScreen::confirmedWrong);
    connect(m_recallNextButton, &QToolButton::clicked, this, &WordReviewScreen::recallNext);
    // Both sound buttons only start the speak timer, so the word plays 200 ms later, and a second
    // click within that time restarts the delay instead of playing twice.
    for (QToolButton *b : { m_recallSoundButton, m_chooseSoundButton })
        connect(b, &QToolButton::clicked, m_speakDelayTimer, qOverload<>(&QTimer::start));
    connect(
        m_dictationSoundButton, &QToolButton::clicked, this, &WordReviewScreen::playDictationWord);
    for (int i = 0; i < 4; ++i)
        connect(m_choiceButtons[i], &QToolButton::clicked, this, [this, i] { choiceClicked(i); });
    // toggled fires for the button turned off as well as the one turned on; testing on makes
    // directionClicked run once per switch.
    for (QRadioButton *r : { m_chooseMeaningButton, m_chooseWordButton })
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                directionClicked();
        });
    connect(m_showQuestionBox, &QCheckBox::toggled, m_questionLabel, &QLabel::setVisible);
    const QList<QRadioButton *> &choices = m_dictation.choices;
    for (int m = 1; m <= 3; ++m) {
        // The same on test applies here; the clicked handler then returns focus to the edit so
        // typing can go on without another click.
        connect(choices[m - 1], &QRadioButton::toggled, this, [this, m](bool on) {
            if (on)
                dictationChoiceClicked(m);
        });
        connect(choices[m - 1], &QRadioButton::clicked, this, [this] {
            if (m_modePages->currentIndex() == kPageDictation)
                m_dictationEdit->setFocus();
        });
    }
    connect(
        m_strip->randomOrderBox, &QCheckBox::toggled, this, &WordReviewScreen::randomOrderClicked);
    connect(m_strip->tempoSlider, &QSlider::valueChanged, this, &WordReviewScreen::tempoChanged);
}

// ---------------------------------------------------------------------------------------
// Entry and mode buttons

void WordReviewScreen::enter()
{
    // fillingControls stays true while the strip's controls are set, so tempoChanged,
    // randomOrderClicked and directionClicked return early instead of writing settings back or
    // starting a reload.
    fillingControls = true;
    m_strip->russianRepeatLabel->setText(QStringLiteral("俄语发音次数:"));
    m_quiz.reset({});

    IniFile &ini = m_ctx.settings();
    m_bookName = ini.ReadString(kSection, QStringLiteral("BookName"), LessonDefaults::kWordBook);
    m_unitName = ini.ReadString(kSection, QStringLiteral("UnitName"), LessonDefaults::kWordUnit);
    m_lessonName
        = ini.ReadString(kSection, QStringLiteral("LessonName"), LessonDefaults::kWordLesson);
    // A non-empty message means the course database did not open; reloadLesson then skips its own
    // error dialog for that case through bookNotOpen.
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Word"), m_bookName);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);

    const int zv = ini.ReadInteger(kSection, QStringLiteral("ZvSpeakCiShu"), 3);
    const int chi = ini.ReadInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 0);
    const int pause = ini.ReadInteger(kSection, QStringLiteral("JGTime"), 1);
    m_randomOrder = ini.ReadBool(kSection, QStringLiteral("RandomOrder"), true);
    const bool mute = ini.ReadBool(kSection, QStringLiteral("Mute"), false);

    // The tempo comes from m_ctx.SharedTempo, which tempoChanged keeps in step across screens.
    m_strip->tempoSlider->setRange(-50, 50);
    m_strip->tempoSlider->setValue(m_ctx.SharedTempo);
    m_strip->russianRepeatSpin->setValue(zv);
    m_strip->chineseRepeatSpin->setValue(chi);
    m_strip->intervalSpin->setValue(pause);
    m_strip->chineseVoiceBox->setChecked(false);
    m_strip->chineseVoiceBox->setEnabled(false);
    m_strip->randomOrderBox->setChecked(m_randomOrder);
    m_strip->muteBox->setChecked(mute);
    m_strip->lessonLabel->setText(m_lessonName);

    const int finishProgress = ini.ReadInteger(kSection, QStringLiteral("FinishProgress"), 0);
    const int unfinished = ini.ReadInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
    refreshDueCount();
    // The lesson's own record of finished modes comes first; the older keys are read for a
    // lesson without one.
    const int resume = WordWidgets::resumeStage(m_memory.doneStages(m_bookName, m_lessonName), 3);
    // Here resume is the mode to continue from the lesson's own record. Otherwise FinishProgress 0
    // clicks the recall button, which reaches openMode(1) through its connection. FinishProgress 1
    // opens the UnfinishedWZ mode only when it is 1 to 3. FinishProgress 2 opens recall, marks all
    // three mode pictures as done and warns. Any other value opens no mode.
    if (resume > 0) {
        openMode(resume);
    } else if (finishProgress == 0) {
        m_modeButtons[0]->click();
    } else if (finishProgress == 1) {
        if (unfinished >= 1 && unfinished <= 3)
            openMode(unfinished);
    } else if (finishProgress == 2) {
        m_modeButtons[0]->click();
        for (int m = 1; m <= 3; ++m)
            setModePicture(m, 2);
        const QString caption
            = (m_ctx.mainWindow ? m_ctx.mainWindow->windowTitle() : LessonDefaults::kProductTitle)
            + QStringLiteral("提示");
        m_ctx.dialogs().message(this, caption,
            m_lessonName + QStringLiteral(" 在单词复习中已学习完！可选择新内容进行学习。"),
            Dialogs::Icon::Warning);
    }

    setFonts();
    fillingControls = false;
    // The lesson balloon appears 2 s after entering while hints remain.
    if (m_ctx.remainingHints > 0)
        m_lessonHintTimer->start();
}

// m_lessonHintTimer is not in this list, so a pending lesson balloon still shows after a mode
// switch or reload.
void WordReviewScreen::stopQuestionTimers()
{
    // Steps still pending belong to the table that is about to be rebuilt.
    for (QTimer *t : { m_askQuestionTimer, m_nextQuestionTimer, m_showAnswerTimer,
             m_quizFinishedTimer, m_dictationAdvanceTimer, m_speakDelayTimer })
        t->stop();
}

// Resets every page, not just the one opened, so a later switch finds no counters, marks or labels
// left from an earlier mode; the lesson itself is loaded later by reloadLesson.
void WordReviewScreen::openMode(int mode)
{
    stopQuestionTimers();
    clearRecallLabels();
    m_recall.doneCounter->setText(QStringLiteral("完成:"));
    m_recall.totalCounter->setText(QStringLiteral("总共:"));
    m_revealCount = 0;
    {
        // The blocker keeps directionClicked from resetting the page and starting a second reload
        // while the direction is forced back to choosing meanings.
        const QSignalBlocker block(m_chooseMeaningButton);
        m_chooseMeaningButton->setChecked(true);
    }
    m_questionCaption->setText(QStringLiteral("单词:"));
    setChoiceFonts();
    resetChoosePage();
    for (QLabel *l : { m_dictation.word, m_dictation.transcription, m_dictation.meaning,
             m_dictationResultPicture })
        l->clear();
    m_dictationEdit->clear();
    m_dictation.doneCounter->setText(QStringLiteral("完成:"));
    m_dictation.totalCounter->setText(QStringLiteral("总共:"));
    m_modePages->setCurrentIndex(mode - 1);

    IniFile &ini = m_ctx.settings();
    // For the due words an empty set is passed, so the course lesson's finished modes are not
    // shown on the buttons.
    WordWidgets::showStageProgress(m_modeButtons, mode, ini, kSection,
        m_dueLesson ? QSet<int>() : m_memory.doneStages(m_bookName, m_lessonName));
    m_positionLabel->setText(m_modeButtons[mode - 1]->text());

    // Recall mode uses none of the repeat, interval, voice or mute controls and records
    // UnfinishedWZ as 1. The other modes fix both repeat counts at 1 and lock them.
    if (mode == 1) {
        for (QWidget *w : std::initializer_list<QWidget *> { m_strip->russianRepeatSpin,
                 m_strip->chineseRepeatSpin, m_strip->intervalSpin, m_strip->chineseVoiceBox,
                 m_strip->muteBox })
            w->setEnabled(false);
        m_recallPromptLabel->setText(kRecallPrompt);
        m_recallAnswerPages->setCurrentIndex(0);
        ini.WriteInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
    } else {
        m_strip->russianRepeatSpin->setValue(1);
        m_strip->chineseRepeatSpin->setValue(1);
        m_strip->russianRepeatSpin->setEnabled(false);
        m_strip->chineseRepeatSpin->setEnabled(false);
    }
    if (mode == 3) {
        // Once another choice is ticked, the first one cannot be chosen again.
        m_dictation.choices[0]->setEnabled(false);
        // A stored TXie_Learn_Mode of 2 or 3 selects the second or third radio button, and
        // anything else the first. The blocker keeps dictationChoiceClicked from writing the value
        // straight back.
        const int choice = ini.ReadInteger(kSection, QStringLiteral("TXie_Learn_Mode"), 1);
        QRadioButton *r = m_dictation.choices[choice == 2 ? 1 : choice == 3 ? 2 : 0];
        const QSignalBlocker block(r);
        r->setChecked(true);
        applyDictationChoice(choice);
    }
    // The lesson loads 200 ms after the mode switch, once the page has been shown.
    lessonLoadTimer->setInterval(200);
    lessonLoadTimer->start();
}

// ---------------------------------------------------------------------------------------
// Lesson load

void WordReviewScreen::reloadLesson()
{
    // Stopping the timer first means a direct call is not followed by a second load when a pending
    // timeout fires.
    lessonLoadTimer->stop();
    stopQuestionTimers();
    fillingControls = true;
    m_memory.startPass();
    // The due words replace the course lesson while m_dueLesson is set; both paths fill m_table in
    // the WordTempNarrow layout.
    const LessonLoadResult r = m_dueLesson
        ? loadDueWords()
        : loadBookLesson(m_ctx.store(), m_bookName, m_lessonName,
            LessonLayout::WordTempNarrow, *m_table, m_randomOrder);
    // On failure the table is recreated empty, so every page below sees zero rows and m_totalWords
    // becomes 0.
    if (!r.ok) {
        m_table->recreate(LessonLayout::WordTempNarrow);
        // A book that did not open was reported then; one that opened but cannot be read
        // is reported here.
        if (!r.bookNotOpen)
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(shownLesson(), r.error));
    }
    // m_totalWords is fixed at load time, and the recall and dictation counters show it minus the
    // rows left: with 20 words and 15 rows remaining, 完成:5 appears.
    m_totalWords = r.ok ? r.rowCount : 0;
    // Words without a recording are spoken ahead, so that each question finds its sound ready.
    if (m_ctx.playback)
        m_ctx.playback->prefetchSpeech(*m_table, PlaybackService::Variant::Review);
    // The range test guards the m_modeButtons index below.
    const int page = m_modePages->currentIndex();
    if (page <= kPageDictation) {
        m_positionLabel->setText(m_modeButtons[page]->text());
    }
    const int left = m_table->RecordCount();

    switch (page) {
    case kPageRecall:
        clearRecallLabels();
        if (left > 0)
            showRecallCards();
        m_recall.doneCounter->setText(done(m_totalWords - left));
        m_recall.totalCounter->setText(total(m_totalWords));
        m_revealCount = 0;
        // A restart after the last word begins without answer buttons.
        m_recallAnswerPages->setCurrentIndex(0);
        m_recallPromptLabel->setText(kRecallPrompt);
        // The click goes through the speak timer, so the first word plays 200 ms after loading.
        m_recallSoundButton->click();
        break;
    case kPageChoose: {
        // Positions are 1-based row numbers, the same numbering setRecNo takes in askQuestion; a
        // table with 4 rows gives 1, 2, 3, 4.
        QList<int> positions;
        for (int p = 1; p <= left; ++p)
            positions.append(p);
        m_quiz.reset(positions);
        clearQuestion();
        hideResultPictures();
        m_rightCountLabel->setText(QStringLiteral("0"));
        m_wrongCountLabel->setText(QStringLiteral("0"));
        m_chooseDoneCounter->setText(done(m_totalWords - left));
        m_chooseTotalCounter->setText(total(m_totalWords));
        m_askQuestionTimer->start();
        break;
    }
    case kPageDictation:
        m_dictation.doneCounter->setText(done(m_totalWords - left));
        m_dictation.totalCounter->setText(total(m_totalWords));
        m_dictationResultPicture->clear();
        m_dictationEdit->clear();
        applyDictationChoice(
            m_ctx.settings().ReadInteger(kSection, QStringLiteral("TXie_Learn_Mode"), 1));
        // The labels are filled before they become visible, so checkDictation only has to show
        // them.
        fillDictationLabels();
        m_dictationSoundButton->click();
        break;
    default:
        break;
    }
    fillingControls = false;
}

// Only recall and dictation react to the row moving; the choose page moves the row itself through
// setRecNo in askQuestion.
void WordReviewScreen::onTableScrolled()
{
    switch (m_modePages->currentIndex()) {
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

// row is 0-based, which is why callers pass RecNo() - 1.
QString WordReviewScreen::shownWord(int row) const
{
    return m_ctx.stressMarks().apply(m_table->value(row, u"DanCi").toString());
}

// A null CiYi gives "无". With a part of speech the text is bracketed in front: CiXing "n." and
// CiYi "house" give "[n.] house".
QString WordReviewScreen::meaningText(int row) const
{
    const QVariant meaning = m_table->value(row, u"CiYi");
    if (meaning.isNull())
        return QStringLiteral("无");
    const QVariant partOfSpeech = m_table->value(row, u"CiXing");
    if (!partOfSpeech.isNull())
        return u'[' + partOfSpeech.toString() + QStringLiteral("] ") + meaning.toString();
    return meaning.toString();
}

QString WordReviewScreen::currentMeaning() const
{
    // On an empty table this returns an empty string rather than reading a row.
    return m_table->RecordCount() == 0 ? QString() : meaningText(m_table->RecNo() - 1);
}

// Returns false when no playback service exists; otherwise the result is whatever PlayCurrentSound
// reports for the current row.
bool WordReviewScreen::playWord()
{
    if (!m_ctx.playback)
        return false;
    return m_ctx.playback->PlayCurrentSound(
        *m_table, 0, false, m_strip->tempoSlider->value(), PlaybackService::Variant::Review);
}

void WordReviewScreen::speakCurrentWord()
{
    // Stopping the timer lets a direct call cancel a pending delayed play, so the word sounds
    // once.
    m_speakDelayTimer->stop();
    playWord();
}

void WordReviewScreen::requeueCurrent()
{
    // The word stays in the lesson and comes round again after the remaining rows; removeCurrent
    // below drops it from this pass.
    m_table->MoveToEnd();
}

void WordReviewScreen::removeCurrent()
{
    m_table->RemoveCurrent();
}

// ---------------------------------------------------------------------------------------
// Recall

void WordReviewScreen::clearRecallLabels()
{
    // Only the texts, card styles and revealed flags are cleared here; callers reset m_revealCount
    // themselves.
    m_recall.clearWords();
    for (QLabel *l : { m_recall.word, m_recall.transcription, m_recall.meaning })
        l->setStyleSheet(QString());
    m_revealed = {};
}

void WordReviewScreen::showRecallWord()
{
    clearRecallLabels();
    // During a reload only the labels are cleared, because reloadLesson draws the cards and
    // counters itself.
    if (fillingControls)
        return;
    showRecallCards();
    m_recall.doneCounter->setText(done(m_totalWords - m_table->RecordCount()));
    m_revealCount = 0;
    m_recallPromptLabel->setText(kRecallPrompt);
    m_recallAnswerPages->setCurrentIndex(0);
    m_speakDelayTimer->start();
}

// Only the word and meaning count toward m_revealCount; the transcription is shown without
// counting. Revealing the word gives 1, the meaning then gives 2, and the right/wrong buttons
// appear. Clicking the word twice stays at 1.
void WordReviewScreen::revealClicked(QLabel *label)
{
    if (m_table->RecordCount() == 0 || m_modePages->currentIndex() != kPageRecall)
        return;
    if (label == m_recall.transcription) {
        m_revealed[1] = true;
        showRevealed(m_recall.transcription, m_table->FieldByName(u"YinBiao").toString());
        return;
    }
    const int i = label == m_recall.word ? 0 : 2;
    // A label already shown does not count again.
    if (!m_revealed[i]) {
        m_revealed[i] = true;
        ++m_revealCount;
    }
    if (i == 0)
        showRevealed(m_recall.word, shownWord(m_table->RecNo() - 1));
    else
        showRevealed(m_recall.meaning, currentMeaning());
    // The test on page 0 keeps a reveal made on the read-aloud page 2 from switching back to the
    // right/wrong buttons.
    if (m_revealCount > 1 && m_recallAnswerPages->currentIndex() == 0) {
        m_recallAnswerPages->setCurrentIndex(1);
        m_recallPromptLabel->setText(QStringLiteral(" 听到的与所想的是否正确吗？"));
    }
}

void WordReviewScreen::showRecallCards()
{
    for (QLabel *l : { m_recall.word, m_recall.transcription, m_recall.meaning }) {
        l->setText(QStringLiteral("点击显示"));
        l->setStyleSheet(QStringLiteral(
            "QLabel { border: 2px dashed #9aa7c7; border-radius: 8px; background: #eef2fb;"
            " color: #5a6a90; font-size: 16px; margin: 4px 40px; }"));
    }
}

void WordReviewScreen::showRevealed(QLabel *label, const QString &text)
{
    label->setStyleSheet(QString());
    label->setText(text);
}

// Once all three items are revealed, Space does nothing more.
void WordReviewScreen::revealNext()
{
    // Word first, then the transcription, then the meaning.
    if (!m_revealed[0])
        revealClicked(m_recall.word);
    else if (!m_revealed[1])
        revealClicked(m_recall.transcription);
    else if (!m_revealed[2])
        revealClicked(m_recall.meaning);
}

AnswerKeys::Map WordReviewScreen::answerKeys() const
{
    // The four groups answer keys 1 to 4; the recall right and wrong buttons share keys 1 and 2
    // with choices A and B, so one map serves both pages. The last list holds the next button.
    return { { { m_rightButton, m_choiceButtons[0] }, { m_wrongButton, m_choiceButtons[1] },
                 { m_choiceButtons[2] }, { m_choiceButtons[3] } },
        { m_recallNextButton } };
}

bool WordReviewScreen::previewKey(QKeyEvent *event)
{
    const int page = m_modePages->currentIndex();
    // Space reveals only while the answer page is 0 and no modifier is held; the event is consumed
    // so it does not also press a focused button.
    if (page == kPageRecall && m_recallAnswerPages->currentIndex() == 0
        && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        revealNext();
        return true;
    }
    // The dictation page returns false so typed digits and letters reach the edit.
    if (page != kPageRecall && page != kPageChoose)
        return false;
    return AnswerKeys::press(answerKeys(), event, this);
}

void WordReviewScreen::confirmedRight()
{
    // The grade goes to the current row, before the row is removed or the lesson ends.
    m_memory.grade(*m_table, gradeBook(), gradeLesson(), true, WordMemory::Source::kRecall);
    refreshDueCount();
    // Fewer than 2 rows means this was the last word. It is not removed: the counter is set to
    // full, mode 1 is marked done, and OK moves on to listen and choose while Cancel reloads
    // recall.
    if (m_table->RecordCount() < 2) {
        m_recall.doneCounter->setText(done(m_totalWords));
        markModeDone(1);
        if (WordWidgets::askStageFinished(m_ctx, this, shownLesson(),
                QStringLiteral("在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，点击“取消"
                               "”则重新开始回想记忆学习。")))
            m_modeButtons[1]->click();
        else
            lessonLoadTimer->start();
        return;
    }
    removeCurrent();
    m_recallAnswerPages->setCurrentIndex(0);
    m_recallPromptLabel->setText(kRecallPrompt);
}

void WordReviewScreen::confirmedWrong()
{
    // The wrong word is spoken again on the read-aloud page; its row stays current until
    // recallNext sends it to the end of the table.
    m_memory.grade(*m_table, gradeBook(), gradeLesson(), false, WordMemory::Source::kRecall);
    refreshDueCount();
    m_recallPromptLabel->setText(kReadAloud);
    m_recallAnswerPages->setCurrentIndex(2);
    m_speakDelayTimer->start();
}

void WordReviewScreen::recallNext()
{
    m_recallAnswerPages->setCurrentIndex(0);
    m_recallPromptLabel->setText(kRecallPrompt);
    requeueCurrent();
}

// ---------------------------------------------------------------------------------------
// Listen and choose

void WordReviewScreen::clearQuestion()
{
    // Clearing m_acceptingAnswer makes clicks between questions no-ops in choiceClicked.
    m_questionLabel->clear();
    for (int i = 0; i < 4; ++i) {
        m_choiceLabels[i]->clear();
        m_choiceButtons[i]->setEnabled(true);
    }
    m_acceptingAnswer = false;
}

void WordReviewScreen::hideResultPictures()
{
    for (QLabel *img : m_choiceMarks) {
        img->clear();
        img->hide();
    }
}

void WordReviewScreen::askQuestion()
{
    m_askQuestionTimer->stop();
    // A position of 0, or one past the table's rows, means there is nothing to ask, and the
    // question area stays blank.
    m_question = m_quiz.next(m_rng);
    if (m_question.position == 0 || m_question.position > m_table->RecordCount())
        return;
    const int t = m_question.position;
    const bool chooseMeaning = m_chooseMeaningButton->isChecked();
    // With choose-meaning checked the question shows the word and the choices show meanings;
    // otherwise it is the other way round, which is why the question passes !chooseMeaning.
    const auto text = [this, chooseMeaning](int position, bool meaning) {
        return meaning ? meaningText(position - 1) : shownWord(position - 1);
    };
    m_correctSlot = m_question.correctSlot;
    m_acceptingAnswer = true;
    m_questionLabel->setText(text(t, !chooseMeaning));
    m_questionLabel->setVisible(m_showQuestionBox->isChecked());
    for (int s = 0; s < 4; ++s) {
        const int p = m_question.choices[s];
        // With fewer than four words some slots have nothing to offer.
        m_choiceLabels[s]->setText(p > 0 ? text(p, chooseMeaning) : QString());
        m_choiceButtons[s]->setEnabled(p > 0);
    }
    // Making the asked word current lets the delayed playWord speak it and lets choiceClicked
    // grade its row.
    m_table->setRecNo(t);
    m_speakDelayTimer->start();
}

void WordReviewScreen::choiceClicked(int slot)
{
    // A click is ignored after an answer has been taken, between questions, outside slots 0 to 3,
    // or on a slot holding no word.
    if (!m_acceptingAnswer || slot < 0 || slot > 3 || m_question.choices[slot] == 0)
        return;
    hideResultPictures();
    const bool right = slot == m_correctSlot;
    QLabel *img = m_choiceMarks[slot];
    img->setPixmap((right ? m_rightPicture : m_wrongPicture)->pixmap());
    img->show();
    m_acceptingAnswer = false;

    m_quiz.answer(right);
    m_memory.grade(*m_table, gradeBook(), gradeLesson(), right, WordMemory::Source::kChoose);
    refreshDueCount();
    if (right)
        m_rightCountLabel->setText(QString::number(m_quiz.RightCount()));
    else
        m_wrongCountLabel->setText(QString::number(m_quiz.WrongCount()));
    WordWidgets::playFeedback(m_ctx, QStringLiteral("System"),
        right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));

    // Rows are never removed in this mode, so the count comes from the quiz rather than from the
    // table.
    m_chooseDoneCounter->setText(done(m_quiz.done()));
    if (m_quiz.finished()) {
        hideResultPictures();
        m_quizFinishedTimer->start();
    } else {
        // The next question comes 1.5 s after a right answer and 2.5 s after a wrong one. The
        // right answer's mark is shown 500 ms after any click, so a wrong click ends with both
        // marks visible.
        m_nextQuestionTimer->setInterval(right ? 1500 : 2500);
        m_nextQuestionTimer->start();
    }
    m_showAnswerTimer->start();
}

void WordReviewScreen::showRightAnswer()
{
    m_showAnswerTimer->stop();
    // The clamp keeps the index inside m_choiceMarks whatever m_correctSlot holds.
    QLabel *img = m_choiceMarks[std::clamp(m_correctSlot, 0, 3)];
    img->setPixmap(m_rightPicture->pixmap());
    img->show();
}

void WordReviewScreen::nextQuestion()
{
    m_nextQuestionTimer->stop();
    clearQuestion();
    hideResultPictures();
    // The question is asked through the 1 ms timer, after the cleared page has been drawn.
    m_askQuestionTimer->start();
}

void WordReviewScreen::announceQuizFinished()
{
    m_quizFinishedTimer->stop();
    // The mode is marked before the message box opens, so the record stands whatever the learner
    // does next.
    markModeDone(2);
    // Both directions are the listen-and-choose practice, and that is what starts again.
    m_ctx.dialogs().message(this, QStringLiteral("提示"),
        QStringLiteral("「") + m_strip->lessonLabel->text() + QStringLiteral("」")
            + QStringLiteral(" 在听选练习中已学习完，可以继续选择新的内容进行听选练习。"),
        Dialogs::Icon::Information);
    lessonLoadTimer->start();
}

void WordReviewScreen::resetChoosePage()
{
    clearQuestion();
    hideResultPictures();
    m_chooseDoneCounter->setText(QStringLiteral("完成:"));
    m_chooseTotalCounter->setText(QStringLiteral("总共:"));
    m_rightCountLabel->setText(QStringLiteral("0"));
    m_wrongCountLabel->setText(QStringLiteral("0"));
}

void WordReviewScreen::directionClicked()
{
    // While openMode or a reload fills the controls, a change of direction starts nothing.
    if (fillingControls)
        return;
    stopQuestionTimers();
    resetChoosePage();
    m_questionCaption->setText(
        m_chooseMeaningButton->isChecked() ? QStringLiteral("单词:") : QStringLiteral("词意:"));
    setChoiceFonts();
    // A change of direction starts the listen-and-choose pass over with a fresh load.
    lessonLoadTimer->start();
}

// ---------------------------------------------------------------------------------------
// Dictation

void WordReviewScreen::applyDictationChoice(int mode)
{
    // The word itself stays hidden until it has been typed.
    m_dictation.word->setVisible(false);
    // Choice 1 shows transcription and meaning, 2 only the meaning, 3 neither; any other value
    // hides both.
    m_dictation.transcription->setVisible(mode == 1);
    m_dictation.meaning->setVisible(mode == 1 || mode == 2);
}

void WordReviewScreen::fillDictationLabels()
{
    m_dictation.clearWords();
    if (m_table->RecordCount() == 0)
        return;
    // All three labels are filled even when hidden, so checkDictation can reveal them just by
    // making them visible.
    m_dictation.word->setText(shownWord(m_table->RecNo() - 1));
    m_dictation.transcription->setText(m_table->FieldByName(u"YinBiao").toString());
    m_dictation.meaning->setText(currentMeaning());
}

void WordReviewScreen::showDictationWord()
{
    m_dictationResultPicture->clear();
    m_dictationEdit->clear();
    if (fillingControls)
        return;
    // The choice is taken from the radio buttons rather than from the settings, so it follows what
    // is ticked now.
    int mode = 1;
    if (m_dictation.choices[1]->isChecked())
        mode = 2;
    else if (m_dictation.choices[2]->isChecked())
        mode = 3;
    applyDictationChoice(mode);
    fillDictationLabels();
    m_dictation.doneCounter->setText(done(m_totalWords - m_table->RecordCount()));
    m_dictationEdit->setFocus();
    m_speakDelayTimer->start();
}

void WordReviewScreen::dictationChoiceClicked(int mode)
{
    applyDictationChoice(mode);
    // The stored value is what openMode and reloadLesson read back on the next entry or load.
    m_ctx.settings().WriteInteger(kSection, QStringLiteral("TXie_Learn_Mode"), mode);
}

void WordReviewScreen::playDictationWord()
{
    m_speakDelayTimer->start();
    // Focus returns to the edit so the learner can type straight after replaying.
    if (m_modePages->currentIndex() == kPageDictation)
        m_dictationEdit->setFocus();
}

void WordReviewScreen::checkDictation()
{
    // Only an Enter in the edit on the dictation page with words left is checked; the trimmed
    // entry is compared with the row's DanCi.
    if (m_table->RecordCount() == 0 || m_modePages->currentIndex() != kPageDictation)
        return;
    // An empty entry is a wrong answer; the bracketed note of a word is not typed.
    const bool right = WordWidgets::checkAnswer(m_ctx, m_dictationEdit,
        m_dictationEdit->text().trimmed(), m_table->FieldByName(u"DanCi").toString());
    // The result is kept for advanceDictationQueue, which runs later from its timer.
    m_answerRight = right;
    m_dictationResultPicture->setPixmap((right ? m_rightPicture : m_wrongPicture)->pixmap());
    WordWidgets::playFeedback(m_ctx, QStringLiteral("System"),
        right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    for (QLabel *l : { m_dictation.word, m_dictation.transcription, m_dictation.meaning })
        l->setVisible(true);
    m_memory.grade(*m_table, gradeBook(), gradeLesson(), right, WordMemory::Source::kDictation);
    refreshDueCount();

    // On the last word the pending advance is stopped, the counter set to full and mode 3 marked
    // done. OK brings up the lesson balloon after 500 ms so a new lesson can be picked, and Cancel
    // reloads dictation.
    if (m_table->RecordCount() < 2) {
        m_dictationAdvanceTimer->stop();
        m_dictation.doneCounter->setText(done(m_totalWords));
        markModeDone(3);
        if (WordWidgets::askStageFinished(m_ctx, this, shownLesson(),
                QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消"
                               "”则重新开始听写记忆学习。"))) {
            m_lessonHintTimer->setInterval(500);
            m_lessonHintTimer->start();
        } else {
            lessonLoadTimer->start();
        }
        return;
    }
    // The shown answer stays 1.5 s after a right answer and 3.5 s after a wrong one before the
    // queue moves on.
    m_dictationAdvanceTimer->setInterval(right ? 1500 : 3500);
    m_dictationAdvanceTimer->start();
}

void WordReviewScreen::advanceDictationQueue()
{
    m_dictationAdvanceTimer->stop();
    // A wrong word goes to the end of the table to be dictated again, and a right one leaves this
    // pass.
    if (!m_answerRight)
        requeueCurrent();
    else
        removeCurrent();
}

// ---------------------------------------------------------------------------------------
// Settings strip, lesson label, leaving

void WordReviewScreen::randomOrderClicked()
{
    // The new order is saved and applied through a fresh load of the lesson.
    if (fillingControls)
        return;
    m_randomOrder = m_strip->randomOrderBox->isChecked();
    m_ctx.settings().WriteBool(kSection, QStringLiteral("RandomOrder"), m_randomOrder);
    lessonLoadTimer->start();
}

void WordReviewScreen::tempoChanged()
{
    if (fillingControls)
        return;
    // The tempo is shared through m_ctx.SharedTempo and stored under SystemSet, not in this
    // screen's section.
    m_ctx.SharedTempo = m_strip->tempoSlider->value();
    m_ctx.settings().WriteInteger(
        QStringLiteral("SystemSet"), QStringLiteral("ZvTTSSpeed_A"), m_strip->tempoSlider->value());
}

void WordReviewScreen::showLessonBalloon()
{
    m_lessonHintTimer->stop();
    showLessonHint(m_strip->lessonLabel);
}

void WordReviewScreen::lessonChosen(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    // Only kind 0 is taken. Choosing a course lesson ends the due-word review, and this method
    // stores the names and label without starting a load.
    if (kind != 0)
        return;
    m_dueLesson = false;
    m_bookName = book;
    m_unitName = unit;
    m_lessonName = lesson;
    m_strip->lessonLabel->setText(lesson);
}

// ---------------------------------------------------------------------------------------
// Today's due words

QString WordReviewScreen::shownLesson() const
{
    return m_dueLesson ? QStringLiteral("今日复习") : m_lessonName;
}

void WordReviewScreen::refreshDueCount()
{
    // A failed query is reported and counted as 0. The shown count is capped by the daily limit:
    // 80 words due with a limit of 50 shows 50.
    const std::optional<int> n = m_ctx.memory().dueCount();
    if (!n)
        m_ctx.reportMemoryFailure(this);
    m_dueShown = std::min(n.value_or(0), WordMemory::dailyLimitSetting(m_ctx.settings()));
    m_dueButton->setText(QStringLiteral("今日复习 (%1)").arg(m_dueShown));
}

void WordReviewScreen::startDueReview()
{
    refreshDueCount();
    // With nothing due, a message is shown and the current lesson and mode stay as they are.
    if (m_dueShown == 0) {
        m_ctx.dialogs().message(this, QStringLiteral("提示"),
            QStringLiteral("今天没有需要复习的单词。学完一课的逐词记忆后，单词会按记忆情况安排复习。"),
            Dialogs::Icon::Information);
        return;
    }
    m_dueLesson = true;
    m_strip->lessonLabel->setText(shownLesson());
    const int page = m_modePages->currentIndex();
    // The review keeps the mode that is open, mapping page 0 to 2 onto modes 1 to 3, and falls
    // back to recall otherwise.
    openMode(page >= kPageRecall && page <= kPageDictation ? page + 1 : 1);
}

LessonLoadResult WordReviewScreen::loadDueWords()
{
    // The same daily limit as refreshDueCount bounds how many due words are loaded.
    const auto due = m_ctx.memory().dueWords(WordMemory::dailyLimitSetting(m_ctx.settings()));
    if (!due) {
        m_ctx.reportMemoryFailure(this);
        return { false, 0, m_ctx.memory().lastError() };
    }
    const QString error = loadDueLesson(
        m_ctx.store(), *due, *m_table, LessonLayout::WordTempNarrow, m_bookName);
    // A load error fails the load only when no row arrived; a partly loaded set of words is still
    // practised.
    if (!error.isEmpty() && m_table->RecordCount() == 0)
        return { false, 0, error };
    return { true, m_table->RecordCount(), {} };
}

void WordReviewScreen::markModeDone(int mode)
{
    // Due-word passes mark no lesson as finished, since they belong to no single lesson.
    if (!m_dueLesson)
        m_memory.markDone(m_bookName, m_lessonName, mode);
}

void WordReviewScreen::closeScreen()
{
    // Every QTimer child of the screen is stopped, so no delayed step runs against a screen that
    // is closing; the quiz queue is emptied as well.
    for (QTimer *t : findChildren<QTimer *>())
        t->stop();
    m_quiz.reset({});
}

bool WordReviewScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse releases on the lesson label and on the recall labels are consumed after handling;
    // everything else goes to Screen::eventFilter.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_strip->lessonLabel) {
            popupLessonMenu(0);
            return true;
        }
        if (watched == m_recall.word || watched == m_recall.transcription
            || watched == m_recall.meaning) {
            revealClicked(static_cast<QLabel *>(watched));
            return true;
        }
    }
    if (watched == m_dictationEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both Return and the keypad Enter check the dictation, and the key is consumed so the
        // edit does not see it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            checkDictation();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void WordReviewScreen::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // Each resize hides the main window's balloon.
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}
