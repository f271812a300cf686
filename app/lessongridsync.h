#pragma once

#include <QObject>

class LessonTable;
class QTableView;

/// Keeps a lesson list (a table view over the lesson's rows) and its LessonTable on the same
/// row both ways: a row the learner picks in the list becomes the current record, and a move
/// of the record selects and shows its row. UI thread only; owned by the view.
class LessonGridSync : public QObject
{
public:
    LessonGridSync(QTableView *grid, LessonTable *table);

    /// Follows the view's selection; call again whenever the view gets a new model.
    void attach();
    /// Selects and scrolls to the current record's row (nothing while the table is empty or
    /// the view has no model).
    void syncGridRow();

private:
    QTableView *m_grid;
    LessonTable *m_table;
    bool m_syncing = false;
};
