/*
 * Runs the word study screen, which takes the learner through four stages of one lesson (browse,
 * follow, judge and spell), each a page of a stacked widget. enter reads the book, the lesson and
 * the progress keys from the settings and opens a stage. openStage resets labels, timers and the
 * reading strip, then starts the lesson load timer; its handler reloadLesson fills the working
 * table and runs the current page's after-load step. Each move of the table raises afterScroll,
 * and onTableScrolled routes it to the current page's show method. fillingControls marks spans
 * where controls are filled by the screen itself, and the grid has a model only in the browse
 * stage.
 */
#include "wordstudyscreen.h"

#include "autoreading.h"

#include "appcontext.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "lessondefaults.h"
#include "lessonloader.h"
#include "lessongridproxy.h"
#include "lessongridsync.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackrouting.h"
#include "playbackservice.h"
#include "soundplayer.h"
#include "readingsettingsstrip.h"
#include "recordtools.h"
#include "voicecompareview.h"
#include "soundrecorder.h"
#include "answerkeys.h"
#include "wordmemoryhooks.h"
#include "wordwidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

#include <cmath>

namespace {

// Settings section for this screen's keys; settingsSection returns it.
const QString kSection = QStringLiteral("WordSteno");
const QString kSystemSet = QStringLiteral("SystemSet");


// Page indices of m_stagePages. Stage numbers are one higher, so openStage(3) shows kPageJudge.
constexpr int kPageBrowse = 0;
constexpr int kPageFollow = 1;
constexpr int kPageJudge = 2;
constexpr int kPageSpell = 3;
constexpr int kPageEmpty = 4;

// Under the default rounding mode std::nearbyint sends halves to the even neighbour: 2.5 becomes 2
// and 3.5 becomes 4.
int roundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

const QString &WordStudyScreen::settingsSection()
{
    return kSection;
}

// Order matters here: the table and model exist before buildUi, the grid sync needs the grid that
// buildUi makes, and RecordTools takes widgets built there.
WordStudyScreen::WordStudyScreen(AppContext &ctx, QWidget *parent)
    : ReadingScreen(ctx, QStringLiteral("WordStudyScreen"), ActivityKinds::WordMemorisation, 0,
        parent)
{
    m_clock.start();
    m_memory = std::make_unique<WordMemoryHooks>(ctx, this, WordMemory::kStudyScreen);
    m_table = new LessonTable(LessonLayout::WordTemp, this);
    m_table->setObjectName(QStringLiteral("WordTemp"));
    // The model shows word, part of speech and meaning in this order; updateColumnWidths sizes
    // columns 0 to 2 in the same order.
    m_model = new LessonTableModel(m_table,
        { QStringLiteral("DanCi"), QStringLiteral("CiXing"), QStringLiteral("CiYi") }, this);
    m_model->setHeaderTitles(
        { QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意") });

    buildUi();
    m_gridSync = new LessonGridSync(m_lessonGrid, m_table);

    // One-shot, so several requests made before it fires give a single reload.
    lessonLoadTimer->setSingleShot(true);
    connect(lessonLoadTimer, &QTimer::timeout, this, &WordStudyScreen::reloadLesson);
    // showBrowseWord restarts this timer on each move, so a quick run of moves speaks only the
    // last word, 500 ms after it.
    m_speakDelayTimer = WordWidgets::oneShotTimer(
        this, "speakDelayTimer", 500, &WordStudyScreen::speakCurrentWord);
    // AutoReading drives automatic reading through these callbacks: it plays through
    // playCurrentSound, reads the working table, and stops through stop().
    m_reading = new AutoReading(
        this, m_ctx, { kSection }, AutoReading::AtLastRow::StopUnlessLoopSpeak);
    m_reading->play = [this](int language) { return playCurrentSound(language); };
    m_reading->table = [this] { return m_table; };
    m_reading->stop = [this] { stop(); };
    m_spellAdvanceTimer = WordWidgets::oneShotTimer(
        this, "spellAdvanceTimer", 1500, &WordStudyScreen::advanceSpellQueue);
    // Made as a one-shot helper, then switched to repeating, so the judge countdown ticks every
    // 100 ms.
    m_judgeCountdownTimer = WordWidgets::oneShotTimer(
        this, "judgeCountdownTimer", 100, &WordStudyScreen::judgeCountdownTick);
    m_judgeCountdownTimer->setSingleShot(false);

    m_recordTools = new RecordTools(
        m_ctx, m_recordDeviceBox, m_recordChannelBox, m_volumeSlider, m_recordButton, this);
    m_compareView->follow(m_recordTools);
    connectSignals();
    AnswerKeys::describe(judgeKeys());

    setBrowseDisplay(
        { m_browseWordPanel, m_browseWordLabel, m_browseMeaningPanel, m_browseMeaningLabel });
    // The filter catches Enter in the spell edit and resizes of the grid and the browse page; see
    // eventFilter.
    for (QWidget *w : { static_cast<QWidget *>(m_spellEdit), m_stagePages->widget(kPageBrowse),
             static_cast<QWidget *>(m_lessonGrid) })
        w->installEventFilter(this);
}

void WordStudyScreen::connectSignals()
{
    connect(m_table, &LessonTable::afterScroll, this, &WordStudyScreen::onTableScrolled);

    // Stage numbers are 1-based; button stage - 1 opens that stage.
    for (int stage = 1; stage <= 4; ++stage)
        connect(m_stageButtons[stage - 1], &QToolButton::clicked, this,
            [this, stage] { openStage(stage); });
    connect(m_playButton, &QPushButton::clicked, this, &WordStudyScreen::play);
    connect(m_stopButton, &QPushButton::clicked, this, &WordStudyScreen::stop);
    connect(m_previousButton, &QPushButton::clicked, this, &WordStudyScreen::previousWord);
    connect(m_nextButton, &QPushButton::clicked, this, &WordStudyScreen::nextWord);
    connect(m_fullScreenButton, &QToolButton::clicked, this, &WordStudyScreen::openFullScreen);
    connect(m_lessonGrid, &QTableView::clicked, this, &WordStudyScreen::onGridClicked);
    // Spin changes go straight into the reading's remaining repeat counts.
    connect(m_strip, &ReadingSettingsStrip::zvCountChanged, this,
        [this](int n) { m_reading->russianRepeatsLeft = n; });
    connect(m_strip, &ReadingSettingsStrip::chiCountChanged, this,
        [this](int n) { m_reading->chineseRepeatsLeft = n; });
    // A new order is a new working table.
    connect(m_strip, &ReadingSettingsStrip::randomOrderChanged, this,
        [this] { lessonLoadTimer->start(); });

    connect(m_listenBackButton, &QToolButton::clicked, this, &WordStudyScreen::listenBack);
    connect(m_followPreviousButton, &QToolButton::clicked, this, &WordStudyScreen::followPrevious);
    connect(m_followNextButton, &QToolButton::clicked, this, &WordStudyScreen::followNext);
    connect(m_markFollowedButton, &QToolButton::clicked, this, &WordStudyScreen::markFollowed);
    connect(m_followSoundButton, &QToolButton::clicked, this, &WordStudyScreen::playWord);
    connect(m_rememberButton, &QToolButton::clicked, this, &WordStudyScreen::remembered);
    connect(m_forgotButton, &QToolButton::clicked, this, &WordStudyScreen::forgot);
    connect(m_rightButton, &QToolButton::clicked, this, &WordStudyScreen::confirmedRight);
    connect(m_wrongButton, &QToolButton::clicked, this, &WordStudyScreen::confirmedWrong);
    connect(m_judgeNextButton, &QToolButton::clicked, this, &WordStudyScreen::judgeNext);
    connect(m_judgeSoundButton, &QToolButton::clicked, this, &WordStudyScreen::playWord);
    connect(m_spellSoundButton, &QToolButton::clicked, this, &WordStudyScreen::playSpellWord);
    // toggled also fires for the radio being turned off, so only the one turned on acts. Radio
    // index 0 to 2 maps to mode 1 to 3.
    for (int mode = 1; mode <= 3; ++mode) {
        connect(m_judge.choices[mode - 1], &QRadioButton::toggled, this, [this, mode](bool on) {
            if (on)
                judgeModeClicked(mode);
        });
        connect(m_spell.choices[mode - 1], &QRadioButton::toggled, this, [this, mode](bool on) {
            if (on)
                spellModeClicked(mode);
        });
    }
    // Clicking a spell mode returns focus to the edit, but only while the spell page is showing.
    for (QRadioButton *r : std::as_const(m_spell.choices)) {
        connect(r, &QRadioButton::clicked, this, [this] {
            if (m_stagePages->currentIndex() == kPageSpell)
                m_spellEdit->setFocus();
        });
    }
}

WordStudyScreen::~WordStudyScreen()
{
    // The model may outlive the grid's binding; unbind before the table goes.
    m_lessonGrid->setModel(nullptr);
}

// ---------------------------------------------------------------------------------------
// Entry and stage buttons

void WordStudyScreen::enter()
{
    // While this is set, showBrowseWord only clears its labels, so filling the controls here does
    // not show or speak a word.
    fillingControls = true;
    m_strip->russianRepeatLabel->setText(QStringLiteral("俄语发音次数:"));
    prepareRecording();

    IniFile &ini = m_ctx.settings();
    const QString book
        = ini.ReadString(kSection, QStringLiteral("BookName"), LessonDefaults::kWordBook);
    m_bookName = book;
    m_lessonName
        = ini.ReadString(kSection, QStringLiteral("LessonName"), LessonDefaults::kWordLesson);
    // The course database message is shown only when it is not empty.
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Word"), book);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);

    m_reading->resetCounts();
    m_strip->tempoSlider->setRange(-50, 50);
    m_strip->russianRepeatSpin->setValue(m_reading->russianRepeatsLeft);
    m_strip->chineseRepeatSpin->setValue(m_reading->chineseRepeatsLeft);
    m_strip->intervalSpin->setValue(m_reading->storedInterval());
    m_strip->chineseVoiceBox->setEnabled(true);
    m_strip->chineseVoiceBox->setChecked(
        ini.ReadBool(kSection, QStringLiteral("SpeakChinese"), true));
    m_strip->randomOrderBox->setChecked(
        ini.ReadBool(kSection, QStringLiteral("RandomOrder"), true));
    m_strip->muteBox->setChecked(ini.ReadBool(kSection, QStringLiteral("Mute"), false));
    m_strip->tempoSlider->setValue(m_ctx.SharedTempo);
    m_strip->lessonLabel->setText(m_lessonName);

    // Example: a done-stage record giving 3 opens the judge stage directly. With 0 there and
    // FinishProgress 1, UnfinishedWZ picks the stage when it lies in 1 to 4; any other value opens
    // no stage.
    const int finishProgress = ini.ReadInteger(kSection, QStringLiteral("FinishProgress"), 0);
    const int unfinished = ini.ReadInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
    // The lesson's own record of finished stages comes first; the older keys are read for a
    // lesson without one.
    const int resume = WordWidgets::resumeStage(m_memory->doneStages(m_bookName, m_lessonName), 4);
    if (resume > 0) {
        openStage(resume);
    } else if (finishProgress == 0) {
        // Clicking goes through the button's connection, which calls openStage(1).
        m_stageButtons[0]->click();
    } else if (finishProgress == 1) {
        if (unfinished >= 1 && unfinished <= 4)
            openStage(unfinished);
    } else if (finishProgress == 2) {
        m_stageButtons[0]->click();
        for (int s = 1; s <= 4; ++s)
            setStagePicture(s, 2);
        m_positionLabel->setText(m_stageButtons[0]->text());
        const QString caption
            = (m_ctx.mainWindow ? m_ctx.mainWindow->windowTitle() : LessonDefaults::kProductTitle)
            + QStringLiteral("提示");
        m_ctx.dialogs().message(this, caption,
            m_lessonName + QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。"),
            Dialogs::Icon::Warning);
    }

    setFonts();
    fillingControls = false;
    // The lesson hint is scheduled only while hints remain.
    if (m_ctx.remainingHints > 0)
        m_lessonHintTimer->start();
}

void WordStudyScreen::openStage(int stage)
{
    // The page is checked before switching: leaving browse while automatic reading is on stops the
    // reading first.
    if (m_stagePages->currentIndex() == kPageBrowse && m_ctx.AutoPlaying)
        stop();

    // An attempt recorded for a word of the previous stage must not run on unseen or be
    // played back for another word.
    m_recordTools->reset();
    // Every stage starts with blank labels, stopped timers, and the judge answer area on its first
    // page.
    clearStageLabels();
    m_judgeCountdownTimer->stop();
    // A pending move of the spelling queue belongs to the table that is about to be rebuilt.
    m_spellAdvanceTimer->stop();
    m_judgePromptLabel->clear();
    m_judgeAnswerPages->setCurrentIndex(0);
    m_judge.doneCounter->setText(QStringLiteral("完成:"));
    m_spell.doneCounter->setText(QStringLiteral("完成:"));
    m_judge.totalCounter->setText(QStringLiteral("总共:"));
    m_spell.totalCounter->setText(QStringLiteral("总共:"));
    m_spellResultPicture->clear();
    m_spellEdit->clear();

    // stage is 1 to 4, and the page index is stage - 1.
    m_stagePages->setCurrentIndex(stage - 1);

    IniFile &ini = m_ctx.settings();
    {
        // The blockers keep these value changes from firing the strip's signals, so setting the
        // repeat spins does not reach the reading's counts through zvCountChanged or
        // chiCountChanged.
        const QSignalBlocker b1(m_strip->russianRepeatSpin), b2(m_strip->chineseRepeatSpin),
            b3(m_strip->intervalSpin), b4(m_strip->chineseVoiceBox), b5(m_strip->muteBox);
        if (stage == 1) {
            m_reading->resetCounts();
            m_strip->russianRepeatSpin->setValue(m_reading->russianRepeatsLeft);
            m_strip->chineseRepeatSpin->setValue(m_reading->chineseRepeatsLeft);
            m_strip->intervalSpin->setValue(m_reading->storedInterval());
            for (QWidget *w : std::initializer_list<QWidget *> { m_strip->russianRepeatSpin,
                     m_strip->chineseRepeatSpin, m_strip->intervalSpin, m_strip->randomOrderBox,
                     m_strip->muteBox })
                w->setEnabled(true);
            // Back in the browse stage the boxes show what the reading will do: the stored
            // keys, whatever the other stages set the boxes to.
            m_strip->chineseVoiceBox->setEnabled(true);
            m_strip->chineseVoiceBox->setChecked(
                ini.ReadBool(kSection, QStringLiteral("SpeakChinese"), true));
            m_strip->muteBox->setChecked(ini.ReadBool(kSection, QStringLiteral("Mute"), false));
        } else {
            // The other stages work one word at a time: one repeat each, interval 1, Chinese voice
            // and mute off and locked. Only random order stays open.
            m_strip->russianRepeatSpin->setValue(1);
            m_strip->chineseRepeatSpin->setValue(1);
            m_strip->intervalSpin->setValue(1);
            for (QWidget *w : std::initializer_list<QWidget *> { m_strip->russianRepeatSpin,
                     m_strip->chineseRepeatSpin, m_strip->intervalSpin })
                w->setEnabled(false);
            m_strip->chineseVoiceBox->setChecked(false);
            m_strip->chineseVoiceBox->setEnabled(false);
            m_strip->muteBox->setChecked(false);
            m_strip->muteBox->setEnabled(false);
            m_strip->randomOrderBox->setEnabled(true);
        }
    }
    // The changes count as the learner's, written like any other (outside Entry).
    m_strip->commit(stage != 1);

    WordWidgets::showStageProgress(
        m_stageButtons, stage, ini, kSection, m_memory->doneStages(m_bookName, m_lessonName));

    // Only browse binds the grid; the other stages unbind it, which deletes its proxy. Entering
    // browse stores 1 in UnfinishedWZ, so a later enter with FinishProgress 1 reopens browse.
    if (stage == 1) {
        m_positionLabel->setText(m_stageButtons[0]->text());
        ini.WriteInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
        bindGrid(true);
    } else {
        bindGrid(false);
    }
    if (stage == 3) {
        m_judgePromptLabel->setText(QStringLiteral(" 您是否记得这个单词？判断时间(秒)：15"));
        m_judgeAnswerPages->setCurrentIndex(0);
        // Judge and spell restore their display choice from their own keys.
        restoreDisplayChoice(m_judge, QStringLiteral("ZC_Learn_Mode"));
    } else if (stage == 4) {
        restoreDisplayChoice(m_spell, QStringLiteral("PX_Learn_Mode"));
    }

    // After 200 ms reloadLesson rebuilds the table for the stage just shown.
    lessonLoadTimer->setInterval(200);
    lessonLoadTimer->start();
}

// Stored mode 2 checks the second radio and 3 the third; 1 and any other value check the first.
// The blocker keeps the toggled handler from running, so applyDisplayChoice runs once, here, with
// the stored value.
void WordStudyScreen::restoreDisplayChoice(
    const WordWidgets::ExerciseHead &head, const QString &key)
{
    const int mode = m_ctx.settings().ReadInteger(kSection, key, 1);
    QRadioButton *r = head.choices[mode == 2 ? 1 : mode == 3 ? 2 : 0];
    const QSignalBlocker block(r);
    r->setChecked(true);
    applyDisplayChoice(head, mode);
}

void WordStudyScreen::clearStageLabels()
{
    for (QLabel *l : { m_browseWordLabel, m_browseMeaningLabel, m_followPreviousLabel,
             m_followWordLabel, m_followTranscriptionLabel, m_followMeaningLabel, m_followNextLabel,
             m_judge.word, m_judge.transcription, m_judge.meaning, m_spell.word,
             m_spell.transcription, m_spell.meaning })
        l->clear();
}

// ---------------------------------------------------------------------------------------
// Lesson load

void WordStudyScreen::reloadLesson()
{
    // Stopped first, so a reload started directly does not run again when the timer fires.
    lessonLoadTimer->stop();
    fillingControls = true;
    // A pending spelling advance belongs to the table about to be replaced.
    m_spellAdvanceTimer->stop();
    const LessonLoadResult r = loadBookLesson(m_ctx.store(), m_bookName, m_lessonName,
        LessonLayout::WordTemp, *m_table, m_strip->randomOrderBox->isChecked());
    if (!r.ok) {
        // On failure the table is recreated in the word layout, and the word count below becomes
        // 0.
        m_table->recreate(LessonLayout::WordTemp);
        // A book that did not open was reported then; a book that opened but cannot be read
        // (a damaged or incomplete file) is reported here.
        if (!r.bookNotOpen)
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(m_lessonName, r.error));
    }
    // A failed load counts 0 words, so the browse counter reads "1/0".
    m_totalWords = r.ok ? r.rowCount : 0;
    m_browseCounter->setText(QStringLiteral("1/") + QString::number(m_totalWords));
    m_gridSync->syncGridRow();
    // Rows without a recording are spoken ahead, so that the reading finds them ready.
    if (m_ctx.playback)
        m_ctx.playback->prefetchSpeech(*m_table);

    // Judge and spell show the current word before their after-load step; browse fills its labels
    // inside afterLoadBrowse.
    switch (m_stagePages->currentIndex()) {
    case kPageBrowse:
        afterLoadBrowse();
        break;
    case kPageFollow:
        afterLoadFollow();
        break;
    case kPageJudge:
        showJudgeWord();
        afterLoadJudge();
        break;
    case kPageSpell:
        showSpellWord();
        afterLoadSpell();
        break;
    default:
        break;
    }
    fillingControls = false;
}

// Runs while fillingControls is set, so it fills the browse labels itself; showBrowseWord would
// clear them and return. A null word or meaning shows as 无.
void WordStudyScreen::afterLoadBrowse()
{
    m_positionLabel->setText(QStringLiteral("浏览记忆"));
    const QString word
        = m_table->FieldByName(u"DanCi").isNull() ? QStringLiteral("无") : wordText();
    const QVariant meaning = m_table->FieldByName(u"CiYi");
    m_browseWordLabel->setText(word);
    m_browseMeaningLabel->setText(meaning.isNull() ? QStringLiteral("无") : meaning.toString());
    // A RecNo below 1 is shown as 1.
    m_browseCounter->setText(
        QString::number(std::max(1, m_table->RecNo())) + u'/' + QString::number(m_totalWords));
    m_playButton->show();
    m_pauseButton->hide();
    // The buttons are set for a stopped reader at the first row: play shown, stop and previous
    // off, next on.
    m_stopButton->setEnabled(false);
    m_previousButton->setEnabled(false);
    m_nextButton->setEnabled(true);
    focusAfterAction();
    mirrorToFullScreen(true,
        QString::number(std::max(1, m_table->RecNo())) + u'/'
            + QString::number(m_table->RecordCount()));
    // Remembers the row, so a later grid click on this same row speaks the word.
    m_lastRowNo = m_table->RecNo();
}

// ---------------------------------------------------------------------------------------
// Showing the current word

QString WordStudyScreen::wordText() const
{
    // Stress marks are applied to the stored word before it is displayed.
    return m_ctx.stressMarks().apply(m_table->FieldByName(u"DanCi").toString());
}

// Example: CiYi "book" and CiXing "n." give "[n.] book". A null CiYi gives 无 whatever CiXing
// holds.
QString WordStudyScreen::meaningText() const
{
    const QVariant meaning = m_table->FieldByName(u"CiYi");
    if (meaning.isNull())
        return QStringLiteral("无");
    const QVariant partOfSpeech = m_table->FieldByName(u"CiXing");
    if (!partOfSpeech.isNull())
        return u'[' + partOfSpeech.toString() + QStringLiteral("] ") + meaning.toString();
    return meaning.toString();
}

// Called after each move of the table: the grid row is synced first, then the current page redraws
// its word.
void WordStudyScreen::onTableScrolled()
{
    m_gridSync->syncGridRow();
    switch (m_stagePages->currentIndex()) {
    case kPageBrowse:
        showBrowseWord();
        break;
    case kPageFollow:
        showFollowWord(false);
        break;
    case kPageJudge:
        showJudgeWord();
        break;
    case kPageSpell:
        showSpellWord();
        break;
    default:
        break;
    }
}

// Labels are cleared before the fillingControls check, so during a load they stay blank until
// afterLoadBrowse fills them.
void WordStudyScreen::showBrowseWord()
{
    m_browseWordLabel->clear();
    m_browseMeaningLabel->clear();
    m_browseCounter->clear();
    if (fillingControls)
        return;
    m_browseWordLabel->setText(wordText());
    m_browseMeaningLabel->setText(meaningText());
    const QString counter
        = QString::number(m_table->RecNo()) + u'/' + QString::number(m_totalWords);
    m_browseCounter->setText(counter);
    mirrorToFullScreen(false, counter);
    // During automatic reading the learner cannot step. Otherwise the buttons follow the position,
    // and the word is spoken 500 ms after the last move.
    if (m_ctx.AutoPlaying) {
        m_previousButton->setEnabled(false);
        m_nextButton->setEnabled(false);
    } else {
        setNavigationByPosition(m_previousButton, m_nextButton);
        m_speakDelayTimer->setInterval(500);
        m_speakDelayTimer->start();
    }
}

void WordStudyScreen::setNavigationByPosition(QAbstractButton *previous, QAbstractButton *next)
{
    // Record 1 is checked first, so in a one-word lesson "next" stays enabled.
    const int n = m_table->RecNo();
    previous->setEnabled(n > 1);
    // Example: RecNo 1 of 1 gives previous off and next on; RecNo 3 of 3 gives previous on and
    // next off.
    next->setEnabled(n <= 1 || n < m_table->RecordCount());
}

void WordStudyScreen::speakCurrentWord()
{
    // Stopping the timer makes a direct call cancel a delayed speak that is still pending.
    m_speakDelayTimer->stop();
    playWord();
}

// ---------------------------------------------------------------------------------------
// Automatic reading

void WordStudyScreen::clickPlay()
{
    play();
}

void WordStudyScreen::stopAutoReading()
{
    stop();
}

void WordStudyScreen::play()
{
    // Automatic reading runs only on the browse page; on other pages the call does nothing.
    if (m_stagePages->currentIndex() != kPageBrowse)
        return;
    startReading();
}

bool WordStudyScreen::browsing() const
{
    return m_stagePages->currentIndex() == kPageBrowse;
}

void WordStudyScreen::updateNavigation()
{
    setNavigationByPosition(m_previousButton, m_nextButton);
}

void WordStudyScreen::previousWord()
{
    // After stepping back, next is always enabled, and previous only when the new RecNo is above
    // 1.
    m_table->Prior();
    if (m_table->RecNo() <= 1) {
        m_previousButton->setEnabled(false);
        m_nextButton->setEnabled(true);
    } else {
        m_previousButton->setEnabled(true);
        m_nextButton->setEnabled(true);
    }
    focusAfterAction();
}

void WordStudyScreen::nextWord()
{
    // At RecNo equal to RecordCount next is disabled; after stepping forward, previous is always
    // enabled.
    m_table->Next();
    if (m_table->RecNo() >= m_table->RecordCount()) {
        m_previousButton->setEnabled(true);
        m_nextButton->setEnabled(false);
    } else {
        m_previousButton->setEnabled(true);
        m_nextButton->setEnabled(true);
    }
    focusAfterAction();
}

// ---------------------------------------------------------------------------------------
// Grid, labels, hints

void WordStudyScreen::bindGrid(bool bind)
{
    // Does nothing when the grid is already in the requested state, so repeated calls are
    // harmless.
    if (bind == (m_lessonGrid->model() != nullptr))
        return;
    if (bind) {
        // Each bind makes a new proxy, parented to the grid, over the shared model. Unbinding
        // deletes that proxy but keeps m_model.
        auto *proxy = new LessonGridProxy(m_ctx.stressMarks(), m_lessonGrid);
        proxy->setSourceModel(m_model);
        m_lessonGrid->setModel(proxy);
        m_gridSync->attach();
        updateColumnWidths();
        m_gridSync->syncGridRow();
    } else {
        QAbstractItemModel *old = m_lessonGrid->model();
        m_lessonGrid->setModel(nullptr);
        delete old;
    }
}

void WordStudyScreen::onGridClicked()
{
    // A click on the row already current speaks the word. A click on another row only records it,
    // so a second click there speaks.
    if (m_table->RecNo() == m_lastRowNo)
        playWord();
    else
        m_lastRowNo = m_table->RecNo();
}

void WordStudyScreen::updateColumnWidths()
{
    // 57 pixels are kept back from the grid width and the rest is split 35/15/50. Example: a
    // 357-pixel grid leaves 300, which gives 105, 45 and 150.
    const int w = m_lessonGrid->width() - 57;
    m_lessonGrid->setColumnWidth(0, roundHalfEven(w * 0.35));
    m_lessonGrid->setColumnWidth(1, roundHalfEven(w * 0.15));
    m_lessonGrid->setColumnWidth(2, roundHalfEven(w * 0.5));
}

void WordStudyScreen::lessonChosen(
    int kind, const QString &book, const QString &, const QString &lesson)
{
    // Only kind 0 applies to this screen. The book and lesson are stored here but not loaded.
    if (kind != 0)
        return;
    m_bookName = book;
    m_lessonName = lesson;
    m_strip->lessonLabel->setText(lesson);
}

bool WordStudyScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the spell edit checks the spelling and is consumed, so the edit never sees it. All
    // other events, resizes included, still reach the base filter.
    if (watched == m_spellEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            checkSpelling();
            return true;
        }
    }
    if (event->type() == QEvent::Resize
        && (watched == m_lessonGrid || watched == m_stagePages->widget(kPageBrowse)))
        updateColumnWidths();
    return ReadingScreen::eventFilter(watched, event);
}

void WordStudyScreen::refreshSkinColours()
{
    // Without a recorder nothing happens. Otherwise the spectrum takes the main window's palette,
    // or this screen's when there is no main window, and is attached to the spectrum panel.
    if (!m_ctx.recorder)
        return;
    SpectrumDisplay &spectrum = m_ctx.recorder->GetSpectrum();
    const QPalette pal = m_ctx.mainWindow ? m_ctx.mainWindow->palette() : palette();
    spectrum.setColors(
        pal.color(QPalette::Window), pal.color(QPalette::Mid), pal.color(QPalette::Shadow));
    spectrum.show();
    spectrum.attach(m_spectrumPanel);
}

// ---------------------------------------------------------------------------------------
// Leaving the screen, keys, the full-screen window

void WordStudyScreen::closeScreen()
{
    // Every child QTimer is stopped so that none fires into a closed screen.
    for (QTimer *t : findChildren<QTimer *>())
        t->stop();
    m_ctx.AutoPlaying = false;
    m_neighbourWords.clear();
    if (SoundRecorder *recorder = m_ctx.recorder) {
        // A recording left running would go on filling memory with no screen to stop it.
        if (recorder->GetRecorderStatus() == SoundRecorder::Recording)
            recorder->RecorderStop();
        // The recorded sound is freed whether or not a recording was running.
        recorder->RecordedSoundFreeMemory();
        // The spectrum is detached only if this screen's panel still hosts it, so another host is
        // left alone.
        if (recorder->GetSpectrum().host() == m_spectrumPanel)
            recorder->GetSpectrum().detach();
    }
    if (m_ctx.fullScreen && m_ctx.fullScreen->isShowing())
        m_ctx.fullScreen->hide();
    // Unbinding also deletes the grid's proxy.
    bindGrid(false);
}

bool WordStudyScreen::previewKey(QKeyEvent *event)
{
    // Judge-page keys go through the answer key map. On the follow page, Enter and Space play the
    // word unless automatic reading is on. Every other page returns false, so the key passes on.
    if (m_stagePages->currentIndex() == kPageJudge)
        return AnswerKeys::press(judgeKeys(), event, this);
    if (m_stagePages->currentIndex() != kPageFollow)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_ctx.AutoPlaying)
            return false;
        m_followSoundButton->click();
        return true;
    // Arrow keys are consumed even when the button is disabled, so they never reach other widgets
    // on the follow page.
    case Qt::Key_Left:
        if (m_followPreviousButton->isEnabled())
            m_followPreviousButton->click();
        return true;
    case Qt::Key_Right:
        if (m_followNextButton->isEnabled())
            m_followNextButton->click();
        return true;
    default:
        return false;
    }
}

AnswerKeys::Map WordStudyScreen::judgeKeys() const
{
    // The same map goes to AnswerKeys::describe in the constructor and to AnswerKeys::press on the
    // judge page, so the described keys and the handled keys match.
    return { { { m_rememberButton, m_rightButton }, { m_forgotButton, m_wrongButton } },
        { m_judgeNextButton } };
}

void WordStudyScreen::fullScreenClickStop()
{
    stop();
}
void WordStudyScreen::fullScreenClickPrevious()
{
    m_previousButton->click();
}
void WordStudyScreen::fullScreenClickNext()
{
    m_nextButton->click();
}
void WordStudyScreen::showCurrentRowAgain()
{
    // Redraws the current row as if the table had just moved.
    onTableScrolled();
}
void WordStudyScreen::fullScreenReplay()
{
    playWord();
}
