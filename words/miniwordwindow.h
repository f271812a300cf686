#pragma once

#include "coursecatalog.h"
#include "screen.h"

#include <QFutureWatcher>

#include <memory>

class AutoReading;
class BalloonTip;
class LessonTable;
class QAction;
class QFrame;
class QLabel;
class QMenu;

/// The mini word window: a frameless strip on top of all windows that reads a word lesson
/// aloud over and over, with its own lesson menu and its settings in a pop-up menu. The
/// main window shows it in its own place and hides itself meanwhile; closing the strip
/// brings the main window back. UI thread only (the lesson menu is read on a worker).
class MiniWordWindow : public Screen
{
    Q_OBJECT
public:
    MiniWordWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~MiniWordWindow() override;

    /// Showing: reads the settings, opens the lesson's book, builds the lesson menu and
    /// starts reading at once.
    void enter() override;
    void closeScreen() override;
    bool fillPlaybackEnd(PlaybackEndState &state) override;
    void applyPlaybackEnd(const PlaybackEndDecision &decision) override;

    LessonTable *workingTable() const { return m_table; }
    BalloonTip *balloon() const { return m_balloon; }
    /// Whether the reading is muted (the menu's "关闭发音", for this showing only).
    bool muted() const { return m_mute; }

signals:
    /// The lesson menu has been rebuilt (tests wait for it).
    void lessonMenuBuilt();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void buildPopupMenu();
    void readSettings();
    void reloadLesson();
    void showWord();
    void showFitting(QLabel *label, const QString &text);
    void clearLabels();
    bool playCurrentSound(int language, bool mute, int tempo);
    /// Rebuilds the lesson menu on a worker; a request during a build runs after it.
    void buildLessonMenu();
    void fillLessonMenu(const CourseTree &tree);
    /// A lesson menu item clicked (a book or unit reports itself when its sub-menu opens).
    void lessonMenuItemClicked(QAction *item);
    /// Before the pop-up menu shows: enables, ticks and captions its items.
    void updatePopupMenu();
    void startReading();
    void stopReading();
    void randomOrderClicked();
    void changeCount(const QString &key, int delta);
    void popupAt(const QPoint &globalPos);
    void showMenuBalloon();

    QFrame *m_stripPanel = nullptr;
    QLabel *m_dragHandle = nullptr;
    QLabel *m_wordLabel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    QMenu *m_popupMenu = nullptr;
    QMenu *m_lessonMenu = nullptr;
    QAction *m_autoPlayItem = nullptr;
    QAction *m_stopItem = nullptr;
    QAction *m_randomOrderItem = nullptr;
    QAction *m_speakChineseItem = nullptr;
    QAction *m_muteItem = nullptr;
    QAction *m_moreRepeatsItem = nullptr;
    QAction *m_fewerRepeatsItem = nullptr;
    QAction *m_repeatsItem = nullptr;
    QAction *m_longerPauseItem = nullptr;
    QAction *m_shorterPauseItem = nullptr;
    QAction *m_pauseItem = nullptr;
    QAction *m_returnItem = nullptr;
    QTimer *m_lessonHintTimer = nullptr;

    QString m_bookName, m_unitName, m_lessonName;
    QString m_pickedBookName, m_pickedUnitName, m_pickedLessonName;
    int m_pickedBookIdx = -1, m_pickedUnitIdx = -1, m_pickedLessonIdx = -1;
    int m_intervalSeconds = 2;
    bool m_speakChinese = true;
    bool m_randomOrder = true;
    bool m_mute = false;
    /// The automatic reading, without end: its timers, counters and language under way.
    AutoReading *m_reading = nullptr;

    LessonTable *m_table = nullptr;
    BalloonTip *m_balloon = nullptr;
    QFutureWatcher<CourseTree> m_menuWatcher;
    std::shared_ptr<CourseCatalogReader> m_reader = std::make_shared<CourseCatalogReader>();
    bool m_menuRunning = false;
    bool m_menuAgain = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
