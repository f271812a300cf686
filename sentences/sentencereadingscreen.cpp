/*
 * Shows one sentence lesson: a working table of rows, its current sentence and meaning in large
 * type, and a list of all rows. A LessonTableModel exposes the table's JuZi and JuYi fields to the
 * grid through a LessonGridProxy, and LessonGridSync keeps the grid's row and the table's record
 * together. enter() reads the book, unit and lesson from the Sentence settings section, fills the
 * settings strip and starts lessonLoadTimer, whose timeout runs reloadLesson() to fill the table.
 * Every record move raises afterScroll; onRowChanged() then redisplays the row and, outside
 * automatic reading, plays it after 500 ms. Automatic reading is held by AutoReading, which
 * reaches this screen through its play, table, stop and rewound callbacks.
 */
#include "sentencereadingscreen.h"

#include "autoreading.h"

#include "appcontext.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "glyphicon.h"
#include "lessondefaults.h"
#include "lessonloader.h"
#include "lessongridproxy.h"
#include "lessongridsync.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "playbackrouting.h"
#include "playbackservice.h"
#include "readingsettingsstrip.h"
#include "screenpieces.h"
#include "sentencereading.h"
#include "soundplayer.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using ScreenPieces::named;
using ScreenPieces::whitePanel;

namespace {

// Settings section for every ini key this screen reads; the same name is handed to AutoReading and
// to the settings strip.
const QString kSection = QStringLiteral("Sentence");


// Starting widths in pixels of the sentence column 0 and the meaning column 1; updateColumnWidths
// later replaces both, after each reload and on each resize of the grid.
constexpr int kInitialRussianWidth = 360;
constexpr int kInitialChineseWidth = 380;

// Builds the label through ScreenPieces::displayLabel with the given size and colour, then adds
// the tooltip and sets only the bold flag on a copy of its font.
QLabel *bigLabel(QWidget *parent, const char *name, int px, bool bold, const QColor &colour)
{
    QLabel *l = ScreenPieces::displayLabel(parent, name, px, colour);
    l->setToolTip(QStringLiteral("双击全屏模式"));
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// Gives each button built here the same minimum size of 76 by 30 pixels, so the button row keeps
// one height.
QPushButton *pushButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setMinimumHeight(30);
    b->setMinimumWidth(76);
    return b;
}

} // namespace

// buildUi() has to run before the connect calls below, because each of them dereferences a button,
// the grid or the strip that buildUi() creates.
SentenceReadingScreen::SentenceReadingScreen(AppContext &ctx, QWidget *parent)
    : ReadingScreen(ctx, QStringLiteral("SentenceReadingScreen"), ActivityKinds::SentenceReading, 1,
        parent)
{
    // The model lists JuZi then JuYi, so grid column 0 is the sentence and column 1 the meaning;
    // the initial widths and updateColumnWidths rely on that order.
    m_table = new LessonTable(LessonLayout::TextTemp, this);
    m_table->setObjectName(QStringLiteral("TextTemp"));
    m_model
        = new LessonTableModel(m_table, { QStringLiteral("JuZi"), QStringLiteral("JuYi") }, this);
    m_model->setHeaderTitles({ QStringLiteral("句子"), QStringLiteral("中文") });

    buildUi();

    // Makes a named single-shot child timer wired to a member slot; being a child of the screen,
    // it is reached by the findChildren sweep in closeScreen.
    const auto timer = [this](const char *name, int ms, void (SentenceReadingScreen::*handler)()) {
        auto *t = named(new QTimer(this), name);
        t->setSingleShot(true);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    // Single-shot, so several start() calls before it fires (from enter() and from the
    // random-order box) restart the wait and give one reload, not one per call.
    lessonLoadTimer->setSingleShot(true);
    connect(lessonLoadTimer, &QTimer::timeout, this, &SentenceReadingScreen::reloadLesson);
    // Restarted on each manual move, so a burst of moves plays only the row the learner ends on,
    // 500 ms after the last move.
    m_speakDelayTimer = timer("speakDelayTimer", 500, &SentenceReadingScreen::playCurrentSentence);
    // AutoReading gets the section and the last-row rule; it works on this screen only through the
    // play, table, stop and rewound callbacks set below.
    m_reading = new AutoReading(
        this, m_ctx, { kSection }, AutoReading::AtLastRow::StopUnlessLoopSpeak);
    m_reading->play = [this](int language) { return playCurrentSound(language); };
    m_reading->table = [this] { return m_table; };
    m_reading->stop = [this] { stop(); };
    // A one-sentence lesson stays on its record: show it again all the same.
    m_reading->rewound = [this](bool alreadyFirst) {
        if (alreadyFirst)
            showSentence();
    };

    // previous() and next() only move the table; the new text, the navigation buttons and the
    // delayed play all follow from this afterScroll connection.
    connect(m_table, &LessonTable::afterScroll, this, &SentenceReadingScreen::onRowChanged);
    connect(m_playButton, &QPushButton::clicked, this, &SentenceReadingScreen::play);
    connect(m_stopButton, &QPushButton::clicked, this, &SentenceReadingScreen::stop);
    connect(m_previousButton, &QPushButton::clicked, this, &SentenceReadingScreen::previous);
    connect(m_nextButton, &QPushButton::clicked, this, &SentenceReadingScreen::next);
    connect(
        m_fullScreenButton, &QToolButton::clicked, this, &SentenceReadingScreen::openFullScreen);
    // onGridClicked reads m_table->RecNo(), so it relies on the table already standing on the
    // clicked row when clicked is delivered.
    connect(m_lessonGrid, &QTableView::clicked, this, &SentenceReadingScreen::onGridClicked);

    // The proxy is parented to the grid and takes the stress-mark setting from the context; the
    // destructor detaches and deletes it itself.
    auto *proxy = new LessonGridProxy(m_ctx.stressMarks(), m_lessonGrid);
    proxy->setSourceModel(m_model);
    m_lessonGrid->setModel(proxy);
    m_lessonGrid->setColumnWidth(0, kInitialRussianWidth);
    m_lessonGrid->setColumnWidth(1, kInitialChineseWidth);
    // syncGridRow is called from reloadLesson and on every afterScroll, so the grid selection
    // follows the table's record.
    m_gridSync = new LessonGridSync(m_lessonGrid, m_table);
    m_gridSync->attach();

    setBrowseDisplay({ m_sentencePanel, m_sentenceLabel, m_meaningPanel, m_meaningLabel });
    // Both are watched for Resize: the strip's hides the main window's balloon, the grid's
    // recomputes column widths.
    m_strip->installEventFilter(this);
    m_lessonGrid->installEventFilter(this);
}

// Runs before the child objects are destroyed, so the grid still exists; detaching the model first
// means the grid never keeps a pointer to the deleted proxy.
SentenceReadingScreen::~SentenceReadingScreen()
{
    // The proxy belongs to the grid; unbind it before the table goes.
    QAbstractItemModel *proxy = m_lessonGrid->model();
    m_lessonGrid->setModel(nullptr);
    delete proxy;
}

// ---------------------------------------------------------------------------------------
// Layout

void SentenceReadingScreen::buildUi()
{
    // Stacks the strip, the sentence panel, the meaning panel, the button row and the grid;
    // stretch factors 3, 2 and 5 share extra height between the panels and the grid.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    root->addWidget(buildSettingsStrip());

    m_sentencePanel = whitePanel(this, "sentencePanel");
    // Sentence at 28 px regular, meaning at 22 px bold; setFonts later changes only the family of
    // each font, so size and weight stay as set here.
    m_sentenceLabel = bigLabel(m_sentencePanel, "sentenceLabel", 28, false, QColor(20, 40, 120));
    (new QVBoxLayout(m_sentencePanel))->addWidget(m_sentenceLabel);
    m_sentencePanel->setMinimumHeight(90);
    m_meaningPanel = whitePanel(this, "meaningPanel");
    m_meaningLabel = bigLabel(m_meaningPanel, "meaningLabel", 22, true, QColor(150, 30, 30));
    (new QVBoxLayout(m_meaningPanel))->addWidget(m_meaningLabel);
    m_meaningPanel->setMinimumHeight(60);
    root->addWidget(m_sentencePanel, 3);
    root->addWidget(m_meaningPanel, 2);

    auto *buttons = new QHBoxLayout;
    m_playButton = pushButton(this, "playButton", QStringLiteral("播 放"));
    m_pauseButton = pushButton(this, "pauseButton", QStringLiteral("暂 停"));
    m_stopButton = pushButton(this, "stopButton", QStringLiteral("停 止"));
    m_previousButton = pushButton(this, "previousButton", QStringLiteral("上一个"));
    m_nextButton = pushButton(this, "nextButton", QStringLiteral("下一个"));
    m_fullScreenButton = named(new QToolButton(this), "fullScreenButton");
    m_fullScreenButton->setText(QStringLiteral("全屏"));
    m_fullScreenButton->setMinimumSize(72, 30);
    m_playButton->setIcon(glyphIcon(QStringLiteral("▶"), QColor(40, 150, 70), 20));
    m_stopButton->setIcon(glyphIcon(QStringLiteral("■"), QColor(190, 60, 50), 20));
    // The pause button is built but kept hidden, and reloadLesson hides it again; Stop starts
    // disabled and each reload disables it again.
    m_pauseButton->hide();
    m_stopButton->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *> { m_playButton, m_pauseButton, m_stopButton,
             m_previousButton, m_nextButton, m_fullScreenButton })
        buttons->addWidget(w);
    buttons->addStretch();
    // Holds SentenceReading::counterText for the current record and count; its text is also passed
    // on to mirrorToFullScreen.
    m_counterLabel = named(new QLabel(this), "counterLabel");
    m_counterLabel->setFrameShape(QFrame::StyledPanel);
    m_counterLabel->setAlignment(Qt::AlignCenter);
    m_counterLabel->setMinimumSize(90, 26);
    buttons->addWidget(m_counterLabel);
    root->addLayout(buttons);

    // Read-only, whole-row, single selection: a click selects one row and never opens an editor.
    m_lessonGrid = named(new QTableView(this), "lessonGrid");
    m_lessonGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lessonGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lessonGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lessonGrid->setWordWrap(false);
    m_lessonGrid->horizontalHeader()->setStretchLastSection(false);
    m_lessonGrid->verticalHeader()->setDefaultSectionSize(24);
    m_lessonGrid->verticalHeader()->setMinimumWidth(36);
    m_lessonGrid->setAlternatingRowColors(true);
    root->addWidget(m_lessonGrid, 5);
}

ReadingSettingsStrip *SentenceReadingScreen::buildSettingsStrip()
{
    // m_strip is set here because enter(), the event filter and the lambdas below reach the strip
    // through it; isLoading reports fillingControls, which enter() and reloadLesson() raise while
    // they set control values.
    auto *strip = m_strip = new ReadingSettingsStrip(m_ctx, kSection, this);
    strip->isLoading = [this] { return fillingControls; };
    m_positionCaption = named(new QLabel(QStringLiteral("当前位置:"), strip), "positionCaption");
    m_positionLabel = named(new QLabel(QStringLiteral("朗读句子"), strip), "positionLabel");
    strip->arrange({ strip->tempoLabel, strip->tempoSlider, strip->lessonCaption,
                       strip->lessonLabel, m_positionCaption, m_positionLabel },
        3);

    // The spin boxes write straight into AutoReading's remaining repeat counts and into
    // m_intervalSeconds; enter() sets them back from the stored values through resetCounts and
    // storedInterval.
    connect(strip, &ReadingSettingsStrip::zvCountChanged, this,
        [this](int n) { m_reading->russianRepeatsLeft = n; });
    connect(strip, &ReadingSettingsStrip::chiCountChanged, this,
        [this](int n) { m_reading->chineseRepeatsLeft = n; });
    connect(strip, &ReadingSettingsStrip::intervalChanged, this,
        [this](int s) { m_intervalSeconds = s; });
    // A new order is a new working table.
    connect(strip, &ReadingSettingsStrip::randomOrderChanged, this,
        [this] { lessonLoadTimer->start(); });
    return strip;
}

void SentenceReadingScreen::setFonts()
{
    // Only the family changes: copying each label's font first keeps the pixel size and weight
    // that buildUi gave it.
    QFont russian = m_sentenceLabel->font();
    russian.setFamily(QStringLiteral("Tahoma"));
    m_sentenceLabel->setFont(russian);
    QFont chinese = m_meaningLabel->font();
    chinese.setFamily(QStringLiteral("宋体"));
    m_meaningLabel->setFont(chinese);
}

// ---------------------------------------------------------------------------------------
// Entry and lesson load

void SentenceReadingScreen::enter()
{
    // Raised while controls are filled, so onRowChanged ignores any afterScroll and the strip's
    // isLoading reports true; it drops before lessonLoadTimer starts, and reloadLesson raises it
    // again for the load.
    fillingControls = true;
    m_strip->russianRepeatLabel->setText(QStringLiteral("俄语发音次数:"));

    // A missing key falls back to the LessonDefaults sentence book, unit and lesson.
    IniFile &ini = m_ctx.settings();
    m_bookName
        = ini.ReadString(kSection, QStringLiteral("BookName"), LessonDefaults::kSentenceBook);
    m_unitName
        = ini.ReadString(kSection, QStringLiteral("UnitName"), LessonDefaults::kSentenceUnit);
    m_lessonName
        = ini.ReadString(kSection, QStringLiteral("LessonName"), LessonDefaults::kSentenceLesson);
    m_strip->lessonLabel->setText(m_lessonName);
    // A non-empty message from OpenCourseDatabase is shown as a notice, and entry carries on
    // either way.
    const QString message
        = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Sentence"), m_bookName);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);

    // resetCounts runs before the spin boxes are set, so they show the counts AutoReading starts
    // from; the interval is taken from storedInterval the same way.
    m_reading->resetCounts();
    m_intervalSeconds = m_reading->storedInterval();
    // The range is set before the value, because QSlider::setValue clamps to the current range and
    // SharedTempo could otherwise be cut.
    m_strip->tempoSlider->setRange(-50, 50);
    m_strip->russianRepeatSpin->setValue(m_reading->russianRepeatsLeft);
    m_strip->chineseRepeatSpin->setValue(m_reading->chineseRepeatsLeft);
    m_strip->intervalSpin->setValue(m_intervalSeconds);
    m_strip->chineseVoiceBox->setEnabled(true);
    m_strip->chineseVoiceBox->setChecked(
        ini.ReadBool(kSection, QStringLiteral("SpeakChinese"), true));
    // A dialogue is read in its own order unless the learner asks otherwise: a missing key
    // means lesson order.
    m_strip->randomOrderBox->setChecked(
        ini.ReadBool(kSection, QStringLiteral("RandomOrder"), false));
    m_strip->muteBox->setChecked(ini.ReadBool(kSection, QStringLiteral("Mute"), false));
    m_strip->tempoSlider->setValue(m_ctx.SharedTempo);
    setFonts();

    fillingControls = false;
    // The lesson loads when lessonLoadTimer fires, not inside enter(), so the screen's controls
    // are in place first.
    lessonLoadTimer->start();
    // The lesson hint is scheduled only while the context still has hints left.
    if (m_ctx.remainingHints > 0)
        m_lessonHintTimer->start();
}

void SentenceReadingScreen::reloadLesson()
{
    lessonLoadTimer->stop();
    // Raised for the whole load, so an afterScroll during the load neither redisplays nor starts
    // m_speakDelayTimer; that is how the first sentence shows without playing.
    fillingControls = true;
    // A book that did not open was reported then: the list stays empty.
    const LessonLoadResult r = loadBookLesson(m_ctx.store(), m_bookName, m_lessonName,
        LessonLayout::TextTemp, *m_table, m_strip->randomOrderBox->isChecked());
    // On failure the table is recreated in the TextTemp layout, so the grid, labels and counter
    // below still read a table of the expected shape.
    if (!r.ok) {
        m_table->recreate(LessonLayout::TextTemp);
        // A book that opened but cannot be read (a damaged or incomplete file) is reported
        // here.
        if (!r.bookNotOpen)
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(m_lessonName, r.error));
    }
    // The grid is synced after the table is refilled, since any afterScroll during the load
    // returned early only after its own sync.
    m_gridSync->syncGridRow();
    // Rows without a recording are spoken ahead, so that the reading finds them ready.
    if (m_ctx.playback)
        m_ctx.playback->prefetchSpeech(*m_table);
    // Widths are recomputed from the grid's current width, replacing the fixed starting widths.
    updateColumnWidths();
    // The first sentence shows without playing.
    m_sentenceLabel->setText(m_ctx.stressMarks().apply(m_table->FieldByName(u"JuZi").toString()));
    // The meaning is read only when the table has rows; with none the label is emptied.
    m_meaningLabel->setText(m_table->RecordCount() > 0
            ? SentenceReading::meaningText(m_table->FieldByName(u"JuYi"))
            : QString());
    m_counterLabel->setText(SentenceReading::counterText(m_table->RecNo(), m_table->RecordCount()));
    // true here and false from showSentence is the only difference between the two calls; the
    // counter text goes along in both.
    mirrorToFullScreen(true, m_counterLabel->text());

    // Idle state after a load: Play shown, Pause hidden, Stop and Previous off, Next on.
    m_playButton->show();
    m_pauseButton->hide();
    m_stopButton->setEnabled(false);
    m_previousButton->setEnabled(false);
    m_nextButton->setEnabled(true);
    focusAfterAction();
    // Starting from the loaded record means a first grid click on the first sentence already
    // counts as a second click and plays at once.
    m_lastClickedRow = m_table->RecNo();
    m_reading->skipNextEnd = false;
    fillingControls = false;
}

// ---------------------------------------------------------------------------------------
// Showing the current sentence

void SentenceReadingScreen::onRowChanged()
{
    // syncGridRow runs even while controls are filling, so the grid follows the table during a
    // load; only the display and the play wait for fillingControls to drop.
    m_gridSync->syncGridRow();
    if (fillingControls)
        return;
    showSentence();
    // During automatic reading both navigation buttons stay off and no delayed play is scheduled
    // here.
    if (m_ctx.AutoPlaying) {
        m_previousButton->setEnabled(false);
        m_nextButton->setEnabled(false);
        return;
    }
    updateNavigation();
    // Interval set back to 500 ms each time before start(); restarting cancels a play still
    // pending from the previous move.
    m_speakDelayTimer->setInterval(500);
    m_speakDelayTimer->start();
}

// Called from onRowChanged and from AutoReading's rewound callback when the record did not move;
// the sentence passes through the stress-mark filter, the meaning through meaningText.
void SentenceReadingScreen::showSentence()
{
    m_sentenceLabel->setText(m_ctx.stressMarks().apply(m_table->FieldByName(u"JuZi").toString()));
    m_meaningLabel->setText(SentenceReading::meaningText(m_table->FieldByName(u"JuYi")));
    m_counterLabel->setText(SentenceReading::counterText(m_table->RecNo(), m_table->RecordCount()));
    mirrorToFullScreen(false, m_counterLabel->text());
}

// Both buttons follow SentenceReading::navigation for the current record number and the record
// count.
void SentenceReadingScreen::updateNavigation()
{
    const SentenceReading::Navigation nav
        = SentenceReading::navigation(m_table->RecNo(), m_table->RecordCount());
    m_previousButton->setEnabled(nav.previous);
    m_nextButton->setEnabled(nav.next);
}

// Timeout of m_speakDelayTimer; plays with language 0, the same argument a second grid click and
// fullScreenReplay use.
void SentenceReadingScreen::playCurrentSentence()
{
    m_speakDelayTimer->stop();
    playCurrentSound(0);
}

// ---------------------------------------------------------------------------------------
// Automatic reading

void SentenceReadingScreen::clickPlay()
{
    // Does nothing while Play is disabled.
    if (m_playButton->isEnabled())
        play();
}

void SentenceReadingScreen::stopAutoReading()
{
    stop();
}

// Stops and closes the lesson player only when its status is non-zero, then clears skipNextEnd
// before startReading takes over.
void SentenceReadingScreen::play()
{
    // Our player reports nothing for a play it was told to stop, so there is no stale end
    // to skip: stopping the sound is enough.
    if (m_ctx.player && m_ctx.player->GetPlayerStatus(PlaybackService::kLessonPlayer) != 0) {
        m_ctx.player->StopSound(PlaybackService::kLessonPlayer);
        m_ctx.player->CloseSound(PlaybackService::kLessonPlayer);
    }
    m_reading->skipNextEnd = false;
    startReading();
}


// ---------------------------------------------------------------------------------------
// Manual navigation and the list

void SentenceReadingScreen::previous()
{
    // Previous follows the new record, so landing on record 1 turns it off; Next is always turned
    // on after a backward step.
    m_table->Prior();
    m_previousButton->setEnabled(m_table->RecNo() > 1);
    m_nextButton->setEnabled(true);
    focusAfterAction();
}

void SentenceReadingScreen::next()
{
    // Example: Next from record 4 of 5 lands on 5, and 5 < 5 is false, so Next turns off.
    m_table->Next();
    m_previousButton->setEnabled(true);
    m_nextButton->setEnabled(m_table->RecNo() < m_table->RecordCount());
    focusAfterAction();
}

void SentenceReadingScreen::onGridClicked()
{
    // A first click on a row only records it, and the move it causes plays after 500 ms; a second
    // click on the same row matches m_lastClickedRow and plays at once.
    if (m_table->RecNo() == m_lastClickedRow)
        playCurrentSound(0);
    else
        m_lastClickedRow = m_table->RecNo();
}

void SentenceReadingScreen::updateColumnWidths()
{
    // Both columns get the one width that SentenceReading::listColumnWidth derives from the grid's
    // current width.
    const int w = SentenceReading::listColumnWidth(m_lessonGrid->width());
    m_lessonGrid->setColumnWidth(0, w);
    m_lessonGrid->setColumnWidth(1, w);
}

// ---------------------------------------------------------------------------------------
// Lesson label, balloon, full screen

void SentenceReadingScreen::lessonChosen(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    // Only kind 1 is handled here; any other kind returns with nothing changed.
    if (kind != 1)
        return;
    // The names are stored and the label updated, but no reload starts here; the new lesson loads
    // on the next reloadLesson.
    m_bookName = book;
    m_unitName = unit;
    m_lessonName = lesson;
    m_strip->lessonLabel->setText(lesson);
}

bool SentenceReadingScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_lessonGrid)
            updateColumnWidths();
        else if (watched == m_strip && m_ctx.mainWindow)
            m_ctx.mainWindow->balloon()->hide();
    }
    // Every event goes on to ReadingScreen::eventFilter, so the Resize handling above never
    // consumes an event.
    return ReadingScreen::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Leaving the screen, the full-screen window

void SentenceReadingScreen::closeScreen()
{
    // Stop also silences a sentence played by a move, which would go on after the screen.
    stop();
    // findChildren searches recursively, so every QTimer below the screen stops, whichever object
    // created it.
    for (QTimer *t : findChildren<QTimer *>())
        t->stop();
    // Cleared so the context does not report automatic reading once this screen is closed.
    m_ctx.AutoPlaying = false;
    if (m_ctx.fullScreen && m_ctx.fullScreen->isShowing())
        m_ctx.fullScreen->hide();
}

void SentenceReadingScreen::fullScreenClickStop()
{
    stop();
}
void SentenceReadingScreen::fullScreenClickPrevious()
{
    // At the first sentence Previous is off, and "<" then changes nothing.
    if (m_previousButton->isEnabled())
        previous();
}
void SentenceReadingScreen::fullScreenClickNext()
{
    // Same guard as Previous: at the last record Next is off and ">" changes nothing.
    if (m_nextButton->isEnabled())
        next();
}
// Runs the full move handling without a move: redisplay and, outside automatic reading, navigation
// and the delayed play.
void SentenceReadingScreen::showCurrentRowAgain()
{
    onRowChanged();
}
// Plays the current row at once, without the 500 ms delay a move goes through.
void SentenceReadingScreen::fullScreenReplay()
{
    playCurrentSound(0);
}
