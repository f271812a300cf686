#pragma once

#include "gamescreen.h"

class LessonTable;

/// The line-drawing game: a lesson dealt in batches of at most seven words, each word joined
/// to its meaning by a line, batch after batch until the lesson is used up. Created afresh
/// by the main window, destroyed when another screen opens. UI thread only.
class LineGameScreen : public GameScreen
{
    Q_OBJECT
public:
    explicit LineGameScreen(AppContext &ctx, QWidget *parent = nullptr);

    void enter() override;

    /// Loads the lesson and deals its first batch.
    void reloadLesson();
    /// The click on card k (1..7 words, 8..14 meanings), its text or its picture.
    void clickCard(int k);

    const LineBoard &board() const { return m_board; }
    /// The words still to be dealt, in dealing order.
    LessonTable *workingTable() const { return m_table; }
    /// The whole lesson, where the words' recordings are found.
    LessonTable *soundTable() const { return m_soundTable; }
    /// The lines as drawn now, in the line strip's coordinates: (word end, meaning end)
    /// heights.
    QList<QPair<int, int>> lineEnds() const;

protected:
    void cardClicked(int k) override { clickCard(k); }
    bool noLimitStopsCountdown() const override { return false; }

private:
    QFrame *buildColumn(const char *columnName, const char *gridName, int firstCard);
    void dealBatch();
    void showCard(int k);
    void showAllCards();
    void speak(const QString &word);
    void announceWin();

    QWidget *m_boardArea = nullptr;
    QFrame *m_wordColumn = nullptr;
    QWidget *m_lineStrip = nullptr;
    QFrame *m_meaningColumn = nullptr;
    /// The pause between a finished batch and the next one.
    QTimer *m_nextBatchTimer = nullptr;
    LessonTable *m_table = nullptr;
    LessonTable *m_soundTable = nullptr;
    LineBoard m_board;
};
