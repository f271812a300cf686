// Stages 2 to 4 of the word memorisation screen: follow-read with recording, word-by-word
// judging and spelling, on the same working table as the browse stage.
#include "wordstudyscreen.h"

#include "appcontext.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "soundplayer.h"
#include "readingsettingsstrip.h"
#include "recordtools.h"
#include "wordmemoryhooks.h"
#include "soundrecorder.h"
#include "spectrumdisplay.h"
#include "wordtext.h"
#include "wordwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// Settings section for this code's keys: GD_YX_WX_Disp, ZC_Learn_Mode and PX_Learn_Mode.
const QString kSection = QStringLiteral("WordSteno");
const QString kJudgePrompt = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");
const QString kReadAloudPrompt = QStringLiteral(" 请大声朗读三遍，并认真记忆！");
/// The countdown shows 15 … 0; the word is revealed once 16 whole seconds have passed.
constexpr int kJudgeSeconds = 15;
// Prompt text shown at the start of each countdown, ending in the full 15 seconds.
const QString kJudgeStart = kJudgePrompt + QString::number(kJudgeSeconds);
// Stack index of the spelling page, matching the order in which buildUi adds pages.
constexpr int kPageSpell = 3;

} // namespace

qint64 WordStudyScreen::tickNow() const
{
    // A tick source set through setTickSource takes precedence; without one the screen's own
    // elapsed-time clock is read, in milliseconds either way.
    return m_tick ? m_tick() : m_clock.elapsed();
}

void WordStudyScreen::playWord()
{
    playCurrentSound(0);
}

// ---------------------------------------------------------------------------------------
// Recording tools

void WordStudyScreen::prepareRecording()
{
    // Without a recorder nothing is prepared and the skin colours are not refreshed either.
    if (!m_ctx.recorder)
        return;
    m_recordTools->prepare();
    refreshSkinColours();
}

void WordStudyScreen::listenBack()
{
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    // The spectrum is shown and recording stopped before playback starts, so what plays back is a
    // finished recording.
    recorder->GetSpectrum().show();
    m_recordTools->stopRecording();
    recorder->RecordedSoundPlay();
}

// ---------------------------------------------------------------------------------------
// Page 1, follow-read

void WordStudyScreen::afterLoadFollow()
{
    m_positionLabel->setText(QStringLiteral("跟读记忆"));
    for (QLabel *l : { m_followPreviousLabel, m_followWordLabel, m_followTranscriptionLabel,
             m_followMeaningLabel, m_followNextLabel })
        l->clear();
    m_followCounter->setText(
        QString::number(std::max(1, m_table->RecNo())) + u'/' + QString::number(m_totalWords));
    m_neighbourWords.clear();
    // A word without text keeps its place, so that entry n stays the word of record n.
    for (int row = 0; row < m_table->RecordCount(); ++row)
        m_neighbourWords.append(m_ctx.stressMarks().apply(m_table->value(row, u"DanCi").toString()));
    // The load path only fills the labels; the navigation buttons are set just below and the sound
    // button is pressed programmatically for the first word.
    showFollowWord(true);
    m_followPreviousButton->setEnabled(false);
    m_followNextButton->setEnabled(true);
    m_followSoundButton->click();
}

void WordStudyScreen::showFollowWord(bool fromLoad)
{
    // Labels are cleared first because fillWordLabels leaves a label untouched when its field is
    // null, which would otherwise keep the previous word's text.
    for (QLabel *l : { m_followPreviousLabel, m_followWordLabel, m_followTranscriptionLabel,
             m_followMeaningLabel, m_followNextLabel })
        l->clear();
    // Each word gets its own attempt: a recording still running for the last word stops.
    m_recordTools->reset();
    // While controls are being filled only the load call goes on; other calls leave the labels
    // empty.
    if (fillingControls && !fromLoad)
        return;
    if (m_table->RecordCount() == 0) {
        m_followedMark->hide();
        return;
    }
    fillWordLabels(m_followWordLabel, m_followTranscriptionLabel, m_followMeaningLabel);
    m_followCounter->setText(
        QString::number(m_table->RecNo()) + u'/' + QString::number(m_totalWords));
    // GD_Flag holds the text 1 once markFollowed has stored it for this record.
    m_followedMark->setVisible(m_table->FieldByName(u"GD_Flag").toString() == QStringLiteral("1"));
    // Neighbour words are shown unless GD_YX_WX_Disp has been turned off; it defaults to on.
    if (m_ctx.settings().ReadBool(kSection, QStringLiteral("GD_YX_WX_Disp"), true))
        showNeighbours(m_table->RecNo(), m_totalWords);
    // The load path returns here: afterLoadFollow sets the buttons itself and speaks the first
    // word by pressing the sound button, not through the timer.
    if (fromLoad)
        return;
    setNavigationByPosition(m_followPreviousButton, m_followNextButton);
    // Speaking goes through the speak-delay timer with a 10 ms interval instead of playing
    // straight away.
    m_speakDelayTimer->setInterval(10);
    m_speakDelayTimer->start();
}

void WordStudyScreen::showNeighbours(int n, int total)
{
    // entry is 1-based and gives an empty string outside the list; with five words and n = 3 it
    // shows words 2 and 4, at n = 1 the previous label is cleared and at n = 5 the next label is.
    const auto entry = [this](int i) {
        return i >= 1 && i <= m_neighbourWords.size() ? m_neighbourWords.at(i - 1) : QString();
    };
    if (n > 1)
        m_followPreviousLabel->setText(entry(n - 1));
    else
        m_followPreviousLabel->clear();
    if (n < total)
        m_followNextLabel->setText(entry(n + 1));
    else
        m_followNextLabel->clear();
}

void WordStudyScreen::followPrevious()
{
    m_table->Prior();
    // Only the buttons change here: previous turns off once the move reaches record 1, and next is
    // always turned on because a step back leaves a word after the current one.
    const bool first = m_table->RecNo() <= 1;
    m_followPreviousButton->setEnabled(!first);
    m_followNextButton->setEnabled(true);
}

void WordStudyScreen::followNext()
{
    m_table->Next();
    // Next turns off once the record number reaches the record count.
    const bool last = m_table->RecNo() >= m_table->RecordCount();
    m_followPreviousButton->setEnabled(true);
    m_followNextButton->setEnabled(!last);
}

void WordStudyScreen::markFollowed()
{
    if (m_table->RecordCount() == 0)
        return;
    // The flag is posted to the table before the mark is shown, so the mark always matches stored
    // data.
    m_table->setFieldByName(u"GD_Flag", QStringLiteral("1"));
    m_table->Post();
    m_followedMark->show();
}

// ---------------------------------------------------------------------------------------
// Shared by pages 2 and 3

void WordStudyScreen::applyDisplayChoice(const WordWidgets::ExerciseHead &head, int mode)
{
    // Mode 1 shows only the word, mode 2 the transcription and meaning, and mode 3 (listening)
    // hides all three so only the sound is left.
    head.word->setVisible(mode == 1);
    head.transcription->setVisible(mode == 2);
    head.meaning->setVisible(mode == 2);
}

void WordStudyScreen::showAllLabels(const WordWidgets::ExerciseHead &head)
{
    head.word->show();
    head.transcription->show();
    head.meaning->show();
}

int WordStudyScreen::displayChoice(const WordWidgets::ExerciseHead &head)
{
    // choices[1] gives 2 and choices[2] gives 3; choices[0] or no tick at all gives 1.
    return head.choices[1]->isChecked() ? 2 : head.choices[2]->isChecked() ? 3 : 1;
}

void WordStudyScreen::fillWordLabels(const WordWidgets::ExerciseHead &head)
{
    fillWordLabels(head.word, head.transcription, head.meaning);
}

void WordStudyScreen::fillWordLabels(QLabel *word, QLabel *roman, QLabel *meaning)
{
    // With no records left the labels keep whatever they show; callers clear them first.
    if (m_table->RecordCount() == 0)
        return;
    const QVariant w = m_table->FieldByName(u"DanCi");
    const QVariant r = m_table->FieldByName(u"YinBiao");
    if (!w.isNull())
        word->setText(m_ctx.stressMarks().apply(w.toString()));
    if (!r.isNull())
        roman->setText(r.toString());
    meaning->setText(meaningText());
}

void WordStudyScreen::afterLoadExercise(
    const WordWidgets::ExerciseHead &head, const QString &position)
{
    m_positionLabel->setText(position);
    head.clearWords();
    // Words leave the table as they are finished, so done is total minus rows left: with 20 words
    // and 17 rows left it reads 完成:3.
    head.doneCounter->setText(
        QStringLiteral("完成:") + QString::number(m_totalWords - m_table->RecordCount()));
    head.totalCounter->setText(QStringLiteral("总共:") + QString::number(m_totalWords));
    fillWordLabels(head);
}

// ---------------------------------------------------------------------------------------
// Page 2, word-by-word

void WordStudyScreen::afterLoadJudge()
{
    afterLoadExercise(m_judge, QStringLiteral("逐词记忆"));
    // Each load of the stage starts a new pass of the word memory before any word is graded.
    m_memory->startPass();
    // A restart after the completion message begins with the judging buttons again.
    m_judgeAnswerPages->setCurrentIndex(0);
    m_judgePromptLabel->setText(kJudgeStart);
    startCountdown();
}

void WordStudyScreen::showJudgeWord()
{
    m_judge.clearWords();
    applyDisplayChoice(m_judge, displayChoice(m_judge));
    fillWordLabels(m_judge);
    m_judge.doneCounter->setText(
        QStringLiteral("完成:") + QString::number(m_totalWords - m_table->RecordCount()));
    startCountdown();
    m_speakDelayTimer->setInterval(10);
    m_speakDelayTimer->start();
}

void WordStudyScreen::startCountdown()
{
    // The start tick is always taken, but the timer runs only while words remain, so an empty
    // lesson never times out or grades.
    m_judgeStart = tickNow();
    if (m_table->RecordCount() > 0)
        m_judgeCountdownTimer->start();
}

void WordStudyScreen::judgeCountdownTick()
{
    // Whole seconds, truncated: at 4200 ms the label shows 11, at 15999 ms it shows 0, and at
    // 16000 ms the limit is passed.
    const qint64 elapsed = (tickNow() - m_judgeStart) / 1000;
    if (elapsed <= kJudgeSeconds) {
        m_judgePromptLabel->setText(kJudgePrompt + QString::number(kJudgeSeconds - elapsed));
        return;
    }
    m_judgeCountdownTimer->stop();
    // Running out of time counts as not remembered: the read-aloud page opens, the word plays and
    // every label is revealed.
    gradeJudged(false);
    m_judgeAnswerPages->setCurrentIndex(2);
    m_judgePromptLabel->setText(kReadAloudPrompt);
    playWord();
    showAllLabels(m_judge);
}

void WordStudyScreen::gradeJudged(bool right)
{
    // Judging grades are sent with the judging source, together with the book and lesson names and
    // the current row.
    m_memory->grade(*m_table, m_bookName, m_lessonName, right, WordMemory::Source::kJudge);
}

void WordStudyScreen::remembered()
{
    // No grade yet: the answer is graded only when the learner confirms it on the confirm page.
    m_judgeAnswerPages->setCurrentIndex(1);
    m_judgePromptLabel->setText(QStringLiteral(" 您确认正确记住了吗？"));
    m_judgeCountdownTimer->stop();
    showAllLabels(m_judge);
    playWord();
}

void WordStudyScreen::forgot()
{
    // Not remembered is graded at once, before the read-aloud page opens.
    gradeJudged(false);
    m_judgeAnswerPages->setCurrentIndex(2);
    m_judgePromptLabel->setText(kReadAloudPrompt);
    m_judgeCountdownTimer->stop();
    showAllLabels(m_judge);
    playWord();
}

void WordStudyScreen::confirmedRight()
{
    // An empty lesson has nothing to finish.
    if (m_table->RecordCount() == 0)
        return;
    gradeJudged(true);
    // Fewer than two rows means this was the last word: the counter shows the total and stage 3 is
    // marked done; accepting the message opens spelling through stage button 3, declining starts
    // lessonLoadTimer.
    if (m_table->RecordCount() < 2) {
        m_judge.doneCounter->setText(QStringLiteral("完成:") + QString::number(m_totalWords));
        m_memory->markDone(m_bookName, m_lessonName, 3);
        if (WordWidgets::askStageFinished(m_ctx, this, m_lessonName,
                QStringLiteral("在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“取消"
                               "”则重新开始逐词记忆学习。")))
            m_stageButtons[3]->click();
        else
            lessonLoadTimer->start();
        return;
    }
    // Otherwise the confirmed word leaves the table for good and the ask buttons come back.
    removeCurrent();
    m_judgeAnswerPages->setCurrentIndex(0);
    m_judgePromptLabel->setText(kJudgeStart);
}

void WordStudyScreen::confirmedWrong()
{
    // The countdown was already stopped by remembered, so only the grade, the read-aloud page and
    // the sound remain.
    gradeJudged(false);
    m_judgeAnswerPages->setCurrentIndex(2);
    m_judgePromptLabel->setText(kReadAloudPrompt);
    playWord();
}

void WordStudyScreen::judgeNext()
{
    // The countdown restarts before the word moves, and the word goes to the end of the queue so
    // it is asked again later.
    m_judgeAnswerPages->setCurrentIndex(0);
    m_judgePromptLabel->setText(kJudgeStart);
    startCountdown();
    requeueCurrent();
}

void WordStudyScreen::judgeModeClicked(int mode)
{
    applyDisplayChoice(m_judge, mode);
    // The mode is stored under ZC_Learn_Mode in the section for this screen's settings.
    m_ctx.settings().WriteInteger(kSection, QStringLiteral("ZC_Learn_Mode"), mode);
}

void WordStudyScreen::requeueCurrent()
{
    // The table reports its new first row once, when the move is complete.
    m_table->MoveToEnd();
}

void WordStudyScreen::removeCurrent()
{
    // Takes the current word out of the working table so the exercise never asks it again.
    m_table->RemoveCurrent();
}

// ---------------------------------------------------------------------------------------
// Page 3, spelling

void WordStudyScreen::afterLoadSpell()
{
    // Unlike judging, spelling starts no countdown; focus goes to the entry so typing can begin at
    // once.
    afterLoadExercise(m_spell, QStringLiteral("拼写记忆"));
    m_memory->startPass();
    m_spellEdit->setFocus();
}

void WordStudyScreen::showSpellWord()
{
    m_spell.clearWords();
    // The result picture and the entry are cleared along with the labels, so nothing from the last
    // answer carries over.
    m_spellResultPicture->clear();
    m_spellEdit->clear();
    applyDisplayChoice(m_spell, displayChoice(m_spell));
    fillWordLabels(m_spell);
    m_spell.doneCounter->setText(
        QStringLiteral("完成:") + QString::number(m_totalWords - m_table->RecordCount()));
    m_speakDelayTimer->setInterval(10);
    m_speakDelayTimer->start();
}

void WordStudyScreen::playFeedback(const QString &file)
{
    WordWidgets::playFeedback(m_ctx, QStringLiteral("SystemSet"), file);
}

void WordStudyScreen::checkSpelling()
{
    // Surrounding spaces are ignored; an empty entry or an empty lesson is not checked or graded.
    const QString typed = m_spellEdit->text().trimmed();
    if (typed.isEmpty() || m_table->RecordCount() == 0)
        return;
    // A bracketed grammar note ("сказать (сов.)") is not part of what the learner types; the
    // whole stored word, note included, shows once the answer is in.
    if (!WordWidgets::checkAnswer(
            m_ctx, m_spellEdit, typed, m_table->FieldByName(u"DanCi").toString())) {
        m_spellResultPicture->setPixmap(m_wrongPicture->pixmap());
        m_answerRight = false;
        playFeedback(QStringLiteral("no.wav"));
    } else {
        m_spellResultPicture->setPixmap(m_rightPicture->pixmap());
        m_answerRight = true;
        playFeedback(QStringLiteral("ok.wav"));
    }
    // Once the answer is in, every label is shown whatever display choice is ticked.
    showAllLabels(m_spell);
    // Spelling grades are sent with the spelling source, right or wrong as just decided.
    m_memory->grade(
        *m_table, m_bookName, m_lessonName, m_answerRight, WordMemory::Source::kSpelling);

    // On the last word the advance timer is stopped so no step is still pending, stage 4 is marked
    // done, and accepting the message starts the lesson hint timer at 500 ms while declining
    // starts lessonLoadTimer.
    if (m_table->RecordCount() < 2) {
        m_spellAdvanceTimer->stop();
        m_spell.doneCounter->setText(QStringLiteral("完成:") + QString::number(m_totalWords));
        m_memory->markDone(m_bookName, m_lessonName, 4);
        if (WordWidgets::askStageFinished(m_ctx, this, m_lessonName,
                QStringLiteral("在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消"
                               "”则重新开始拼写记忆学习。"))) {
            m_lessonHintTimer->setInterval(500);
            m_lessonHintTimer->start();
        } else {
            lessonLoadTimer->start();
        }
        return;
    }
    // A wrong answer stays on screen 3.5 seconds so the correct word can be studied; a right one
    // stays 1.5 seconds.
    m_spellAdvanceTimer->setInterval(!m_answerRight ? 3500 : 1500);
    m_spellAdvanceTimer->start();
}

void WordStudyScreen::advanceSpellQueue()
{
    m_spellAdvanceTimer->stop();
    // A wrong word goes back to the end of the queue and a right one leaves it, so each word must
    // be spelt right once before the stage can finish.
    if (!m_answerRight)
        requeueCurrent();
    else
        removeCurrent();
}

void WordStudyScreen::spellModeClicked(int mode)
{
    applyDisplayChoice(m_spell, mode);
    // The mode is stored under PX_Learn_Mode, kept apart from the judging stage's ZC_Learn_Mode.
    m_ctx.settings().WriteInteger(kSection, QStringLiteral("PX_Learn_Mode"), mode);
}

void WordStudyScreen::playSpellWord()
{
    playWord();
    // Focus returns to the entry only while the spelling page is showing, so typing can go on
    // after the sound plays; on other pages focus is left where it is.
    if (m_stagePages->currentIndex() == kPageSpell)
        m_spellEdit->setFocus();
}
