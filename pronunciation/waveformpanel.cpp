#include "waveformpanel.h"

#include <QPainter>

WaveformPanel::WaveformPanel(QWidget *parent)
    : QFrame(parent)
{
    // A thin sunken edge shows where the strip is while it is empty.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
}

void WaveformPanel::draw(const QImage &picture, const QPoint &at)
{
    if (picture.isNull())
        return;
    m_picture = picture;
    m_at = at;
    update();
}

void WaveformPanel::refresh()
{
    m_picture = QImage();
    update();
}

void WaveformPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawImage(m_at, m_picture);
    drawFrame(&painter);
}
