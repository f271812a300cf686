/*
 * Shows one sentence lesson as a Screen subclass with its own widget helpers: a TextTemp
 * LessonTable holds the rows, a LessonTableModel exposes JuZi and JuYi to the grid DBGridEh1
 * through a font proxy, and LessonGridSync keeps grid row and table record together. enter() fills
 * the settings strip from the Sentence section and starts lessonLoadTimer, whose timeout runs
 * reloadLesson(). Each afterScroll reaches ABSQuery_TempAfterScroll, which redisplays the row and,
 * outside automatic reading, schedules a play on Speak_Timer. AutoReading runs automatic reading
 * through its play, table and stop callbacks, and playback-end state passes to it through
 * fillPlaybackEnd and applyPlaybackEnd.
 */
#include "textframe01.h"

#include "autoreading.h"

#include "appcontext.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "glyphicon.h"
#include "lessondefaults.h"
#include "lessonloader.h"
#include "lessongridsync.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackrouting.h"
#include "playbackservice.h"
#include "readingsettingsstrip.h"
#include "sentencereading.h"
#include "soundplayer.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Settings section for every ini key read here, also handed to AutoReading and to the settings
// strip.
const QString kSection = QStringLiteral("Sentence");

// One set of defaults for a missing key wherever it is read (entry, Play, each advance,
// each end of playback), so that the spin boxes show what automatic reading then does.
constexpr int kDefaultZvCount = 1;
constexpr int kDefaultChiCount = 1;
constexpr int kDefaultInterval = 2;

// Starting widths in pixels of the sentence column 0 and meaning column 1, until
// updateColumnWidths replaces both.
constexpr int kInitialRussianWidth = 360;
constexpr int kInitialChineseWidth = 380;

/// The list shows the sentence in the Cyrillic font and the meaning in the Chinese one.
class SentenceFontProxy : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only FontRole is replaced: column 0 gets Tahoma and every other column 宋体, both at 15 px,
    // built fresh on each call; all other roles come from the source model unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::FontRole)
            return QIdentityProxyModel::data(index, role);
        QFont f(index.column() == 0 ? QStringLiteral("Tahoma") : QStringLiteral("宋体"));
        f.setPixelSize(15);
        return f;
    }
};

// Sets the object name and returns the same pointer typed as T, so a widget can be created and
// named in one expression.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// autoFillBackground is needed for the white Window colour in the palette to be painted behind the
// frame.
QFrame *whitePanel(QWidget *parent, const char *name)
{
    auto *f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, Qt::white);
    f->setPalette(pal);
    return f;
}

// Centred, word-wrapping label; the minimum width of 10 replaces the label's own minimum, and the
// colour goes into the WindowText palette role.
QLabel *bigLabel(QWidget *parent, const char *name, int px, bool bold, const QColor &colour)
{
    auto *l = named(new QLabel(parent), name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setMinimumWidth(10);
    l->setToolTip(QStringLiteral("双击全屏模式"));
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// Gives each button built here the same minimum size of 76 by 30 pixels.
QPushButton *pushButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setMinimumHeight(30);
    b->setMinimumWidth(76);
    return b;
}

} // namespace

// buildUi() runs before any connect below, because each of them dereferences a widget that
// buildUi() creates.
TextFrame01::TextFrame01(AppContext &ctx, QWidget *parent)
    : Screen(ctx, QStringLiteral("SentenceReadingScreen"), ActivityKinds::SentenceReading, parent)
{
    m_table = new LessonTable(LessonLayout::TextTemp, this);
    m_table->setObjectName(QStringLiteral("TextTemp"));
    // The model lists JuZi then JuYi, so grid column 0 is the sentence and column 1 the meaning,
    // as the font proxy and the width settings assume.
    m_model
        = new LessonTableModel(m_table, { QStringLiteral("JuZi"), QStringLiteral("JuYi") }, this);
    m_model->setHeaderTitles({ QStringLiteral("句子"), QStringLiteral("中文") });

    buildUi();

    // Makes a named single-shot child timer wired to a member slot; being a child, it is reached
    // by the findChildren sweep in closeScreen.
    const auto timer = [this](const char *name, int ms, void (TextFrame01::*handler)()) {
        auto *t = named(new QTimer(this), name);
        t->setSingleShot(true);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    // Single-shot, so several start() calls before it fires (enter and the random-order box) give
    // one reload.
    lessonLoadTimer->setSingleShot(true);
    connect(lessonLoadTimer, &QTimer::timeout, this, &TextFrame01::reloadLesson);
    // Restarted on each manual move, so quick moves play only the row the learner ends on, 500 ms
    // after the last move.
    Speak_Timer = timer("Speak_Timer", 500, &TextFrame01::Speak_TimerTimer);
    // AutoReading gets the section and the three defaults above, plus the rule for the last row.
    reading = new AutoReading(this, m_ctx,
        { kSection, kDefaultZvCount, kDefaultChiCount, kDefaultInterval },
        AutoReading::AtLastRow::StopUnlessLoopSpeak);
    // Mute and tempo are read from the strip at each play, not captured once.
    reading->play = [this](int language) {
        PlayCurrentSound(language, sCheckBox3->isChecked(), sTrackBar1->value());
    };
    reading->table = [this] { return m_table; };
    // AutoReading's stop runs the same handler as the Stop button.
    reading->stop = [this] { sBitBtn3Click(); };
    // A one-sentence lesson stays on its record: show it again all the same.
    reading->rewound = [this](bool alreadyFirst) {
        if (alreadyFirst)
            showSentence();
    };
    // These members point at AutoReading's own timers, so both refer to the same timer objects.
    russianSpeakTimer = reading->russianSpeakTimer;
    chineseSpeakTimer = reading->chineseSpeakTimer;
    nextRowTimer = reading->nextRowTimer;
    // Fires 2000 ms after enter() starts it, and only while hints remain.
    Timer_Hint = timer("Timer_Hint", 2000, &TextFrame01::Timer_HintTimer);

    connect(m_table, &LessonTable::afterScroll, this, &TextFrame01::ABSQuery_TempAfterScroll);
    connect(sBitBtn1, &QPushButton::clicked, this, &TextFrame01::sBitBtn1Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &TextFrame01::sBitBtn3Click);
    connect(sBitBtn4, &QPushButton::clicked, this, &TextFrame01::sBitBtn4Click);
    connect(sBitBtn5, &QPushButton::clicked, this, &TextFrame01::sBitBtn5Click);
    connect(sSpeedButton5, &QToolButton::clicked, this, &TextFrame01::openFullScreen);
    // DBGridEh1CellClick reads m_table->RecNo(), so it relies on the table already standing on the
    // clicked row when clicked is delivered.
    connect(DBGridEh1, &QTableView::clicked, this, &TextFrame01::DBGridEh1CellClick);

    // The proxy is parented to the grid; the destructor detaches and deletes it itself.
    auto *proxy = new SentenceFontProxy(DBGridEh1);
    proxy->setSourceModel(m_model);
    DBGridEh1->setModel(proxy);
    DBGridEh1->setColumnWidth(0, kInitialRussianWidth);
    DBGridEh1->setColumnWidth(1, kInitialChineseWidth);
    // syncGridRow is called from reloadLesson and on every afterScroll, so the grid selection
    // follows the table's record.
    m_gridSync = new LessonGridSync(DBGridEh1, m_table);
    m_gridSync->attach();

    // One filter covers a click on the lesson label, double-clicks on the sentence and meaning
    // labels and panels, and resizes of the strip and the grid.
    for (QWidget *w : { static_cast<QWidget *>(SelLessonLabel),
             static_cast<QWidget *>(LL_DispLabel), static_cast<QWidget *>(LL_ChineseLabel),
             static_cast<QWidget *>(LL_DispPanel), static_cast<QWidget *>(LL_ChinesePanel),
             static_cast<QWidget *>(sPanel1), static_cast<QWidget *>(DBGridEh1) })
        w->installEventFilter(this);
}

// Runs before the child objects are destroyed, so the grid still exists; detaching the model first
// means the grid never keeps a pointer to the deleted proxy.
TextFrame01::~TextFrame01()
{
    // The proxy belongs to the grid; unbind it before the table goes.
    QAbstractItemModel *proxy = DBGridEh1->model();
    DBGridEh1->setModel(nullptr);
    delete proxy;
}

// ---------------------------------------------------------------------------------------
// Layout

void TextFrame01::buildUi()
{
    // Stacks the strip, the two display panels, the button row and the grid; stretch factors 3, 2
    // and 5 share extra height between the panels and the grid.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    root->addWidget(buildSettingsStrip());

    LL_DispPanel = whitePanel(this, "LL_DispPanel");
    // Sentence at 28 px regular, meaning at 22 px bold; setFonts later changes only the family of
    // each font.
    LL_DispLabel = bigLabel(LL_DispPanel, "LL_DispLabel", 28, false, QColor(20, 40, 120));
    (new QVBoxLayout(LL_DispPanel))->addWidget(LL_DispLabel);
    LL_DispPanel->setMinimumHeight(90);
    LL_ChinesePanel = whitePanel(this, "LL_ChinesePanel");
    LL_ChineseLabel = bigLabel(LL_ChinesePanel, "LL_ChineseLabel", 22, true, QColor(150, 30, 30));
    (new QVBoxLayout(LL_ChinesePanel))->addWidget(LL_ChineseLabel);
    LL_ChinesePanel->setMinimumHeight(60);
    root->addWidget(LL_DispPanel, 3);
    root->addWidget(LL_ChinesePanel, 2);

    auto *buttons = new QHBoxLayout;
    sBitBtn1 = pushButton(this, "sBitBtn1", QStringLiteral("播 放"));
    sBitBtn2 = pushButton(this, "sBitBtn2", QStringLiteral("暂 停"));
    sBitBtn3 = pushButton(this, "sBitBtn3", QStringLiteral("停 止"));
    sBitBtn4 = pushButton(this, "sBitBtn4", QStringLiteral("上一个"));
    sBitBtn5 = pushButton(this, "sBitBtn5", QStringLiteral("下一个"));
    sSpeedButton5 = named(new QToolButton(this), "sSpeedButton5");
    sSpeedButton5->setText(QStringLiteral("全屏"));
    sSpeedButton5->setMinimumSize(72, 30);
    sBitBtn1->setIcon(glyphIcon(QStringLiteral("▶"), QColor(40, 150, 70), 20));
    sBitBtn3->setIcon(glyphIcon(QStringLiteral("■"), QColor(190, 60, 50), 20));
    // The pause button is built but kept hidden, and reloadLesson hides it again; Stop starts
    // disabled.
    sBitBtn2->hide();
    sBitBtn3->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *> {
             sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4, sBitBtn5, sSpeedButton5 })
        buttons->addWidget(w);
    buttons->addStretch();
    // Holds SentenceReading::counterText for the current record and count, and is the position
    // text mirrorToFullScreen sends.
    LL_JSPanel = named(new QLabel(this), "LL_JSPanel");
    LL_JSPanel->setFrameShape(QFrame::StyledPanel);
    LL_JSPanel->setAlignment(Qt::AlignCenter);
    LL_JSPanel->setMinimumSize(90, 26);
    buttons->addWidget(LL_JSPanel);
    root->addLayout(buttons);

    // Read-only, whole-row, single selection: a click selects one row and never opens an editor.
    DBGridEh1 = named(new QTableView(this), "DBGridEh1");
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setWordWrap(false);
    DBGridEh1->horizontalHeader()->setStretchLastSection(false);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(24);
    DBGridEh1->verticalHeader()->setMinimumWidth(36);
    DBGridEh1->setAlternatingRowColors(true);
    root->addWidget(DBGridEh1, 5);
}

QFrame *TextFrame01::buildSettingsStrip()
{
    // The strip's widgets are copied into members so the rest of the class reaches each directly;
    // isLoading reports fillingControls while enter() and reloadLesson() set values.
    auto *strip = new ReadingSettingsStrip(m_ctx, kSection, this);
    strip->isLoading = [this] { return fillingControls; };
    sPanel1 = strip;
    sLabel3 = strip->tempoLabel;
    sTrackBar1 = strip->tempoSlider;
    sLabel5 = strip->lessonCaption;
    SelLessonLabel = strip->lessonLabel;
    sLabel2 = strip->russianRepeatLabel;
    sSpinEdit1 = strip->russianRepeatSpin;
    sLabel1 = strip->chineseRepeatLabel;
    sSpinEdit2 = strip->chineseRepeatSpin;
    sLabel9 = strip->intervalLabel;
    sSpinEdit3 = strip->intervalSpin;
    sCheckBox1 = strip->chineseVoiceBox;
    sCheckBox2 = strip->randomOrderBox;
    sCheckBox3 = strip->muteBox;
    sLabel8 = named(new QLabel(QStringLiteral("当前位置:"), strip), "sLabel8");
    LearnPositionLabel = named(new QLabel(QStringLiteral("朗读句子"), strip), "LearnPositionLabel");
    strip->arrange(
        { sLabel3, sTrackBar1, sLabel5, SelLessonLabel, sLabel8, LearnPositionLabel }, 3);

    // The spin boxes write straight into AutoReading's remaining repeat counts and into
    // IntervalSeconds; enter() resets them from the stored values.
    connect(strip, &ReadingSettingsStrip::zvCountChanged, this,
        [this](int n) { reading->russianRepeatsLeft = n; });
    connect(strip, &ReadingSettingsStrip::chiCountChanged, this,
        [this](int n) { reading->chineseRepeatsLeft = n; });
    connect(strip, &ReadingSettingsStrip::intervalChanged, this,
        [this](int s) { IntervalSeconds = s; });
    // A new order is a new working table.
    connect(strip, &ReadingSettingsStrip::randomOrderChanged, this, [this] { lessonLoadTimer->start(); });
    return strip;
}

void TextFrame01::setFonts()
{
    // Copying each label's font first keeps the pixel size and weight from buildUi; only the
    // family changes.
    QFont russian = LL_DispLabel->font();
    russian.setFamily(QStringLiteral("Tahoma"));
    LL_DispLabel->setFont(russian);
    QFont chinese = LL_ChineseLabel->font();
    chinese.setFamily(QStringLiteral("宋体"));
    LL_ChineseLabel->setFont(chinese);
}

// ---------------------------------------------------------------------------------------
// Entry and lesson load

void TextFrame01::enter()
{
    // Raised while controls are filled, so the afterScroll handler returns early and the strip's
    // isLoading reports true; it drops before lessonLoadTimer starts.
    fillingControls = true;
    sLabel2->setText(QStringLiteral("俄语发音次数:"));

    IniFile &ini = m_ctx.settings();
    // A missing key falls back to the LessonDefaults sentence book, unit and lesson.
    BookName = ini.ReadString(kSection, QStringLiteral("BookName"), LessonDefaults::kSentenceBook);
    UnitName = ini.ReadString(kSection, QStringLiteral("UnitName"), LessonDefaults::kSentenceUnit);
    LessonName
        = ini.ReadString(kSection, QStringLiteral("LessonName"), LessonDefaults::kSentenceLesson);
    SelLessonLabel->setText(LessonName);
    // A non-empty message from OpenCourseDatabase is shown as a notice, and entry carries on
    // either way.
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Sentence"), BookName);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);

    // resetCounts runs before the spin boxes are set, so they show the counts AutoReading starts
    // from.
    reading->resetCounts();
    IntervalSeconds = reading->storedInterval();
    // The range is set before the value, because QSlider::setValue clamps to the current range.
    sTrackBar1->setRange(-50, 50);
    sSpinEdit1->setValue(reading->russianRepeatsLeft);
    sSpinEdit2->setValue(reading->chineseRepeatsLeft);
    sSpinEdit3->setValue(IntervalSeconds);
    sCheckBox1->setEnabled(true);
    sCheckBox1->setChecked(ini.ReadBool(kSection, QStringLiteral("SpeakChinese"), true));
    // A missing RandomOrder key means random order on this screen.
    sCheckBox2->setChecked(ini.ReadBool(kSection, QStringLiteral("RandomOrder"), true));
    sCheckBox3->setChecked(ini.ReadBool(kSection, QStringLiteral("Mute"), false));
    sTrackBar1->setValue(m_ctx.SharedTempo);
    setFonts();

    fillingControls = false;
    // The lesson loads when lessonLoadTimer fires, not inside enter().
    lessonLoadTimer->start();
    if (m_ctx.remainingHints > 0)
        Timer_Hint->start();
}

void TextFrame01::reloadLesson()
{
    lessonLoadTimer->stop();
    // Raised for the whole load, so an afterScroll during it neither redisplays nor starts
    // Speak_Timer, which keeps the first sentence silent.
    fillingControls = true;
    // Besides serving the load, the database's file name decides below whether a failure is
    // reported.
    SqlDatabase &db = m_ctx.store().database(DbName::kSentenceData);
    const LessonLoadResult r
        = loadLesson(db, LessonName, LessonLayout::TextTemp, *m_table, sCheckBox2->isChecked());
    if (!r.ok) {
        // On failure the table is recreated in the TextTemp layout, so the grid, labels and
        // counter below read a table of the expected shape.
        m_table->recreate(LessonLayout::TextTemp);
        // A book that did not open was reported then and has no file; a book that opened
        // but cannot be read (a damaged or incomplete file) is reported here.
        if (!db.fileName().isEmpty())
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(LessonName, r.error));
    }
    // Synced after the load, since the afterScroll handler returned early only after its own sync.
    m_gridSync->syncGridRow();
    updateColumnWidths();
    // The first sentence shows without playing.
    LL_DispLabel->setText(m_table->FieldByName(u"JuZi").toString());
    // The meaning is read only when the table has rows; with none the label is emptied.
    LL_ChineseLabel->setText(m_table->RecordCount() > 0
            ? SentenceReading::meaningText(m_table->FieldByName(u"JuYi"))
            : QString());
    LL_JSPanel->setText(SentenceReading::counterText(m_table->RecNo(), m_table->RecordCount()));
    // true also sends the lesson name, which a reload can change; showSentence sends false.
    mirrorToFullScreen(true);

    // Idle state after a load: Play shown, Pause hidden, Stop and Previous off, Next on.
    sBitBtn1->show();
    sBitBtn2->hide();
    sBitBtn3->setEnabled(false);
    sBitBtn4->setEnabled(false);
    sBitBtn5->setEnabled(true);
    focusAfterAction();
    // Starting from the loaded record means a first grid click on the first sentence plays at
    // once.
    LastRowNo = m_table->RecNo();
    reading->skipNextEnd = false;
    fillingControls = false;
}

// ---------------------------------------------------------------------------------------
// Showing the current sentence

void TextFrame01::ABSQuery_TempAfterScroll()
{
    // Synced even while filling, so the grid follows the table during a load.
    m_gridSync->syncGridRow();
    if (fillingControls)
        return;
    showSentence();
    // During automatic reading both navigation buttons stay off and no delayed play is scheduled
    // here.
    if (m_ctx.AutoPlaying) {
        sBitBtn4->setEnabled(false);
        sBitBtn5->setEnabled(false);
        return;
    }
    setNavigationByPosition();
    // Interval set back to 500 ms before each start(); restarting cancels a play still pending
    // from the previous move.
    Speak_Timer->setInterval(500);
    Speak_Timer->start();
}

// Called from the afterScroll handler and from AutoReading's rewound callback when the record did
// not move.
void TextFrame01::showSentence()
{
    LL_DispLabel->setText(m_table->FieldByName(u"JuZi").toString());
    LL_ChineseLabel->setText(SentenceReading::meaningText(m_table->FieldByName(u"JuYi")));
    LL_JSPanel->setText(SentenceReading::counterText(m_table->RecNo(), m_table->RecordCount()));
    mirrorToFullScreen(false);
}

// Does nothing unless a full-screen window exists and is showing; then sends the trimmed lesson
// (only with withLesson), sentence and meaning, and the counter text as it is.
void TextFrame01::mirrorToFullScreen(bool withLesson)
{
    FullScreenWindow *fs = m_ctx.fullScreen;
    if (!fs || !fs->isShowing())
        return;
    if (withLesson)
        fs->setLessonText(SelLessonLabel->text().trimmed());
    fs->setItemText(LL_DispLabel->text().trimmed());
    fs->setMeaningText(LL_ChineseLabel->text().trimmed());
    fs->setPositionText(LL_JSPanel->text());
}

// Both buttons follow SentenceReading::navigation for the current record number and the record
// count.
void TextFrame01::setNavigationByPosition()
{
    const SentenceReading::Navigation nav
        = SentenceReading::navigation(m_table->RecNo(), m_table->RecordCount());
    sBitBtn4->setEnabled(nav.previous);
    sBitBtn5->setEnabled(nav.next);
}

// Focus goes to the full-screen window while it shows, else to the grid, so keys reach the view
// the learner is using.
void TextFrame01::focusAfterAction()
{
    FullScreenWindow *fs = m_ctx.fullScreen;
    if (fs && fs->isShowing())
        fs->takeFocus();
    else
        DBGridEh1->setFocus();
}

// Timeout of Speak_Timer; plays language 0 with the current mute and tempo settings.
void TextFrame01::Speak_TimerTimer()
{
    Speak_Timer->stop();
    PlayCurrentSound(0, sCheckBox3->isChecked(), sTrackBar1->value());
}

// Returns false when the context has no playback service; otherwise returns what the service's
// PlayCurrentSound reports for m_table.
bool TextFrame01::PlayCurrentSound(int language, bool mute, int tempo)
{
    if (!m_ctx.playback)
        return false;
    return m_ctx.playback->PlayCurrentSound(*m_table, language, mute, tempo);
}

// ---------------------------------------------------------------------------------------
// Automatic reading

void TextFrame01::clickPlay()
{
    // Does nothing while Play is disabled, which sBitBtn1Click ensures for the length of a
    // reading.
    if (sBitBtn1->isEnabled())
        sBitBtn1Click();
}

void TextFrame01::stopAutoReading()
{
    sBitBtn3Click();
}

void TextFrame01::sBitBtn1Click()
{
    // Our player reports nothing for a play it was told to stop, so there is no stale end
    // to skip: stopping the sound is enough.
    if (m_ctx.player && m_ctx.player->GetPlayerStatus(PlaybackService::kLessonPlayer) != 0) {
        m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
        m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
    }
    reading->skipNextEnd = false;
    // A move just before Play must not add its own play to the reading.
    Speak_Timer->stop();
    // Play, Previous, Next and the whole strip go off and Stop on for the reading; sBitBtn3Click
    // restores them.
    sBitBtn1->setEnabled(false);
    sBitBtn4->setEnabled(false);
    sBitBtn5->setEnabled(false);
    sPanel1->setEnabled(false);
    sBitBtn3->setEnabled(true);
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->setReadingItems(true);
    focusAfterAction();
    // Started last, after the controls are locked and focus is placed.
    reading->start();
}

// Lets AutoReading fill the playback-end state, then marks the first page as showing; the result
// is always true.
bool TextFrame01::fillPlaybackEnd(PlaybackEndState &state)
{
    reading->fill(state);
    state.firstPageShowing = true;
    return true;
}

// Hands the decision straight to AutoReading.
void TextFrame01::applyPlaybackEnd(const PlaybackEndDecision &d)
{
    reading->apply(d);
}

// Reverses sBitBtn1Click; Previous and Next are set from the current position rather than to a
// fixed state.
void TextFrame01::sBitBtn3Click()
{
    sBitBtn1->setText(QStringLiteral("播放"));
    sBitBtn1->setEnabled(true);
    sBitBtn3->setEnabled(false);
    setNavigationByPosition();
    sPanel1->setEnabled(true);
    m_ctx.AutoPlaying = false;
    reading->stopTimers();
    // The lesson player is stopped and closed whenever a player exists, without the status check
    // Play makes.
    if (m_ctx.player) {
        m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
        m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
    }
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->setReadingItems(false);
    focusAfterAction();
}

// ---------------------------------------------------------------------------------------
// Manual navigation and the list

void TextFrame01::sBitBtn4Click()
{
    // Only moves the table; the afterScroll handler redisplays and schedules the play. Landing on
    // record 1 turns Previous off.
    m_table->Prior();
    sBitBtn4->setEnabled(m_table->RecNo() > 1);
    sBitBtn5->setEnabled(true);
    focusAfterAction();
}

void TextFrame01::sBitBtn5Click()
{
    // Example: Next from record 4 of 5 lands on 5, and 5 < 5 is false, so Next turns off.
    m_table->Next();
    sBitBtn4->setEnabled(true);
    sBitBtn5->setEnabled(m_table->RecNo() < m_table->RecordCount());
    focusAfterAction();
}

void TextFrame01::DBGridEh1CellClick()
{
    // A first click on a row only records it; a second click on the same row matches LastRowNo and
    // plays at once.
    if (m_table->RecNo() == LastRowNo)
        PlayCurrentSound(0, sCheckBox3->isChecked(), sTrackBar1->value());
    else
        LastRowNo = m_table->RecNo();
}

void TextFrame01::updateColumnWidths()
{
    // Both columns get the one width SentenceReading::listColumnWidth derives from the grid's
    // width.
    const int w = SentenceReading::listColumnWidth(DBGridEh1->width());
    DBGridEh1->setColumnWidth(0, w);
    DBGridEh1->setColumnWidth(1, w);
}

// ---------------------------------------------------------------------------------------
// Lesson label, balloon, full screen

void TextFrame01::SelLessonLabelClick()
{
    // Reached from eventFilter when the lesson label gets a mouse release.
    popupLessonMenu(1);
}

void TextFrame01::Timer_HintTimer()
{
    // Stopped first, then the hint balloon is shown at the lesson label.
    Timer_Hint->stop();
    showLessonHint(SelLessonLabel);
}

void TextFrame01::openFullScreen()
{
    // Does nothing when the context has no full-screen window.
    if (m_ctx.fullScreen)
        m_ctx.fullScreen->showFullScreen();
}

void TextFrame01::lessonChosen(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    // Only kind 1 is handled; the names take effect on the next reload, none is started here.
    if (kind != 1)
        return;
    BookName = book;
    UnitName = unit;
    LessonName = lesson;
    SelLessonLabel->setText(lesson);
}

bool TextFrame01::eventFilter(QObject *watched, QEvent *event)
{
    // The label release and the double-clicks are consumed; resizes always go on to
    // Screen::eventFilter.
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease) {
        SelLessonLabelClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == LL_DispLabel || watched == LL_ChineseLabel || watched == LL_DispPanel
            || watched == LL_ChinesePanel)) {
        openFullScreen();
        return true;
    }
    if (event->type() == QEvent::Resize) {
        if (watched == DBGridEh1)
            updateColumnWidths();
        else if (watched == sPanel1 && m_ctx.mainWindow)
            m_ctx.mainWindow->balloon()->hide();
    }
    return Screen::eventFilter(watched, event);
}

void TextFrame01::resizeEvent(QResizeEvent *event)
{
    // Any resize of the screen itself also hides the main window's balloon, as a strip resize
    // does.
    Screen::resizeEvent(event);
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}

// ---------------------------------------------------------------------------------------
// Leaving the screen, the full-screen window

void TextFrame01::closeScreen()
{
    // Stop also silences a sentence played by a move, which would go on after the screen.
    sBitBtn3Click();
    // findChildren searches recursively, so every QTimer below the screen stops, whichever object
    // created it.
    for (QTimer *t : findChildren<QTimer *>())
        t->stop();
    // Cleared so the context does not report automatic reading once this screen is closed.
    m_ctx.AutoPlaying = false;
    if (m_ctx.fullScreen && m_ctx.fullScreen->isShowing())
        m_ctx.fullScreen->hide();
}

// These return the label texts untrimmed, whereas mirrorToFullScreen trims them.
QString TextFrame01::fullScreenLessonText() const
{
    return SelLessonLabel->text();
}
QString TextFrame01::fullScreenItemText() const
{
    return LL_DispLabel->text();
}
QString TextFrame01::fullScreenMeaningText() const
{
    return LL_ChineseLabel->text();
}
int TextFrame01::fullScreenRecNo() const
{
    return m_table->RecNo();
}
int TextFrame01::fullScreenRowCount() const
{
    return m_table->RecordCount();
}
void TextFrame01::fullScreenClickStop()
{
    sBitBtn3Click();
}
// At the first sentence Previous is off and "<" changes nothing; Next works the same way at the
// last sentence.
void TextFrame01::fullScreenClickPrevious()
{
    // At the first sentence Previous is off, and "<" then changes nothing.
    if (sBitBtn4->isEnabled())
        sBitBtn4Click();
}
void TextFrame01::fullScreenClickNext()
{
    if (sBitBtn5->isEnabled())
        sBitBtn5Click();
}
// Does nothing on an empty table. Example: from record 3, First() moves and afterScroll redisplays
// and plays; from record 1 there is no move, so the handler is called directly.
void TextFrame01::fullScreenGoFirst()
{
    if (m_table->RecordCount() == 0)
        return;
    const bool alreadyFirst = m_table->RecNo() == 1;
    m_table->First();
    // Staying on the same record is no move, yet the learner asked to hear the first item.
    if (alreadyFirst)
        ABSQuery_TempAfterScroll();
    focusAfterAction();
}
// Plays the current row at once, without the 500 ms delay a move goes through.
void TextFrame01::fullScreenReplay()
{
    PlayCurrentSound(0, sCheckBox3->isChecked(), sTrackBar1->value());
}
