/*
 * Builds and runs the main window. On the left is a work area that holds either the first page or
 * one screen made by ScreenRegistry. On the right is a tool box of six navigation groups. The
 * window also has a status bar, with skin buttons, the clock and backup and restore, and the
 * full-screen pop-up menu. A first-page button opens a group and leaves a pending code; 100 ms
 * later a timer turns that code into a click on one of the group's bar buttons. Opening a screen
 * always closes the current one first. Settings in the SystemSet section carry hint counts, skin,
 * window state and tempo from one run to the next.
 */
#include "mainwindow.h"

#include "aboutwindow.h"
#include "appcontext.h"
#include "backup.h"
#include "balloontip.h"
#include "clocklabel.h"
#include "coursemenus.h"
#include "glyphicon.h"
#include "helpwindow.h"
#include "playbackservice.h"
#include "productinfo.h"
#include "runtimekeys.h"
#include "screen.h"
#include "screenregistry.h"
#include "skin.h"
#include "soundplayer.h"
#include "statisticswindow.h"
#include "windowfit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// This is the section name for every setting this window reads or writes.
const QString kSystemSet = QStringLiteral("SystemSet");
/// A settings file without `Hint_TS` or `FirstPageTS` is a new learner's: the balloons
/// are shown on this many starts, counted down like a stored value.
constexpr int kHintStartsForNewcomers = 3;
// This is the first page's unscaled size; fitFirstPage shrinks it to fit a smaller work area.
constexpr int kFirstPageWidth = 806;
constexpr int kFirstPageHeight = 628;
// Below this height (or the page's width) the first page's big buttons and gaps shrink.
constexpr int kFirstPageUnscaledHeight = 500;
constexpr int kTitlePointSize = 34;
constexpr int kBigButtonSize = 140;
constexpr int kBigButtonIcon = 64;
constexpr int kFirstPageGap = 50;
// Screens registered as fixed-size get this size when the work area has room for it.
constexpr int kFixedScreenWidth = 804;
constexpr int kFixedScreenHeight = 626;

// Pads a number to two digits, so 7 gives 07; a longer number such as 125 stays as it is.
QString twoDigits(qint64 v)
{
    return QString::number(v).rightJustified(2, u'0');
}

} // namespace

MainWindow::MainWindow(AppContext &ctx, AboutWindow *about, QWidget *parent)
    : QMainWindow(parent), m_ctx(ctx), m_about(about)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(ProductInfo::kTitle);

    // FormCreate: the fixed databases, the hint count.
    m_ctx.store().configureStandard();
    // The player and the playback service may be absent, and their notices are connected only when
    // they exist.
    if (m_ctx.player) {
        // A device that exists but will not play: the screens go on on the clock, silently.
        connect(m_ctx.player, &SoundPlayer::outputFailed, this, [this] {
            showSoundNotice(QStringLiteral("音频输出设备无法使用，声音无法播放"));
        });
    }
    if (m_ctx.playback)
        connect(m_ctx.playback, &PlaybackService::speechFallbackUsed, this, &MainWindow::showSoundNotice);
    if (m_ctx.playback)
        connect(m_ctx.playback, &PlaybackService::rowSkipped, this, &MainWindow::showSoundNotice);
    // Hint_TS counts down once per start and stops at 0. A missing key reads as 3, and the stored
    // value then goes 2, 1, 0 over three starts.
    m_ctx.remainingHints = m_ctx.settings().ReadInteger(kSystemSet, QStringLiteral("Hint_TS"), kHintStartsForNewcomers);
    if (m_ctx.remainingHints > 0)
        m_ctx.settings().WriteInteger(kSystemSet, QStringLiteral("Hint_TS"), m_ctx.remainingHints - 1);

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_workArea = new QWidget(central);
    m_workArea->setObjectName(QStringLiteral("workArea"));
    // This filter places the first page or the screen again whenever the work area is resized.
    m_workArea->installEventFilter(this);
    row->addWidget(m_workArea, 1);
    setCentralWidget(central);

    buildFirstPage();
    buildNavigationBar();
    // The bar is added after the work area, so it sits to the right and keeps its fixed width.
    row->addWidget(m_navigationBar);
    buildStatusBar();
    buildFullScreenMenu();
    // The course menus are given the full-screen menu, which buildFullScreenMenu has just created.
    m_menus = new CourseMenus(m_ctx, m_fullScreenMenu, this);
    m_ctx.menus = m_menus;
    m_ctx.mainWindow = this;

    m_balloon = new BalloonTip(this);
    // The first-page hint has a balloon of its own, so a screen's lesson hint that shows a
    // moment later does not take it away.
    m_firstPageBalloon = new BalloonTip(this);
    m_firstPageBalloon->setObjectName(QStringLiteral("firstPageBalloon"));
    m_help = new HelpWindow(this);

    // The timer fires once, 100 ms after a group change. onBarClickTimer then clicks the bar
    // button the first page asked for, if any.
    m_barClickTimer = new QTimer(this);
    m_barClickTimer->setObjectName(QStringLiteral("barClickTimer"));
    m_barClickTimer->setSingleShot(true);
    m_barClickTimer->setInterval(100);
    connect(m_barClickTimer, &QTimer::timeout, this, &MainWindow::onBarClickTimer);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("clockTimer"));
    // The clock shows whole seconds: one tick at each new second, not ten polls of it.
    m_clockTimer->setSingleShot(true);
    // A precise timer keeps each new start close to the second boundary that updateClock computes.
    m_clockTimer->setTimerType(Qt::PreciseTimer);
    connect(m_clockTimer, &QTimer::timeout, this, &MainWindow::updateClock);
    m_firstPageHintTimer = new QTimer(this);
    m_firstPageHintTimer->setObjectName(QStringLiteral("firstPageHintTimer"));
    m_firstPageHintTimer->setSingleShot(true);
    // One second after a screen opens, showFirstPageHint may point the learner to the first-page
    // button.
    m_firstPageHintTimer->setInterval(1000);
    connect(m_firstPageHintTimer, &QTimer::timeout, this, &MainWindow::showFirstPageHint);
    m_showFirstPageTimer = new QTimer(this);
    m_showFirstPageTimer->setObjectName(QStringLiteral("showFirstPageTimer"));
    m_showFirstPageTimer->setSingleShot(true);
    // F12 reaches showFirstPage only through this 200 ms delay.
    m_showFirstPageTimer->setInterval(200);
    connect(m_showFirstPageTimer, &QTimer::timeout, this, &MainWindow::showFirstPage);

    // Key preview: the window sees keys before the screens.
    qApp->installEventFilter(this);

    // On first placement the window is centred at its fitted size. showEvent fits it again once
    // the real frame is known.
    fitToScreen(true);
}

void MainWindow::fitToScreen(bool centre)
{
    // Without a primary screen, a 1280x800 area is assumed.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // The design width is always 1010. The design height is 600 when less than 768 pixels of
    // height are available, and 700 otherwise.
    const QSize design(1010, avail.height() < 768 ? 600 : 700);
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    // The frame thickness of each side is the gap between the frame geometry and the client
    // geometry.
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // Until the window system has framed the window, a common title bar is assumed, so that
    // the first placement already leaves room for it.
    if (frame.isNull())
        frame = QMargins(2, 32, 2, 2);
    // fitWindow returns the minimum size and the size to use for this design on this area.
    const WindowFit fit = fitWindow(design, design, avail.size(), frame);
    setMinimumSize(fit.minimum);
    // For a maximised or full-screen window only the minimum changes, because the window system
    // owns its geometry.
    if (isMaximized() || isFullScreen())
        return;
    if (centre) {
        resize(fit.size);
        // Centring uses the framed size, so the title bar also stays inside the available area.
        const QSize whole = fit.size.grownBy(frame);
        move(avail.left() + (avail.width() - whole.width()) / 2,
             avail.top() + (avail.height() - whole.height()) / 2);
        return;
    }
    // Shrink and move only what does not fit; a window the learner placed stays put.
    resize(size().boundedTo(avail.size().shrunkBy(frame)).expandedTo(fit.minimum));
    // Right and bottom are clamped before left and top, so a window larger than the area lines up
    // with the area's left and top edges.
    QRect whole = frameGeometry();
    whole.moveRight(std::min(whole.right(), avail.right()));
    whole.moveBottom(std::min(whole.bottom(), avail.bottom()));
    whole.moveLeft(std::max(whole.left(), avail.left()));
    whole.moveTop(std::max(whole.top(), avail.top()));
    move(whole.topLeft());
}

MainWindow::~MainWindow()
{
    // The application-wide filter from the constructor is removed so that no event reaches a
    // destroyed window.
    qApp->removeEventFilter(this);
}

// ---------------------------------------------------------------------------------------
// Building

void MainWindow::buildFirstPage()
{
    // The page belongs to the work area but is not in a layout: placeScreen sizes it and centres
    // it.
    m_firstPage = new QWidget(m_workArea);
    m_firstPage->setObjectName(QStringLiteral("firstPage"));
    m_firstPage->setFixedSize(kFirstPageWidth, kFirstPageHeight);
    auto *layout = new QVBoxLayout(m_firstPage);
    layout->setContentsMargins(20, 40, 20, 20);

    m_title = new QLabel(m_firstPage);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont tf = m_title->font();
    tf.setPointSize(kTitlePointSize);
    tf.setBold(true);
    m_title->setFont(tf);
    m_title->setAlignment(Qt::AlignCenter);
    // applySkin later sets this shadow's colour to match the tint.
    auto *shadow = new QGraphicsDropShadowEffect(m_title);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(6);
    m_title->setGraphicsEffect(shadow);
    layout->addWidget(m_title);
    auto *sub = new QLabel(QStringLiteral("单词 · 句子 · 发音 · 听说练习"), m_firstPage);
    sub->setAlignment(Qt::AlignCenter);
    QFont sf = sub->font();
    sf.setPointSize(13);
    sub->setFont(sf);
    layout->addWidget(sub);
    // The gap is kept in a member so that fitFirstPage can shrink it.
    m_firstPageGap = new QSpacerItem(0, kFirstPageGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addSpacerItem(m_firstPageGap);

    struct Big
    {
        const char *name;
        QString caption;
        QString glyph;
        QColor colour;
        // pending is the code that firstPageButton receives; onBarClickTimer maps it to a bar
        // button.
        int pending;
    };
    // Codes 1 to 4 open the second bar group and code 5 opens the third. For example, code 3
    // becomes button 2 of group 1, which is word review.
    const Big buttons[] = {
        {"wordReviewButton", QStringLiteral("单词复习"), QStringLiteral("复"), QColor(70, 130, 200), 3},
        {"wordStudyButton", QStringLiteral("单词初记"), QStringLiteral("记"), QColor(60, 160, 110), 1},
        {"miniWordButton", QStringLiteral("迷你单词"), QStringLiteral("迷"), QColor(210, 140, 40), 2},
        {"sentenceReadingButton", QStringLiteral("朗读句子"), QStringLiteral("句"), QColor(180, 80, 150), 4},
        {"listenRepeatButton", QStringLiteral("语音复读"), QStringLiteral("读"), QColor(120, 100, 200), 5},
    };
    auto *buttonRow = new QHBoxLayout();
    m_bigButtonRow = buttonRow;
    buttonRow->setSpacing(16);
    for (const Big &b : buttons) {
        auto *btn = new QToolButton(m_firstPage);
        btn->setObjectName(QLatin1String(b.name));
        btn->setText(b.caption);
        btn->setIcon(glyphIcon(b.glyph, b.colour, kBigButtonIcon));
        btn->setIconSize(QSize(kBigButtonIcon, kBigButtonIcon));
        btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        btn->setFixedSize(kBigButtonSize, kBigButtonSize);
        m_bigButtons.append(btn);
        QFont bf = btn->font();
        bf.setPointSize(13);
        btn->setFont(bf);
        const int pending = b.pending;
        // The code is captured by value, so each button keeps its own code.
        connect(btn, &QToolButton::clicked, this, [this, pending] { firstPageButton(pending); });
        buttonRow->addWidget(btn);
    }
    layout->addLayout(buttonRow);
    layout->addSpacing(12);
    m_dueButton = new QPushButton(m_firstPage);
    m_dueButton->setObjectName(QStringLiteral("dueReviewButton"));
    m_dueButton->setFlat(true);
    m_dueButton->setCursor(Qt::PointingHandCursor);
    m_dueButton->setToolTip(QStringLiteral("在“单词复习”中复习今天到期的单词"));
    QFont df = m_dueButton->font();
    df.setPointSize(13);
    m_dueButton->setFont(df);
    // The due-review link goes through startDueReview, which opens word review with the due-words
    // flag set.
    connect(m_dueButton, &QPushButton::clicked, this, &MainWindow::startDueReview);
    layout->addWidget(m_dueButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    auto *contact = new QLabel(QStringLiteral("意见与建议：%1").arg(ProductInfo::kFeedbackMail), m_firstPage);
    contact->setAlignment(Qt::AlignCenter);
    layout->addWidget(contact);
}

void MainWindow::buildNavigationBar()
{
    m_navigationBar = new QToolBox(this);
    m_navigationBar->setObjectName(QStringLiteral("navigationBar"));
    m_navigationBar->setFixedWidth(188);

    // Each entry holds a caption, a kind and a hidden flag. A positive kind opens a screen; any
    // other kind is an action handled in barButtonClicked.
    m_groups = {
        {{QStringLiteral("俄语语音"), ActivityKinds::Introduction, false},
         {QStringLiteral("俄语字母"), ActivityKinds::Alphabet, false},
         {QStringLiteral("俄语音标"), ActivityKinds::PhoneticSymbols, false},
         {QStringLiteral("语法学习"), ActivityKinds::Grammar, false}},
        {{QStringLiteral("单词初记"), ActivityKinds::WordMemorisation, false},
         {QStringLiteral("单词复习"), ActivityKinds::WordReview, false},
         {QStringLiteral("迷你单词"), ActivityKinds::MiniWord, false},
         {QStringLiteral("朗读句子"), ActivityKinds::SentenceReading, false}},
        {{QStringLiteral("语音复读"), ActivityKinds::ListenRepeat, false},
         {QStringLiteral("MP3制作"), ActivityKinds::AudioExport, false},
         {QStringLiteral("阅读翻译"), ActivityKinds::ReadTranslate, false}},
        {{QStringLiteral("单词拆图"), ActivityKinds::WordGame1, false},
         {QStringLiteral("单词连线"), ActivityKinds::WordGame2, false},
         {QStringLiteral("单词打字"), NoAction, true}},
        {{QStringLiteral("系统设置"), SettingsDialog, false},
         {QStringLiteral("软件升级"), Upgrade, false},
         {QStringLiteral("用户单词"), ActivityKinds::UserWords, false},
         {QStringLiteral("用户句子"), ActivityKinds::UserSentences, false}},
        {{QStringLiteral("软件帮助"), HelpFile, false},
         {QStringLiteral("关    于"), AboutBox, false},
         {QStringLiteral("软件主页"), HomePage, false},
         {QStringLiteral("用户反馈"), Feedback, false},
         {QStringLiteral("学习统计"), Statistics, false}},
    };
    // Titles and colours are looked up by group index, so each needs one entry per group in
    // m_groups.
    const QString titles[] = {QStringLiteral("俄语发音"), QStringLiteral("单词句子"), QStringLiteral("语音工具"),
                              QStringLiteral("单词游戏"), QStringLiteral("系统设置"), QStringLiteral("软件帮助")};
    const QColor colours[] = {QColor(70, 130, 200), QColor(60, 160, 110), QColor(120, 100, 200),
                              QColor(210, 140, 40), QColor(110, 120, 130), QColor(180, 80, 150)};
    for (int g = 0; g < m_groups.size(); ++g) {
        auto *frame = new QWidget(m_navigationBar);
        frame->setObjectName(QStringLiteral("barGroup%1").arg(g));
        auto *col = new QVBoxLayout(frame);
        col->setContentsMargins(8, 8, 8, 8);
        col->setSpacing(6);
        for (int b = 0; b < m_groups[g].size(); ++b) {
            // The entry is copied so that the lambda below holds its own copy.
            const BarEntry entry = m_groups[g][b];
            auto *btn = new QToolButton(frame);
            // Buttons are named by their 1-based position in the group, and barButton finds them
            // by that name.
            btn->setObjectName(QStringLiteral("barButton%1").arg(b + 1));
            btn->setText(entry.caption);
            // The icon shows the caption's last character, but captions that begin with M show M:
            // 语音复读 shows 读, MP3制作 shows M.
            btn->setIcon(glyphIcon(entry.caption.left(1) == QLatin1String("M") ? QStringLiteral("M")
                                                                                : entry.caption.right(1),
                                   colours[g], 40));
            btn->setIconSize(QSize(40, 40));
            btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            // The buttons are checkable so that the open screen's button can stay pressed.
            btn->setCheckable(true);
            btn->setAutoRaise(true);
            btn->setFixedSize(150, 78);
            // A hidden entry still gets a button, so the buttons after it keep their positions and
            // names.
            btn->setVisible(!entry.hidden);
            connect(btn, &QToolButton::clicked, this, [this, entry, btn] { barButtonClicked(entry, btn); });
            col->addWidget(btn, 0, Qt::AlignHCenter);
        }
        col->addStretch();
        m_navigationBar->addItem(frame, titles[g]);
    }
    // Open no group at first; the first one is shown by QToolBox but counts as not opened.
    m_openGroup = m_navigationBar->currentIndex();
    connect(m_navigationBar, &QToolBox::currentChanged, this, &MainWindow::barGroupChanged);
}

void MainWindow::buildStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setFixedHeight(30);
    m_statusBar->setSizeGripEnabled(false);
    setStatusBar(m_statusBar);

    m_welcome = new QLabel(m_statusBar);
    m_welcome->setObjectName(QStringLiteral("welcomeLabel"));
    m_welcome->setFixedWidth(210);
    m_welcome->setAlignment(Qt::AlignCenter);
    m_statusBar->addWidget(m_welcome);

    auto *skinPanel = new QWidget(m_statusBar);
    skinPanel->setFixedWidth(172);
    auto *skinRow = new QHBoxLayout(skinPanel);
    skinRow->setContentsMargins(4, 0, 4, 0);
    skinRow->setSpacing(2);
    skinRow->addWidget(new QLabel(QStringLiteral("肤色:"), skinPanel));
    // There are five tint buttons, numbered 0 to 4, and each applies its own number as the skin.
    for (int k = 0; k < 5; ++k) {
        auto *b = new QToolButton(skinPanel);
        b->setObjectName(QStringLiteral("skinButton%1").arg(k));
        b->setText(QStringLiteral("●"));
        b->setToolTip(QStringLiteral("肤色"));
        b->setAutoRaise(true);
        b->setFixedSize(22, 22);
        // write is true here, so a click also stores the choice as SkinColor.
        connect(b, &QToolButton::clicked, this, [this, k] { applySkin(k, true); });
        m_skinButtons[k] = b;
        skinRow->addWidget(b);
    }
    m_statusBar->addWidget(skinPanel);

    m_clock = new ClockLabel(m_statusBar);
    m_clock->setObjectName(QStringLiteral("clockLabel"));
    m_clock->setFixedWidth(125);
    m_statusBar->addWidget(m_clock);

    // Makes a flat status-bar button at least 64 pixels wide and appends it after the widgets
    // already added.
    const auto statusButton = [this](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(m_statusBar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setMinimumWidth(64);
        m_statusBar->addWidget(b);
        return b;
    };
    m_firstPageButton = statusButton("firstPageButton", QStringLiteral("首页[F12]"), QString());
    m_backupButton = statusButton("backupButton", QStringLiteral("备份"), QStringLiteral("备份用户单词与句子"));
    m_restoreButton = statusButton("restoreButton", QStringLiteral("恢复"), QStringLiteral("恢复用户单词与句子"));
    // The status-bar button shows the first page at once; only F12 goes through the 200 ms timer.
    connect(m_firstPageButton, &QToolButton::clicked, this, &MainWindow::showFirstPage);
    connect(m_backupButton, &QToolButton::clicked, this, &MainWindow::backUpUserData);
    connect(m_restoreButton, &QToolButton::clicked, this, &MainWindow::restoreUserData);
}

void MainWindow::buildFullScreenMenu()
{
    m_fullScreenMenu = new QMenu(this);
    m_fullScreenMenu->setObjectName(QStringLiteral("fullScreenMenu"));
    // The menu starts with auto play, stop, two separators and return, at positions 0 to 4.
    // closeEvent looks at position 3 for the course item.
    m_autoPlayItem = m_fullScreenMenu->addAction(QStringLiteral("自动播放"));
    m_stopPlayItem = m_fullScreenMenu->addAction(QStringLiteral("停止播放"));
    m_fullScreenMenu->addSeparator();
    m_fullScreenMenu->addSeparator();
    m_returnItem = m_fullScreenMenu->addAction(QStringLiteral("返回(ESC)"));
    m_autoPlayItem->setObjectName(QStringLiteral("autoPlayItem"));
    m_stopPlayItem->setObjectName(QStringLiteral("stopPlayItem"));
    m_returnItem->setObjectName(QStringLiteral("returnItem"));
    // Only the two reading screens answer these items; for the others they do nothing.
    const auto readingScreen = [this]() -> Screen * {
        Screen *s = m_ctx.CurrentScreen;
        if (s && (s->objectName() == QLatin1String("WordStudyScreen") || s->objectName() == QLatin1String("SentenceReadingScreen")))
            return s;
        return nullptr;
    };
    connect(m_autoPlayItem, &QAction::triggered, this, [this, readingScreen] {
        if (Screen *s = readingScreen()) {
            // The menu state changes only after the screen has been asked to play.
            s->clickPlay();
            setReadingItems(true);
        }
    });
    connect(m_stopPlayItem, &QAction::triggered, this, [this, readingScreen] {
        if (Screen *s = readingScreen()) {
            // Reading is stopped only while auto reading runs, but auto play is enabled again in
            // either case.
            if (m_ctx.AutoPlaying)
                s->stopAutoReading();
            setReadingItems(false);
        }
    });
    connect(m_returnItem, &QAction::triggered, this, [this, readingScreen] {
        // The signal is emitted only while a reading screen is open.
        if (readingScreen())
            emit fullScreenReturnRequested();
    });
}

// ---------------------------------------------------------------------------------------
// Show, hide, close

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // onFirstShow runs on the first show only. Later shows, such as the one after the mini window
    // closes, only reread the tempo.
    if (!m_shownOnce) {
        m_shownOnce = true;
        onFirstShow();
        // The real decoration is known only once the window system has framed the window.
        QTimer::singleShot(0, this, [this] { fitToScreen(false); });
        // A second fit half a second later covers a frame that was still unknown at the zero-delay
        // fit.
        QTimer::singleShot(500, this, [this] { fitToScreen(false); });
    }
    // The tempo is read again on every show, so a value changed while the window was hidden takes
    // effect.
    m_ctx.SharedTempo = m_ctx.settings().ReadInteger(kSystemSet, QStringLiteral("Tempo"), 0);
}

void MainWindow::setReadingItems(bool reading)
{
    // After any call, exactly one of the two items is enabled.
    m_autoPlayItem->setEnabled(!reading);
    m_stopPlayItem->setEnabled(reading);
}

void MainWindow::showSoundNotice(const QString &text)
{
    m_welcome->setText(text);
    m_welcome->setToolTip(text);
    // The label is the timer's context, so the reset is dropped if the label no longer exists.
    // Each call starts its own timer, so the text returns to the welcome ten seconds after the
    // earliest of several notices.
    QTimer::singleShot(10000, m_welcome, [this] {
        m_welcome->setText(QStringLiteral("欢迎使用竹溪俄语学习软件"));
    });
}

void MainWindow::onFirstShow()
{
    refreshDueCount();
    m_clockStart.start();
    // The interval is still 0, so the timer fires on the next pass of the event loop, and each
    // updateClock sets it again.
    m_clockTimer->start();
    updateClock();

    m_title->setText(ProductInfo::kTitle);
    setWindowTitle(ProductInfo::kCaption);
    m_welcome->setText(QStringLiteral("欢迎使用竹溪俄语学习软件"));
    for (int k = 0; k < 5; ++k)
        m_skinButtons[k]->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(Skin::buttonColour(k).name()));

    // With write false the stored value is applied without being written back. A value outside the
    // table still gets the Fusion style and the untinted palette.
    applySkin(m_ctx.settings().ReadInteger(kSystemSet, QStringLiteral("SkinColor"), 0), false);

    // Maximising is queued so that it happens after the current show has finished.
    if (m_ctx.settings().ReadInteger(kSystemSet, QStringLiteral("MyFormState"), 0) == 1)
        QTimer::singleShot(0, this, &QWidget::showMaximized);

    // FirstPageTS uses the same countdown as Hint_TS, and m_firstPageHintDue marks a run in which
    // the hint may still show.
    const int firstPageTs = m_ctx.settings().ReadInteger(kSystemSet, QStringLiteral("FirstPageTS"), kHintStartsForNewcomers);
    if (firstPageTs > 0) {
        m_firstPageHintDue = true;
        m_ctx.settings().WriteInteger(kSystemSet, QStringLiteral("FirstPageTS"), firstPageTs - 1);
    }

    m_ctx.SharedTempo = m_ctx.settings().ReadInteger(kSystemSet, QStringLiteral("Tempo"), 0);

    // Without an output device the study screens still run (on the sound's length), but
    // the learner hears nothing: say so once.
    if (m_ctx.player && !m_ctx.player->hasOutputDevice())
        showSoundNotice(QStringLiteral("未找到音频输出设备，声音无法播放"));

    // A missing FirstRun key counts as the first run, and help opens only on that run.
    if (m_ctx.settings().ReadBool(kSystemSet, QStringLiteral("FirstRun"), true)) {
        openHelp();
        m_ctx.settings().WriteBool(kSystemSet, QStringLiteral("FirstRun"), false);
    }
    // The first page is placed now that the work area has a size.
    placeScreen();
}

int MainWindow::formState() const
{
    // Returns 1 when maximised and 0 otherwise; onFirstShow maximises on a stored 1.
    return isMaximized() ? 1 : 0;
}

void MainWindow::hideEvent(QHideEvent *event)
{
    m_balloon->hide();
    m_firstPageBalloon->hide();
    // The state of a minimised window is not written, so the earlier maximised or normal state is
    // kept.
    if (!isMinimized())
        m_ctx.settings().WriteInteger(kSystemSet, QStringLiteral("MyFormState"), formState());
    QMainWindow::hideEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!isMinimized())
        m_ctx.settings().WriteInteger(kSystemSet, QStringLiteral("MyFormState"), formState());
    // The window state is written before the question, so it is saved even if the learner cancels.
    if (!m_ctx.dialogs().question(this, QStringLiteral("确认要退出『竹溪俄语』吗？"))) {
        event->ignore();
        return;
    }
    // The course menu leaves the full-screen menu before the screens go.
    const QList<QAction *> items = m_fullScreenMenu->actions();
    // The fourth action is removed only when it is the course item, so the menu's own items stay.
    if (items.size() > 3 && items[3]->text() == QStringLiteral("选择课程"))
        m_fullScreenMenu->removeAction(items[3]);
    // The closing order is: close the screen, stop the clock, save the last study time, close
    // help, then close all database connections.
    closeScreen();
    m_clockTimer->stop();
    saveStudyTime();
    m_help->close();
    m_ctx.store().disconnectAll();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    // Balloons point at fixed screen positions, which a resize would leave in the wrong place.
    m_balloon->hide();
    m_firstPageBalloon->hide();
    QMainWindow::resizeEvent(event);
}

// ---------------------------------------------------------------------------------------
// Navigation

void MainWindow::barGroupChanged(int index)
{
    // A group change made by code keeps the pending code; a click on a group title clears it.
    if (!m_barOpenedByCode)
        m_pendingButton = 0; // the learner clicked the group's title
    m_openGroup = index;
    releaseBarButtons();
    // Group 4, the settings group, closes any open screen and shows the first page.
    if (index == 4) {
        closeScreen();
        placeScreen();
    }
    // The open screen's button stays pressed whichever group the learner looks at.
    if (m_ctx.CurrentScreen && m_screenButton)
        m_screenButton->setChecked(true);
    // The timer starts on every group change but does nothing unless a code is pending.
    m_barClickTimer->start();
}

void MainWindow::onBarClickTimer()
{
    m_barClickTimer->stop();
    if (m_openGroup < 0)
        return;
    int number = 0;
    // Codes map to button numbers as 1→1, 2→3, 3→2, 4→4 and 5→1. Any other code, including 0, does
    // nothing.
    switch (m_pendingButton) {
    case 1:
    case 5:
        number = 1;
        break;
    case 2:
        number = 3;
        break;
    case 3:
        number = 2;
        break;
    case 4:
        number = 4;
        break;
    default:
        return;
    }
    // The code is cleared before the click, so a group change caused by the click cannot repeat
    // it.
    m_pendingButton = 0;
    if (QToolButton *b = barButton(m_openGroup, number)) {
        // click() toggles a checkable button, so the button is checked before and after the click
        // to leave it pressed.
        b->setChecked(true);
        b->click();
        b->setChecked(true);
    }
}

QToolButton *MainWindow::barButton(int group, int number) const
{
    // A group index that the tool box does not have gives no page, and so no button.
    QWidget *frame = m_navigationBar->widget(group);
    return frame ? frame->findChild<QToolButton *>(QStringLiteral("barButton%1").arg(number)) : nullptr;
}

void MainWindow::firstPageButton(int pending)
{
    m_pendingButton = pending;
    // Code 5 belongs to the third group (index 2) and every other code to the second group (index
    // 1).
    const int group = pending == 5 ? 2 : 1;
    if (m_navigationBar->currentIndex() != group) {
        // currentChanged is delivered at once, so barGroupChanged runs while the flag is set and
        // keeps the pending code.
        m_barOpenedByCode = true;
        m_navigationBar->setCurrentIndex(group); // starts m_barClickTimer
        m_barOpenedByCode = false;
    } else {
        // When the group is already open no currentChanged comes, so the group is recorded and the
        // timer started here.
        m_openGroup = group;
        m_barClickTimer->start();
    }
}

void MainWindow::releaseBarButtons()
{
    // Every button in every group is unchecked, the open screen's button too; callers check it
    // again where needed.
    for (int g = 0; g < m_navigationBar->count(); ++g) {
        for (QToolButton *b : m_navigationBar->widget(g)->findChildren<QToolButton *>())
            b->setChecked(false);
    }
}

void MainWindow::barButtonClicked(const BarEntry &entry, QToolButton *button)
{
    // A positive kind opens a screen; only its button stays pressed, and that button is remembered
    // in m_screenButton.
    if (entry.activityKind > 0) {
        releaseBarButtons();
        button->setChecked(true);
        m_screenButton = button;
        openScreen(entry.activityKind);
        return;
    }
    // Action buttons never stay pressed.
    button->setChecked(false);
    switch (entry.activityKind) {
    case SettingsDialog:
        emit settingsRequested();
        break;
    case HelpFile:
        openHelp();
        break;
    case AboutBox:
        // Without an about window this entry does nothing.
        if (m_about) {
            m_about->setCentreOn(m_workArea);
            m_about->exec();
        }
        break;
    case HomePage:
        m_ctx.dialogs().openUrl(QUrl(ProductInfo::kHomePage));
        break;
    case Feedback:
        sendFeedback();
        break;
    case Upgrade:
        showUpgradeInfo();
        break;
    case Statistics:
        openStatistics();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Screens

void MainWindow::openScreen(int activityKind)
{
    // The mini word window takes this path only when its factory is registered; otherwise the
    // normal path below runs.
    if (activityKind == ActivityKinds::MiniWord && ScreenRegistry::hasFactory(activityKind)) {
        openMiniWindow();
        return;
    }
    // The previous screen is closed here, so at exit only the current one is left.
    closeScreen();
    Screen *screen = ScreenRegistry::create(activityKind, m_ctx, m_workArea);
    if (!screen)
        return;
    // The screen is recorded before placeScreen, which sizes whichever screen is current.
    m_ctx.CurrentScreen = screen;
    m_firstPage->hide();
    // This starts the one-second delay before the first-page hint.
    m_firstPageHintTimer->start();
    // The screen stays hidden while it is placed, so it first appears at its final geometry.
    screen->hide();
    placeScreen();
    screen->show();
    // The tempo is read fresh before enter, so the screen starts with the stored value.
    m_ctx.SharedTempo = m_ctx.settings().ReadInteger(kSystemSet, QStringLiteral("Tempo"), 0);
    screen->enter();
    const ScreenInfo *info = ScreenRegistry::info(activityKind);
    // Course menus are built after enter, and only for screens whose registry info asks for them.
    if (info && info->wordMenu)
        m_menus->BuildWordCourseMenu();
    if (info && info->sentenceMenu)
        m_menus->BuildSentenceCourseMenu();
    // ActivityKind is set last; closeScreen set it to None at the start.
    m_ctx.ActivityKind = activityKind;
    if (m_dueReviewPending && activityKind == ActivityKinds::WordReview) {
        m_dueReviewPending = false;
        // The call is queued so that the screen has finished opening first. The flag is cleared so
        // that later openings of word review start normally.
        QMetaObject::invokeMethod(screen, "startDueReview", Qt::QueuedConnection);
    }
}

void MainWindow::refreshDueCount()
{
    const std::optional<int> due = m_ctx.memory().dueCount();
    const int limit = WordMemory::dailyLimitSetting(m_ctx.settings());
    // The count shown is at most the daily limit: 120 due with a limit of 50 shows 50. An unknown
    // count shows nothing due.
    const int n = std::min(due.value_or(0), limit);
    m_dueButton->setText(n > 0 ? QStringLiteral("今日复习：%1 个单词到期 ›").arg(n)
                               : QStringLiteral("今日复习：今天没有到期的单词"));
}

void MainWindow::startDueReview()
{
    m_dueReviewPending = true;
    // Code 3 opens word review through the navigation bar, and openScreen then finds the pending
    // flag set.
    firstPageButton(3);
}

void MainWindow::openStatistics()
{
    // The statistics window is modal, lives on the stack and is destroyed when closed.
    StatisticsWindow window(m_ctx, this);
    window.exec();
}

void MainWindow::saveStudyTime()
{
    // Counts whole seconds since the first show; only the part not yet saved is added.
    const qint64 s = m_clockStart.isValid() ? m_clockStart.elapsed() / 1000 : 0;
    // The saved mark moves only when the store accepts the seconds, so a failed write is tried
    // again later with the larger sum. With 60 saved and 125 elapsed, 65 are added.
    if (s > m_studySecondsSaved && m_ctx.memory().addStudySeconds(int(s - m_studySecondsSaved)))
        m_studySecondsSaved = s;
}

void MainWindow::openMiniWindow()
{
    closeScreen();
    // A window of its own: no parent, so that it stays when this one hides.
    Screen *mini = ScreenRegistry::create(ActivityKinds::MiniWord, m_ctx, nullptr);
    if (!mini)
        return;
    m_ctx.CurrentScreen = mini;
    mini->adjustSize();
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = where ? where->geometry() : QRect(0, 0, 1280, 800);
    // The window is centred horizontally on the main window's screen, at its top edge: 400 pixels
    // wide on a 1920 screen gives x 760.
    mini->move(area.left() + static_cast<int>(std::nearbyint((area.width() - mini->width()) / 2.0)),
               area.top());
    mini->show();
    // The main window hides here, and miniWindowClosed shows it again.
    hide();
    m_ctx.SharedTempo = m_ctx.settings().ReadInteger(kSystemSet, QStringLiteral("Tempo"), 0);
    mini->enter();
    m_ctx.ActivityKind = ActivityKinds::MiniWord;
}

void MainWindow::miniWindowClosed()
{
    // The main window is shown before the mini screen is closed, and then the first page is placed
    // again.
    show();
    raise();
    activateWindow();
    closeScreen();
    placeScreen();
    releaseBarButtons();
}

void MainWindow::closeScreen()
{
    // ActivityKind is reset even when no screen is open.
    m_ctx.ActivityKind = ActivityKinds::None;
    Screen *screen = m_ctx.CurrentScreen;
    if (!screen)
        return;
    // The screen runs its own closing before any connections are dropped.
    screen->closeScreen();
    // While a course menu is still being built, the database connections stay open.
    if (m_menus->menusReady())
        m_ctx.store().disconnectAll();
    m_ctx.CurrentScreen = nullptr;
    screen->hide();
    // Deletion waits for the event loop, so the screen may still be on the call stack when this
    // runs.
    screen->deleteLater();
}

void MainWindow::fitFirstPage(const QSize &area)
{
    // Width and height are capped at the design size and kept at least 1.
    const int width = std::clamp(area.width(), 1, kFirstPageWidth);
    const int height = std::clamp(area.height(), 1, kFirstPageHeight);
    m_firstPage->setFixedSize(width, height);
    // A 1366x768 laptop at 150 % leaves about 720x440 logical pixels: the page still fits.
    const double scale = std::clamp(std::min(double(width) / kFirstPageWidth,
                                             double(height) / kFirstPageUnscaledHeight),
                                    0.4, 1.0);
    // scale is the smaller of width/806 and height/500, kept between 0.4 and 1. A 720x440 area
    // gives min(0.893, 0.88) = 0.88, so the buttons become 123 pixels.
    const auto scaled = [scale](int v) { return qRound(v * scale); };
    m_firstPage->layout()->setContentsMargins(scaled(20), scaled(40), scaled(20), scaled(20));
    m_firstPageGap->changeSize(0, scaled(kFirstPageGap), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_bigButtonRow->setSpacing(scaled(16));
    QFont title = m_title->font();
    // The title never goes below 16 points, whatever the scale.
    title.setPointSize(std::max(16, scaled(kTitlePointSize)));
    m_title->setFont(title);
    for (QToolButton *b : std::as_const(m_bigButtons)) {
        b->setFixedSize(scaled(kBigButtonSize), scaled(kBigButtonSize));
        b->setIconSize(QSize(scaled(kBigButtonIcon), scaled(kBigButtonIcon)));
    }
    // Invalidating and then activating the layout applies the new sizes now instead of on the next
    // layout pass.
    m_firstPage->layout()->invalidate();
    m_firstPage->layout()->activate();
}

void MainWindow::placeScreen()
{
    const QSize area = m_workArea->size();
    // The first page is fitted and centred even while hidden, so it is ready when shown again.
    fitFirstPage(area);
    m_firstPage->move(qRound((area.width() - m_firstPage->width()) / 2.0),
                  qRound((area.height() - m_firstPage->height()) / 2.0));
    Screen *screen = m_ctx.CurrentScreen;
    if (!screen) {
        m_firstPage->show();
        return;
    }
    const ScreenInfo *info = ScreenRegistry::info(screen->activityKind());
    // A fixed-size screen is centred at 804x626 only when the area is at least 815 wide and more
    // than 636 high. Otherwise it fills the area less a 5-pixel margin, like other screens.
    if (info && info->fixedSize && area.width() >= 815 && area.height() > 636) {
        screen->setGeometry(qRound((area.width() - kFixedScreenWidth) / 2.0),
                            qRound((area.height() - kFixedScreenHeight) / 2.0), kFixedScreenWidth,
                            kFixedScreenHeight);
    } else {
        // The size is kept at 0 or more for areas under 10 pixels.
        screen->setGeometry(5, 5, std::max(0, area.width() - 10), std::max(0, area.height() - 10));
    }
}

void MainWindow::showFirstPage()
{
    // The due count is refreshed on every return to the first page.
    refreshDueCount();
    m_balloon->hide();
    m_firstPageBalloon->hide();
    // The screen is closed and the page placed again only when a screen is open; the bar buttons
    // are released either way.
    if (m_ctx.CurrentScreen) {
        closeScreen();
        placeScreen();
    }
    releaseBarButtons();
}

void MainWindow::applySkin(int k, bool write)
{
    Skin::Tint tint;
    // tintFor returns false for a value outside the skin table.
    const bool tinted = Skin::tintFor(k, &tint);
    // A value outside the table leaves the colours untinted, but the look is still ours,
    // not the platform's stock style.
    if (!tinted && write)
        return;
    // The Fusion style is set on every call that gets this far, tinted or not.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(tinted ? Skin::palette(tint) : Skin::untintedPalette());
    // When untinted, the title shadow, the stored setting and the screen's colours are left as
    // they are.
    if (!tinted)
        return;
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(m_title->graphicsEffect()))
        shadow->setColor(Skin::titleShadow(k));
    if (write)
        m_ctx.settings().WriteInteger(kSystemSet, QStringLiteral("SkinColor"), k);
    // An open screen recolours its own parts.
    if (m_ctx.CurrentScreen)
        m_ctx.CurrentScreen->refreshSkinColours();
}

// ---------------------------------------------------------------------------------------
// Clock, hints, keys, help

QString MainWindow::clockText() const
{
    const qint64 s = m_clockStart.isValid() ? m_clockStart.elapsed() / 1000 : 0;
    // Hours are not wrapped: 3725 seconds gives 01:02:05.
    return QStringLiteral("时间［") + twoDigits(s / 3600) + u':' + twoDigits((s / 60) % 60) + u':'
            + twoDigits(s % 60) + QStringLiteral("］");
}

void MainWindow::updateClock()
{
    m_clock->setText(clockText());
    // Saved a minute at a time, so a crash loses at most a minute.
    if (m_clockStart.isValid() && m_clockStart.elapsed() / 1000 - m_studySecondsSaved >= 60)
        saveStudyTime();
    // The timer is set for 2 ms past the next whole second: at 3.4 s elapsed it waits 1000 - 400 +
    // 2 = 602 ms.
    if (m_clockStart.isValid())
        m_clockTimer->start(1000 - int(m_clockStart.elapsed() % 1000) + 2);
}

void MainWindow::showFirstPageHint()
{
    m_firstPageHintTimer->stop();
    // The hint shows at most once per run, and only in a run where FirstPageTS was still counting
    // down.
    if (!m_firstPageHintDue || m_firstPageHintShown)
        return;
    // The anchor is the bottom centre of the first-page button, in global coordinates.
    const QPoint anchor = m_firstPageButton->mapToGlobal(
            QPoint(m_firstPageButton->width() / 2, m_firstPageButton->height()));
    // The balloon stays for 5000 ms.
    m_firstPageBalloon->showAt(anchor, QStringLiteral("提示："),
                               QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"), 5000,
                               BalloonTip::Corner::UpRight, m_firstPageButton->height());
    m_firstPageHintShown = true;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Resizing the work area places its contents again, and the event still goes on to the work
    // area.
    if (watched == m_workArea && event->type() == QEvent::Resize) {
        placeScreen();
        return false;
    }
    // The filter is installed on the application, so it sees key presses for every widget; it acts
    // only while this window is active.
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // Keys meant for other windows, such as help or the mini window, pass through untouched.
        if (!widget || widget->window() != this)
            return false;
        if (key->key() == Qt::Key_F12) {
            // F12 is consumed here and handled after 200 ms.
            m_showFirstPageTimer->start();
            return true;
        }
        // The open screen may consume a key before the widget it was meant for sees it.
        if (m_ctx.CurrentScreen && m_ctx.CurrentScreen->previewKey(key))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::openHelp()
{
    m_help->showTopic(QStringLiteral("Main.htm"));
}

void MainWindow::sendFeedback()
{
    // Lines are joined with a CRLF that is already encoded, so the encoder never changes it.
    const QString crlf = QStringLiteral("%0D%0A");
    // Each text part is encoded as UTF-8 with percent signs before the parts are joined.
    const auto enc = [](const QString &s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    const QString body = enc(QStringLiteral("松岭软件，您好！")) + crlf + crlf
            + enc(QStringLiteral("     日    期：") + date) + crlf
            + enc(QStringLiteral("     软件名称：竹溪俄语 ") + ProductInfo::kBuild) + crlf
            + enc(QStringLiteral("     反馈问题：")) + crlf;
    const QString link = QStringLiteral("mailto:") + ProductInfo::kFeedbackMail + QStringLiteral("?subject=")
            + enc(QStringLiteral("《竹溪俄语》用户反馈信息")) + QStringLiteral("&body=") + body;
    // The link is parsed in strict mode. If no mail program accepts it, the address is shown in a
    // message instead.
    if (!m_ctx.dialogs().tryOpenUrl(QUrl(link, QUrl::StrictMode))) {
        m_ctx.dialogs().information(
                this, QStringLiteral("这台电脑上没有设置发送邮件的程序。\n\n请把您的意见和建议发送到：\n%1")
                              .arg(ProductInfo::kFeedbackMail));
    }
}

void MainWindow::showUpgradeInfo()
{
    m_ctx.dialogs().information(
            this, QStringLiteral("您正在使用的是竹溪俄语 %1。\n\n新版本在软件主页发布：\n%2")
                          .arg(ProductInfo::kBuild, ProductInfo::kHomePage));
}

bool MainWindow::menusReady() const
{
    return m_menus->menusReady();
}

// ---------------------------------------------------------------------------------------
// Backup and restore

void MainWindow::backUpUserData()
{
    // Clicking the first-page button closes any open screen first.
    m_firstPageButton->click();
    // Every connection to the user database must be closed before its file is copied.
    m_ctx.store().disconnectAll();
    const QString folder = Backup::startFolder(m_ctx.settings());
    const QString target = m_ctx.dialogs().saveFileName(this, Backup::kBackupTitle, folder,
                                                        Backup::suggestedFileName(QDate::currentDate()),
                                                        QStringLiteral("备份文件 (*.dat);;所有文件 (*)"));
    if (target.isEmpty())
        return;
    // If the target file already exists, answering no keeps both files instead of overwriting.
    Backup::Collision collision = Backup::Collision::Overwrite;
    if (QFileInfo::exists(target)
        && !m_ctx.dialogs().question(this, Backup::kOverwriteQuestion))
        collision = Backup::Collision::KeepBoth;
    // The start folder is remembered before the copy runs, whatever the copy's result.
    Backup::rememberStartFolder(m_ctx.settings(), folder);
    const QString userFile = m_ctx.store().database(DbName::kUserData).fileName();
    const Backup::Result r = Backup::backupUserData(userFile, target, collision, RuntimeKeys::databasePassword());
    // Success shows the message; a failure with an empty message shows nothing.
    if (r)
        m_ctx.dialogs().information(this, r.message);
    else if (!r.message.isEmpty())
        m_ctx.dialogs().error(this, r.message);
}

void MainWindow::restoreUserData()
{
    m_firstPageButton->click();
    m_ctx.store().disconnectAll();
    // The course menus also drop their connections before the user file is replaced.
    m_menus->closeConnections();
    const QString folder = Backup::startFolder(m_ctx.settings());
    const QString source = m_ctx.dialogs().openFileName(this, Backup::kRestoreTitle, folder,
                                                        QStringLiteral("备份文件 (*.dat);;所有文件 (*)"));
    if (source.isEmpty())
        return;
    const QString userFile = m_ctx.store().database(DbName::kUserData).fileName();
    // The learner sees what the backup holds and agrees before anything is replaced.
    const Backup::Result r = Backup::restoreAfterAsking(source, userFile, folder,
        RuntimeKeys::databasePassword(), QDateTime::currentDateTime(),
        [this](const QString &question) { return m_ctx.dialogs().question(this, question); });
    if (r)
        m_ctx.dialogs().information(this, r.message);
    else if (!r.message.isEmpty())
        m_ctx.dialogs().error(this, r.message);
}
