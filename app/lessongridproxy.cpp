/*
 * Passes every role through to the source model with two exceptions. The display text of column 0
 * gets its stress marks applied. The font role returns a 15-pixel font chosen by column.
 */
#include "lessongridproxy.h"

#include "stressmarks.h"

#include <QFont>

LessonGridProxy::LessonGridProxy(const StressMarks &stress, QObject *parent)
    : QIdentityProxyModel(parent), m_stress(stress)
{
}

QVariant LessonGridProxy::data(const QModelIndex &index, int role) const
{
    // Only display text is marked, so other roles of column 0 still return the source's unmarked
    // text.
    if (role == Qt::DisplayRole && index.column() == 0)
        return m_stress.apply(QIdentityProxyModel::data(index, role).toString());
    // Every cell gets this font, whatever font the source model sets.
    if (role == Qt::FontRole) {
        QFont f(index.column() == 0 ? QStringLiteral("Tahoma") : QStringLiteral("宋体"));
        f.setPixelSize(15);
        return f;
    }
    return QIdentityProxyModel::data(index, role);
}
