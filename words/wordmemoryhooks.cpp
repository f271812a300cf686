/*
 * Passes a word screen's answers and finished stages to the app's word memory; failed writes go to
 * the context's failure report with the screen as the widget. grade writes a word only once until
 * startPass clears the set of graded keys. markDone and doneStages are keyed by the screen name
 * given at construction.
 */
#include "wordmemoryhooks.h"

#include "appcontext.h"
#include "lessontable.h"

WordMemoryHooks::WordMemoryHooks(AppContext &ctx, QWidget *screen, QString screenName)
    : m_ctx(ctx)
    , m_screen(screen)
    , m_screenName(std::move(screenName))
{
}

void WordMemoryHooks::grade(const LessonTable &table, const QString &book, const QString &lesson,
                            bool right, const QString &source)
{
    // An empty table has no current row to read a word from.
    if (table.RecordCount() == 0)
        return;
    const bool fromRow = book.isEmpty() && lesson.isEmpty();
    const WordMemory::WordRef word { fromRow ? table.FieldByName(u"Book").toString() : book,
        fromRow ? table.FieldByName(u"Lesson").toString() : lesson,
        table.FieldByName(u"DanCi").toString() };
    // A word with an empty text is skipped, and a key already in the set means this is not the
    // first answer in the pass.
    if (word.word.isEmpty() || m_graded.contains(word.key()))
        return;
    // The key is recorded before the write, so a failed write is not retried for the same word in
    // this pass.
    m_graded.insert(word.key());
    if (!m_ctx.memory().recordGrade(
            word, right ? Fsrs::Grade::Good : Fsrs::Grade::Again, source))
        m_ctx.reportMemoryFailure(m_screen);
}

void WordMemoryHooks::markDone(const QString &book, const QString &lesson, int stage)
{
    if (!m_ctx.memory().markStageDone(m_screenName, book, lesson, stage))
        m_ctx.reportMemoryFailure(m_screen);
}

QSet<int> WordMemoryHooks::doneStages(const QString &book, const QString &lesson)
{
    return m_ctx.memory().doneStages(m_screenName, book, lesson);
}
