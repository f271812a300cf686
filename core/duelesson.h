#pragma once

#include "lessontable.h"
#include "wordmemory.h"

#include <QString>

class DataStore;

/// Makes a working lesson of the words due for review: the rows of each word are read from
/// its course book and lesson, in the order of the list (oldest due first). The Book and
/// Lesson columns of each row hold the book and lesson the word was learned in, so a grade
/// given in the due lesson goes to the right word. Word_Data is pointed at each book in
/// turn and back at currentBook at the end. Returns an empty string on success, else the
/// message to show (the table then holds what could be read). Words whose book or lesson
/// no longer has them are left out. UI thread (the store's).
QString loadDueLesson(DataStore &store, const QList<WordMemory::DueWord> &due, LessonTable &table,
                      LessonLayout layout, const QString &currentBook);
