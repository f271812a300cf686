#include "coursecatalog.h"

#include "lessondefaults.h"
#include "sqldatabase.h"

#include <QFile>
#include <QHash>

#include <optional>

#include <sys/stat.h>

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

/// Units by book and lessons by unit name, each in record order, from one read per table.
/// Units are matched to their lessons by name alone: units of one name share their lessons.
struct UnitIndex
{
    QHash<QString, QList<QString>> unitsOfBook;
    QHash<QString, QStringList> lessonsOfUnit;

    bool read(SqlDatabase &db, const TableNames &t, const QString &onlyBook = {})
    {
        const auto units = onlyBook.isEmpty() ? db.readTable(t.unit)
                                              : db.readTable(t.unit, QStringLiteral("Book"), onlyBook);
        if (!units)
            return false;
        const auto lessons = db.readTable(t.lesson);
        if (!lessons)
            return false;
        const int book = units->fieldIndex(u"Book");
        const int unit = units->fieldIndex(u"Unit");
        const int lessonUnit = lessons->fieldIndex(u"Unit");
        const int lesson = lessons->fieldIndex(u"Lesson");
        for (const QVariantList &row : units->rows())
            unitsOfBook[row.value(book).toString()].append(row.value(unit).toString());
        for (const QVariantList &row : lessons->rows())
            lessonsOfUnit[row.value(lessonUnit).toString()].append(row.value(lesson).toString());
        return true;
    }

    QList<CourseUnit> unitsOf(const QString &bookName) const
    {
        QList<CourseUnit> out;
        for (const QString &name : unitsOfBook.value(bookName))
            out.append({name, lessonsOfUnit.value(name)});
        return out;
    }
};

quint64 inodeOf(const QString &file)
{
    struct stat st;
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

CourseTree readTree(CourseKind kind, SqlDatabase &menu, SqlDatabase &user)
{
    const TableNames t = tablesOf(kind);
    CourseTree tree;
    const auto books = menu.readTable(t.book);
    UnitIndex courseUnits;
    if (!books || !courseUnits.read(menu, t)) {
        tree.error = menu.lastError();
        return tree;
    }
    // Read only when the catalogue lists the user book, and at most once.
    bool userTried = false;
    std::optional<UnitIndex> userUnits;
    for (int b = 0; b < books->RecordCount(); ++b) {
        CourseBook book;
        book.name = books->value(b, u"Book").toString();
        book.userBook = book.name == t.userBook;
        if (!book.userBook) {
            book.units = courseUnits.unitsOf(book.name);
        } else {
            // Only the user book depends on the learner's file; the course books still list.
            if (!userTried) {
                userTried = true;
                UnitIndex index;
                if (index.read(user, t, t.userBook))
                    userUnits = std::move(index);
                else
                    tree.userError = user.lastError();
            }
            if (userUnits)
                book.units = userUnits->unitsOf(book.name);
        }
        tree.books.append(std::move(book));
    }
    return tree;
}

} // namespace

CourseTree readCourseTree(CourseKind kind, const QString &menuDataFile,
                          const QString &userDataFile, const QByteArray &password)
{
    SqlDatabase menu(QStringLiteral("Menu_Data"));
    menu.configure(menuDataFile, password);
    SqlDatabase user(QStringLiteral("User_Data"));
    user.configure(userDataFile, password);
    return readTree(kind, menu, user);
}

void CourseCatalogReader::point(Connection &c, const QString &file, const QByteArray &password)
{
    const quint64 inode = inodeOf(file);
    if (c.db.fileName() == file && c.password == password && c.inode == inode)
        return;
    c.db.configure(file, password);
    c.password = password;
    c.inode = inode;
}

CourseTree CourseCatalogReader::read(CourseKind kind, const QString &menuDataFile,
                                     const QString &userDataFile, const QByteArray &password)
{
    QMutexLocker lock(&m_mutex);
    point(m_menu, menuDataFile, password);
    point(m_user, userDataFile, password);
    CourseTree tree = readTree(kind, m_menu.db, m_user.db);
    // A connection that failed is opened afresh next time, so a repaired file is seen.
    if (!tree.error.isEmpty())
        m_menu.db.disconnect();
    if (!tree.userError.isEmpty())
        m_user.db.disconnect();
    // The connections stay open to spare the next build a key derivation; the pages this
    // build read are in the tree now.
    m_menu.db.releaseMemory();
    m_user.db.releaseMemory();
    return tree;
}

void CourseCatalogReader::close()
{
    QMutexLocker lock(&m_mutex);
    m_menu.db.disconnect();
    m_user.db.disconnect();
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
