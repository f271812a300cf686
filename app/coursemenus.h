#pragma once

#include "coursecatalog.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>

class AppContext;
class QAction;
class QMenu;
class QWidget;

/// Where a screen keeps the lesson chosen from a course menu.
struct LessonTarget
{
    QString section; ///< settings section, empty when the screen takes no lesson of this kind
    QString prefix;  ///< "", "c" or "j"
    bool stopReading = false;   ///< stop automatic reading first
    bool closePlayer3 = false;  ///< stop and close player 3 after the names are written
};

/// The section and key prefix of a screen (by component name) for a course kind.
LessonTarget lessonTarget(const QString &componentName, CourseKind kind);

/// The word-course and sentence-course menus: book → unit → lesson, rebuilt from the
/// databases on a worker after every screen entry, built into QMenus on the UI thread.
/// Choosing a lesson writes the screen's six lesson keys (one write of the file), points
/// the lesson database at the book, makes the screen load it and moves the check marks;
/// menuBuilt follows as after a build. UI thread only.
class CourseMenus : public QObject
{
    Q_OBJECT
public:
    CourseMenus(AppContext &ctx, QMenu *fullScreenMenu, QWidget *menuParent);

    QMenu *wordMenu = nullptr;
    QMenu *sentenceMenu = nullptr;
    QMenu *menu(CourseKind kind) const { return kind == CourseKind::Word ? wordMenu : sentenceMenu; }

    /// Starts a rebuild on a worker; a request during a build runs once that build ends.
    void BuildWordCourseMenu() { build(CourseKind::Word); }
    void BuildSentenceCourseMenu() { build(CourseKind::Sentence); }
    /// Closes the menus' own database connections (they stay open between builds), as
    /// before the data files are replaced; the next build opens them again.
    void closeConnections() { m_reader->close(); }
    /// False while any build runs.
    bool menusReady() const { return m_running[0] == 0 && m_running[1] == 0; }

    /// What the learner has moved through (indexes count from 0 within the parent menu).
    struct LessonSelection
    {
        int bookIdx = -1, unitIdx = -1, lessonIdx = -1;
        QString book, unit, lesson;
    };
    const LessonSelection &selection() const { return m_selection; }

    /// The click handler of a menu item (also used by tests).
    void itemClicked(CourseKind kind, QAction *item);

signals:
    void menuBuilt(CourseKind kind);

private:
    void build(CourseKind kind);
    void fill(CourseKind kind, const CourseTree &tree);
    /// Checks the remembered book, unit and lesson of the current screen.
    void updateMarks(CourseKind kind);
    void putIntoFullScreenMenu(QMenu *menu);

    AppContext &m_ctx;
    QMenu *m_fullScreenMenu;
    QFutureWatcher<CourseTree> m_watchers[2];
    // Shared with the workers, which may still run while this object is destroyed.
    std::shared_ptr<CourseCatalogReader> m_reader = std::make_shared<CourseCatalogReader>();
    int m_running[2] = {0, 0};
    bool m_again[2] = {false, false};
    LessonSelection m_selection;
};
