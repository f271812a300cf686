/*
 * Builds a review lesson from due words. The words are grouped by book and lesson, and each book
 * is opened in Word_Data. Each lesson is deciphered into a scratch table to match words, and the
 * raw rows are copied into one slot per due word with Book and Lesson overwritten. The table is
 * then filled from those slots, and the current book is reopened.
 */
#include "duelesson.h"

#include "datastore.h"
#include "lessonloader.h"

#include <QHash>

QString loadDueLesson(DataStore &store, const QList<WordMemory::DueWord> &due, LessonTable &table,
                      LessonLayout layout, const QString &currentBook)
{
    // The words by book and lesson, so each lesson is read once.
    QHash<QString, QHash<QString, QHash<QString, int>>> wanted; // book -> lesson -> word -> index
    // The same word listed twice in one lesson keeps only its last index; the earlier slot stays
    // empty and is dropped later.
    for (int i = 0; i < due.size(); ++i)
        wanted[due[i].ref.book][due[i].ref.lesson].insert(due[i].ref.word, i);

    // One slot per due word keeps the result in due order, whatever order the hashes are walked
    // in.
    QList<QVariantList> rows(due.size());
    QStringList fields;
    QString error;
    for (auto book = wanted.cbegin(); book != wanted.cend(); ++book) {
        const QString message = OpenCourseDatabase(store, QStringLiteral("Word"), book.key());
        if (!message.isEmpty()) {
            // Only the last error is kept, and the other books are still read.
            error = message;
            continue;
        }
        SqlDatabase &db = store.database(DbName::kWordData);
        for (auto lesson = book->cbegin(); lesson != book->cend(); ++lesson) {
            const auto result = queryLesson(db, lesson.key(), false);
            if (!result) {
                error = db.lastError();
                continue;
            }
            // The words are stored enciphered: the lesson is deciphered into a scratch table
            // to find them, row for row with the query's result.
            LessonTable scratch(layout);
            QList<int> all;
            for (int p = 1; p <= result->RecordCount(); ++p)
                all.append(p);
            fillLessonTable(scratch, layout, *result, all);
            // The first lesson read fixes the field list; rows from lessons with other fields are
            // skipped below, so all rows fit one ResultSet.
            if (fields.isEmpty())
                fields = result->fieldNames();
            const int bookColumn = result->fieldIndex(u"Book");
            const int lessonColumn = result->fieldIndex(u"Lesson");
            for (int r = 0; r < scratch.RecordCount(); ++r) {
                const int index = lesson->value(scratch.value(r, u"DanCi").toString(), -1);
                // A slot already filled keeps its first row.
                if (index < 0 || !rows[index].isEmpty() || result->fieldNames() != fields)
                    continue;
                QVariantList row = result->rows().at(r);
                if (bookColumn >= 0)
                    row[bookColumn] = book.key();
                if (lessonColumn >= 0)
                    row[lessonColumn] = lesson.key();
                rows[index] = row;
            }
        }
    }
    rows.removeIf([](const QVariantList &r) { return r.isEmpty(); });
    QList<int> order;
    // Positions are 1-based, as in the loop that fills the scratch table.
    for (int p = 1; p <= rows.size(); ++p)
        order.append(p);
    fillLessonTable(table, layout, ResultSet(fields, rows), order);
    // The current book is reopened only if some book was opened, and any failure to reopen it is
    // ignored.
    if (!currentBook.isEmpty() && !wanted.isEmpty())
        OpenCourseDatabase(store, QStringLiteral("Word"), currentBook);
    return error;
}
