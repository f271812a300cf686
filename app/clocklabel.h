#pragma once

#include <QString>
#include <QWidget>

/// The study clock in the status bar: a centred line of text that changes once a second.
/// Under X the clock has a small window of its own and puts each new second straight onto
/// it. Through the main window's backing store each repaint first waits for a round trip to
/// the X server (the shared-memory image painted into last time may still be in use), which
/// wakes the idle program twice more every second; a plain image request needs no answer.
/// Whenever Qt paints the clock (shown, a new skin) it paints as any widget does; an expose,
/// which Qt answers from its copy of what it last painted (an older second), is followed by
/// the current text put on the window again.
/// UI thread only.
class ClockLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit ClockLabel(QWidget *parent);
    ~ClockLabel() override;

    QString text() const { return m_text; }
    void setText(const QString &text);

    /// True when a new text goes straight onto the clock's own X window.
    bool drawsDirectly() const { return m_direct; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint(QPainter &p);
    bool putOnWindow();

    QString m_text;
    bool m_direct = false;
    quint32 m_gc = 0;
    quint8 m_depth = 0;
};
