#pragma once

#include "spectrum.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

/// The recorder's live spectrum: bars with falling peak marks, painted over a host widget
/// the screen supplies. The host is held by a weak pointer and painted through its paint
/// events, so this library needs no widget module. Called on the UI thread only.
class SpectrumDisplay : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 40;

    explicit SpectrumDisplay(QObject *parent = nullptr);

    /// `host` must be a QWidget; its own painting is replaced while the display is shown.
    void attach(QObject *host);
    void detach();
    QObject *host() const { return m_host; }

    void show();
    void hide();
    bool isVisible() const { return m_visible; }

    void setColors(const QColor &background, const QColor &bar, const QColor &peak);

    /// Live input as it arrives (interleaved 16-bit).
    void push(const qint16 *samples, qsizetype frames, int channels, int sampleRate);
    /// Drops what has been heard; the bars fall back.
    void clear();

    /// The current picture at `size`.
    QImage render(const QSize &size) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void requestRepaint();

    Spectrum m_spectrum;
    QPointer<QObject> m_host;
    QTimer m_timer;
    bool m_visible = false;
    int m_sampleRate = 44100;
    std::vector<float> m_levels;
    std::vector<float> m_peaks;
    QColor m_background = Qt::black;
    QColor m_bar = QColor(0, 200, 0);
    QColor m_peak = QColor(230, 230, 0);
};
