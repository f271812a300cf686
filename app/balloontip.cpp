#include "balloontip.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kTail = 14;
constexpr int kPad = 10;
constexpr int kWidth = 280;
}

BalloonTip::BalloonTip(QWidget *parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("BalloonTip"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void BalloonTip::showAt(const QPoint &anchor, const QString &title, const QString &text, int timeoutMs,
                        Corner corner)
{
    m_title = title;
    m_text = text;
    m_corner = corner;
    QFont bold = font();
    bold.setBold(true);
    const QRect textRect = fontMetrics().boundingRect(QRect(0, 0, kWidth - 2 * kPad, 1000),
                                                      Qt::TextWordWrap, text);
    const int h = kPad * 3 + QFontMetrics(bold).height() + textRect.height() + kTail;
    resize(kWidth, h);
    const bool up = corner == Corner::UpRight || corner == Corner::UpLeft;
    const bool right = corner == Corner::UpRight || corner == Corner::DownRight;
    const int tailX = right ? width() - 30 : 30;
    move(anchor.x() - tailX, up ? anchor.y() : anchor.y() - height());
    show();
    raise();
    update();
    m_timer.start(timeoutMs);
}

void BalloonTip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool up = m_corner == Corner::UpRight || m_corner == Corner::UpLeft;
    const bool right = m_corner == Corner::UpRight || m_corner == Corner::DownRight;
    const QRectF body(0.5, up ? kTail + 0.5 : 0.5, width() - 1.0, height() - kTail - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, 8, 8);
    const double tx = right ? width() - 30 : 30;
    QPainterPath tail;
    if (up) {
        tail.moveTo(tx, 0.5);
        tail.lineTo(tx - 10, kTail + 1);
        tail.lineTo(tx + 4, kTail + 1);
    } else {
        tail.moveTo(tx, height() - 0.5);
        tail.lineTo(tx - 10, height() - kTail - 1);
        tail.lineTo(tx + 4, height() - kTail - 1);
    }
    tail.closeSubpath();
    path = path.united(tail);
    p.setPen(QPen(QColor(120, 120, 90), 1));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(path);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    const int top = static_cast<int>(body.top()) + kPad;
    p.drawText(QRect(kPad, top, width() - 2 * kPad, QFontMetrics(bold).height()), Qt::AlignLeft, m_title);
    p.setFont(font());
    p.drawText(QRect(kPad, top + QFontMetrics(bold).height() + kPad / 2, width() - 2 * kPad,
                     height()),
               Qt::TextWordWrap, m_text);
}

void BalloonTip::mousePressEvent(QMouseEvent *)
{
    hide();
}
