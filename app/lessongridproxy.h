#pragma once

#include <QIdentityProxyModel>

class StressMarks;

/// What a lesson list shows over its LessonTableModel: the Russian column (the first) in
/// the Cyrillic font with each word's stress marked, as the card above the list shows it,
/// and the other columns in the Chinese font. The table behind keeps the text unmarked.
/// UI thread only; the stress marks outlive the proxy (the application context owns them).
class LessonGridProxy : public QIdentityProxyModel
{
public:
    LessonGridProxy(const StressMarks &stress, QObject *parent);
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const StressMarks &m_stress;
};
