#include "drawpanel.h"

#include <QPainter>

DrawPanel::DrawPanel(QWidget *parent)
    : QFrame(parent)
{
    // A thin sunken edge shows where the strip is while it is empty.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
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

void DrawPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawImage(m_at, m_picture);
    drawFrame(&painter);
}
