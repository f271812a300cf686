#pragma once

#include "wordmemory.h"

#include <QSet>
#include <QString>

class AppContext;
class LessonTable;
class QWidget;

/// What a word screen tells the word memory: the grade of each answer (the first answer to
/// a word in a pass through the lesson counts; later tries of the same word in that pass
/// are practice) and the stages finished. A failure to write is shown once per run and the
/// lesson goes on. UI thread.
class WordMemoryHooks
{
public:
    WordMemoryHooks(AppContext &ctx, QWidget *screen, QString screenName);

    /// A new pass through the lesson: every word may be graded again.
    void startPass() { m_graded.clear(); }

    /// Grades the current word of the table as right (Good) or wrong (Again). The word is
    /// known by book and lesson, or, when both are empty (a lesson of due words), by the
    /// row's own Book and Lesson.
    void grade(const LessonTable &table, const QString &book, const QString &lesson, bool right,
               const QString &source);

    void markDone(const QString &book, const QString &lesson, int stage);
    QSet<int> doneStages(const QString &book, const QString &lesson);

private:
    AppContext &m_ctx;
    QWidget *m_screen;
    QString m_screenName;
    QSet<QString> m_graded;
};
