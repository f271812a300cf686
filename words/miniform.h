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
class MiniForm : public Screen
{
    Q_OBJECT
public:
    MiniForm(AppContext &ctx, QWidget *parent = nullptr);
    ~MiniForm() override;

    /// Showing: reads the settings, opens the lesson's book, builds the lesson menu and
    /// starts reading at once.
    void enter() override;
    void closeScreen() override;
    bool fillPlaybackEnd(PlaybackEndState &state) override;
    void applyPlaybackEnd(const PlaybackEndDecision &decision) override;

    LessonTable *workingTable() const { return m_table; }
    BalloonTip *balloon() const { return m_balloon; }

    /// Rebuilds wordMenu on a worker; a request during a build runs after it.
    void BuildLessonMenu();
    /// The click handler of a lesson menu item (a book or unit reports itself when its
    /// sub-menu opens); public for tests.
    void lessonMenuItemClicked(QAction *item);
    /// Before the pop-up menu shows: enables, ticks and captions its items.
    void MiniForm_PopupMenuPopup();

    void reloadLesson();
    void Timer_HintTimer();
    bool PlayCurrentSound(int language, bool mute, int tempo);

    QFrame *MinisPanel = nullptr;
    QLabel *sPanel2 = nullptr;
    QLabel *LearnDisp_Label = nullptr;
    QLabel *ChineseDisp_Label = nullptr;
    QMenu *MiniForm_PopupMenu = nullptr;
    QMenu *wordMenu = nullptr;
    QAction *M_AutoPlay = nullptr;
    QAction *M_Stop = nullptr;
    QAction *M_RandomOrder = nullptr;
    QAction *M_SpeakChinese = nullptr;
    QAction *M_Mute = nullptr;
    QAction *M_Timers_Add = nullptr;
    QAction *M_Timers_Dec = nullptr;
    QAction *M_Timers = nullptr;
    QAction *M_JGTimer_Add = nullptr;
    QAction *M_JGTimer_Dec = nullptr;
    QAction *M_JGTimer = nullptr;
    QAction *M_Return = nullptr;

    QTimer *russianSpeakTimer = nullptr;
    QTimer *chineseSpeakTimer = nullptr;
    QTimer *nextRowTimer = nullptr;
    QTimer *Timer_Hint = nullptr;

    QString BookName, UnitName, LessonName;
    QString PickedBookName, PickedUnitName, PickedLessonName;
    int PickedBookIdx = -1, PickedUnitIdx = -1, PickedLessonIdx = -1;
    int IntervalSeconds = 2;
    bool SpeakChinese = true;
    bool RandomOrder = true;
    bool Mute = false;
    /// The automatic reading, without end: its timers are russianSpeakTimer..03 above.
    AutoReading *reading = nullptr;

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
    void showWord();
    void showFitting(QLabel *label, const QString &text);
    void clearLabels();
    void fillLessonMenu(const CourseTree &tree);
    void M_AutoPlayClick();
    void M_StopClick();
    void M_RandomOrderClick();
    void changeCount(const QString &key, int delta);
    void popupAt(const QPoint &globalPos);
    void stopReading();

    LessonTable *m_table = nullptr;
    BalloonTip *m_balloon = nullptr;
    QFutureWatcher<CourseTree> m_menuWatcher;
    std::shared_ptr<CourseCatalogReader> m_reader = std::make_shared<CourseCatalogReader>();
    bool m_menuRunning = false;
    bool m_menuAgain = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
