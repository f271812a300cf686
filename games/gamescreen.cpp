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
    p.setBrush(QColor(255, 255, 255, 225));
    p.setPen(m_highlighted ? QPen(QColor(255, 160, 0), 3) : QPen(QColor(0, 0, 0, 70), 1));
    p.drawRoundedRect(r, 6, 6);
}

CardText::CardText(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // The grid, not the text, decides a card's size.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_full = font();
}

void CardText::setCardFont(const QFont &font)
{
    m_full = font;
    fit();
}

void CardText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void CardText::fit()
{
    QFont f = m_full;
    const QRect area = contentsRect();
    if (!text().isEmpty() && area.width() > 0 && area.height() > 0) {
        for (int px = m_full.pixelSize(); px > 11; --px) {
            f.setPixelSize(px);
            const QRect needed = QFontMetrics(f).boundingRect(
                QRect(0, 0, area.width(), 100000), Qt::AlignCenter | Qt::TextWordWrap, text());
            if (needed.height() <= area.height() && needed.width() <= area.width())
                break;
        }
    }
    if (f != font())
        setFont(f);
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

QWidget *GameScreen::buildTopBar(bool withTempImage)
{
    const auto timer = [this](const char *name, int ms, bool singleShot) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        t->setSingleShot(singleShot);
        return t;
    };
    lessonLoadTimer->setSingleShot(true);
    lessonLoadTimer->setInterval(1);
    Timer2 = timer("Timer2", 1000, true);
    Timer4 = timer("Timer4", 1000, false);
    Timer5 = timer("Timer5", 1000, true);
    Timer_Hint = timer("Timer_Hint", 2000, true);
    connect(Timer4, &QTimer::timeout, this, &GameScreen::Timer4Timer);
    connect(Timer_Hint, &QTimer::timeout, this, &GameScreen::Timer_HintTimer);

    sPanel_Top = new QFrame(this);
    sPanel_Top->setObjectName(QStringLiteral("sPanel_Top"));
    sPanel_Top->setFixedHeight(80);
    auto *row = new QHBoxLayout(sPanel_Top);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(14);

    const auto check = [this](const char *name, const QString &text) {
        auto *c = new QCheckBox(text, sPanel_Top);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    sCheckBox1 = check("sCheckBox1", QStringLiteral("朗读发音"));
    sCheckBox2 = check("sCheckBox2", QStringLiteral("声音提示"));
    sCheckBox3 = check("sCheckBox3", QStringLiteral("图标提示"));
    sCheckBox4 = check("sCheckBox4", QStringLiteral("不限时间"));
    auto *checks = new QGridLayout;
    checks->setVerticalSpacing(6);
    checks->addWidget(sCheckBox1, 0, 0);
    checks->addWidget(sCheckBox2, 0, 1);
    checks->addWidget(sCheckBox3, 1, 0);
    checks->addWidget(sCheckBox4, 1, 1);
    row->addLayout(checks);

    auto *speed = new QVBoxLayout;
    auto *speedLabel = new QLabel(QStringLiteral("朗读速度"), sPanel_Top);
    speedLabel->setObjectName(QStringLiteral("sLabel1"));
    sTrackBar1 = new QSlider(Qt::Horizontal, sPanel_Top);
    sTrackBar1->setObjectName(QStringLiteral("sTrackBar1"));
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setMinimumWidth(110);
    speed->addWidget(speedLabel);
    speed->addWidget(sTrackBar1);
    row->addLayout(speed);

    auto *right = new QGridLayout;
    right->setVerticalSpacing(6);
    auto *lessonCaption = new QLabel(QStringLiteral("学习课程:"), sPanel_Top);
    lessonCaption->setObjectName(QStringLiteral("sLabel2"));
    SelLessonLabel = new QLabel(sPanel_Top);
    SelLessonLabel->setObjectName(QStringLiteral("SelLessonLabel"));
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->setToolTip(QStringLiteral("点击选择学习课程"));
    QFont lf = SelLessonLabel->font();
    lf.setUnderline(true);
    SelLessonLabel->setFont(lf);
    SelLessonLabel->setMinimumWidth(160);
    SelLessonLabel->installEventFilter(this);
    auto *gaugeCaption = new QLabel(QStringLiteral("计    时:"), sPanel_Top);
    gaugeCaption->setObjectName(QStringLiteral("sLabel3"));
    sGauge1 = new QProgressBar(sPanel_Top);
    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    sGauge1->setFormat(QStringLiteral("%p%"));
    sGauge1->setAlignment(Qt::AlignCenter);
    sGauge1->setMinimumWidth(160);
    right->addWidget(lessonCaption, 0, 0);
    right->addWidget(SelLessonLabel, 0, 1);
    right->addWidget(gaugeCaption, 1, 0);
    right->addWidget(sGauge1, 1, 1);
    right->setColumnStretch(1, 1);
    row->addLayout(right, 1);

    if (withTempImage) {
        Temp_Image = new QLabel(sPanel_Top);
        Temp_Image->setObjectName(QStringLiteral("Temp_Image"));
        Temp_Image->setFixedSize(32, 32);
        row->addWidget(Temp_Image);
    }

    connect(sCheckBox1, &QCheckBox::clicked, this, &GameScreen::sCheckBox1Click);
    connect(sCheckBox2, &QCheckBox::clicked, this, &GameScreen::sCheckBox2Click);
    connect(sCheckBox3, &QCheckBox::clicked, this, &GameScreen::sCheckBox3Click);
    connect(sCheckBox4, &QCheckBox::clicked, this, &GameScreen::sCheckBox4Click);
    return sPanel_Top;
}

int GameScreen::readGameTime() const
{
    // A limit of zero or less would end every game on its first tick.
    const int t = m_ctx.settings().ReadInteger(m_section, QStringLiteral("GameTime"), 60);
    return t > 0 ? t : 60;
}

void GameScreen::setGauge(int maximum, int position)
{
    sGauge1->setRange(0, maximum);
    sGauge1->setValue(position);
}

void GameScreen::enterCommon(bool readUnit)
{
    fillingControls = true;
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
    BookName = ini.ReadString(m_section, QStringLiteral("BookName"), LessonDefaults::kWordBook);
    if (readUnit)
        UnitName = ini.ReadString(m_section, QStringLiteral("UnitName"), LessonDefaults::kWordUnit);
    LessonName
        = ini.ReadString(m_section, QStringLiteral("LessonName"), LessonDefaults::kWordLesson);
    SelLessonLabel->setText(LessonName);
    const QString message = OpenCourseDatabase(m_ctx.store(), QStringLiteral("Word"), BookName);
    if (!message.isEmpty())
        m_ctx.dialogs().message(this, QStringLiteral("提示"), message, Dialogs::Icon::Question);

    GameTime = readGameTime();
    setGauge(GameTime, GameTime);
    sTrackBar1->setValue(m_ctx.SharedTempo);
    sCheckBox1->setChecked(ini.ReadBool(m_section, QStringLiteral("SpeakForeignlanguage"), true));
    sCheckBox2->setChecked(ini.ReadBool(m_section, QStringLiteral("SoundTS"), true));
    sCheckBox3->setChecked(ini.ReadBool(m_section, QStringLiteral("ICOTS"), true));
    sCheckBox4->setEnabled(true);
}

int GameScreen::loadWords(const QList<LessonTable *> &tables, bool randomOrder)
{
    SqlDatabase &db = m_ctx.store().database(DbName::kWordData);
    const std::optional<ResultSet> rows = queryLesson(db, LessonName, false);
    const auto layoutOf = [](const LessonTable *t) {
        return t->objectName() == QLatin1String("SoundTemp") ? LessonLayout::SoundTemp
                                                             : LessonLayout::WordTemp;
    };
    if (!rows) {
        for (LessonTable *t : tables)
            t->recreate(layoutOf(t));
        // A book that did not open was reported then and has no file; a book that opened
        // but cannot be read is reported here.
        if (!db.fileName().isEmpty()) {
            m_ctx.dialogs().error(
                this, QStringLiteral("“%1”读取失败：%2").arg(LessonName, db.lastError()));
            return -1;
        }
        return 0;
    }
    const QList<int> order = drawOrder(rows->RecordCount(), randomOrder, m_rng);
    for (LessonTable *t : tables)
        fillLessonTable(*t, layoutOf(t), *rows, order);
    return rows->RecordCount();
}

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
    return n >= 1 && n <= m_icons.size() ? m_icons.at(n - 1) : QPixmap();
}

GameScreen::CardWidgets GameScreen::makeCard(
    QWidget *parent, int k, const QString &panelPrefix, bool pictureOnTop)
{
    const QString nn = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
    CardWidgets c { new CardPanel(parent), nullptr, nullptr };
    c.panel->setObjectName(panelPrefix + nn);
    QBoxLayout *box = pictureOnTop ? static_cast<QBoxLayout *>(new QVBoxLayout(c.panel))
                                   : new QHBoxLayout(c.panel);
    box->setContentsMargins(4, 3, 4, 3);
    box->setSpacing(2);
    c.picture = new QLabel(c.panel);
    c.picture->setObjectName(QStringLiteral("Image_") + nn);
    c.picture->setAlignment(Qt::AlignCenter);
    c.text = new CardText(c.panel);
    c.text->setObjectName(QStringLiteral("LabText_") + nn);
    box->addWidget(c.picture);
    box->addWidget(c.text, 1);
    for (QWidget *w : { static_cast<QWidget *>(c.panel), static_cast<QWidget *>(c.picture),
             static_cast<QWidget *>(c.text) }) {
        w->setProperty("card", k);
        w->installEventFilter(this);
    }
    return c;
}

bool GameScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == SelLessonLabel) {
            SelLessonLabelClick();
            return true;
        }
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
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}

// ---------------------------------------------------------------------------------------
// Switches

void GameScreen::sCheckBox1Click()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteBool(
        m_section, QStringLiteral("SpeakForeignlanguage"), sCheckBox1->isChecked());
}

void GameScreen::sCheckBox2Click()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteBool(m_section, QStringLiteral("SoundTS"), sCheckBox2->isChecked());
}

void GameScreen::sCheckBox3Click()
{
    if (fillingControls)
        return;
    m_ctx.settings().WriteBool(m_section, QStringLiteral("ICOTS"), sCheckBox3->isChecked());
    showPictures(sCheckBox3->isChecked());
}

void GameScreen::sCheckBox4Click()
{
    if (!sCheckBox4->isChecked())
        return;
    // Greyed until the next load, so a game cannot be half timed.
    sCheckBox4->setEnabled(false);
    if (noLimitStopsCountdown())
        Timer4->stop();
    setGauge(GameTime, GameTime);
}

// ---------------------------------------------------------------------------------------
// Countdown

void GameScreen::Timer4Timer()
{
    if (m_ctx.CurrentScreen != this) {
        Timer4->stop();
        return;
    }
    if (sCheckBox4->isChecked())
        return;
    if (!countdown.tick()) {
        sGauge1->setValue(countdown.secondsLeft());
        return;
    }
    timeUp();
}

void GameScreen::timeUp()
{
    Timer4->stop();
    playEffect(QStringLiteral("WRONG.wav"), kEffectPlayer, true);
    m_ctx.dialogs().message(this, LessonDefaults::kProductTitle,
        QStringLiteral("到时间了，要加油哦！确定后将会重新开始。"), Dialogs::Icon::Warning);
    setGauge(GameTime, GameTime);
    lessonLoadTimer->start();
}

// ---------------------------------------------------------------------------------------
// Lesson label and hint

void GameScreen::SelLessonLabelClick()
{
    popupLessonMenu(0);
}

void GameScreen::Timer_HintTimer()
{
    Timer_Hint->stop();
    showLessonHint(SelLessonLabel);
}

void GameScreen::lessonChosen(
    int kind, const QString &book, const QString &unit, const QString &lesson)
{
    if (kind != 0)
        return;
    BookName = book;
    UnitName = unit;
    LessonName = lesson;
    SelLessonLabel->setText(lesson);
    sGauge1->setValue(0);
}

void GameScreen::closeScreen()
{
    for (QTimer *t : findChildren<QTimer *>())
        t->stop();
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
}
