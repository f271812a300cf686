#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

/// Which course menu: words (TB_cBook, TB_cUnit, TB_cLesson, "用户词库") or sentences
/// (TB_jBook, TB_jUnit, TB_jLesson, "用户句子").
enum class CourseKind { Word, Sentence };

struct CourseUnit
{
    QString name;
    QStringList lessons; ///< in record order
};

struct CourseBook
{
    QString name;
    bool userBook = false;   ///< units and lessons come from the user database
    QList<CourseUnit> units; ///< in record order
};

/// The book → unit → lesson tree of one course menu, read whole. A value type; any thread.
struct CourseTree
{
    QList<CourseBook> books; ///< in record order
    /// Empty when everything was read. Otherwise the message naming the file; the tree then
    /// holds what could be read (nothing when the catalogue failed).
    QString error;
    /// The user database's message when only it failed: the user book is listed without
    /// units and the course books are whole.
    QString userError;
};

/// Reads the tree from the catalogue file and, for the user book, from the user database
/// file, each through its own connection opened and closed here. Units are selected by
/// Book and lessons by Unit alone (units of one name share their lessons), with the names
/// bound, never spliced. Safe on a worker thread: it touches no shared object.
CourseTree readCourseTree(CourseKind kind, const QString &menuDataFile,
                          const QString &userDataFile, const QByteArray &password);

/// A menu caption: the 1-based position within its level, ".", the name ("3.招呼与问候"),
/// with "&" doubled so it shows as itself and control characters shown as spaces.
QString courseMenuCaption(int position, const QString &name);
