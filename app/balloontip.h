#pragma once

#include <QPainterPath>
#include <QTimer>
#include <QWidget>

/// A balloon hint: a title and a text in a rounded bubble whose tail points at an anchor
/// point, closing itself after a timeout. It is an opaque window shaped by a mask, so it
/// draws the same with or without a compositor. UI thread only.
class BalloonTip : public QWidget
{
    Q_OBJECT
public:
    /// Where the tail points from the bubble: UpRight is a bubble below and to the left of
    /// the anchor, DownRight one above and to the left, and so on.
    enum class Corner { UpRight, UpLeft, DownRight, DownLeft };

    explicit BalloonTip(QWidget *parent = nullptr);

    /// Shows the balloon with its tail at anchor (global coordinates), on the side corner
    /// asks for when the bubble fits on that screen's available area, else on the other
    /// side; it is then moved along so that all of it is on the screen. anchorHeight is the
    /// height of what the anchor point is the lower edge of: a bubble turned to lie above
    /// points at that thing's upper edge instead of covering it.
    void showAt(const QPoint &anchor, const QString &title, const QString &text, int timeoutMs,
                Corner corner = Corner::UpRight, int anchorHeight = 0);

    QString title() const { return m_title; }
    QString text() const { return m_text; }
    /// The corner used by the last showAt, after any turn to fit the screen.
    Corner corner() const { return m_corner; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    QPainterPath shape() const;

    QString m_title, m_text;
    Corner m_corner = Corner::UpRight;
    int m_tailX = 30;
    QTimer m_timer;
};
