/*
 * Keeps one picture and its top-left position and paints it inside a sunken frame. The background
 * fill comes from the palette, so an empty strip still shows the skin. draw, refresh and recolour
 * each store the new state, then schedule a repaint with update(). recoloured swaps two exact
 * colours pixel by pixel for a skin change.
 */
#include "waveformpanel.h"

#include <QPainter>

WaveformPanel::WaveformPanel(QWidget *parent)
    : QFrame(parent)
{
    // A thin sunken edge shows where the strip is while it is empty.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The empty area is filled from the palette's Window colour, which the compare screen sets on
    // a skin change; without this the strip would not take the new background.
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

void WaveformPanel::recolour(
    const QColor &from, const QColor &to, const QColor &fromWave, const QColor &toWave)
{
    if (m_picture.isNull())
        return;
    m_picture = recoloured(m_picture, from, to, fromWave, toWave);
    update();
}

QImage WaveformPanel::recoloured(
    QImage picture, const QColor &from, const QColor &to, const QColor &fromWave, const QColor &toWave)
{
    // RGB32 makes each scan line an array of 32-bit QRgb values, which the loop below relies on
    // when it casts the line pointer.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb background = from.rgb(), wave = fromWave.rgb();
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Alpha is forced to opaque before comparing, because QColor::rgb() always carries
            // alpha 0xff; a pixel that matches neither colour stays as it is.
            const QRgb pixel = line[x] | 0xff000000u;
            if (pixel == background)
                line[x] = to.rgb();
            else if (pixel == wave)
                line[x] = toWave.rgb();
        }
    }
    return picture;
}

void WaveformPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawImage(m_at, m_picture);
    drawFrame(&painter);
}
