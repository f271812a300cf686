#include "coursecatalog.h"

#include "lessondefaults.h"
#include "sqldatabase.h"

namespace {

struct TableNames
{
    QString book;
    QString unit;
    QString lesson;
    QString userBook;
};

TableNames tablesOf(CourseKind kind)
{
    if (kind == CourseKind::Word)
        return {QStringLiteral("TB_cBook"), QStringLiteral("TB_cUnit"),
                QStringLiteral("TB_cLesson"), LessonDefaults::kUserWordBook};
    return {QStringLiteral("TB_jBook"), QStringLiteral("TB_jUnit"), QStringLiteral("TB_jLesson"),
            LessonDefaults::kUserSentenceBook};
}

/// Units of a book with their lessons; false with db's message on any failure.
bool readUnits(SqlDatabase &db, const TableNames &t, const QString &book, QList<CourseUnit> *units)
{
    const auto unitRows = db.readTable(t.unit, QStringLiteral("Book"), book);
    if (!unitRows)
        return false;
    for (int u = 0; u < unitRows->RecordCount(); ++u) {
        CourseUnit unit;
        unit.name = unitRows->value(u, u"Unit").toString();
        const auto lessonRows = db.readTable(t.lesson, QStringLiteral("Unit"), unit.name);
        if (!lessonRows)
            return false;
        for (int l = 0; l < lessonRows->RecordCount(); ++l)
            unit.lessons.append(lessonRows->value(l, u"Lesson").toString());
        units->append(std::move(unit));
    }
    return true;
}

} // namespace

CourseTree readCourseTree(CourseKind kind, const QString &menuDataFile,
                          const QString &userDataFile, const QByteArray &password)
{
    const TableNames t = tablesOf(kind);
    CourseTree tree;

    SqlDatabase menu(QStringLiteral("Menu_Data"));
    menu.configure(menuDataFile, password);
    const auto books = menu.readTable(t.book);
    if (!books) {
        tree.error = menu.lastError();
        return tree;
    }

    SqlDatabase user(QStringLiteral("User_Data"));
    user.configure(userDataFile, password);

    for (int b = 0; b < books->RecordCount(); ++b) {
        CourseBook book;
        book.name = books->value(b, u"Book").toString();
        book.userBook = book.name == t.userBook;
        if (book.userBook) {
            // Only the user book depends on the learner's file; the course books still list.
            if (!readUnits(user, t, book.name, &book.units)) {
                if (tree.userError.isEmpty())
                    tree.userError = user.lastError();
                book.units.clear();
            }
        } else if (!readUnits(menu, t, book.name, &book.units)) {
            tree.books.clear();
            tree.error = menu.lastError();
            return tree;
        }
        tree.books.append(std::move(book));
    }
    return tree;
}

QString courseMenuCaption(int position, const QString &name)
{
    // Names come from data and from the learner: "&" would become a shortcut mark and a
    // tab or line break would split the caption.
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'&')
            shown += QStringLiteral("&&");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
                 || c == QChar::ParagraphSeparator)
            shown += u' ';
        else
            shown += c;
    }
    return QString::number(position) + u'.' + shown;
}
