/*
 * Draws the spectrum as bars over a host object by intercepting its paint events. A 40 ms timer
 * runs only while the display is shown. On each tick it asks the Spectrum for levels, lets bars
 * fall and peak marks drift down, and posts a queued update() to the host. The host's next Paint
 * event is then replaced by an image from render. push and clear pass through to the Spectrum, and
 * attach and detach move the event filter between hosts.
 */
#include "spectrumdisplay.h"

#include <QEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QVariant>

#include <algorithm>

namespace {
// A bar left without input falls geometrically: 1.0, 0.75, 0.5625 and so on, once every 40 ms.
constexpr float kFall = 0.75f;      // bar level kept per refresh when the input drops
// A peak mark falls from the top to the bottom in 50 refreshes, which is two seconds at 40 ms
// each.
constexpr float kPeakFall = 0.02f;  // peak mark drop per refresh
}

SpectrumDisplay::SpectrumDisplay(QObject *parent)
    : QObject(parent)
    , m_levels(Spectrum::kBands, 0.0f)
    , m_peaks(Spectrum::kBands, 0.0f)
{
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &SpectrumDisplay::refresh);
}

void SpectrumDisplay::attach(QObject *host)
{
    if (host == m_host)
        return;
    // Only one host is filtered at a time. The old one is repainted so it shows its own painting
    // again.
    detach();
    m_host = host;
    if (m_host) {
        m_host->installEventFilter(this);
        requestRepaint();
    }
}

void SpectrumDisplay::detach()
{
    if (m_host) {
        m_host->removeEventFilter(this);
        requestRepaint();
    }
    m_host = nullptr;
}

void SpectrumDisplay::show()
{
    m_visible = true;
    m_timer.start();
    requestRepaint();
}

void SpectrumDisplay::hide()
{
    m_visible = false;
    m_timer.stop();
    requestRepaint();
}

void SpectrumDisplay::setColors(const QColor &background, const QColor &bar, const QColor &peak)
{
    m_background = background;
    m_bar = bar;
    m_peak = peak;
    requestRepaint();
}

void SpectrumDisplay::push(const qint16 *samples, qsizetype frames, int channels, int sampleRate)
{
    m_sampleRate = sampleRate;
    m_spectrum.push(samples, frames, channels);
}

void SpectrumDisplay::clear()
{
    m_spectrum.clear();
}

void SpectrumDisplay::refresh()
{
    const std::vector<float> now = m_spectrum.bands(m_sampleRate);
    for (size_t i = 0; i < now.size(); ++i) {
        // Bars rise at once to a louder level but fall only at the kFall rate.
        m_levels[i] = std::max(now[i], m_levels[i] * kFall);
        // A peak mark never sits below its bar.
        m_peaks[i] = std::max(m_levels[i], m_peaks[i] - kPeakFall);
    }
    requestRepaint();
}

void SpectrumDisplay::requestRepaint()
{
    // QWidget::update() is a slot, reachable without the widget module.
    if (m_host)
        QMetaObject::invokeMethod(m_host, "update", Qt::QueuedConnection);
}

QImage SpectrumDisplay::render(const QSize &size) const
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(m_background);
    QPainter p(&image);
    const int bands = int(m_levels.size());
    // Each band gets an equal share of the width, so 32 bands over 320 pixels are 10 pixels each.
    // A one-pixel gap separates bars only when a slot is at least 4 pixels wide.
    const double slot = double(size.width()) / bands;
    const int gap = slot >= 4 ? 1 : 0;
    for (int b = 0; b < bands; ++b) {
        const int x0 = int(b * slot);
        // Every bar is at least one pixel wide, however narrow the image.
        const int x1 = std::max(x0 + 1, int((b + 1) * slot) - gap);
        const int barHeight = int(m_levels[size_t(b)] * size.height());
        if (barHeight > 0)
            p.fillRect(x0, size.height() - barHeight, x1 - x0, barHeight, m_bar);
        // Level 1 puts the mark on the top row and level 0 on the bottom row, but a zero peak is
        // not drawn.
        const int peakY = size.height() - 1 - int(m_peaks[size_t(b)] * (size.height() - 1));
        if (m_peaks[size_t(b)] > 0.0f)
            p.fillRect(x0, peakY, x1 - x0, 1, m_peak);
    }
    return image;
}

bool SpectrumDisplay::eventFilter(QObject *watched, QEvent *event)
{
    // While hidden, paint events pass through and the host paints itself.
    if (watched == m_host && m_visible && event->type() == QEvent::Paint) {
        // The host is a QWidget, which is also a QPaintDevice; painting is allowed while its
        // paint event is being delivered.
        if (auto *device = dynamic_cast<QPaintDevice *>(watched)) {
            const QSize size = watched->property("size").toSize();
            QPainter painter(device);
            painter.drawImage(0, 0, render(size));
            // Returning true consumes the event, so the host's own paint handler does not run.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
