#pragma once

#include "wordmemory.h"

#include <QDialog>

class AppContext;
class QLabel;
class QStackedWidget;

/// 学习统计: what the word memory knows, in four charts (reviews per day over the last
/// thirty days, the share of right answers on due reviews, words by state, minutes
/// studied per day) under a line with the streak and the totals. A chart with nothing to
/// show says so instead. Reads the figures when shown. UI thread only.
class StatisticsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit StatisticsWindow(AppContext &ctx, QWidget *parent = nullptr);

    /// Reads the figures again and redraws.
    void refresh();
    /// Draws the given figures (refresh() reads them from the memory).
    void show(const WordMemory::Statistics &figures);

    /// The text shown in place of an empty chart (tests).
    static QString emptyText(int chart);

private:
    AppContext &m_ctx;
    QLabel *m_summary = nullptr;
    QList<QStackedWidget *> m_panels; ///< per chart: the chart, or its empty text
};
