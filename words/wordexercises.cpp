// Stages 2 to 4 of the word memorisation screen: follow-read with recording, word-by-word
// judging and spelling, on the same working table as the browse stage.
#include "wordframe01.h"

#include "appcontext.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "soundplayer.h"
#include "recordtools.h"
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

// Every setting this stage code reads or writes lives in this section. That covers the
// neighbour-word switch and the stored display modes of pages 2 and 3.
const QString kSection = QStringLiteral("WordSteno");
const QString kJudgePrompt = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");
const QString kReadAloudPrompt = QStringLiteral(" 请大声朗读三遍，并认真记忆！");
/// The countdown shows 15 … 0; the word is revealed once 16 whole seconds have passed.
constexpr int kJudgeSeconds = 15;
// The prompt with the full 15 seconds. It is shown whenever a judging round is reset, before the
// first timer tick replaces the number.
const QString kJudgeStart = kJudgePrompt + QString::number(kJudgeSeconds);

} // namespace

// Milliseconds, as ZC_JSTimerTimer divides by 1000. When m_tick is set it supplies the time;
// otherwise the clock started in the constructor does.
qint64 WordFrame01::tickNow() const
{
    return m_tick ? m_tick() : m_clock.elapsed();
}

// Reads the current word in language 0. It honours the mute box and the tempo slider, as automatic
// reading does.
void WordFrame01::playWord()
{
    PlayCurrentSound(0, sCheckBox3->isChecked(), sTrackBar1->value());
}

// ---------------------------------------------------------------------------------------
// Recording tools

void WordFrame01::prepareRecording()
{
    // Without a recorder nothing is prepared. After the tools are prepared, the spectrum display
    // is attached to this screen's panel in the skin's colours.
    if (!m_ctx.recorder)
        return;
    m_recordTools->prepare();
    refreshSkinColours();
}

// The running recording is stopped first, so the playback hears the finished take rather than a
// take still being written.
void WordFrame01::sSpeedButton14Click()
{
    SoundRecorder *recorder = m_ctx.recorder;
    if (!recorder)
        return;
    recorder->GetSpectrum().show();
    m_recordTools->stopRecording();
    recorder->RecordedSoundPlay();
}

// ---------------------------------------------------------------------------------------
// Page 1, follow-read

void WordFrame01::afterLoadFollow()
{
    LearnPositionLabel->setText(QStringLiteral("跟读记忆"));
    for (QLabel *l : {GD_YiXueLabel, GD_DispLabel, GD_RomanLabel, GD_ChineseLabel, GD_WeiXueLabel})
        l->clear();
    // std::max keeps the counter from showing 0 when RecNo reports no current record.
    GD_JSLabel->setText(QString::number(std::max(1, m_table->RecNo())) + u'/' + QString::number(TotalWords));
    NeighbourWords.clear();
    // A word without text keeps its place, so that entry n stays the word of record n.
    for (int row = 0; row < m_table->RecordCount(); ++row)
        NeighbourWords.append(m_table->value(row, u"DanCi").toString());
    // The load path fills the labels but neither sets the navigation nor speaks. The buttons are
    // set just below, and the click on sSpeedButton18 speaks the word exactly once.
    showFollowWord(true);
    sSpeedButton15->setEnabled(false);
    sSpeedButton16->setEnabled(true);
    sSpeedButton18->click();
}

// reloadLesson sets fillingControls while it calls afterLoadFollow. fromLoad lets that call
// through, while scrolls during a load are skipped.
void WordFrame01::showFollowWord(bool fromLoad)
{
    for (QLabel *l : {GD_YiXueLabel, GD_DispLabel, GD_RomanLabel, GD_ChineseLabel, GD_WeiXueLabel})
        l->clear();
    // Each word gets its own attempt: a recording still running for the last word stops.
    m_recordTools->reset();
    if (fillingControls && !fromLoad)
        return;
    if (m_table->RecordCount() == 0) {
        Image1->hide();
        return;
    }
    fillWordLabels(GD_DispLabel, GD_RomanLabel, GD_ChineseLabel);
    GD_JSLabel->setText(QString::number(m_table->RecNo()) + u'/' + QString::number(TotalWords));
    // GD_Flag "1" is the mark written by sSpeedButton17Click. The picture follows it word by word.
    Image1->setVisible(m_table->FieldByName(u"GD_Flag").toString() == QStringLiteral("1"));
    if (m_ctx.settings().ReadBool(kSection, QStringLiteral("GD_YX_WX_Disp"), true))
        ShowNeighbours(m_table->RecNo(), TotalWords);
    if (fromLoad)
        return;
    setNavigationByPosition(sSpeedButton15, sSpeedButton16);
    Speak_Timer->setInterval(10);
    Speak_Timer->start();
}

// Positions are 1-based and an index outside NeighbourWords gives an empty text. With total 5 and
// n 3, the labels show entries 2 and 4. With n 1 the previous label is cleared, and with n 5 the
// next label is cleared.
void WordFrame01::ShowNeighbours(int n, int total)
{
    const auto entry = [this](int i) { return i >= 1 && i <= NeighbourWords.size() ? NeighbourWords.at(i - 1) : QString(); };
    if (n > 1)
        GD_YiXueLabel->setText(entry(n - 1));
    else
        GD_YiXueLabel->clear();
    if (n < total)
        GD_WeiXueLabel->setText(entry(n + 1));
    else
        GD_WeiXueLabel->clear();
}

void WordFrame01::sSpeedButton15Click()
{
    m_table->Prior();
    // Prior at record 1 stays on record 1, so the previous button goes off there.
    const bool first = m_table->RecNo() <= 1;
    sSpeedButton15->setEnabled(!first);
    sSpeedButton16->setEnabled(true);
}

void WordFrame01::sSpeedButton16Click()
{
    m_table->Next();
    const bool last = m_table->RecNo() >= m_table->RecordCount();
    sSpeedButton15->setEnabled(true);
    sSpeedButton16->setEnabled(!last);
}

void WordFrame01::sSpeedButton17Click()
{
    if (m_table->RecordCount() == 0)
        return;
    // The mark is posted at once, so it stays with the record. On an empty table there is no
    // record to mark.
    m_table->setFieldByName(u"GD_Flag", QStringLiteral("1"));
    m_table->Post();
    Image1->show();
}

void WordFrame01::sSpeedButton18Click()
{
    playWord();
}

// ---------------------------------------------------------------------------------------
// Shared by pages 2 and 3

void WordFrame01::applyDisplayChoice(QLabel *word, QLabel *roman, QLabel *meaning, int mode)
{
    word->setVisible(mode == 1);
    roman->setVisible(mode == 2);
    meaning->setVisible(mode == 2);
}

void WordFrame01::showAllLabels(QLabel *word, QLabel *roman, QLabel *meaning)
{
    word->show();
    roman->show();
    meaning->show();
}

// A null word or transcription leaves that label as it was, so callers clear the labels first. The
// meaning is always set and shows "无" when missing.
void WordFrame01::fillWordLabels(QLabel *word, QLabel *roman, QLabel *meaning)
{
    if (m_table->RecordCount() == 0)
        return;
    const QVariant w = m_table->FieldByName(u"DanCi");
    const QVariant r = m_table->FieldByName(u"YinBiao");
    if (!w.isNull())
        word->setText(w.toString());
    if (!r.isNull())
        roman->setText(r.toString());
    meaning->setText(meaningText());
}

// ---------------------------------------------------------------------------------------
// Page 2, word-by-word

void WordFrame01::afterLoadJudge()
{
    LearnPositionLabel->setText(QStringLiteral("逐词记忆"));
    for (QLabel *l : {ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel})
        l->clear();
    // Finished words are those no longer in the table. Right after a load the table holds all
    // TotalWords, so the counter reads 0.
    ZC_JSLabel->setText(QStringLiteral("完成:") + QString::number(TotalWords - m_table->RecordCount()));
    ZC_RecCount_Label->setText(QStringLiteral("总共:") + QString::number(TotalWords));
    fillWordLabels(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel);
    // A restart after the completion message begins with the judging buttons again.
    sPageControl2->setCurrentIndex(0);
    sLabel7->setText(kJudgeStart);
    startCountdown();
}

void WordFrame01::showJudgeWord()
{
    for (QLabel *l : {ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel})
        l->clear();
    // The display mode comes from the checked radio button: 2 and 3 by their buttons, anything
    // else as 1.
    applyDisplayChoice(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel,
                       ZC_sRadioButton2->isChecked() ? 2 : ZC_sRadioButton3->isChecked() ? 3 : 1);
    fillWordLabels(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel);
    ZC_JSLabel->setText(QStringLiteral("完成:") + QString::number(TotalWords - m_table->RecordCount()));
    startCountdown();
    Speak_Timer->setInterval(10);
    Speak_Timer->start();
}

// JudgeStart is reset on every call. The repeating timer only starts while words remain, so an
// empty lesson shows the prompt with no countdown.
void WordFrame01::startCountdown()
{
    JudgeStart = tickNow();
    if (m_table->RecordCount() > 0)
        ZC_JSTimer->start();
}

void WordFrame01::ZC_JSTimerTimer()
{
    // Integer division gives whole seconds. At 3400 ms elapsed is 3 and the label shows 12.
    const qint64 elapsed = (tickNow() - JudgeStart) / 1000;
    if (elapsed <= kJudgeSeconds) {
        sLabel7->setText(kJudgePrompt + QString::number(kJudgeSeconds - elapsed));
        return;
    }
    // Time is up: the word counts as not remembered. The read-aloud page is shown and the word is
    // revealed and spoken.
    ZC_JSTimer->stop();
    sPageControl2->setCurrentIndex(2);
    sLabel7->setText(kReadAloudPrompt);
    playWord();
    showAllLabels(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel);
}

void WordFrame01::sSpeedButton6Click()
{
    // The learner says the word is remembered. The countdown stops and the answer is revealed,
    // with a confirmation page before the word may leave the queue.
    sPageControl2->setCurrentIndex(1);
    sLabel7->setText(QStringLiteral(" 您确认正确记住了吗？"));
    ZC_JSTimer->stop();
    showAllLabels(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel);
    playWord();
}

void WordFrame01::sSpeedButton7Click()
{
    sPageControl2->setCurrentIndex(2);
    sLabel7->setText(kReadAloudPrompt);
    ZC_JSTimer->stop();
    showAllLabels(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel);
    playWord();
}

void WordFrame01::sSpeedButton8Click()
{
    // An empty lesson has nothing to finish.
    if (m_table->RecordCount() == 0)
        return;
    // With one word left that word is not removed. Instead the learner chooses between spelling
    // (stage 4, via sSpeedButton4) and a reload that rebuilds the full queue for this stage.
    if (m_table->RecordCount() < 2) {
        ZC_JSLabel->setText(QStringLiteral("完成:") + QString::number(TotalWords));
        const auto answer = m_ctx.dialogs().message(
                this, QStringLiteral("提示"),
                LessonName + QStringLiteral("\r\n")
                        + QStringLiteral("在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“取消”则重新开始逐词记忆学习。"),
                Dialogs::Icon::Information, QMessageBox::Ok | QMessageBox::Cancel);
        if (answer == QMessageBox::Ok)
            sSpeedButton4->click();
        else
            lessonLoadTimer->start();
        return;
    }
    // The confirmed word leaves the queue, and the judging page returns with the full countdown
    // text.
    RemoveCurrent();
    sPageControl2->setCurrentIndex(0);
    sLabel7->setText(kJudgeStart);
}

void WordFrame01::sSpeedButton9Click()
{
    sPageControl2->setCurrentIndex(2);
    sLabel7->setText(kReadAloudPrompt);
    playWord();
}

void WordFrame01::sSpeedButton10Click()
{
    // The prompt is reset and the countdown restarted before the move. The table's report of its
    // new first row then reaches showJudgeWord through afterScroll, which shows that word and
    // starts its own countdown.
    sPageControl2->setCurrentIndex(0);
    sLabel7->setText(kJudgeStart);
    startCountdown();
    MoveToEnd();
}

void WordFrame01::judgeModeClicked(int mode)
{
    applyDisplayChoice(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel, mode);
    // Stored as ZC_Learn_Mode, which sSpeedButtonStageClick reads back when stage 3 is entered.
    m_ctx.settings().WriteInteger(kSection, QStringLiteral("ZC_Learn_Mode"), mode);
}

void WordFrame01::MoveToEnd()
{
    // The table reports its new first row once, when the move is complete.
    m_table->MoveToEnd();
}

void WordFrame01::RemoveCurrent()
{
    m_table->RemoveCurrent();
}

// ---------------------------------------------------------------------------------------
// Page 3, spelling

void WordFrame01::afterLoadSpell()
{
    LearnPositionLabel->setText(QStringLiteral("拼写记忆"));
    for (QLabel *l : {PX_DispLabel, PX_RomanLabel, PX_ChineseLabel})
        l->clear();
    PX_JSLabel->setText(QStringLiteral("完成:") + QString::number(TotalWords - m_table->RecordCount()));
    PX_RecCount_Label->setText(QStringLiteral("总共:") + QString::number(TotalWords));
    fillWordLabels(PX_DispLabel, PX_RomanLabel, PX_ChineseLabel);
    // Focus goes to the answer box so the learner can type without clicking.
    sEdit1->setFocus();
}

void WordFrame01::showSpellWord()
{
    for (QLabel *l : {PX_DispLabel, PX_RomanLabel, PX_ChineseLabel})
        l->clear();
    // The verdict picture and the typed text of the previous word are cleared with its labels.
    Image2->clear();
    sEdit1->clear();
    applyDisplayChoice(PX_DispLabel, PX_RomanLabel, PX_ChineseLabel,
                       PX_sRadioButton2->isChecked() ? 2 : PX_sRadioButton3->isChecked() ? 3 : 1);
    fillWordLabels(PX_DispLabel, PX_RomanLabel, PX_ChineseLabel);
    PX_JSLabel->setText(QStringLiteral("完成:") + QString::number(TotalWords - m_table->RecordCount()));
    Speak_Timer->setInterval(10);
    Speak_Timer->start();
}

void WordFrame01::playFeedback(const QString &file)
{
    WordWidgets::playFeedback(m_ctx, QStringLiteral("SystemSet"), file);
}

void WordFrame01::sEdit1Enter()
{
    // Surrounding spaces do not count against the answer. Blank input or an empty table leaves
    // everything unchanged.
    const QString typed = sEdit1->text().trimmed();
    if (typed.isEmpty() || m_table->RecordCount() == 0)
        return;
    // A bracketed grammar note ("сказать (сов.)") is not part of what the learner types; the
    // whole stored word, note included, shows once the answer is in.
    if (!WordText::answerMatches(typed, m_table->FieldByName(u"DanCi").toString())) {
        Image2->setPixmap(Image_NO->pixmap());
        AnswerRight = 0;
        playFeedback(QStringLiteral("no.wav"));
    } else {
        Image2->setPixmap(Image_OK->pixmap());
        AnswerRight = 1;
        playFeedback(QStringLiteral("ok.wav"));
    }
    showAllLabels(PX_DispLabel, PX_RomanLabel, PX_ChineseLabel);

    // On the last word the queue is not moved. OK waits 500 ms, then shows the lesson hint for
    // choosing a new lesson; Cancel reloads the lesson for another spelling round.
    if (m_table->RecordCount() < 2) {
        PX_Timer->stop();
        PX_JSLabel->setText(QStringLiteral("完成:") + QString::number(TotalWords));
        const auto answer = m_ctx.dialogs().message(
                this, QStringLiteral("提示"),
                LessonName + QStringLiteral("\r\n")
                        + QStringLiteral("在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始拼写记忆学习。"),
                Dialogs::Icon::Information, QMessageBox::Ok | QMessageBox::Cancel);
        if (answer == QMessageBox::Ok) {
            Timer_Hint->setInterval(500);
            Timer_Hint->start();
        } else {
            lessonLoadTimer->start();
        }
        return;
    }
    // A wrong answer stays up for 3.5 s, so the stored spelling can be read, against 1.5 s for a
    // right one.
    PX_Timer->setInterval(AnswerRight == 0 ? 3500 : 1500);
    PX_Timer->start();
}

// A wrong word goes to the back of the queue and a right one leaves it. With words 1–5 and word 1
// wrong, the queue becomes 2, 3, 4, 5, 1.
void WordFrame01::PX_TimerTimer()
{
    PX_Timer->stop();
    if (AnswerRight == 0)
        MoveToEnd();
    else
        RemoveCurrent();
}

void WordFrame01::spellModeClicked(int mode)
{
    applyDisplayChoice(PX_DispLabel, PX_RomanLabel, PX_ChineseLabel, mode);
    // Stored as PX_Learn_Mode and read back when stage 4 is entered.
    m_ctx.settings().WriteInteger(kSection, QStringLiteral("PX_Learn_Mode"), mode);
}

void WordFrame01::sSpeedButton12Click()
{
    playWord();
    // Page 3 is the spelling page, where the learner is typing, so focus goes back to the answer
    // box after the sound.
    if (sPageControl1->currentIndex() == 3)
        sEdit1->setFocus();
}
