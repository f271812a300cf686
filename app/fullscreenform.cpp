/*
 * Builds and drives a frameless, always-on-top black window that shows the current item of a
 * reading screen in large white type. A lesson strip sits at the top, the item and its meaning
 * share the middle, and a bottom strip holds "<", ">", a replay button and a position counter.
 * Texts are read from, and moves sent to, whichever screen the shared AppContext names, through
 * FullScreenSource, and only while the activity is word memorisation or sentence reading. Double
 * clicks and context menus from every child are routed back to the window, and hiding it hands
 * activation back to the main form.
 */
#include "fullscreenform.h"

#include "appcontext.h"
#include "glyphicon.h"
#include "mainform.h"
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

// Fixed heights of the top lesson strip and the bottom control strip; the middle panels share what
// is left.
constexpr int kLessonPanelHeight = 36;
constexpr int kCtrlPanelHeight = 85;
// Pixel size for both the item and the meaning text, applied each time the window is shown.
constexpr int kBigTextPx = 37;

// nearbyint rounds with the current rounding mode; under the default mode a half goes to the even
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
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    return l;
}

} // namespace

FullScreenForm::FullScreenForm(AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FullScreenForm"));
    setWindowTitle(QStringLiteral("浏览记忆全屏"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Strong focus lets the window itself receive the keys handled in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    LessonPanel = blackPanel("LessonPanel", this);
    LessonLabel = whiteLabel("LessonLabel", LessonPanel);
    LessonLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont lessonFont(QStringLiteral("宋体"));
    lessonFont.setPixelSize(16);
    LessonLabel->setFont(lessonFont);
    auto *lessonLayout = new QVBoxLayout(LessonPanel);
    lessonLayout->setContentsMargins(8, 0, 12, 0);
    lessonLayout->addWidget(LessonLabel);

    LearnPanel = blackPanel("LearnPanel", this);
    LL_DispLabel = whiteLabel("LL_DispLabel", LearnPanel);
    LL_DispLabel->setWordWrap(true);
    LL_DispLabel->setAlignment(Qt::AlignCenter);
    auto *learnLayout = new QVBoxLayout(LearnPanel);
    learnLayout->setContentsMargins(20, 4, 20, 4);
    learnLayout->addWidget(LL_DispLabel);

    ChinesePanel = blackPanel("ChinesePanel", this);
    LL_ChineseLabel = whiteLabel("LL_ChineseLabel", ChinesePanel);
    LL_ChineseLabel->setWordWrap(true);
    LL_ChineseLabel->setAlignment(Qt::AlignCenter);
    auto *chineseLayout = new QVBoxLayout(ChinesePanel);
    chineseLayout->setContentsMargins(20, 4, 20, 4);
    chineseLayout->addWidget(LL_ChineseLabel);

    CtrlPanel = blackPanel("CtrlPanel", this);
    sPanel1 = blackPanel("sPanel1", CtrlPanel);
    // The button strip has a fixed size, and its children below sit at fixed coordinates inside
    // it; the event filter keeps the strip centred in CtrlPanel.
    sPanel1->resize(260, kCtrlPanelHeight);
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(sPanel1);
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
    sSpeedButton2 = button("sSpeedButton2", QStringLiteral("<"));
    sSpeedButton3 = button("sSpeedButton3", QStringLiteral(">"));
    sSpeedButton1 = button("sSpeedButton1", QString());
    sSpeedButton1->setIcon(glyphIcon(QStringLiteral("♪"), QColor(60, 120, 200), 24));
    sSpeedButton1->setIconSize(QSize(22, 22));
    sSpeedButton1->setToolTip(QStringLiteral("重新播放"));
    sSpeedButton2->setGeometry(10, 16, 60, 56);
    sSpeedButton3->setGeometry(190, 16, 60, 56);
    sSpeedButton1->setGeometry(113, 6, 34, 30);
    LL_JLabel = whiteLabel("LL_JLabel", sPanel1);
    QFont counterFont(QStringLiteral("Arial"));
    counterFont.setPixelSize(19);
    LL_JLabel->setFont(counterFont);
    LL_JLabel->setAlignment(Qt::AlignCenter);
    LL_JLabel->setGeometry(75, 40, 110, 30);

    connect(sSpeedButton1, &QToolButton::clicked, this, &FullScreenForm::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &FullScreenForm::sSpeedButton2Click);
    connect(sSpeedButton3, &QToolButton::clicked, this, &FullScreenForm::sSpeedButton3Click);

    // Double clicks and the pop-up menu on every part reach the window through this filter.
    for (QWidget *w : {LessonPanel, LearnPanel, ChinesePanel, CtrlPanel, sPanel1,
                       static_cast<QWidget *>(LessonLabel), static_cast<QWidget *>(LL_DispLabel),
                       static_cast<QWidget *>(LL_ChineseLabel), static_cast<QWidget *>(LL_JLabel),
                       static_cast<QWidget *>(sSpeedButton1), static_cast<QWidget *>(sSpeedButton2),
                       static_cast<QWidget *>(sSpeedButton3)})
        w->installEventFilter(this);

    // If mainForm is null at construction, the main form's return request never reaches this
    // window.
    if (m_ctx.mainForm)
        connect(m_ctx.mainForm, &MainForm::fullScreenReturnRequested, this, &QWidget::hide);
    // This size holds until showFullScreen takes the primary screen's geometry.
    resize(1024, 768);
}

FullScreenSource *FullScreenForm::source() const
{
    // Any other activity gives null, so the buttons and keys then only do their own window work,
    // and showing leaves the texts as they were.
    if (m_ctx.ActivityKind != ActivityKinds::WordMemorisation && m_ctx.ActivityKind != ActivityKinds::SentenceReading)
        return nullptr;
    // This is also null when there is no current screen or the screen does not implement
    // FullScreenSource.
    return dynamic_cast<FullScreenSource *>(m_ctx.CurrentScreen.data());
}

void FullScreenForm::showFullScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the window keeps its current geometry.
    if (screen)
        setGeometry(screen->geometry());
    show();
    raise();
    activateWindow();
    // takeFocus does nothing on a hidden window, so it has to come after show.
    takeFocus();

    // The fonts are set again on every show, replacing whatever the labels had.
    QFont word(QStringLiteral("Tahoma"));
    word.setPixelSize(kBigTextPx);
    LL_DispLabel->setFont(word);
    QFont meaning(QStringLiteral("宋体"));
    meaning.setPixelSize(kBigTextPx);
    LL_ChineseLabel->setFont(meaning);

    if (FullScreenSource *s = source()) {
        LessonLabel->setText(s->fullScreenLessonText().trimmed());
        LL_DispLabel->setText(s->fullScreenItemText().trimmed());
        LL_ChineseLabel->setText(s->fullScreenMeaningText().trimmed());
        // The counter reads record/rows, e.g. "3/20", or "0/0" for an empty table.
        LL_JLabel->setText(QString::number(s->fullScreenRecNo()) + u'/' + QString::number(s->fullScreenRowCount()));
    }
    // Hands the main form the current auto-play flag for its reading menu items.
    syncMenuItems();
}

void FullScreenForm::takeFocus()
{
    if (!isVisible())
        return;
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void FullScreenForm::syncMenuItems()
{
    if (!m_ctx.mainForm)
        return;
    m_ctx.mainForm->setReadingItems(m_ctx.AutoPlaying);
}

void FullScreenForm::sSpeedButton1Click()
{
    if (FullScreenSource *s = source())
        s->fullScreenReplay();
}

void FullScreenForm::sSpeedButton2Click()
{
    FullScreenSource *s = source();
    if (!s)
        return;
    // A running auto-play is stopped before the step back.
    if (m_ctx.AutoPlaying)
        s->fullScreenClickStop();
    s->fullScreenClickPrevious();
}

void FullScreenForm::sSpeedButton3Click()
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

void FullScreenForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Every one of these keys moves forward: reading from a distance only goes on.
        sSpeedButton3Click();
        return;
    case Qt::Key_Escape:
        // hideEvent then returns activation to the main form.
        hide();
        return;
    case Qt::Key_Space:
        // Space replays only when auto-play is off; otherwise it is taken without effect.
        if (!m_ctx.AutoPlaying)
            sSpeedButton1Click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void FullScreenForm::mouseDoubleClickEvent(QMouseEvent *)
{
    hide();
}

void FullScreenForm::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_ctx.mainForm)
        return;
    // The pop-up menu belongs to the main form and opens at the pointer's screen position.
    m_ctx.mainForm->fullScreenMenu()->popup(event->globalPos());
}

bool FullScreenForm::eventFilter(QObject *watched, QEvent *event)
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
    } else if (event->type() == QEvent::Resize && watched == CtrlPanel) {
        // Keeps the 260-wide button strip centred: a 1024-wide panel puts it at x 382, and a panel
        // narrower than 260 gives a negative x.
        sPanel1->move(roundHalfEven((CtrlPanel->width() - sPanel1->width()) / 2.0), 0);
    }
    // Everything else, including double clicks on the buttons, goes on to the watched widget.
    return QWidget::eventFilter(watched, event);
}

void FullScreenForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void FullScreenForm::layoutParts()
{
    const int w = width();
    // Example for 1024×768: the work height is 683, the lesson strip takes 0 to 36, the item panel
    // starts at 36 with height 324 (from 323.5), the meaning panel starts at 360 with height 323,
    // and the controls start at 683 with height 85.
    const int workHeight = std::max(0, height() - kCtrlPanelHeight);
    LessonPanel->setGeometry(0, 0, w, kLessonPanelHeight);
    const int learnHeight = roundHalfEven((workHeight - kLessonPanelHeight) * 0.5);
    LearnPanel->setGeometry(0, kLessonPanelHeight, w, learnHeight);
    ChinesePanel->setGeometry(0, kLessonPanelHeight + learnHeight, w,
                              std::max(0, workHeight - kLessonPanelHeight - learnHeight));
    CtrlPanel->setGeometry(0, workHeight, w, kCtrlPanelHeight);
}

void FullScreenForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The learner goes on with the screen behind.
    if (m_ctx.mainForm && m_ctx.mainForm->isVisible())
        m_ctx.mainForm->activateWindow();
}
