/*
 * Base of the learning screens. It keeps the context and activity kind and owns the lesson-load
 * timer. It also places the lesson balloon and opens the course menus. showLessonHint aims the
 * balloon at the point that lessonHintAnchor computes. popupLessonMenu stops pending hint timers
 * and hides the balloon before it shows the menu.
 */
#include "screen.h"

#include "appcontext.h"
#include "balloontip.h"
#include "coursemenus.h"
#include "fullscreenwindow.h"
#include "mainwindow.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QStyle>

#include <cmath>

Screen::Screen(AppContext &ctx, const QString &componentName, int activityKind, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_activityKind(activityKind)
{
    setObjectName(componentName);
    lessonLoadTimer = new QTimer(this);
    lessonLoadTimer->setObjectName(QStringLiteral("lessonLoadTimer"));
    // A single-shot timer of 1 ms defers the load until control returns to the event loop.
    // Starting it again while it is pending restarts it, so several requests load once.
    lessonLoadTimer->setSingleShot(true);
    lessonLoadTimer->setInterval(1);
}

void Screen::showLessonHint(QWidget *lessonLabel)
{
    const FullScreenWindow *fs = m_ctx.fullScreen;
    // No balloon when there is no main window, when the screen is hidden, or when the full-screen
    // window is showing.
    if (!m_ctx.mainWindow || !isVisible() || (fs && fs->isShowing()))
        return;
    const QPoint anchor = lessonLabel->mapToGlobal(lessonHintAnchor(lessonLabel));
    // The balloon lies below and to the right of the point, inside the screen.
    m_ctx.mainWindow->balloon()->showAt(anchor, QStringLiteral("提示："),
        QStringLiteral("点击这里，选择学习课程！"), 5000, BalloonTip::Corner::UpLeft);
}

QPoint Screen::lessonHintAnchor(const QWidget *lessonLabel)
{
    // The whole label rectangle is used for a widget that is not a QLabel, and for a label whose
    // trimmed text has no width.
    QRect text = lessonLabel->rect();
    if (const auto *label = qobject_cast<const QLabel *>(lessonLabel)) {
        const QRect contents = label->contentsRect();
        // The text's width, capped at the contents width, is placed by the label's own alignment.
        // Example: contents 300 wide, text 90 wide, centred gives a rectangle from 105 to 195, so
        // x = 105 + 30 = 135.
        const int width = std::min(contents.width(),
                                   label->fontMetrics().horizontalAdvance(label->text().trimmed()));
        if (width > 0)
            text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                       QSize(width, contents.height()), contents);
    }
    return QPoint(text.left() + static_cast<int>(std::nearbyint(text.width() / 3.0)), 0);
}

void Screen::popupLessonMenu(int kind)
{
    // The learner found the label: a balloon still to come would cover the open menu.
    for (QTimer *hint : findChildren<QTimer *>(QStringLiteral("lessonHintTimer")))
        hint->stop();
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->balloon()->hide();
    if (!m_ctx.menus)
        return;
    // Kind 0 opens the word menu and any other kind the sentence menu. A null menu opens nothing.
    if (QMenu *menu = kind == 0 ? m_ctx.menus->wordMenu : m_ctx.menus->sentenceMenu)
        menu->popup(QCursor::pos());
}
