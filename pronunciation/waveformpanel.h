#pragma once

#include <QFrame>
#include <QImage>
#include <QPoint>

/// A framed strip that shows one picture (a waveform) at a position; refreshing it erases
/// the picture. UI thread only.
class WaveformPanel : public QFrame
{
    Q_OBJECT
public:
    explicit WaveformPanel(QWidget *parent = nullptr);

    /// Shows `picture` with its top-left corner at `at`; a null picture leaves the panel as
    /// it was.
    void draw(const QImage &picture, const QPoint &at);
    /// Erases the picture.
    void refresh();
    /// Gives the picture on show new colours where its sound can no longer be drawn again:
    /// its pixels of the background colour `from` turn `to`, those of the wave colour
    /// `fromWave` turn `toWave`.
    void recolour(const QColor &from, const QColor &to, const QColor &fromWave, const QColor &toWave);
    /// The picture with those colours exchanged. Pure.
    static QImage recoloured(QImage picture, const QColor &from, const QColor &to,
                             const QColor &fromWave, const QColor &toWave);

    /// What the panel shows now (null when erased), and where.
    const QImage &picture() const { return m_picture; }
    QPoint pictureOrigin() const { return m_at; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QPoint m_at;
};
