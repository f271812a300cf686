#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>

class AboutForm;
class AppContext;
class BalloonTip;
class HelpWindow;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStatusBar;
class QSpacerItem;
class QToolBox;
class QToolButton;
class QAction;
class Screen;
class CourseMenus;

/// The frame of the program: the work area with the first page or one learning screen,
/// the navigation bar, the status bar, the course menus and the full-screen pop-up menu.
/// Creates each screen afresh and destroys it when another opens. UI thread only.
class MainForm : public QMainWindow
{
    Q_OBJECT
public:
    MainForm(AppContext &ctx, AboutForm *about, QWidget *parent = nullptr);
    ~MainForm() override;

    /// Opens the screen of an ActivityKind as a navigation button does.
    void openScreen(int activityKind);
    /// The mini word window closed: the main window shows again with the first page.
    void miniWindowClosed();
    /// Closes the current screen (if any) and shows the first page.
    void FirstPage_SpeedButtonClick();
    /// Applies tint k (0 to 4) and writes SkinColor; other values leave the skin unchanged.
    void applySkin(int k, bool write);

    QWidget *workArea() const { return WorkAreaPan; }
    QWidget *firstPage() const { return MainPan; }
    QToolBox *navigationBar() const { return sFrameLookBar1; }
    HelpWindow *helpWindow() const { return m_help; }
    /// The screens' lesson-choice balloon.
    BalloonTip *balloon() const { return m_balloon; }
    /// The main window's own first-page balloon.
    BalloonTip *firstPageBalloon() const { return m_firstPageBalloon; }
    QMenu *fullScreenMenu() const { return PopupMenu_FullScreen; }
    /// The full-screen menu's "自动播放" is enabled while not reading, "停止播放" while reading.
    void setReadingItems(bool reading);
    /// The study clock text, "时间［hh:mm:ss］".
    QString clockText() const;
    /// The bar button of the open group with that number (1 to 4), or null.
    QToolButton *barButton(int group, int number) const;

    /// False while a course menu is being built; closing a screen then leaves the
    /// database connections alone.
    bool MenusReady() const;
    CourseMenus *courseMenus() const { return m_menus; }
    /// The status bar's backup and restore buttons.
    void Backups_SpeedButtonClick();
    void Restore_SpeedButtonClick();

    QTimer *ButtonClickTimer = nullptr;
    QTimer *Timer_JS = nullptr;
    QTimer *FirstPageTS_Timer = nullptr;
    QTimer *Timer1 = nullptr;

signals:
    void settingsRequested();
    /// "返回(ESC)" of the full-screen menu: the full-screen window closes itself.
    void fullScreenReturnRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct BarEntry
    {
        QString caption;
        int activityKind; ///< a screen to open, or one of the negative actions below
        bool hidden;
    };
    enum Action { NoAction = 0, SettingsDialog = -1, HelpFile = -2, AboutBox = -3, HomePage = -4, Feedback = -5,
                  Upgrade = -6 };

    void buildFirstPage();
    void buildNavigationBar();
    void buildStatusBar();
    void buildFullScreenMenu();
    void FormShow();
    /// A note about sound in the status bar's welcome field, for ten seconds.
    void showSoundNotice(const QString &text);
    void barGroupChanged(int index);
    void ButtonClickTimerTimer();
    void firstPageButton(int pending);
    void barButtonClicked(const BarEntry &entry, QToolButton *button);
    void closeScreen();
    void placeScreen();
    /// Sizes the first page to the work area, scaling its big buttons down where it is small.
    void fitFirstPage(const QSize &area);
    /// Shows the mini word window at the top centre of the screen in place of this one.
    void openMiniWindow();
    void Timer_JSTimer();
    void FirstPageTS_TimerTimer();
    void openHelp();
    void sendFeedback();
    void showUpgradeInfo();
    void releaseBarButtons();
    int formState() const;

    AppContext &m_ctx;
    AboutForm *m_about;

    QWidget *WorkAreaPan = nullptr;
    QWidget *MainPan = nullptr;
    QToolBox *sFrameLookBar1 = nullptr;
    QStatusBar *sStatusBar1 = nullptr;
    QLabel *m_welcome = nullptr;
    QLabel *m_clock = nullptr;
    QLabel *TitleLab = nullptr;
    QList<QToolButton *> m_bigButtons;
    QSpacerItem *m_firstPageGap = nullptr;
    QHBoxLayout *m_bigButtonRow = nullptr;
    std::array<QToolButton *, 5> m_skinButtons{};
    QToolButton *FirstPage_SpeedButton = nullptr;
    QToolButton *Backups_SpeedButton = nullptr;
    QToolButton *Restore_SpeedButton = nullptr;
    QMenu *PopupMenu_FullScreen = nullptr;
    QAction *m_autoPlayItem = nullptr;
    QAction *m_stopPlayItem = nullptr;
    QAction *m_returnItem = nullptr;
    BalloonTip *m_balloon = nullptr;
    BalloonTip *m_firstPageBalloon = nullptr;
    /// The navigation button whose screen is open.
    QPointer<QToolButton> m_screenButton;
    HelpWindow *m_help = nullptr;

    QList<QList<BarEntry>> m_groups;
    int m_openGroup = -1;
    bool m_barOpenedByCode = false;
    int m_pendingButton = 0;
    QElapsedTimer m_clockStart;
    bool m_firstPageHintDue = false;
    bool m_firstPageHintShown = false;
    bool m_shownOnce = false;
    CourseMenus *m_menus = nullptr;
};
