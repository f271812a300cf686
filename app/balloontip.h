#pragma once

#include <QTimer>
#include <QWidget>

/// A balloon hint: a title and a text in a rounded bubble whose tail points at an anchor
/// point, closing itself after a timeout. UI thread only.
class BalloonTip : public QWidget
{
    Q_OBJECT
public:
    enum class Corner { UpRight, UpLeft, DownRight, DownLeft };

    explicit BalloonTip(QWidget *parent = nullptr);

    /// Shows the balloon with its tail at anchor (global coordinates). The tail sits on
    /// the side that corner names (UpRight: the balloon lies below and to the left).
    void showAt(const QPoint &anchor, const QString &title, const QString &text, int timeoutMs,
                Corner corner = Corner::UpRight);

    QString title() const { return m_title; }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    QString m_title, m_text;
    Corner m_corner = Corner::UpRight;
    QTimer m_timer;
};
