/*
 * Shows a frameless tool-tip window drawn as a pale rounded bubble with a triangular tail pointing
 * at an anchor point. The bubble holds a bold title and word-wrapped text and is hidden by its
 * single-shot timer or by a click. showAt() sizes the bubble from the text and picks the side and
 * corner that fit on the anchor's screen. It then clamps the position inside that screen and
 * records the tail's x. shape() builds the outline from m_corner and m_tailX, and both the window
 * mask and paintEvent use it. showAt must therefore set those two fields before the mask is made.
 */
#include "balloontip.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>

namespace {
constexpr int kTail = 14;
constexpr int kPad = 10;
constexpr int kWidth = 280;
constexpr int kTailInset = 30;  // tail distance from the bubble's side
constexpr int kRadius = 8;

// An "Up" corner puts the tail on top, so the bubble sits below the anchor.
bool pointsUp(BalloonTip::Corner c)
{
    return c == BalloonTip::Corner::UpRight || c == BalloonTip::Corner::UpLeft;
}

bool pointsRight(BalloonTip::Corner c)
{
    return c == BalloonTip::Corner::UpRight || c == BalloonTip::Corner::DownRight;
}

BalloonTip::Corner cornerOf(bool up, bool right)
{
    if (up)
        return right ? BalloonTip::Corner::UpRight : BalloonTip::Corner::UpLeft;
    return right ? BalloonTip::Corner::DownRight : BalloonTip::Corner::DownLeft;
}
} // namespace

BalloonTip::BalloonTip(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("BalloonTip"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void BalloonTip::showAt(const QPoint &anchor, const QString &title, const QString &text, int timeoutMs,
                        Corner corner, int anchorHeight)
{
    m_title = title;
    m_text = text;
    QFont bold = font();
    bold.setBold(true);
    // The 1000 px height only bounds the wrapping; the width available to the text is kWidth -
    // 2*kPad = 260 px.
    const QRect textRect = fontMetrics().boundingRect(QRect(0, 0, kWidth - 2 * kPad, 1000),
                                                      Qt::TextWordWrap, text);
    // Example: a 16 px bold line and 40 px of text give 30 + 16 + 40 + 14 = 100 px.
    const int h = kPad * 3 + QFontMetrics(bold).height() + textRect.height() + kTail;
    resize(kWidth, h);

    QScreen *screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the area is a 4000 px square around the anchor.
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor - QPoint(2000, 2000), QSize(4000, 4000));

    // The asked-for side when the bubble fits there, else the other one.
    bool up = pointsUp(corner);
    bool right = pointsRight(corner);
    // A bubble below starts at the anchor, while one above must also clear anchorHeight. With y =
    // 300 and a 20 px anchor, the bubble above ends at 280.
    const int below = anchor.y();
    const int above = anchor.y() - anchorHeight;
    // Flips only when the asked side overflows and the other side fits; if neither fits, the asked
    // side stays and the clamp below moves the bubble in. The +1 is needed because QRect's bottom
    // is inclusive.
    if (up && below + h > area.bottom() + 1 && above - h >= area.top())
        up = false;
    else if (!up && above - h < area.top() && below + h <= area.bottom() + 1)
        up = true;
    const int tailFromLeft = right ? kWidth - kTailInset : kTailInset;
    // Pointing right puts the tail 30 px from the bubble's right edge, so the bubble reaches 250
    // px left of the anchor.
    if (right && anchor.x() - tailFromLeft < area.left())
        right = false;
    else if (!right && anchor.x() - kTailInset + kWidth > area.right() + 1)
        right = true;
    m_corner = cornerOf(up, right);

    // Example: anchor x 500 pointing right gives x = 250; pointing left gives x = 470.
    int x = anchor.x() - (right ? kWidth - kTailInset : kTailInset);
    int y = up ? below : above - h;
    // Whatever still sticks out moves in; the tail follows the anchor along the edge.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - kWidth));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - h));
    // Keeps the tail between 18 and 268 px, clear of the rounded corners.
    m_tailX = std::clamp(anchor.x() - x, kRadius + 10, kWidth - kRadius - 4);
    move(x, y);
    // The mask cuts the window to the bubble, so the corners and the area around the tail are
    // neither drawn nor clickable.
    setMask(QRegion(shape().toFillPolygon().toPolygon()));
    show();
    raise();
    update();
    // Each call restarts the timeout.
    m_timer.start(timeoutMs);
}

QPainterPath BalloonTip::shape() const
{
    const bool up = pointsUp(m_corner);
    // The body leaves a kTail-high strip at the top or bottom for the tail.
    const QRectF body(0, up ? kTail : 0, width(), height() - kTail);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    QPainterPath tail;
    const double tx = m_tailX;
    if (up) {
        tail.moveTo(tx, 0);
        // The tail's base reaches 1 px into the body, from tx-10 to tx+4, so the union has no
        // seam.
        tail.lineTo(tx - 10, kTail + 1);
        tail.lineTo(tx + 4, kTail + 1);
    } else {
        tail.moveTo(tx, height());
        tail.lineTo(tx - 10, height() - kTail - 1);
        tail.lineTo(tx + 4, height() - kTail - 1);
    }
    tail.closeSubpath();
    return path.united(tail);
}

void BalloonTip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The window is opaque and masked to the shape: fill everything, then draw the edge
    // just inside the mask.
    p.fillRect(rect(), QColor(255, 255, 225));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 120, 90), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape());
    const bool up = pointsUp(m_corner);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    // The title starts below the tail when the tail is on top.
    const int top = (up ? kTail : 0) + kPad;
    p.drawText(QRect(kPad, top, width() - 2 * kPad, QFontMetrics(bold).height()), Qt::AlignLeft, m_title);
    p.setFont(font());
    p.drawText(QRect(kPad, top + QFontMetrics(bold).height() + kPad / 2, width() - 2 * kPad, height()),
               Qt::TextWordWrap, m_text);
}

void BalloonTip::mousePressEvent(QMouseEvent *)
{
    // A click hides the tip early; the timer still pending later only hides it again.
    hide();
}
