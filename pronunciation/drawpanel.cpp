#include "drawpanel.h"

#include <QPainter>

DrawPanel::DrawPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
}

void DrawPanel::draw(const QImage &picture, const QPoint &at)
{
    if (picture.isNull())
        return;
    m_picture = picture;
    m_at = at;
    update();
}

void DrawPanel::refresh()
{
    m_picture = QImage();
    update();
}

void DrawPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(m_at, m_picture);
}
