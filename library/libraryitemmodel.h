#pragma once

#include "userlibrary.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

/// The rows of one group for the library grid: deciphered texts, one column per field of
/// the library (word, part of speech, meaning; or sentence, meaning), row numbers in the
/// vertical header. UI thread only.
class LibraryItemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    LibraryItemModel(CourseKind kind, QObject *parent = nullptr);

    void setItems(QList<LibraryItem> items);
    const QList<LibraryItem> &items() const { return m_items; }
    /// The row of the item with that ID, or -1.
    int rowOfId(qlonglong id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CourseKind m_kind;
    QStringList m_titles;
    QList<LibraryItem> m_items;
};
