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
class FullScreenForm : public QWidget
{
    Q_OBJECT
public:
    explicit FullScreenForm(AppContext &ctx, QWidget *parent = nullptr);

    /// Shows the window over the whole screen with the served screen's texts.
    void showFullScreen();
    bool isShowing() const { return isVisible(); }
    /// Takes the keyboard focus (the screens call it after their button actions).
    void takeFocus();

    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton3Click();

    QWidget *LessonPanel = nullptr;
    QLabel *LessonLabel = nullptr;
    QWidget *LearnPanel = nullptr;
    QLabel *LL_DispLabel = nullptr;
    QWidget *ChinesePanel = nullptr;
    QLabel *LL_ChineseLabel = nullptr;
    QWidget *CtrlPanel = nullptr;
    QWidget *sPanel1 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QToolButton *sSpeedButton3 = nullptr;
    QLabel *LL_JLabel = nullptr;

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
};
