/*
 * Builds and drives a frameless, always-on-top black window that shows the current item of a
 * reading screen in large white type. A lesson strip sits at the top, the item and its meaning
 * share the middle, and a bottom strip holds previous, next and replay buttons plus a position
 * counter. Texts come from, and moves go to, the screen named by the shared AppContext through
 * FullScreenSource, only for word memorisation or sentence reading; the setters also let a screen
 * update single texts. Every label fits its text to its panel, and double clicks and context menus
 * from children are routed back to the window.
 */
#include "fullscreenwindow.h"

#include "appcontext.h"
#include "fittinglabel.h"
#include "glyphicon.h"
#include "mainwindow.h"
#include "screen.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Fixed heights of the top lesson strip and the bottom control strip; the two middle panels divide
// the rest.
constexpr int kLessonPanelHeight = 36;
constexpr int kCtrlPanelHeight = 85;
// Pixel size for both the item and the meaning, which FittingLabel may step down when the text
// does not fit.
constexpr int kBigTextPx = 37;

// nearbyint follows the current rounding mode; under the default mode a half goes to the even
// neighbour, so 323.5 becomes 324.
int roundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Auto-fill with a black Window colour is what paints the panel's background.
QWidget *blackPanel(const char *name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    w->setPalette(pal);
    return w;
}

QLabel *whiteLabel(const char *name, QWidget *parent)
{
    // Each label is a FittingLabel handed back as a QLabel, so long text wraps and shrinks inside
    // its panel rather than being cut; its painting reads the alignment but not the word-wrap
    // flag.
    auto *l = new FittingLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    return l;
}

} // namespace

FullScreenWindow::FullScreenWindow(AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FullScreenWindow"));
    setWindowTitle(QStringLiteral("浏览记忆全屏"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Strong focus lets the window itself receive the keys handled in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    m_lessonPanel = blackPanel("lessonPanel", this);
    m_lessonLabel = whiteLabel("lessonLabel", m_lessonPanel);
    m_lessonLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont lessonFont(QStringLiteral("宋体"));
    lessonFont.setPixelSize(16);
    m_lessonLabel->setFont(lessonFont);
    auto *lessonLayout = new QVBoxLayout(m_lessonPanel);
    lessonLayout->setContentsMargins(8, 0, 12, 0);
    lessonLayout->addWidget(m_lessonLabel);

    m_itemPanel = blackPanel("itemPanel", this);
    m_itemLabel = whiteLabel("itemLabel", m_itemPanel);
    m_itemLabel->setWordWrap(true);
    m_itemLabel->setAlignment(Qt::AlignCenter);
    auto *learnLayout = new QVBoxLayout(m_itemPanel);
    learnLayout->setContentsMargins(20, 4, 20, 4);
    learnLayout->addWidget(m_itemLabel);

    m_meaningPanel = blackPanel("meaningPanel", this);
    m_meaningLabel = whiteLabel("meaningLabel", m_meaningPanel);
    m_meaningLabel->setWordWrap(true);
    m_meaningLabel->setAlignment(Qt::AlignCenter);
    auto *chineseLayout = new QVBoxLayout(m_meaningPanel);
    chineseLayout->setContentsMargins(20, 4, 20, 4);
    chineseLayout->addWidget(m_meaningLabel);

    m_controlPanel = blackPanel("controlPanel", this);
    m_buttonPanel = blackPanel("buttonPanel", m_controlPanel);
    // The button strip has a fixed size, and its children below sit at fixed coordinates inside
    // it; the event filter centres the strip in the control panel.
    m_buttonPanel->resize(260, kCtrlPanelHeight);
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(m_buttonPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        // The window keeps the focus, so that Enter and Space reach its own key handling.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setStyleSheet(QStringLiteral("QToolButton { color: white; font: bold 28px; border: 1px solid #555;"
                                        " border-radius: 6px; background: #222; }"
                                        " QToolButton:hover { background: #444; }"));
        return b;
    };
    m_previousButton = button("previousButton", QStringLiteral("<"));
    m_nextButton = button("nextButton", QStringLiteral(">"));
    m_replayButton = button("replayButton", QString());
    m_replayButton->setIcon(glyphIcon(QStringLiteral("♪"), QColor(60, 120, 200), 24));
    m_replayButton->setIconSize(QSize(22, 22));
    m_replayButton->setToolTip(QStringLiteral("重新播放"));
    m_previousButton->setGeometry(10, 16, 60, 56);
    m_nextButton->setGeometry(190, 16, 60, 56);
    m_replayButton->setGeometry(113, 6, 34, 30);
    m_positionLabel = whiteLabel("positionLabel", m_buttonPanel);
    QFont counterFont(QStringLiteral("Arial"));
    counterFont.setPixelSize(19);
    m_positionLabel->setFont(counterFont);
    m_positionLabel->setAlignment(Qt::AlignCenter);
    m_positionLabel->setGeometry(75, 40, 110, 30);

    connect(m_replayButton, &QToolButton::clicked, this, &FullScreenWindow::replay);
    connect(m_previousButton, &QToolButton::clicked, this, &FullScreenWindow::previous);
    connect(m_nextButton, &QToolButton::clicked, this, &FullScreenWindow::next);

    // Double clicks and the pop-up menu on every part reach the window through this filter.
    for (QWidget *w : {m_lessonPanel, m_itemPanel, m_meaningPanel, m_controlPanel, m_buttonPanel,
                       static_cast<QWidget *>(m_lessonLabel), static_cast<QWidget *>(m_itemLabel),
                       static_cast<QWidget *>(m_meaningLabel), static_cast<QWidget *>(m_positionLabel),
                       static_cast<QWidget *>(m_replayButton), static_cast<QWidget *>(m_previousButton),
                       static_cast<QWidget *>(m_nextButton)})
        w->installEventFilter(this);

    // If mainWindow is null at construction, the main window's return request never reaches this
    // window.
    if (m_ctx.mainWindow)
        connect(m_ctx.mainWindow, &MainWindow::fullScreenReturnRequested, this, &QWidget::hide);
    // This size holds until showFullScreen takes the primary screen's geometry.
    resize(1024, 768);
}

FullScreenSource *FullScreenWindow::source() const
{
    // Any other activity gives null, so previous, next and replay then do nothing, and showing
    // leaves the texts as they were.
    if (m_ctx.ActivityKind != ActivityKinds::WordMemorisation && m_ctx.ActivityKind != ActivityKinds::SentenceReading)
        return nullptr;
    // This is also null when there is no current screen or the screen does not implement
    // FullScreenSource.
    return dynamic_cast<FullScreenSource *>(m_ctx.CurrentScreen.data());
}

void FullScreenWindow::showFullScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the window keeps its current geometry.
    if (screen)
        setGeometry(screen->geometry());
    show();
    raise();
    activateWindow();
    // takeFocus ignores a hidden window, so it must follow show.
    takeFocus();

    // The fonts are reset to full size on every show; each label then fits its new text from that
    // size.
    QFont word(QStringLiteral("Tahoma"));
    word.setPixelSize(kBigTextPx);
    m_itemLabel->setFont(word);
    QFont meaning(QStringLiteral("宋体"));
    meaning.setPixelSize(kBigTextPx);
    m_meaningLabel->setFont(meaning);

    if (FullScreenSource *s = source()) {
        m_lessonLabel->setText(s->fullScreenLessonText().trimmed());
        m_itemLabel->setText(s->fullScreenItemText().trimmed());
        m_meaningLabel->setText(s->fullScreenMeaningText().trimmed());
        // The counter reads record/rows, e.g. "3/20", or "0/0" for an empty table.
        m_positionLabel->setText(QString::number(s->fullScreenRecNo()) + u'/' + QString::number(s->fullScreenRowCount()));
    }
    // Hands the main window the current auto-play flag for its reading menu items.
    syncMenuItems();
}

void FullScreenWindow::setLessonText(const QString &text)
{
    // The text is used as given, without the trimming that showFullScreen applies.
    m_lessonLabel->setText(text);
}

void FullScreenWindow::setItemText(const QString &text)
{
    m_itemLabel->setText(text);
}

void FullScreenWindow::setMeaningText(const QString &text)
{
    m_meaningLabel->setText(text);
}

void FullScreenWindow::setPositionText(const QString &text)
{
    // The caller supplies the whole counter string, e.g. "3/20".
    m_positionLabel->setText(text);
}

void FullScreenWindow::takeFocus()
{
    if (!isVisible())
        return;
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void FullScreenWindow::syncMenuItems()
{
    if (!m_ctx.mainWindow)
        return;
    m_ctx.mainWindow->setReadingItems(m_ctx.AutoPlaying);
}

void FullScreenWindow::replay()
{
    if (FullScreenSource *s = source())
        s->fullScreenReplay();
}

void FullScreenWindow::previous()
{
    FullScreenSource *s = source();
    if (!s)
        return;
    // A running auto-play is stopped before the step back.
    if (m_ctx.AutoPlaying)
        s->fullScreenClickStop();
    s->fullScreenClickPrevious();
}

void FullScreenWindow::next()
{
    FullScreenSource *s = source();
    if (!s)
        return;
    if (m_ctx.AutoPlaying)
        s->fullScreenClickStop();
    // At the last record the step wraps to the first: with 20 rows, record 20 calls
    // fullScreenGoFirst, and an empty table (0 of 0) does the same.
    if (s->fullScreenRecNo() < s->fullScreenRowCount())
        s->fullScreenClickNext();
    else
        s->fullScreenGoFirst();
}

void FullScreenWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Every one of these keys moves forward: reading from a distance only goes on.
        next();
        return;
    case Qt::Key_Escape:
        // hideEvent then returns activation to the main window.
        hide();
        return;
    case Qt::Key_Space:
        // Space replays only when auto-play is off; otherwise it is taken without effect.
        if (!m_ctx.AutoPlaying)
            replay();
        return;
    default:
        // Other keys get QWidget's default handling.
        QWidget::keyPressEvent(event);
    }
}

void FullScreenWindow::mouseDoubleClickEvent(QMouseEvent *)
{
    hide();
}

void FullScreenWindow::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_ctx.mainWindow)
        return;
    // The pop-up menu belongs to the main window and opens at the pointer's screen position.
    m_ctx.mainWindow->fullScreenMenu()->popup(event->globalPos());
}

bool FullScreenWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The buttons take double clicks as two clicks, as a learner tapping ">" quickly means.
        if (!qobject_cast<QToolButton *>(watched)) {
            hide();
            return true;
        }
    } else if (event->type() == QEvent::ContextMenu) {
        // Context menu requests from any filtered child open the same menu and are consumed here.
        contextMenuEvent(static_cast<QContextMenuEvent *>(event));
        return true;
    } else if (event->type() == QEvent::Resize && watched == m_controlPanel) {
        // Keeps the 260-wide button strip centred: a 1024-wide panel puts it at x 382, and a panel
        // narrower than 260 gives a negative x.
        m_buttonPanel->move(roundHalfEven((m_controlPanel->width() - m_buttonPanel->width()) / 2.0), 0);
    }
    // Everything else, including double clicks on the buttons, goes on to the watched widget.
    return QWidget::eventFilter(watched, event);
}

void FullScreenWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void FullScreenWindow::layoutParts()
{
    const int w = width();
    // Example for 1024×768: the work height is 683, the lesson strip takes 0 to 36, the item panel
    // starts at 36 with height 324 (from 323.5), the meaning panel starts at 360 with height 323,
    // and the control panel starts at 683 with height 85.
    const int workHeight = std::max(0, height() - kCtrlPanelHeight);
    m_lessonPanel->setGeometry(0, 0, w, kLessonPanelHeight);
    const int learnHeight = roundHalfEven((workHeight - kLessonPanelHeight) * 0.5);
    m_itemPanel->setGeometry(0, kLessonPanelHeight, w, learnHeight);
    m_meaningPanel->setGeometry(0, kLessonPanelHeight + learnHeight, w,
                              std::max(0, workHeight - kLessonPanelHeight - learnHeight));
    m_controlPanel->setGeometry(0, workHeight, w, kCtrlPanelHeight);
}

void FullScreenWindow::hideEvent(QHideEvent *event)
{
    // Base handling comes first, then activation passes to the main window only if it is visible.
    QWidget::hideEvent(event);
    // The learner goes on with the screen behind.
    if (m_ctx.mainWindow && m_ctx.mainWindow->isVisible())
        m_ctx.mainWindow->activateWindow();
}
