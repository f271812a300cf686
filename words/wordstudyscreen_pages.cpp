/*
 * Builds the widget tree of the word memorisation screen: a settings strip, a row of four stage
 * buttons and a stacked widget with one page per stage plus an empty page. buildUi calls the four
 * page builders in stage order, so stack indexes 0 to 3 are browse, follow, judge and spell, and
 * index 4 is the blank page shown until a stage is opened. Each builder stores the widgets it
 * creates in members that the stage code later reads, shows and hides, so buildUi has to run
 * before any of that code. setFonts and the stage-picture helpers work on widgets made here.
 */
#include "wordstudyscreen.h"

#include "readingsettingsstrip.h"

#include "glyphicon.h"
#include "appcontext.h"
#include "playbackservice.h"
#include "soundplayer.h"
#include "voicecompareview.h"
#include "wordwidgets.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace WordWidgets;

void WordStudyScreen::buildUi()
{
    // The outer column holds, from top to bottom, the settings strip, the stage bar and the
    // stacked pages.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    m_strip = new ReadingSettingsStrip(m_ctx, settingsSection(), this);
    // The callback reads fillingControls each time the strip asks, so the strip always sees the
    // screen's current loading state rather than a copy taken at build time.
    m_strip->isLoading = [this] { return fillingControls; };
    m_positionLabel = addPositionLabel(m_strip);
    root->addWidget(m_strip);
    // Buttons go into m_stageButtons in the order listed; setStagePicture and stagePicture index
    // that list by stage - 1, and confirmedRight clicks index 3 to open spelling, so this order
    // has to stay browse, follow, judge, spell.
    root->addWidget(stageBar(this, "stageBar",
        { "browseStageButton", "followStageButton", "judgeStageButton", "spellStageButton" },
        { QStringLiteral("浏览记忆"), QStringLiteral("跟读记忆"), QStringLiteral("逐词记忆"),
            QStringLiteral("拼写记忆") },
        m_stageButtons));

    // The pages are added in stage order, and the spelling stage code checks currentIndex against
    // 3, so inserting or reordering pages here changes which page that check sees.
    m_stagePages = named(new QStackedWidget(this), "stagePages");
    m_stagePages->addWidget(buildBrowsePage());
    m_stagePages->addWidget(buildFollowPage());
    m_stagePages->addWidget(buildJudgePage());
    m_stagePages->addWidget(buildSpellPage());
    m_stagePages->addWidget(named(new QWidget(m_stagePages), "emptyPage"));
    // The blank page at index 4 is shown until a stage is chosen.
    m_stagePages->setCurrentIndex(4);
    // Stretch 1 gives the stacked pages all the height the strip and stage bar leave over.
    root->addWidget(m_stagePages, 1);
}

QWidget *WordStudyScreen::buildBrowsePage()
{
    // stagePage supplies the page and the column layout that the rest of this builder fills.
    const StagePage p = stagePage("browsePage");
    QWidget *page = p.page;

    auto *disp = displayPanel(page, QStringLiteral("browseWordPanel"));
    m_browseWordPanel = disp;
    m_browseWordLabel
        = displayLabel(disp, QStringLiteral("browseWordLabel"), 34, QColor(20, 40, 120));
    m_browseWordLabel->setToolTip(QStringLiteral("双击全屏模式"));
    (new QVBoxLayout(disp))->addWidget(m_browseWordLabel);
    disp->setMinimumHeight(72);
    auto *chi = displayPanel(page, QStringLiteral("browseMeaningPanel"));
    m_browseMeaningPanel = chi;
    m_browseMeaningLabel
        = displayLabel(chi, QStringLiteral("browseMeaningLabel"), 22, QColor(150, 30, 30));
    m_browseMeaningLabel->setToolTip(QStringLiteral("双击全屏模式"));
    (new QVBoxLayout(chi))->addWidget(m_browseMeaningLabel);
    chi->setMinimumHeight(52);
    // The stretches 3 and 2 here, with 6 for the grid further down, share the column's spare
    // height as 3:2:6 between word panel, meaning panel and grid; the button row gets no stretch.
    p.column->addWidget(disp, 3);
    p.column->addWidget(chi, 2);

    auto *buttons = new QHBoxLayout;
    m_playButton = pushButton(page, "playButton", QStringLiteral("播 放"));
    m_pauseButton = pushButton(page, "pauseButton", QStringLiteral("暂 停"));
    m_stopButton = pushButton(page, "stopButton", QStringLiteral("停 止"));
    m_previousButton = pushButton(page, "previousButton", QStringLiteral("上一个"));
    m_nextButton = pushButton(page, "nextButton", QStringLiteral("下一个"));
    m_fullScreenButton = toolButton(page, "fullScreenButton", QStringLiteral("全屏"));
    m_playButton->setIcon(glyphIcon(QStringLiteral("▶"), QColor(40, 150, 70), 20));
    m_stopButton->setIcon(glyphIcon(QStringLiteral("■"), QColor(190, 60, 50), 20));
    // The pause button starts hidden, so only play shows when the page first appears.
    m_pauseButton->hide();
    // The buttons are laid out left to right in the order listed, with the counter pushed to the
    // right edge by the stretch.
    for (QWidget *w : std::initializer_list<QWidget *> { m_playButton, m_pauseButton, m_stopButton,
             m_previousButton, m_nextButton, m_fullScreenButton })
        buttons->addWidget(w);
    buttons->addStretch();
    m_browseCounter = counterLabel(page, QStringLiteral("browseCounter"));
    buttons->addWidget(m_browseCounter);
    p.column->addLayout(buttons);

    m_lessonGrid = named(new QTableView(page), "lessonGrid");
    // One whole row is selected at a time and cells cannot be edited, so the grid only picks a
    // record.
    m_lessonGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lessonGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lessonGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last column is not stretched to fill the view, so every column keeps the width it is
    // given.
    m_lessonGrid->horizontalHeader()->setStretchLastSection(false);
    // Rows are 24 pixels high and the row-number header is at least 36 pixels wide.
    m_lessonGrid->verticalHeader()->setDefaultSectionSize(24);
    m_lessonGrid->verticalHeader()->setMinimumWidth(36);
    m_lessonGrid->setAlternatingRowColors(true);
    p.column->addWidget(m_lessonGrid, 6);
    return page;
}

QWidget *WordStudyScreen::buildFollowPage()
{
    const StagePage p = stagePage("followPage");
    QWidget *page = p.page;

    // One panel holds all five word labels: previous word, current word, transcription, meaning
    // and next word.
    auto *area = displayPanel(page, QStringLiteral("followWordPanel"));
    auto *av = new QVBoxLayout(area);
    auto *top = new QHBoxLayout;
    const QColor grey(120, 120, 120);
    m_followPreviousLabel = displayLabel(area, QStringLiteral("followPreviousLabel"), 16, grey);
    m_followCounter = counterLabel(area, QStringLiteral("followCounter"));
    m_followedMark
        = pictureLabel(area, "followedMark", QStringLiteral("✔"), QColor(40, 160, 70), 28);
    m_followedMark->setToolTip(QStringLiteral("已跟读"));
    m_followedMark->hide();
    top->addWidget(m_followedMark);
    top->addWidget(m_followPreviousLabel, 1);
    top->addWidget(m_followCounter);
    // The stretches 15, 35, 35 and 15 split the panel's height as 15:35:35:15 between the top row,
    // the word area, the meaning and the next word.
    av->addLayout(top, 15);
    auto *wordArea = new QVBoxLayout;
    m_followWordLabel
        = displayLabel(area, QStringLiteral("followWordLabel"), 36, QColor(20, 40, 120));
    m_followTranscriptionLabel
        = displayLabel(area, QStringLiteral("followTranscriptionLabel"), 18, QColor(60, 60, 60));
    wordArea->addWidget(m_followWordLabel, 3);
    wordArea->addWidget(m_followTranscriptionLabel, 1);
    av->addLayout(wordArea, 35);
    m_followMeaningLabel
        = displayLabel(area, QStringLiteral("followMeaningLabel"), 22, QColor(150, 30, 30));
    av->addWidget(m_followMeaningLabel, 35);
    m_followNextLabel = displayLabel(area, QStringLiteral("followNextLabel"), 16, grey);
    av->addWidget(m_followNextLabel, 15);
    p.column->addWidget(area, 1);

    auto *nav = new QHBoxLayout;
    m_followPreviousButton = toolButton(
        page, "followPreviousButton", QStringLiteral("上一个"), QStringLiteral("上一个"));
    m_followNextButton
        = toolButton(page, "followNextButton", QStringLiteral("下一个"), QStringLiteral("下一个"));
    m_markFollowedButton = toolButton(
        page, "markFollowedButton", QStringLiteral("标记"), QStringLiteral("标记，已跟读"));
    m_followSoundButton = toolButton(page, "followSoundButton", QStringLiteral("发 音"));
    m_followPreviousButton->setIcon(glyphIcon(QStringLiteral("◀"), QColor(60, 110, 190), 20));
    m_followNextButton->setIcon(glyphIcon(QStringLiteral("▶"), QColor(60, 110, 190), 20));
    m_markFollowedButton->setIcon(glyphIcon(QStringLiteral("✔"), QColor(40, 160, 70), 20));
    m_followSoundButton->setIcon(glyphIcon(QStringLiteral("♪"), QColor(200, 120, 30), 20));
    for (QToolButton *b :
        { m_followPreviousButton, m_followNextButton, m_markFollowedButton, m_followSoundButton }) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        nav->addWidget(b);
    }
    // Previous starts disabled because the stage opens on the first record; afterLoadFollow sets
    // the same state again after each load.
    m_followPreviousButton->setEnabled(false);
    nav->addStretch();
    p.column->addLayout(nav);

    auto *rec = named(new QFrame(page), "recordPanel");
    rec->setFrameShape(QFrame::StyledPanel);
    auto *rg = new QGridLayout(rec);
    rg->setContentsMargins(6, 4, 6, 4);
    m_recordDeviceBox = named(new QComboBox(rec), "recordDeviceBox");
    m_recordDeviceBox->setMinimumWidth(180);
    m_recordDeviceBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_recordDeviceBox->setMinimumContentsLength(16);
    m_recordChannelBox = named(new QComboBox(rec), "recordChannelBox");
    m_recordChannelBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_recordChannelBox->setMinimumContentsLength(10);
    m_volumeSlider = named(new QSlider(Qt::Horizontal, rec), "volumeSlider");
    m_volumeSlider->setRange(0, 100);
    // Position 0 is full volume; inverted so that the loud end is on the right.
    m_volumeSlider->setInvertedAppearance(true);
    m_volumeSlider->setMinimumWidth(100);
    m_recordButton = toolButton(rec, "recordButton", QStringLiteral("录 音"));
    m_listenBackButton = toolButton(rec, "listenBackButton", QStringLiteral("试 听"));
    m_recordButton->setIcon(glyphIcon(QStringLiteral("●"), QColor(200, 50, 50), 20));
    m_listenBackButton->setIcon(glyphIcon(QStringLiteral("▶"), QColor(40, 150, 70), 20));
    m_recordButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_listenBackButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    rg->addWidget(
        label(rec, QStringLiteral("recordDeviceLabel"), QStringLiteral("录音设备:")), 0, 0);
    rg->addWidget(m_recordDeviceBox, 0, 1);
    rg->addWidget(
        label(rec, QStringLiteral("recordChannelLabel"), QStringLiteral("音源选择:")), 0, 2);
    rg->addWidget(m_recordChannelBox, 0, 3);
    rg->addWidget(label(rec, QStringLiteral("volumeLabel"), QStringLiteral("音 量")), 0, 4);
    rg->addWidget(m_volumeSlider, 0, 5);
    rg->addWidget(m_recordButton, 0, 6);
    rg->addWidget(m_listenBackButton, 0, 7);
    // Device and channel boxes take spare width in a 2:1 ratio; the other columns keep their
    // natural size.
    rg->setColumnStretch(1, 2);
    rg->setColumnStretch(3, 1);
    m_spectrumPanel = named(new QFrame(rec), "spectrumPanel");
    m_spectrumPanel->setMinimumHeight(64);
    // The spectrum panel spans all eight columns of the second grid row, under the recording
    // controls.
    rg->addWidget(m_spectrumPanel, 1, 0, 1, 8);
    p.column->addWidget(rec);
    // The lambda looks up the lesson player's sound each time it is called and gives nullptr when
    // the context has no player, so the view never holds a sound fetched at build time.
    m_compareView = named(new VoiceCompareView(m_ctx,
                              [this] {
                                  return m_ctx.player
                                      ? m_ctx.player->sound(PlaybackService::kLessonPlayer)
                                      : nullptr;
                              },
                              page),
        "voiceCompareView");
    m_compareView->setMinimumHeight(110);
    p.column->addWidget(m_compareView);
    return page;
}

QWidget *WordStudyScreen::buildJudgePage()
{
    const StagePage p = stagePage("judgePage");
    QWidget *page = p.page;

    // The choices are listed as word, meaning, listening; displayChoice reads choices[1] and
    // choices[2], so this order is what makes them the values 1, 2 and 3.
    m_judge = exerciseHead(p, QStringLiteral("judge"),
        { { "judgeWordChoice", QStringLiteral("单词认知") },
            { "judgeMeaningChoice", QStringLiteral("词义认知") },
            { "judgeListeningChoice", QStringLiteral("听力认知") } });

    m_judgePromptLabel = promptLabel(page, "judgePromptLabel");
    p.column->addWidget(m_judgePromptLabel);

    m_judgeAnswerPages = named(new QStackedWidget(page), "judgeAnswerPages");
    m_rememberButton = toolButton(page, "rememberButton", QStringLiteral("记 得"));
    m_forgotButton = toolButton(page, "forgotButton", QStringLiteral("不记得"));
    m_rightButton = toolButton(page, "rightButton", QStringLiteral("正 确"));
    m_wrongButton = toolButton(page, "wrongButton", QStringLiteral("错 误"));
    m_judgeNextButton = toolButton(page, "judgeNextButton", QStringLiteral("下一个"));
    // Answer pages are added as ask (0), confirm (1) and read aloud (2); the judging code switches
    // between them by these numbers.
    addButtonPage(m_judgeAnswerPages, "askPage", { m_rememberButton, m_forgotButton });
    addButtonPage(m_judgeAnswerPages, "confirmPage", { m_rightButton, m_wrongButton });
    addButtonPage(m_judgeAnswerPages, "readAloudPage", { m_judgeNextButton });
    // addAnswerRow places the answer pages on the page and returns the sound button it creates.
    m_judgeSoundButton = addAnswerRow(p, m_judgeAnswerPages, "judgeSoundButton");
    return page;
}

QWidget *WordStudyScreen::buildSpellPage()
{
    const StagePage p = stagePage("spellPage");

    // Same choice order as the judging page, so displayChoice and applyDisplayChoice work the same
    // for both heads.
    m_spell = exerciseHead(p, QStringLiteral("spell"),
        { { "spellWordChoice", QStringLiteral("单词认知") },
            { "spellMeaningChoice", QStringLiteral("词义认知") },
            { "spellListeningChoice", QStringLiteral("听力认知") } });

    // The entry row provides the line edit, the picture that shows the result and a sound button;
    // their pointers are kept for checkSpelling and playSpellWord.
    const EntryRow entry
        = addEntryRow(p, QStringLiteral("spell"), QStringLiteral("请输入单词，按回车键确认："));
    m_spellEdit = entry.edit;
    m_spellResultPicture = entry.result;
    m_spellSoundButton = entry.sound;
    addAnswerAids(m_ctx, p, m_spellEdit);
    // The right and wrong pictures are created once here; checkSpelling copies their pixmaps into
    // the result picture for each answer.
    addResultPictures(p.page, 36, m_rightPicture, m_wrongPicture);
    return p.page;
}

void WordStudyScreen::setFonts()
{
    // Word, previous, next and transcription labels share one font family; the meaning labels in
    // the next call get another.
    setFontFamily({ m_browseWordLabel, m_followPreviousLabel, m_followWordLabel,
                      m_followTranscriptionLabel, m_followNextLabel, m_judge.word,
                      m_judge.transcription, m_spell.word, m_spell.transcription },
        QStringLiteral("Tahoma"));
    setFontFamily({ m_browseMeaningLabel, m_followMeaningLabel, m_judge.meaning, m_spell.meaning },
        QStringLiteral("宋体"));
}

void WordStudyScreen::setStagePicture(int stage, int picture)
{
    // Stages are numbered 1 to 4, so stage 1 is button 0; a stage of 0 or above 4 falls outside
    // the list.
    WordWidgets::setStagePicture(m_stageButtons.at(stage - 1), picture);
}

int WordStudyScreen::stagePicture(int stage) const
{
    // Reads the picture back with the same 1-based stage numbering as setStagePicture.
    return WordWidgets::stagePicture(m_stageButtons.at(stage - 1));
}
