#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>

class AboutWindow;
class AppContext;
class BalloonTip;
class ClockLabel;
class HelpWindow;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStatusBar;
class QSpacerItem;
class QPushButton;
class QToolBox;
class QToolButton;
class QAction;
class Screen;
class CourseMenus;

/// The frame of the program: the work area with the first page or one learning screen,
/// the navigation bar, the status bar, the course menus and the full-screen pop-up menu.
/// Creates each screen afresh and destroys it when another opens. UI thread only.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(AppContext &ctx, AboutWindow *about, QWidget *parent = nullptr);
    ~MainWindow() override;

    /// Opens the screen of an ActivityKind as a navigation button does.
    void openScreen(int activityKind);
    /// The mini word window closed: the main window shows again with the first page.
    void miniWindowClosed();
    /// Closes the current screen (if any) and shows the first page.
    void showFirstPage();
    /// Applies tint k (0 to 4) and writes SkinColor; other values leave the skin unchanged.
    void applySkin(int k, bool write);

    QWidget *workArea() const { return m_workArea; }
    QWidget *firstPage() const { return m_firstPage; }
    QToolBox *navigationBar() const { return m_navigationBar; }
    HelpWindow *helpWindow() const { return m_help; }
    /// The screens' lesson-choice balloon.
    BalloonTip *balloon() const { return m_balloon; }
    /// The main window's own first-page balloon.
    BalloonTip *firstPageBalloon() const { return m_firstPageBalloon; }
    QMenu *fullScreenMenu() const { return m_fullScreenMenu; }
    /// The full-screen menu's "自动播放" is enabled while not reading, "停止播放" while reading.
    void setReadingItems(bool reading);
    /// The study clock text, "时间［hh:mm:ss］".
    QString clockText() const;
    /// The bar button of the open group with that number (1 to 4), or null.
    QToolButton *barButton(int group, int number) const;

    /// False while a course menu is being built; closing a screen then leaves the
    /// database connections alone.
    bool menusReady() const;
    CourseMenus *courseMenus() const { return m_menus; }
    /// The status bar's backup and restore buttons.
    void backUpUserData();
    void restoreUserData();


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
                  Upgrade = -6, Statistics = -7 };

    void buildFirstPage();
    void buildNavigationBar();
    void buildStatusBar();
    void buildFullScreenMenu();
    void onFirstShow();
    /// Keeps the whole window, its frame included, inside the screen's available area;
    /// centre places it in the middle at its design size.
    void fitToScreen(bool centre);
    /// A note about sound in the status bar's welcome field, for ten seconds.
    void showSoundNotice(const QString &text);
    void barGroupChanged(int index);
    void onBarClickTimer();
    void firstPageButton(int pending);
    void barButtonClicked(const BarEntry &entry, QToolButton *button);
    void closeScreen();
    void placeScreen();
    /// Sizes the first page to the work area, scaling its big buttons down where it is small.
    void fitFirstPage(const QSize &area);
    /// Shows the mini word window at the top centre of the screen in place of this one.
    void openMiniWindow();
    void updateClock();
    void showFirstPageHint();
    void openHelp();
    void sendFeedback();
    void showUpgradeInfo();
    void releaseBarButtons();
    int formState() const;

    // Word memory on the first page: today's due words, the statistics, the time studied.
    QPushButton *m_dueButton = nullptr;
    bool m_dueReviewPending = false;
    qint64 m_studySecondsSaved = 0;
    void refreshDueCount();
    void startDueReview();
    void openStatistics();
    /// Adds the time since the last save to today's study time.
    void saveStudyTime();

    AppContext &m_ctx;
    AboutWindow *m_about;

    /// Clicks the navigation button a first-page button asked for, once its group has opened.
    QTimer *m_barClickTimer = nullptr;
    /// Ticks the study clock in the status bar.
    QTimer *m_clockTimer = nullptr;
    /// Shows the first-page balloon a moment after the first page appears.
    QTimer *m_firstPageHintTimer = nullptr;
    /// F12: shows the first page once the key's own handling is over.
    QTimer *m_showFirstPageTimer = nullptr;

    QWidget *m_workArea = nullptr;
    QWidget *m_firstPage = nullptr;
    QToolBox *m_navigationBar = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_welcome = nullptr;
    ClockLabel *m_clock = nullptr;
    QLabel *m_title = nullptr;
    QList<QToolButton *> m_bigButtons;
    QSpacerItem *m_firstPageGap = nullptr;
    QHBoxLayout *m_bigButtonRow = nullptr;
    std::array<QToolButton *, 5> m_skinButtons{};
    QToolButton *m_firstPageButton = nullptr;
    QToolButton *m_backupButton = nullptr;
    QToolButton *m_restoreButton = nullptr;
    QMenu *m_fullScreenMenu = nullptr;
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
