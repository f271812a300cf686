/*
 * Shared base of the word games: the card widgets, a top bar with check boxes, speed slider,
 * lesson label and time gauge, and the steps each game calls. A game's constructor calls
 * buildTopBar, which also makes the timers the later steps use, and then makeCard for each card.
 * On entry, enterCommon loads the icons and settings before the lesson loads, and loadWords fills
 * the lesson tables. eventFilter turns left presses on a card into cardClicked(k) and on the
 * lesson label into the lesson menu. The countdown timer ticks every second, and when time runs
 * out timeUp shows a message and restarts the lesson load.
 */
#include "gamescreen.h"

#include "appcontext.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "datastore.h"
#include "lessondefaults.h"
#include "lessontable.h"
#include "mainwindow.h"
#include "programpaths.h"
#include "soundplayer.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

// Win message shown by both games' win steps.
const QString GameScreen::kWinMessage
    = QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。");

// ---------------------------------------------------------------------------------------
// Cards

CardPanel::CardPanel(QWidget *parent)
    : QFrame(parent)
{
    // The grid alone sizes the cards, and hidden cards keep their cell, so the board never
    // moves under the mouse.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
}

void CardPanel::setHighlighted(bool on)
{
    // Repaints only when the state actually changes.
    if (m_highlighted == on)
        return;
    m_highlighted = on;
    update();
}

void CardPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The fill is white at alpha 225, so the background picture shows faintly through each card.
    p.setBrush(QColor(255, 255, 255, 225));
    // A highlighted card gets a 3 px orange border; any other card gets a 1 px translucent black
    // one.
    p.setPen(m_highlighted ? QPen(QColor(255, 160, 0), 3) : QPen(QColor(0, 0, 0, 70), 1));
    p.drawRoundedRect(r, 6, 6);
}

CardText::CardText(QWidget *parent)
    : FittingLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // The grid, not the text, decides a card's size.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

// ---------------------------------------------------------------------------------------
// Top bar and shared steps

GameScreen::GameScreen(AppContext &ctx, const QString &componentName, int activityKind,
    const QString &section, QWidget *parent)
    : Screen(ctx, componentName, activityKind, parent)
    , m_rng(QRandomGenerator::securelySeeded())
    , m_section(section)
{
}

QWidget *GameScreen::buildTopBar(bool withIconHolder)
{
    // Every timer is a child of the screen, so closeScreen's findChildren reaches and stops them
    // all.
    const auto timer = [this](const char *name, int ms, bool singleShot) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        t->setSingleShot(singleShot);
        return t;
    };
    // The lesson-load timer fires once, 1 ms after start, so each load runs from the event loop.
    lessonLoadTimer->setSingleShot(true);
    lessonLoadTimer->setInterval(1);
    // The deal, win and hint timers are single-shot, and the countdown repeats every second. Games
    // may change these intervals, as the line game does.
    m_dealTimer = timer("dealTimer", 1000, true);
    m_countdownTimer = timer("countdownTimer", 1000, false);
    m_winTimer = timer("winTimer", 1000, true);
    m_lessonHintTimer = timer("lessonHintTimer", 2000, true);
    connect(m_countdownTimer, &QTimer::timeout, this, &GameScreen::countdownTick);
    connect(m_lessonHintTimer, &QTimer::timeout, this, &GameScreen::showLessonHintNow);

    m_topBar = new QFrame(this);
    m_topBar->setObjectName(QStringLiteral("topBar"));
    m_topBar->setFixedHeight(80);
    auto *row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(14);

    const auto check = [this](const char *name, const QString &text) {
        auto *c = new QCheckBox(text, m_topBar);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    m_speakBox = check("speakBox", QStringLiteral("朗读发音"));
    m_soundHintsBox = check("soundHintsBox", QStringLiteral("声音提示"));
    m_iconHintsBox = check("iconHintsBox", QStringLiteral("图标提示"));
    m_noTimeLimitBox = check("noTimeLimitBox", QStringLiteral("不限时间"));
    auto *checks = new QGridLayout;
    checks->setVerticalSpacing(6);
    checks->addWidget(m_speakBox, 0, 0);
    checks->addWidget(m_soundHintsBox, 0, 1);
    checks->addWidget(m_iconHintsBox, 1, 0);
    checks->addWidget(m_noTimeLimitBox, 1, 1);
    row->addLayout(checks);

    auto *speed = new QVBoxLayout;
    auto *speedLabel = new QLabel(QStringLiteral("朗读速度"), m_topBar);
    speedLabel->setObjectName(QStringLiteral("speedCaption"));
    m_speedSlider = new QSlider(Qt::Horizontal, m_topBar);
    m_speedSlider->setObjectName(QStringLiteral("speedSlider"));
    // Speed runs from -50 to 50. enterCommon sets it from the shared tempo, and the games pass its
    // value to playback.
    m_speedSlider->setRange(-50, 50);
    m_speedSlider->setMinimumWidth(110);
    speed->addWidget(speedLabel);
    speed->addWidget(m_speedSlider);
    row->addLayout(speed);

    auto *right = new QGridLayout;
    right->setVerticalSpacing(6);
    auto *lessonCaption = new QLabel(QStringLiteral("学习课程:"), m_topBar);
    lessonCaption->setObjectName(QStringLiteral("lessonCaption"));
    m_lessonLabel = new QLabel(m_topBar);
    m_lessonLabel->setObjectName(QStringLiteral("lessonLabel"));
    m_lessonLabel->setCursor(Qt::PointingHandCursor);
    m_lessonLabel->setToolTip(QStringLiteral("点击选择学习课程"));
    QFont lf = m_lessonLabel->font();
    lf.setUnderline(true);
    m_lessonLabel->setFont(lf);
    m_lessonLabel->setMinimumWidth(160);
    // Filtered so that a left press on the label opens the lesson menu (see eventFilter).
    m_lessonLabel->installEventFilter(this);
    auto *gaugeCaption = new QLabel(QStringLiteral("计    时:"), m_topBar);
    gaugeCaption->setObjectName(QStringLiteral("timeCaption"));
    m_timeGauge = new QProgressBar(m_topBar);
    m_timeGauge->setObjectName(QStringLiteral("timeGauge"));
    // The gauge shows the share of time left, so 45 of 60 seconds reads 75%.
    m_timeGauge->setFormat(QStringLiteral("%p%"));
    m_timeGauge->setAlignment(Qt::AlignCenter);
    m_timeGauge->setMinimumWidth(160);
    right->addWidget(lessonCaption, 0, 0);
    right->addWidget(m_lessonLabel, 0, 1);
    right->addWidget(gaugeCaption, 1, 0);
    right->addWidget(m_timeGauge, 1, 1);
    right->setColumnStretch(1, 1);
    row->addLayout(right, 1);

    // The line game passes true; the matching game has no holder.
    if (withIconHolder) {
        m_iconHolder = new QLabel(m_topBar);
        m_iconHolder->setObjectName(QStringLiteral("iconHolder"));
        m_iconHolder->setFixedSize(32, 32);
        row->addWidget(m_iconHolder);
    }

    connect(m_speakBox, &QCheckBox::clicked, this, &GameScreen::onSpeakClicked);
    connect(m_soundHintsBox, &QCheckBox::clicked, this, &GameScreen::onSoundHintsClicked);
    connect(m_iconHintsBox, &QCheckBox::clicked, this, &GameScreen::onIconHintsClicked);
    connect(m_noTimeLimitBox, &QCheckBox::clicked, this, &GameScreen::onNoTimeLimitClicked);
    return m_topBar;
}

int GameScreen::readGameTime() const
{
    // A limit of zero or less would end every game on its first tick.
    const int t = m_ctx.settings().ReadInteger(m_section, QStringLiteral("GameTime"), 60);
    // A missing or non-positive setting falls back to 60 seconds.
    return t > 0 ? t : 60;
}

void GameScreen::setGauge(int maximum, int position)
{
    m_timeGauge->setRange(0, maximum);
    m_timeGauge->setValue(position);
}

void GameScreen::enterCommon(bool readUnit)
{
    // Stays set until the calling game clears it after its own setup, so the check-box handlers
    // write no settings in between.
    fillingControls = true;
    // Icons are reloaded on every entry. A row that fails to decode still adds a null pixmap, so
    // icon(n) stays aligned with row n-1.
    m_icons.clear();
    if (auto icons
        = m_ctx.store().database(DbName::kResourceData).readTable(QStringLiteral("ICO"))) {
        for (int row = 0; row < icons->RecordCount(); ++row) {
            QPixmap pm;
            pm.loadFromData(icons->value(row, u"ICO").toByteArray());
            if (!pm.isNull() && pm.height() > m_iconSize)
                pm = pm.scaledToHeight(m_iconSize, Qt::SmoothTransformation);
            m_icons.append(pm);
        }
    }

    IniFile &ini = m_ctx.settings();
    m_bookName = ini.ReadString(m_section, QStringLiteral("BookName"), LessonDefaults::kWordBook);
    if (readUnit)
        m_unitName
            = ini.ReadString(m_section, QStringLiteral("UnitName"), LessonDefaults::kWordUnit);
    m_lessonName
        = ini.ReadString(m_section, QStringLiteral("LessonName"), LessonDefaults::kWordLesson);
    m_lessonLabel->setText(m_lessonName);
    // A non-empty message means the book's database did not open. It is shown and entry carries
    // on; loadWords checks the book again.
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Word"), m_bookName);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);

    // m_gameTime is the limit that onNoTimeLimitClicked and timeUp refill the gauge to.
    m_gameTime = readGameTime();
    setGauge(m_gameTime, m_gameTime);
    m_speedSlider->setValue(m_ctx.SharedTempo);
    m_speakBox->setChecked(ini.ReadBool(m_section, QStringLiteral("SpeakForeignlanguage"), true));
    m_soundHintsBox->setChecked(ini.ReadBool(m_section, QStringLiteral("SoundTS"), true));
    m_iconHintsBox->setChecked(ini.ReadBool(m_section, QStringLiteral("ICOTS"), true));
    // Enabled again on each entry, after onNoTimeLimitClicked may have greyed it.
    m_noTimeLimitBox->setEnabled(true);
}

// Returns -1 after reporting a read failure, 0 when the book is not open, and otherwise the
// lesson's row count. On either failure every table is recreated empty in its layout.
int GameScreen::loadWords(const QList<LessonTable *> &tables, bool randomOrder)
{
    SqlDatabase &db = m_ctx.store().database(DbName::kWordData);
    // A book that did not open was reported then; the connection still serves the book
    // opened before it, whose lesson of the same name is not this book's.
    const bool bookOpen = isCourseDatabaseOpen(m_ctx.store(), QStringLiteral("Word"), m_bookName);
    const std::optional<ResultSet> rows
        = bookOpen ? queryLesson(db, m_lessonName, false) : std::nullopt;
    // The layout comes from the object name: a table named SoundTemp gets the sound layout, and
    // every other table the word layout.
    const auto layoutOf = [](const LessonTable *t) {
        return t->objectName() == QLatin1String("SoundTemp") ? LessonLayout::SoundTemp
                                                             : LessonLayout::WordTemp;
    };
    if (!rows) {
        for (LessonTable *t : tables)
            t->recreate(layoutOf(t));
        // A book that opened but cannot be read is reported here.
        if (bookOpen) {
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(m_lessonName, db.lastError()));
            return -1;
        }
        return 0;
    }
    // One draw order serves all the tables, so row i is the same word in each.
    const QList<int> order = drawOrder(rows->RecordCount(), randomOrder, m_rng);
    for (LessonTable *t : tables)
        fillLessonTable(*t, layoutOf(t), *rows, order);
    return rows->RecordCount();
}

// Nothing plays without a sound player or when the file is missing from the program folder. With
// stopFirst, the player's current sound stops before the new one loads.
void GameScreen::playEffect(const QString &file, int player, bool stopFirst)
{
    SoundPlayer *sp = m_ctx.player;
    if (!sp)
        return;
    const QString path = ProgramPaths::file(file);
    if (!QFile::exists(path))
        return;
    if (stopFirst)
        sp->StopSound(player);
    if (sp->LoadSound(player, path))
        sp->PlaySound(player);
}

QPixmap GameScreen::icon(int n) const
{
    // Icon numbers are 1-based; 0 or any number out of range gives a null pixmap, which shows no
    // picture.
    return n >= 1 && n <= m_icons.size() ? m_icons.at(n - 1) : QPixmap();
}

GameScreen::Card GameScreen::makeCard(QWidget *parent, int k, bool pictureOnTop)
{
    // k is padded to two digits, so card 7 is named card07, cardPicture07 and cardText07.
    const QString nn = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
    Card c { new CardPanel(parent), nullptr, nullptr };
    c.panel->setObjectName(QStringLiteral("card") + nn);
    QBoxLayout *box = pictureOnTop ? static_cast<QBoxLayout *>(new QVBoxLayout(c.panel))
                                   : new QHBoxLayout(c.panel);
    box->setContentsMargins(4, 3, 4, 3);
    box->setSpacing(2);
    c.picture = new QLabel(c.panel);
    c.picture->setObjectName(QStringLiteral("cardPicture") + nn);
    c.picture->setAlignment(Qt::AlignCenter);
    c.text = new CardText(c.panel);
    c.text->setObjectName(QStringLiteral("cardText") + nn);
    box->addWidget(c.picture);
    box->addWidget(c.text, 1);
    // All three widgets carry the card number and are filtered, so a press on the frame, the
    // picture or the text reports the same k.
    for (QWidget *w : { static_cast<QWidget *>(c.panel), static_cast<QWidget *>(c.picture),
             static_cast<QWidget *>(c.text) }) {
        w->setProperty("card", k);
        w->installEventFilter(this);
    }
    // m_cards grows to hold card k at index k-1, so cards may be made in any order; the base
    // showPictures walks it.
    if (m_cards.size() < k)
        m_cards.resize(k);
    m_cards[k - 1] = c;
    return c;
}

void GameScreen::showPictures(bool on)
{
    for (const Card &c : std::as_const(m_cards))
        c.picture->setVisible(on);
}

bool GameScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_lessonLabel) {
            chooseLesson();
            return true;
        }
        // A widget without the card property yields 0 and falls through to Screen.
        const int card = watched->property("card").toInt();
        if (card > 0) {
            cardClicked(card);
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void GameScreen::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // Any resize of the screen hides the main window's balloon tip.
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}

// ---------------------------------------------------------------------------------------
// Switches

void GameScreen::onSpeakClicked()
{
    // Ignored while enterCommon fills the controls.
    if (fillingControls)
        return;
    m_ctx.settings().WriteBool(
        m_section, QStringLiteral("SpeakForeignlanguage"), m_speakBox->isChecked());
}

void GameScreen::onSoundHintsClicked()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteBool(m_section, QStringLiteral("SoundTS"), m_soundHintsBox->isChecked());
}

void GameScreen::onIconHintsClicked()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteBool(m_section, QStringLiteral("ICOTS"), m_iconHintsBox->isChecked());
    // The pictures switch at once through the game's own override.
    showPictures(m_iconHintsBox->isChecked());
}

void GameScreen::onNoTimeLimitClicked()
{
    // Unchecking does nothing; the box is greyed once it has been checked.
    if (!m_noTimeLimitBox->isChecked())
        return;
    // Greyed until the next load, so a game cannot be half timed.
    m_noTimeLimitBox->setEnabled(false);
    // The matching game stops the countdown outright. The line game leaves it running, and
    // countdownTick skips its ticks while the box is checked.
    if (noLimitStopsCountdown())
        m_countdownTimer->stop();
    setGauge(m_gameTime, m_gameTime);
}

// ---------------------------------------------------------------------------------------
// Countdown

void GameScreen::countdownTick()
{
    // A tick that arrives after another screen has taken over stops the timer.
    if (m_ctx.CurrentScreen != this) {
        m_countdownTimer->stop();
        return;
    }
    if (m_noTimeLimitBox->isChecked())
        return;
    // tick() returns true when time is up; otherwise the gauge shows the seconds left.
    if (!m_countdown.tick()) {
        m_timeGauge->setValue(m_countdown.secondsLeft());
        return;
    }
    timeUp();
}

void GameScreen::timeUp()
{
    m_countdownTimer->stop();
    playEffect(QStringLiteral("WRONG.wav"), kEffectPlayer, true);
    m_ctx.dialogs().message(this, LessonDefaults::kProductTitle,
        QStringLiteral("到时间了，要加油哦！确定后将会重新开始。"), Dialogs::Icon::Warning);
    setGauge(m_gameTime, m_gameTime);
    // Restarting the lesson load deals the lesson again from the start.
    lessonLoadTimer->start();
}

// ---------------------------------------------------------------------------------------
// Lesson label and hint

void GameScreen::chooseLesson()
{
    // Kind 0 is the only kind lessonChosen accepts.
    popupLessonMenu(0);
}

void GameScreen::scheduleLessonHint()
{
    if (m_ctx.remainingHints > 0)
        m_lessonHintTimer->start();
}

void GameScreen::showLessonHintNow()
{
    m_lessonHintTimer->stop();
    showLessonHint(m_lessonLabel);
}

void GameScreen::lessonChosen(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    if (kind != 0)
        return;
    m_bookName = book;
    m_unitName = unit;
    m_lessonName = lesson;
    m_lessonLabel->setText(lesson);
    // The gauge reads empty once a new lesson has been chosen.
    m_timeGauge->setValue(0);
}

void GameScreen::closeScreen()
{
    // Every child timer stops, including ones a game adds such as Timer3, so none fires after the
    // screen closes.
    for (QTimer *t : findChildren<QTimer *>())
        t->stop();
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}
