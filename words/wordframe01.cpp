/*
 * Runs the word memorisation screen, whose four stages are the pages of sPageControl1, all working
 * on one LessonTable filled from the word database. A stage click resets the controls and starts
 * lessonLoadTimer, whose reloadLesson rebuilds the table and calls the page's after-load routine.
 * From then on the table's afterScroll signal decides what each page shows and speaks. AutoReading
 * runs the automatic reading of the browse stage through callbacks into this screen. The grid is
 * bound only in the browse stage, and the full-screen window mirrors the browse labels.
 * fillingControls suppresses showing and speaking while enter or a load is changing the table.
 */
#include "wordframe01.h"

#include "autoreading.h"

#include "appcontext.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "lessondefaults.h"
#include "lessonloader.h"
#include "lessongridsync.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackrouting.h"
#include "playbackservice.h"
#include "soundplayer.h"
#include "readingsettingsstrip.h"
#include "recordtools.h"
#include "soundrecorder.h"
#include "wordwidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QIdentityProxyModel>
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

// The settings section for this screen, shared through settingsSection() with code that needs the
// same keys.
const QString kSection = QStringLiteral("WordSteno");
const QString kSystemSet = QStringLiteral("SystemSet");

// One set of defaults for a missing key wherever it is read, so that the spin boxes show
// what automatic reading then does.
constexpr int kDefaultZvCount = 1;
constexpr int kDefaultChiCount = 1;
constexpr int kDefaultInterval = 2;

// Stage n is shown on page n − 1 (see sSpeedButtonStageClick).
constexpr int kPageBrowse = 0;
constexpr int kPageFollow = 1;
constexpr int kPageJudge = 2;
constexpr int kPageSpell = 3;
constexpr int kPageEmpty = 4;

// In the default rounding mode, nearbyint rounds halves to the even neighbour: 178.5 becomes 178
// and 76.5 becomes 76.
int roundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

/// Gives the grid its per-column fonts: the word in the Cyrillic font, part of speech and
/// meaning in the Chinese one.
class GridFontProxy : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Column 0 is drawn in Tahoma and every other column in 宋体, each at 15 px. All other roles
        // come unchanged from the source model.
        if (role == Qt::FontRole) {
            QFont f(index.column() == 0 ? QStringLiteral("Tahoma") : QStringLiteral("宋体"));
            f.setPixelSize(15);
            return f;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

const QString &WordFrame01::settingsSection()
{
    return kSection;
}

// The table and its model exist before buildUi. m_gridSync is created after it, since it needs the
// grid. m_clock is started here for tickNow.
WordFrame01::WordFrame01(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("WordStudyScreen"), ActivityKinds::WordMemorisation, parent)
{
    m_clock.start();
    m_table = new LessonTable(LessonLayout::WordTemp, this);
    m_table->setObjectName(QStringLiteral("WordTemp"));
    m_model = new LessonTableModel(m_table,
        { QStringLiteral("DanCi"), QStringLiteral("CiXing"), QStringLiteral("CiYi") }, this);
    m_model->setHeaderTitles(
        { QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意") });

    buildUi();
    m_gridSync = new LessonGridSync(DBGridEh1, m_table);

    // Single shot, so requests that arrive while it is pending restart it and lead to one reload.
    lessonLoadTimer->setSingleShot(true);
    connect(lessonLoadTimer, &QTimer::timeout, this, &WordFrame01::reloadLesson);
    Speak_Timer
        = WordWidgets::oneShotTimer(this, "Speak_Timer", 500, &WordFrame01::Speak_TimerTimer);
    // The reading keeps its counts under this screen's section with the defaults above. At the
    // last row it stops, unless looping is chosen.
    reading = new AutoReading(this, m_ctx,
        { kSection, kDefaultZvCount, kDefaultChiCount, kDefaultInterval },
        AutoReading::AtLastRow::StopUnlessLoopSpeak);
    reading->play = [this](int language) {
        PlayCurrentSound(language, sCheckBox3->isChecked(), sTrackBar1->value());
    };
    reading->table = [this] { return m_table; };
    // The end of a reading runs the same reset as the Stop button.
    reading->stop = [this] { sBitBtn3Click(); };
    russianSpeakTimer = reading->russianSpeakTimer;
    chineseSpeakTimer = reading->chineseSpeakTimer;
    nextRowTimer = reading->nextRowTimer;
    Timer_Hint = WordWidgets::oneShotTimer(this, "Timer_Hint", 2000, &WordFrame01::Timer_HintTimer);
    PX_Timer = WordWidgets::oneShotTimer(this, "PX_Timer", 1500, &WordFrame01::PX_TimerTimer);
    // Repeating every 100 ms, so the judging countdown moves within a tenth of a second of each
    // whole second.
    ZC_JSTimer = WordWidgets::oneShotTimer(this, "ZC_JSTimer", 100, &WordFrame01::ZC_JSTimerTimer);
    ZC_JSTimer->setSingleShot(false);

    connect(m_table, &LessonTable::afterScroll, this, &WordFrame01::ABSQuery_TempAfterScroll);

    connect(sSpeedButton1, &QToolButton::clicked, this, [this] { sSpeedButtonStageClick(1); });
    connect(sSpeedButton2, &QToolButton::clicked, this, [this] { sSpeedButtonStageClick(2); });
    connect(sSpeedButton3, &QToolButton::clicked, this, [this] { sSpeedButtonStageClick(3); });
    connect(sSpeedButton4, &QToolButton::clicked, this, [this] { sSpeedButtonStageClick(4); });
    connect(sBitBtn1, &QPushButton::clicked, this, &WordFrame01::sBitBtn1Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &WordFrame01::sBitBtn3Click);
    connect(sBitBtn4, &QPushButton::clicked, this, &WordFrame01::sBitBtn4Click);
    connect(sBitBtn5, &QPushButton::clicked, this, &WordFrame01::sBitBtn5Click);
    connect(sSpeedButton5, &QToolButton::clicked, this, &WordFrame01::openFullScreen);
    connect(DBGridEh1, &QTableView::clicked, this, &WordFrame01::DBGridEh1CellClick);
    // A changed spin box goes straight into the reading's counters for the current row.
    connect(m_strip, &ReadingSettingsStrip::zvCountChanged, this,
        [this](int n) { reading->russianRepeatsLeft = n; });
    connect(m_strip, &ReadingSettingsStrip::chiCountChanged, this,
        [this](int n) { reading->chineseRepeatsLeft = n; });
    // A new order is a new working table.
    connect(m_strip, &ReadingSettingsStrip::randomOrderChanged, this, [this] { lessonLoadTimer->start(); });

    m_recordTools = new RecordTools(
        m_ctx, ComboInputDevices, ComboInputChannels, SliderVolume1, sSpeedButton13, this);
    connect(sSpeedButton14, &QToolButton::clicked, this, &WordFrame01::sSpeedButton14Click);
    connect(sSpeedButton15, &QToolButton::clicked, this, &WordFrame01::sSpeedButton15Click);
    connect(sSpeedButton16, &QToolButton::clicked, this, &WordFrame01::sSpeedButton16Click);
    connect(sSpeedButton17, &QToolButton::clicked, this, &WordFrame01::sSpeedButton17Click);
    connect(sSpeedButton18, &QToolButton::clicked, this, &WordFrame01::sSpeedButton18Click);
    connect(sSpeedButton6, &QToolButton::clicked, this, &WordFrame01::sSpeedButton6Click);
    connect(sSpeedButton7, &QToolButton::clicked, this, &WordFrame01::sSpeedButton7Click);
    connect(sSpeedButton8, &QToolButton::clicked, this, &WordFrame01::sSpeedButton8Click);
    connect(sSpeedButton9, &QToolButton::clicked, this, &WordFrame01::sSpeedButton9Click);
    connect(sSpeedButton10, &QToolButton::clicked, this, &WordFrame01::sSpeedButton10Click);
    connect(sSpeedButton11, &QToolButton::clicked, this, &WordFrame01::playWord);
    connect(sSpeedButton12, &QToolButton::clicked, this, &WordFrame01::sSpeedButton12Click);
    connect(ZC_sRadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            judgeModeClicked(1);
    });
    connect(ZC_sRadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            judgeModeClicked(2);
    });
    connect(ZC_sRadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            judgeModeClicked(3);
    });
    connect(PX_sRadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            spellModeClicked(1);
    });
    connect(PX_sRadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            spellModeClicked(2);
    });
    connect(PX_sRadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            spellModeClicked(3);
    });
    // A click on a spelling mode returns focus to the answer box so typing can go on.
    for (QRadioButton *r : { PX_sRadioButton1, PX_sRadioButton2, PX_sRadioButton3 }) {
        connect(r, &QRadioButton::clicked, this, [this] {
            if (sPageControl1->currentIndex() == kPageSpell)
                sEdit1->setFocus();
        });
    }

    // The filter turns these widgets' clicks, double-clicks, Enter keys and resizes into the
    // actions in eventFilter.
    for (QWidget *w : { static_cast<QWidget *>(SelLessonLabel),
             static_cast<QWidget *>(LL_DispLabel), static_cast<QWidget *>(LL_ChineseLabel),
             LL_DispPanel, LL_ChinesePanel, static_cast<QWidget *>(sEdit1),
             static_cast<QWidget *>(sPageControl1->widget(kPageBrowse)) })
        w->installEventFilter(this);
    DBGridEh1->installEventFilter(this);
}

WordFrame01::~WordFrame01()
{
    // The model may outlive the grid's binding; unbind before the table goes.
    DBGridEh1->setModel(nullptr);
}

// ---------------------------------------------------------------------------------------
// Entry and stage buttons

void WordFrame01::enter()
{
    // Stays set until the end of enter, so moves of the table during opening neither refresh the
    // labels nor speak.
    fillingControls = true;
    sLabel2->setText(QStringLiteral("俄语发音次数:"));
    prepareRecording();

    IniFile &ini = m_ctx.settings();
    const QString book
        = ini.ReadString(kSection, QStringLiteral("BookName"), LessonDefaults::kWordBook);
    LessonName
        = ini.ReadString(kSection, QStringLiteral("LessonName"), LessonDefaults::kWordLesson);
    // A non-empty message reports a book that could not be opened. The screen still goes on, and
    // reloadLesson then finds no file.
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Word"), book);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);

    reading->resetCounts();
    sTrackBar1->setRange(-50, 50);
    sSpinEdit1->setValue(reading->russianRepeatsLeft);
    sSpinEdit2->setValue(reading->chineseRepeatsLeft);
    sSpinEdit3->setValue(reading->storedInterval());
    sCheckBox1->setEnabled(true);
    sCheckBox1->setChecked(ini.ReadBool(kSection, QStringLiteral("SpeakChinese"), true));
    sCheckBox2->setChecked(ini.ReadBool(kSection, QStringLiteral("RandomOrder"), true));
    sCheckBox3->setChecked(ini.ReadBool(kSection, QStringLiteral("Mute"), false));
    sTrackBar1->setValue(m_ctx.SharedTempo);
    SelLessonLabel->setText(LessonName);

    // FinishProgress 0 starts in browsing, and 1 resumes stage UnfinishedWZ. An UnfinishedWZ
    // outside 1–4 clicks no stage. 2 means the lesson is done: all four pictures show finished and
    // the learner is told to choose new content.
    const int finishProgress = ini.ReadInteger(kSection, QStringLiteral("FinishProgress"), 0);
    const int unfinished = ini.ReadInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
    if (finishProgress == 0) {
        sSpeedButton1->click();
    } else if (finishProgress == 1) {
        if (unfinished >= 1 && unfinished <= 4)
            sSpeedButtonStageClick(unfinished);
    } else if (finishProgress == 2) {
        sSpeedButton1->click();
        for (int s = 1; s <= 4; ++s)
            setStagePicture(s, 2);
        LearnPositionLabel->setText(sSpeedButton1->text());
        const QString caption
            = (m_ctx.mainWindow ? m_ctx.mainWindow->windowTitle() : LessonDefaults::kProductTitle)
            + QStringLiteral("提示");
        m_ctx.dialogs().message(this, caption,
            LessonName + QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。"),
            Dialogs::Icon::Warning);
    }

    setFonts();
    fillingControls = false;
    if (m_ctx.remainingHints > 0)
        Timer_Hint->start();
}

void WordFrame01::sSpeedButtonStageClick(int stage)
{
    // Leaving the browse page while reading automatically stops the reading first.
    if (sPageControl1->currentIndex() == kPageBrowse && m_ctx.AutoPlaying)
        sBitBtn3Click();

    // An attempt recorded for a word of the previous stage must not run on unseen or be
    // played back for another word.
    m_recordTools->reset();
    // The stage labels, both counters, the judge prompt, the verdict picture and the answer box
    // all start empty in the new stage.
    clearStageLabels();
    ZC_JSTimer->stop();
    // A pending move of the spelling queue belongs to the table that is about to be rebuilt.
    PX_Timer->stop();
    sLabel7->clear();
    sPageControl2->setCurrentIndex(0);
    ZC_JSLabel->setText(QStringLiteral("完成:"));
    PX_JSLabel->setText(QStringLiteral("完成:"));
    ZC_RecCount_Label->setText(QStringLiteral("总共:"));
    PX_RecCount_Label->setText(QStringLiteral("总共:"));
    Image2->clear();
    sEdit1->clear();

    // Stage 3, for example, shows page kPageJudge (2).
    sPageControl1->setCurrentIndex(stage - 1);

    IniFile &ini = m_ctx.settings();
    {
        // Blocked, so the values set here do not reach the strip's handlers one by one. commit
        // below then handles them together.
        const QSignalBlocker b1(sSpinEdit1), b2(sSpinEdit2), b3(sSpinEdit3), b4(sCheckBox1),
            b5(sCheckBox3);
        if (stage == 1) {
            reading->resetCounts();
            sSpinEdit1->setValue(reading->russianRepeatsLeft);
            sSpinEdit2->setValue(reading->chineseRepeatsLeft);
            sSpinEdit3->setValue(reading->storedInterval());
            for (QWidget *w : std::initializer_list<QWidget *> {
                     sSpinEdit1, sSpinEdit2, sSpinEdit3, sCheckBox2, sCheckBox3 })
                w->setEnabled(true);
            // Back in the browse stage the boxes show what the reading will do: the stored
            // keys, whatever the other stages set the boxes to.
            sCheckBox1->setEnabled(true);
            sCheckBox1->setChecked(ini.ReadBool(kSection, QStringLiteral("SpeakChinese"), true));
            sCheckBox3->setChecked(ini.ReadBool(kSection, QStringLiteral("Mute"), false));
        } else {
            // The other stages play each word once, so the counts are fixed at 1 and locked.
            sSpinEdit1->setValue(1);
            sSpinEdit2->setValue(1);
            sSpinEdit3->setValue(1);
            for (QWidget *w :
                std::initializer_list<QWidget *> { sSpinEdit1, sSpinEdit2, sSpinEdit3 })
                w->setEnabled(false);
            sCheckBox1->setChecked(false);
            sCheckBox1->setEnabled(false);
            sCheckBox3->setChecked(false);
            sCheckBox3->setEnabled(false);
            sCheckBox2->setEnabled(true);
        }
    }
    // The changes count as the learner's, written like any other (outside Entry).
    m_strip->commit(stage != 1);

    // The current stage shows picture 1. Others show 2 when their Learn_n key is non-zero, else 0.
    for (int s = 1; s <= 4; ++s) {
        if (s == stage)
            setStagePicture(s, 1);
        else
            setStagePicture(
                s, ini.ReadInteger(kSection, QStringLiteral("Learn_%1").arg(s), 0) != 0 ? 2 : 0);
    }

    if (stage == 1) {
        LearnPositionLabel->setText(sSpeedButton1->text());
        // Entering browsing records stage 1 as the stage to resume.
        ini.WriteInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
        bindGrid(true);
    } else {
        bindGrid(false);
    }
    if (stage == 3) {
        sLabel7->setText(QStringLiteral(" 您是否记得这个单词？判断时间(秒)：15"));
        sPageControl2->setCurrentIndex(0);
        const int mode = ini.ReadInteger(kSection, QStringLiteral("ZC_Learn_Mode"), 1);
        QRadioButton *r = mode == 2 ? ZC_sRadioButton2
            : mode == 3             ? ZC_sRadioButton3
                                    : ZC_sRadioButton1;
        // Blocked so that restoring the stored mode does not run judgeModeClicked and write it
        // back.
        const QSignalBlocker block(r);
        r->setChecked(true);
        applyDisplayChoice(ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel, mode);
    } else if (stage == 4) {
        const int mode = ini.ReadInteger(kSection, QStringLiteral("PX_Learn_Mode"), 1);
        QRadioButton *r = mode == 2 ? PX_sRadioButton2
            : mode == 3             ? PX_sRadioButton3
                                    : PX_sRadioButton1;
        const QSignalBlocker block(r);
        r->setChecked(true);
        applyDisplayChoice(PX_DispLabel, PX_RomanLabel, PX_ChineseLabel, mode);
    }

    // 200 ms later reloadLesson builds the table for the page just shown.
    lessonLoadTimer->setInterval(200);
    lessonLoadTimer->start();
}

void WordFrame01::clearStageLabels()
{
    for (QLabel *l : { LL_DispLabel, LL_ChineseLabel, GD_YiXueLabel, GD_DispLabel, GD_RomanLabel,
             GD_ChineseLabel, GD_WeiXueLabel, ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel,
             PX_DispLabel, PX_RomanLabel, PX_ChineseLabel })
        l->clear();
}

// ---------------------------------------------------------------------------------------
// Lesson load

void WordFrame01::reloadLesson()
{
    // The timer is stopped in case the reload was called directly. PX_Timer is stopped so that a
    // pending move of the spelling queue cannot act on the new table.
    lessonLoadTimer->stop();
    fillingControls = true;
    PX_Timer->stop();
    const LessonLoadResult r = loadLesson(m_ctx.store().database(DbName::kWordData), LessonName,
        LessonLayout::WordTemp, *m_table, sCheckBox2->isChecked());
    if (!r.ok) {
        m_table->recreate(LessonLayout::WordTemp);
        // A book that did not open was reported then and has no file; a book that opened
        // but cannot be read (a damaged or incomplete file) is reported here.
        if (!m_ctx.store().database(DbName::kWordData).fileName().isEmpty())
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(LessonName, r.error));
    }
    // A failed load leaves the table empty and the total 0, so the counters read "1/0".
    TotalWords = r.ok ? r.rowCount : 0;
    LL_JSPanel->setText(QStringLiteral("1/") + QString::number(TotalWords));
    m_gridSync->syncGridRow();

    switch (sPageControl1->currentIndex()) {
    case kPageBrowse:
        afterLoadBrowse();
        break;
    case kPageFollow:
        afterLoadFollow();
        break;
    case kPageJudge:
        // The judging and spelling pages first show the current word, then set their counters and
        // start their stage.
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

void WordFrame01::afterLoadBrowse()
{
    LearnPositionLabel->setText(QStringLiteral("浏览记忆"));
    // A missing word or meaning shows "无".
    const QString word
        = m_table->FieldByName(u"DanCi").isNull() ? QStringLiteral("无") : wordText();
    const QVariant meaning = m_table->FieldByName(u"CiYi");
    LL_DispLabel->setText(word);
    LL_ChineseLabel->setText(meaning.isNull() ? QStringLiteral("无") : meaning.toString());
    LL_JSPanel->setText(
        QString::number(std::max(1, m_table->RecNo())) + u'/' + QString::number(TotalWords));
    // Not reading: Play shown, Stop and Previous off, Next on.
    sBitBtn1->show();
    sBitBtn2->hide();
    sBitBtn3->setEnabled(false);
    sBitBtn4->setEnabled(false);
    sBitBtn5->setEnabled(true);
    FullScreenWindow *fs = m_ctx.fullScreen;
    if (fs && fs->isShowing()) {
        fs->takeFocus();
        fs->setLessonText(SelLessonLabel->text().trimmed());
        fs->setItemText(LL_DispLabel->text().trimmed());
        fs->setMeaningText(LL_ChineseLabel->text().trimmed());
        fs->setPositionText(QString::number(std::max(1, m_table->RecNo())) + u'/'
            + QString::number(m_table->RecordCount()));
    } else {
        DBGridEh1->setFocus();
    }
    // Remembered so that a later click on this same row replays it (DBGridEh1CellClick).
    LastRowNo = m_table->RecNo();
}

// ---------------------------------------------------------------------------------------
// Showing the current word

QString WordFrame01::wordText() const
{
    return m_table->FieldByName(u"DanCi").toString();
}

// With part of speech "名" and meaning "书" the text is "[名] 书". A missing meaning gives "无" even
// when a part of speech exists.
QString WordFrame01::meaningText() const
{
    const QVariant meaning = m_table->FieldByName(u"CiYi");
    if (meaning.isNull())
        return QStringLiteral("无");
    const QVariant partOfSpeech = m_table->FieldByName(u"CiXing");
    if (!partOfSpeech.isNull())
        return u'[' + partOfSpeech.toString() + QStringLiteral("] ") + meaning.toString();
    return meaning.toString();
}

void WordFrame01::ABSQuery_TempAfterScroll()
{
    // The grid row follows the table first, then the page of the current stage shows the record.
    // The empty page does nothing.
    m_gridSync->syncGridRow();
    switch (sPageControl1->currentIndex()) {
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

void WordFrame01::showBrowseWord()
{
    LL_DispLabel->clear();
    LL_ChineseLabel->clear();
    LL_JSPanel->clear();
    // During enter or a load the labels stay blank. afterLoadBrowse fills them afterwards.
    if (fillingControls)
        return;
    LL_DispLabel->setText(wordText());
    LL_ChineseLabel->setText(meaningText());
    const QString counter = QString::number(m_table->RecNo()) + u'/' + QString::number(TotalWords);
    LL_JSPanel->setText(counter);
    FullScreenWindow *fs = m_ctx.fullScreen;
    if (fs && fs->isShowing()) {
        fs->setItemText(LL_DispLabel->text());
        fs->setMeaningText(LL_ChineseLabel->text());
        fs->setPositionText(counter);
    }
    // During automatic reading the reading speaks each row itself, so moves are locked and nothing
    // is queued. Otherwise the 500 ms single shot restarts on each move, so quick moves speak only
    // the row reached.
    if (m_ctx.AutoPlaying) {
        sBitBtn4->setEnabled(false);
        sBitBtn5->setEnabled(false);
    } else {
        setNavigationByPosition(sBitBtn4, sBitBtn5);
        Speak_Timer->setInterval(500);
        Speak_Timer->start();
    }
}

void WordFrame01::setNavigationByPosition(QAbstractButton *previous, QAbstractButton *next)
{
    // Record 1 is checked first, so in a one-word lesson "next" stays enabled.
    const int n = m_table->RecNo();
    previous->setEnabled(n > 1);
    next->setEnabled(n <= 1 || n < m_table->RecordCount());
}

void WordFrame01::Speak_TimerTimer()
{
    Speak_Timer->stop();
    PlayCurrentSound(0, sCheckBox3->isChecked(), sTrackBar1->value());
}

bool WordFrame01::PlayCurrentSound(int language, bool mute, int tempo)
{
    // With no playback service nothing is played and false is returned.
    if (!m_ctx.playback)
        return false;
    return m_ctx.playback->PlayCurrentSound(*m_table, language, mute, tempo);
}

// ---------------------------------------------------------------------------------------
// Automatic reading

void WordFrame01::clickPlay()
{
    sBitBtn1Click();
}

void WordFrame01::stopAutoReading()
{
    sBitBtn3Click();
}

void WordFrame01::setFullScreenMenuReading(bool reading)
{
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->setReadingItems(reading);
}

void WordFrame01::focusAfterAction()
{
    FullScreenWindow *fs = m_ctx.fullScreen;
    if (fs && fs->isShowing())
        fs->takeFocus();
    else
        DBGridEh1->setFocus();
}

void WordFrame01::sBitBtn1Click()
{
    // Automatic reading belongs to the browse page only; elsewhere Play does nothing.
    if (sPageControl1->currentIndex() != kPageBrowse)
        return;
    sBitBtn1->setEnabled(false);
    sBitBtn4->setEnabled(false);
    sBitBtn5->setEnabled(false);
    sPanel1->setEnabled(false);
    sBitBtn3->setEnabled(true);
    setFullScreenMenuReading(true);
    focusAfterAction();
    // A move just before Play must not add its own play to the reading.
    Speak_Timer->stop();
    reading->start();
}

bool WordFrame01::fillPlaybackEnd(PlaybackEndState &state)
{
    reading->fill(state);
    // Always returns true. The reading's state is completed with whether the browse page is
    // showing.
    state.firstPageShowing = sPageControl1->currentIndex() == kPageBrowse;
    return true;
}

void WordFrame01::applyPlaybackEnd(const PlaybackEndDecision &d)
{
    reading->apply(d);
}

void WordFrame01::sBitBtn3Click()
{
    // Puts back the idle buttons, clears the shared reading flag, stops the reading's timers, and
    // stops and closes the lesson player.
    sBitBtn1->setText(QStringLiteral("播放"));
    sBitBtn1->setEnabled(true);
    sBitBtn3->setEnabled(false);
    setNavigationByPosition(sBitBtn4, sBitBtn5);
    sPanel1->setEnabled(true);
    m_ctx.AutoPlaying = false;
    reading->stopTimers();
    if (m_ctx.player) {
        m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
        m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
    }
    setFullScreenMenuReading(false);
    focusAfterAction();
}

void WordFrame01::sBitBtn4Click()
{
    // Prior at record 1 stays there, so Previous is turned off.
    m_table->Prior();
    if (m_table->RecNo() <= 1) {
        sBitBtn4->setEnabled(false);
        sBitBtn5->setEnabled(true);
    } else {
        sBitBtn4->setEnabled(true);
        sBitBtn5->setEnabled(true);
    }
    focusAfterAction();
}

void WordFrame01::sBitBtn5Click()
{
    // At the last record Next is turned off.
    m_table->Next();
    if (m_table->RecNo() >= m_table->RecordCount()) {
        sBitBtn4->setEnabled(true);
        sBitBtn5->setEnabled(false);
    } else {
        sBitBtn4->setEnabled(true);
        sBitBtn5->setEnabled(true);
    }
    focusAfterAction();
}

// ---------------------------------------------------------------------------------------
// Grid, labels, hints

void WordFrame01::bindGrid(bool bind)
{
    // No-op when the grid is already in the requested state, so repeated calls add no second
    // proxy.
    if (bind == (DBGridEh1->model() != nullptr))
        return;
    if (bind) {
        // The proxy is parented to the grid and deleted on unbinding, after the grid has let go of
        // it.
        auto *proxy = new GridFontProxy(DBGridEh1);
        proxy->setSourceModel(m_model);
        DBGridEh1->setModel(proxy);
        m_gridSync->attach();
        updateColumnWidths();
        m_gridSync->syncGridRow();
    } else {
        QAbstractItemModel *old = DBGridEh1->model();
        DBGridEh1->setModel(nullptr);
        delete old;
    }
}

void WordFrame01::DBGridEh1CellClick()
{
    // Moving to a row already speaks it through showBrowseWord. So only a second click on the same
    // row replays, and a click on a new row just remembers it.
    if (m_table->RecNo() == LastRowNo)
        PlayCurrentSound(0, sCheckBox3->isChecked(), sTrackBar1->value());
    else
        LastRowNo = m_table->RecNo();
}

void WordFrame01::updateColumnWidths()
{
    // 57 px are left over for the rest of the grid. With width 567, w is 510 and the columns get
    // 178, 76 and 255.
    const int w = DBGridEh1->width() - 57;
    DBGridEh1->setColumnWidth(0, roundHalfEven(w * 0.35));
    DBGridEh1->setColumnWidth(1, roundHalfEven(w * 0.15));
    DBGridEh1->setColumnWidth(2, roundHalfEven(w * 0.5));
}

void WordFrame01::SelLessonLabelClick()
{
    popupLessonMenu(0);
}

void WordFrame01::Timer_HintTimer()
{
    Timer_Hint->stop();
    showLessonHint(SelLessonLabel);
}

void WordFrame01::openFullScreen()
{
    if (m_ctx.fullScreen)
        m_ctx.fullScreen->showFullScreen();
}

void WordFrame01::lessonChosen(int kind, const QString &, const QString &, const QString &lesson)
{
    // Only kind 0 is taken, and it changes only the lesson name and label. Loading is left to
    // whoever starts lessonLoadTimer.
    if (kind != 0)
        return;
    LessonName = lesson;
    SelLessonLabel->setText(lesson);
}

bool WordFrame01::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the lesson label opens the lesson menu and is consumed.
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease) {
        SelLessonLabelClick();
        return true;
    }
    // A double click on any browse word or meaning area opens the full-screen window.
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == LL_DispLabel || watched == LL_ChineseLabel || watched == LL_DispPanel
            || watched == LL_ChinesePanel)) {
        openFullScreen();
        return true;
    }
    // Return and Enter in the answer box submit the spelling. Other keys go through.
    if (watched == sEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sEdit1Enter();
            return true;
        }
    }
    // Resizes of the grid or the browse page recompute the column widths but are not consumed.
    if (event->type() == QEvent::Resize
        && (watched == DBGridEh1 || watched == sPageControl1->widget(kPageBrowse)))
        updateColumnWidths();
    return Screen::eventFilter(watched, event);
}

void WordFrame01::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // The main window's balloon tip is hidden on every resize.
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}

void WordFrame01::refreshSkinColours()
{
    if (!m_ctx.recorder)
        return;
    SpectrumDisplay &spectrum = m_ctx.recorder->GetSpectrum();
    const QPalette pal = m_ctx.mainWindow ? m_ctx.mainWindow->palette() : palette();
    spectrum.setColors(
        pal.color(QPalette::Window), pal.color(QPalette::Mid), pal.color(QPalette::Shadow));
    spectrum.show();
    spectrum.attach(sPanel_SpectrumDisp);
}

// ---------------------------------------------------------------------------------------
// Leaving the screen, keys, the full-screen window

void WordFrame01::closeScreen()
{
    // Every timer among the screen's children is stopped, so no delayed load, speech or countdown
    // runs after leaving.
    for (QTimer *t : findChildren<QTimer *>())
        t->stop();
    m_ctx.AutoPlaying = false;
    NeighbourWords.clear();
    if (SoundRecorder *recorder = m_ctx.recorder) {
        // A recording left running would go on filling memory with no screen to stop it.
        if (recorder->GetRecorderStatus() == SoundRecorder::Recording)
            recorder->RecorderStop();
        // The recorded sound is freed, and the spectrum is detached only if this screen's panel
        // still holds it.
        recorder->RecordedSoundFreeMemory();
        if (recorder->GetSpectrum().host() == sPanel_SpectrumDisp)
            recorder->GetSpectrum().detach();
    }
    if (m_ctx.fullScreen && m_ctx.fullScreen->isShowing())
        m_ctx.fullScreen->hide();
    // Unbinding deletes the font proxy. The next browse stage binds a new one.
    bindGrid(false);
}

bool WordFrame01::previewKey(QKeyEvent *event)
{
    // Keys are taken over only on the follow-read page.
    if (sPageControl1->currentIndex() != kPageFollow)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // During automatic reading Enter and Space are left to others.
        if (m_ctx.AutoPlaying)
            return false;
        sSpeedButton18->click();
        return true;
    // Arrow keys are consumed even when the button is off, so they never fall through.
    case Qt::Key_Left:
        if (sSpeedButton15->isEnabled())
            sSpeedButton15->click();
        return true;
    case Qt::Key_Right:
        if (sSpeedButton16->isEnabled())
            sSpeedButton16->click();
        return true;
    default:
        return false;
    }
}

QString WordFrame01::fullScreenLessonText() const
{
    return SelLessonLabel->text();
}
QString WordFrame01::fullScreenItemText() const
{
    return LL_DispLabel->text();
}
QString WordFrame01::fullScreenMeaningText() const
{
    return LL_ChineseLabel->text();
}
int WordFrame01::fullScreenRecNo() const
{
    return m_table->RecNo();
}
int WordFrame01::fullScreenRowCount() const
{
    return m_table->RecordCount();
}
void WordFrame01::fullScreenClickStop()
{
    sBitBtn3Click();
}
void WordFrame01::fullScreenClickPrevious()
{
    sBitBtn4->click();
}
void WordFrame01::fullScreenClickNext()
{
    sBitBtn5->click();
}
void WordFrame01::fullScreenGoFirst()
{
    const bool alreadyFirst = m_table->RecNo() == 1;
    m_table->First();
    // Staying on the same record is no move, yet the learner asked to hear the first item.
    if (alreadyFirst)
        ABSQuery_TempAfterScroll();
    focusAfterAction();
}
void WordFrame01::fullScreenReplay()
{
    PlayCurrentSound(0, sCheckBox3->isChecked(), sTrackBar1->value());
}
