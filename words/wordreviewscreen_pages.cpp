/*
 * Builds the widget tree of the word review screen: a reading-settings strip carrying the position
 * label, a bar with three mode buttons and a due-review button, a stack of mode pages, and the two
 * result pictures. buildUi makes the strip and the bar, then calls the three page builders in
 * order, so stack indices 0 to 2 are recall, choose and dictation, and index 3 is an empty page
 * shown first. Each page builder stores its widgets in members that the screen's other methods
 * fill and read later. setFonts and setChoiceFonts assign font families once the pages exist; the
 * choice fonts follow whichever direction radio of the choose page is checked. setModePicture and
 * modePicture map a 1-based mode number to the mode buttons.
 */
#include "wordreviewscreen.h"

#include "readingsettingsstrip.h"

#include "wordwidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace WordWidgets;

namespace {

// Side length in pixels shared by the result pictures and the per-choice mark labels, so both have
// the same size.
constexpr int kPictureSize = 32;

} // namespace

void WordReviewScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    // The review shows the reading values but keeps them to itself: only the order and the
    // tempo are the learner's to change here, and the screen writes those.
    m_strip = new ReadingSettingsStrip(m_ctx, settingsSection(), this);
    m_strip->writesSettings = false;
    m_positionLabel = addPositionLabel(m_strip);
    root->addWidget(m_strip);
    // stageBar makes one button per name/caption pair, in this order, into m_modeButtons;
    // setModePicture relies on that order, so mode 1 is recall, 2 is choose and 3 is dictation.
    QWidget *modeBar
        = stageBar(this, "modeBar", { "recallModeButton", "chooseModeButton", "dictationModeButton" },
            { QStringLiteral("回想记忆"), QStringLiteral("听选记忆"), QStringLiteral("听写记忆") },
            m_modeButtons);
    m_dueButton = toolButton(modeBar, "dueReviewButton", QStringLiteral("今日复习"),
        QStringLiteral("复习今天到期的单词（最早到期的在前），可用三种复习方式"));
    m_dueButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The due-review button goes into the bar's own layout, after the three mode buttons.
    modeBar->layout()->addWidget(m_dueButton);
    root->addWidget(modeBar);

    // Insertion order fixes the stack indices: 0 recall, 1 choose, 2 dictation, 3 empty.
    m_modePages = named(new QStackedWidget(this), "modePages");
    m_modePages->addWidget(buildRecallPage());
    m_modePages->addWidget(buildChoosePage());
    m_modePages->addWidget(buildDictationPage());
    m_modePages->addWidget(named(new QWidget(m_modePages), "emptyPage"));
    // Index 3 is the empty page, so the screen opens on no exercise.
    m_modePages->setCurrentIndex(3);
    // Stretch 1 gives the spare height to the pages; the strip and the mode bar keep their natural
    // height.
    root->addWidget(m_modePages, 1);

    addResultPictures(this, kPictureSize, m_rightPicture, m_wrongPicture);
}

// The recall page has an exercise head with no display choices, a prompt label, and an answer area
// whose stacked pages swap the visible buttons as an answer proceeds.
QWidget *WordReviewScreen::buildRecallPage()
{
    const StagePage p = stagePage("recallPage");
    QWidget *page = p.page;

    m_recall = exerciseHead(p, QStringLiteral("recall"), {}, true);

    m_recallPromptLabel = promptLabel(page, "recallPromptLabel");
    p.column->addWidget(m_recallPromptLabel);

    m_recallAnswerPages = named(new QStackedWidget(page), "recallAnswerPages");
    m_rightButton = toolButton(page, "rightButton", QStringLiteral("正 确"));
    m_wrongButton = toolButton(page, "wrongButton", QStringLiteral("错 误"));
    m_recallNextButton = toolButton(page, "recallNextButton", QStringLiteral("下一个"));
    // Page order matters to anything that switches by index: 0 is reveal with no buttons, 1 is
    // confirm with right and wrong, 2 is read-aloud with next.
    addButtonPage(m_recallAnswerPages, "revealPage", {});
    addButtonPage(m_recallAnswerPages, "confirmPage", { m_rightButton, m_wrongButton });
    addButtonPage(m_recallAnswerPages, "readAloudPage", { m_recallNextButton });
    m_recallSoundButton = addAnswerRow(p, m_recallAnswerPages, "recallSoundButton");
    return page;
}

// The choose page has a top row with the direction radios, the show-question box, the right and
// wrong counts and the progress counters; a five-row grid with the question and four lettered
// choices; and a sound button at the bottom right.
QWidget *WordReviewScreen::buildChoosePage()
{
    const StagePage p = stagePage("choosePage");
    QWidget *page = p.page;

    auto *top = new QHBoxLayout;
    m_chooseMeaningButton
        = named(new QRadioButton(QStringLiteral("选择词意"), page), "chooseMeaningButton");
    m_chooseWordButton
        = named(new QRadioButton(QStringLiteral("选择单词"), page), "chooseWordButton");
    // The group makes the two radios exclusive. Meaning is checked by default, and setChoiceFonts
    // reads that state to pick fonts.
    auto *group = new QButtonGroup(page);
    group->addButton(m_chooseMeaningButton);
    group->addButton(m_chooseWordButton);
    m_chooseMeaningButton->setChecked(true);
    m_showQuestionBox = named(new QCheckBox(QStringLiteral("提示内容"), page), "showQuestionBox");
    m_showQuestionBox->setChecked(true);
    top->addWidget(m_chooseMeaningButton);
    top->addWidget(m_chooseWordButton);
    top->addSpacing(12);
    top->addWidget(m_showQuestionBox);
    top->addStretch();
    auto *rightCaption = label(page, QStringLiteral("rightCountCaption"), QStringLiteral("正确："));
    m_rightCountLabel = label(page, QStringLiteral("rightCountLabel"), QStringLiteral("0"));
    auto *wrongCaption = label(page, QStringLiteral("wrongCountCaption"), QStringLiteral("错误："));
    m_wrongCountLabel = label(page, QStringLiteral("wrongCountLabel"), QStringLiteral("0"));
    // A minimum width keeps the row from shifting when a count grows by a digit.
    for (QLabel *l : { m_rightCountLabel, m_wrongCountLabel })
        l->setMinimumWidth(28);
    m_rightCountLabel->setStyleSheet(QStringLiteral("color: #208040; font-weight: bold;"));
    m_wrongCountLabel->setStyleSheet(QStringLiteral("color: #c03030; font-weight: bold;"));
    m_chooseDoneCounter = counterLabel(page, QStringLiteral("chooseDoneCounter"));
    m_chooseTotalCounter = counterLabel(page, QStringLiteral("chooseTotalCounter"));
    // Captions and counts are added after the stretch, so they sit at the right end of the row.
    for (QWidget *w : std::initializer_list<QWidget *> { rightCaption, m_rightCountLabel,
             wrongCaption, m_wrongCountLabel, m_chooseDoneCounter, m_chooseTotalCounter })
        top->addWidget(w);
    p.column->addLayout(top);

    // Five rows of equal height: the question, then A to D, each button centred in its row.
    auto *area = displayPanel(page, QStringLiteral("choicePanel"));
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(10, 4, 10, 4);
    grid->setHorizontalSpacing(10);
    m_questionCaption = label(area, QStringLiteral("questionCaption"), QStringLiteral("单词:"));
    m_questionCaption->setFrameShape(QFrame::StyledPanel);
    m_questionCaption->setAlignment(Qt::AlignCenter);
    m_questionCaption->setFixedSize(64, 40);
    m_questionLabel = label(area, QStringLiteral("questionLabel"));
    m_questionLabel->setWordWrap(true);
    QFont tf = m_questionLabel->font();
    tf.setPixelSize(28);
    tf.setBold(true);
    m_questionLabel->setFont(tf);
    // Keeping its size while hidden lets the question label be hidden without the grid reflowing.
    QSizePolicy keep = m_questionLabel->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_questionLabel->setSizePolicy(keep);
    grid->addWidget(m_questionCaption, 0, 0, Qt::AlignVCenter);
    // The question spans columns 1 and 2, the width of a choice text plus its mark.
    grid->addWidget(m_questionLabel, 0, 1, 1, 2);
    // The letter is 'A' + i, so i = 2 builds choiceButtonC, choiceLabelC and choiceMarkC in grid
    // row 3; row 0 holds the question.
    for (int i = 0; i < 4; ++i) {
        const QString letter(QChar(u'A' + i));
        auto *b
            = toolButton(area, qPrintable(QStringLiteral("choiceButton") + letter), letter + u'.');
        b->setFixedSize(64, 40);
        QFont bf = b->font();
        bf.setPixelSize(18);
        bf.setBold(true);
        b->setFont(bf);
        m_choiceButtons[i] = b;
        auto *t = label(area, QStringLiteral("choiceLabel") + letter);
        t->setWordWrap(true);
        QFont cf = t->font();
        cf.setPixelSize(20);
        t->setFont(cf);
        m_choiceLabels[i] = t;
        auto *mark = label(area, QStringLiteral("choiceMark") + letter);
        mark->setFixedSize(kPictureSize, kPictureSize);
        // A hidden mark still holds its cell, so showing a mark on one row does not shift the
        // choice texts.
        QSizePolicy policy = mark->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        mark->setSizePolicy(policy);
        m_choiceMarks[i] = mark;
        grid->addWidget(b, i + 1, 0, Qt::AlignVCenter);
        grid->addWidget(t, i + 1, 1);
        grid->addWidget(mark, i + 1, 2, Qt::AlignVCenter);
    }
    // Column 1, the choice texts, takes all spare width, and equal row stretches share the height
    // evenly among the five rows.
    grid->setColumnStretch(1, 1);
    for (int r = 0; r < 5; ++r)
        grid->setRowStretch(r, 1);
    p.column->addWidget(area, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_chooseSoundButton = soundButton(page, "chooseSoundButton");
    bottom->addWidget(m_chooseSoundButton);
    p.column->addLayout(bottom);
    return page;
}

// The dictation page has an exercise head with three display choices, whose order fixes their
// indices 0 to 2; an entry row holding the edit, the result picture and the sound button; and
// answer aids tied to the edit.
QWidget *WordReviewScreen::buildDictationPage()
{
    const StagePage p = stagePage("dictationPage");
    m_dictation = exerciseHead(p, QStringLiteral("dictation"),
        { { "dictationFullChoice", QStringLiteral("音标词意") },
            { "dictationMeaningChoice", QStringLiteral("纯 词 意") },
            { "dictationListeningChoice", QStringLiteral("纯 听 力") } });
    const EntryRow entry = addEntryRow(
        p, QStringLiteral("dictation"), QStringLiteral("请输入听到的单词，按回车键确认："));
    m_dictationEdit = entry.edit;
    m_dictationResultPicture = entry.result;
    m_dictationSoundButton = entry.sound;
    addAnswerAids(m_ctx, p, m_dictationEdit);
    return p.page;
}

// Words, transcriptions and the dictation edit get Tahoma and the meanings 宋体. The choose page
// depends on the radio state, so it is handled separately.
void WordReviewScreen::setFonts()
{
    setFontFamily({ m_recall.word, m_recall.transcription, m_dictation.word,
                      m_dictation.transcription, m_dictationEdit },
        QStringLiteral("Tahoma"));
    setFontFamily({ m_recall.meaning, m_dictation.meaning }, QStringLiteral("宋体"));
    setChoiceFonts();
}

// Reads the direction radio once, so the fonts match only the direction checked at call time.
void WordReviewScreen::setChoiceFonts()
{
    // Choosing the meaning asks a Russian word among Chinese texts; choosing the word the
    // other way round.
    const bool meaning = m_chooseMeaningButton->isChecked();
    setFontFamily({ m_questionLabel }, meaning ? QStringLiteral("Tahoma") : QStringLiteral("宋体"));
    for (QLabel *l : m_choiceLabels)
        setFontFamily({ l }, meaning ? QStringLiteral("宋体") : QStringLiteral("Tahoma"));
}

// mode is 1-based, from 1 to 3, matching the order the mode buttons were made in.
void WordReviewScreen::setModePicture(int mode, int picture)
{
    setStagePicture(m_modeButtons.at(mode - 1), picture);
}

// Reads back the picture set on the mode button, with the same 1-based mapping.
int WordReviewScreen::modePicture(int mode) const
{
    return stagePicture(m_modeButtons.at(mode - 1));
}
