#pragma once

#include <QString>
#include <QWidget>

class AppContext;
class QLabel;
class QToolButton;

/// What the full-screen window needs of the reading screen it serves (word memorisation or
/// sentence reading). Implemented by those screens; called on the UI thread only.
class FullScreenSource
{
public:
    virtual ~FullScreenSource() = default;
    virtual QString fullScreenLessonText() const = 0;
    virtual QString fullScreenItemText() const = 0;
    virtual QString fullScreenMeaningText() const = 0;
    /// Current record number (1-based, 0 when empty) and row count of the working table.
    virtual int fullScreenRecNo() const = 0;
    virtual int fullScreenRowCount() const = 0;
    virtual void fullScreenClickStop() = 0;
    virtual void fullScreenClickPrevious() = 0;
    virtual void fullScreenClickNext() = 0;
    /// Goes to the first row; the screen shows it and plays it as after any move.
    virtual void fullScreenGoFirst() = 0;
    /// Plays the current item's Russian sound with the screen's mute box and tempo slider.
    virtual void fullScreenReplay() = 0;
};

/// The full-screen window: the current item of the served reading screen in large white
/// type on black, with "<", ">" and replay. Created once at start-up, never destroyed
/// before the end; the screen it serves is chosen by ActivityKind (4 or 7) at each action.
/// UI thread only.
class FullScreenWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FullScreenWindow(AppContext &ctx, QWidget *parent = nullptr);

    /// Shows the window over the whole screen with the served screen's texts.
    void showFullScreen();
    bool isShowing() const { return isVisible(); }
    /// Takes the keyboard focus (the screens call it after their button actions).
    void takeFocus();

    /// The served screen's texts, set again by the screen after each move while showing.
    void setLessonText(const QString &text);
    void setItemText(const QString &text);
    void setMeaningText(const QString &text);
    /// "n/total".
    void setPositionText(const QString &text);

    /// "重新播放": the served screen plays its current item again.
    void replay();
    /// "<": stops the reading and goes one item back.
    void previous();
    /// ">": stops the reading and goes one item on, from the last back to the first.
    void next();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    FullScreenSource *source() const;
    void layoutParts();
    void syncMenuItems();

    AppContext &m_ctx;
    QWidget *m_lessonPanel = nullptr;
    QLabel *m_lessonLabel = nullptr;
    QWidget *m_itemPanel = nullptr;
    QLabel *m_itemLabel = nullptr;
    QWidget *m_meaningPanel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    QWidget *m_controlPanel = nullptr;
    QWidget *m_buttonPanel = nullptr;
    QToolButton *m_replayButton = nullptr;
    QToolButton *m_previousButton = nullptr;
    QToolButton *m_nextButton = nullptr;
    QLabel *m_positionLabel = nullptr;
};
