/*
 * Links the view's current row and the table's 1-based record number. attach listens for the
 * view's current-row changes and moves the record to match. syncGridRow does the reverse. While it
 * runs, it sets m_syncing, so the change it makes in the view is not sent back to the table.
 */
#include "lessongridsync.h"

#include "lessontable.h"

#include <QItemSelectionModel>
#include <QTableView>

LessonGridSync::LessonGridSync(QTableView *grid, LessonTable *table)
    : QObject(grid)
    , m_grid(grid)
    , m_table(table)
{
}

void LessonGridSync::attach()
{
    // A view with no model has no selection model to follow, so nothing is connected.
    if (!m_grid->selectionModel())
        return;
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) {
            // The view following the record is no pick of the learner's.
            if (m_syncing || !current.isValid() || current.row() + 1 == m_table->RecNo())
                return;
            // View rows count from 0 and records from 1: row 4 becomes record 5.
            m_table->setRecNo(current.row() + 1);
        });
}

void LessonGridSync::syncGridRow()
{
    // With no records RecNo is 0, which would give row -1.
    if (!m_grid->model() || m_table->RecordCount() == 0)
        return;
    m_syncing = true;
    const QModelIndex index = m_grid->model()->index(m_table->RecNo() - 1, 0);
    m_grid->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The view scrolls so that the selected row is visible.
    m_grid->scrollTo(index);
    m_syncing = false;
}
