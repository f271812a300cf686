#pragma once

#include "lessontable.h"
#include "sqldatabase.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <optional>

class DataStore;

/// The order in which a lesson's rows are copied: the record positions 1..n, in record
/// order, or, when random, drawn one by one: r uniform in 0..n-1 (n, not the number still
/// left), taking entry r of the positions still left when r is a valid index and drawing
/// again otherwise. Pure; any thread.
QList<int> drawOrder(int n, bool random, QRandomGenerator &rng);

/// Outcome of a lesson load. On failure the table is left as it was.
struct LessonLoadResult
{
    bool ok = false;
    int rowCount = 0;  ///< N, the rows of the lesson
    QString error;     ///< the database's message when !ok
    /// The book's connection serves another book (its opening failed and was reported
    /// then): nothing was read and there is nothing more to report.
    bool bookNotOpen = false;
    explicit operator bool() const { return ok; }
};

/// Runs the lesson query ("select *" / "From TB_Word" or "From TB_Sentence" /
/// "Where Lesson=:dept1") with the lesson name bound. nullopt on failure, with the message
/// in db.lastError(). Call on the thread that uses db.
std::optional<ResultSet> queryLesson(SqlDatabase &db, const QString &lessonName, bool sentences);

/// Rebuilds the table with the layout's columns and copies the given rows in the given
/// order (1-based positions into rows): DanCi/CiYi deciphered under the word key or
/// JuZi/JuYi under the sentence key (keys derived once here), a null enciphered field
/// left null, every other column the table shares with the rows copied unchanged,
/// GD_Flag "0", SoundCode left empty. Positions outside 1..rows are skipped. Views are
/// suspended while it runs and afterScroll is not emitted; the table ends on its first
/// record. UI thread (the table's).
void fillLessonTable(LessonTable &table, LessonLayout layout, const ResultSet &rows,
                     const QList<int> &order);

/// The whole load: queryLesson, drawOrder (random per randomOrder), fillLessonTable.
/// The layout decides TB_Word or TB_Sentence. The overload without a generator seeds one
/// from the clock. UI thread (the table's and the database's).
LessonLoadResult loadLesson(SqlDatabase &db, const QString &lessonName, LessonLayout layout,
                            LessonTable &table, bool randomOrder, QRandomGenerator &rng);
LessonLoadResult loadLesson(SqlDatabase &db, const QString &lessonName, LessonLayout layout,
                            LessonTable &table, bool randomOrder);

/// loadLesson from the connection of the layout's kind (Word_Data or Sentence_Data), but only
/// when that connection serves `book`. After OpenCourseDatabase failed for a book the
/// connection still serves the book opened before it, and a lesson of the same name there is
/// not this book's lesson: the result is then !ok with bookNotOpen, and the table is left as
/// it was. UI thread.
LessonLoadResult loadBookLesson(DataStore &store, const QString &book, const QString &lessonName,
                                LessonLayout layout, LessonTable &table, bool randomOrder);
