/*
 * Shows a list of LibraryItem rows as a read-only table. The constructor picks three column titles
 * for words or two for sentences. data() maps column 0 to the text, the last column to the meaning
 * and any middle column to the part of speech.
 */
#include "libraryitemmodel.h"

#include <QFont>

LibraryItemModel::LibraryItemModel(CourseKind kind, QObject *parent)
    : QAbstractTableModel(parent)
    , m_kind(kind)
    , m_titles(kind == CourseKind::Word
              ? QStringList { QStringLiteral("单词"), QStringLiteral("词性"),
                  QStringLiteral("词意") }
              : QStringList { QStringLiteral("句子"), QStringLiteral("句意") })
{
}

void LibraryItemModel::setItems(QList<LibraryItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

int LibraryItemModel::rowOfId(qlonglong id) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id == id)
            return i;
    }
    return -1;
}

int LibraryItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

int LibraryItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant LibraryItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const LibraryItem &item = m_items.at(index.row());
    // The last column is the meaning for either kind, so in a sentence model column 1 shows the
    // meaning and partOfSpeech is never displayed.
    const bool meaning = index.column() == m_titles.size() - 1;
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return item.russian;
        return meaning ? item.meaning : item.partOfSpeech;
    }
    if (role == Qt::FontRole) {
        QFont f;
        // The meaning column gets one font family and every other column gets another. No other
        // font property is set.
        f.setFamilies({ meaning ? QStringLiteral("宋体") : QStringLiteral("Tahoma") });
        return f;
    }
    return {};
}

QVariant LibraryItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers count from 1, so row 0 is labelled 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_titles.value(section);
}
