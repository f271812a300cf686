/*
 * Defines the fixed column lists of each working-table layout, an in-memory table of QVariant rows
 * with a record cursor, and a grid model that mirrors that table. LessonTable keeps its rows and a
 * parallel list of row keys in step, and cursor moves end in setCurrent, which compares keys so
 * that afterScroll fires only when a different row becomes current. Each structural change is
 * bracketed by paired signals that LessonTableModel turns into its begin/end calls. A suspension
 * counter silences those signals and replaces them with one reset, sent at the outermost suspend
 * and resume. The model maps its requested column names to table indexes and remaps them after
 * every reset.
 */
#include "lessontable.h"

#include <QDebug>

#include <algorithm>

namespace LessonLayouts {
namespace {

// Names are Latin-1 literals, and the length defaults to 0, the value the AutoInc and Blob columns
// use.
LessonColumn col(const char *name, LessonColumnKind kind, int length = 0)
{
    return {QString::fromLatin1(name), kind, length};
}

constexpr auto kAuto = LessonColumnKind::AutoInc;
constexpr auto kWide = LessonColumnKind::WideString;
constexpr auto kString = LessonColumnKind::String;
constexpr auto kChar = LessonColumnKind::Char;
constexpr auto kBlob = LessonColumnKind::Blob;

// WordTemp, WordMiniTemp and SoundTemp all take this list, so those three layouts have identical
// columns.
QList<LessonColumn> wideWordColumns()
{
    return {col("ID", kAuto),          col("DanCi", kWide, 200), col("YinBiao", kWide, 200),
            col("CiXing", kWide, 10),  col("CiYi", kWide, 200),  col("Sound_Zv", kBlob),
            col("Sound_Chi", kBlob),   col("Lesson", kWide, 50), col("Unit", kWide, 50),
            col("Book", kWide, 50),    col("GD_Flag", kChar, 1)};
}

} // namespace

// WordTempNarrow shares WordTemp's name and both WordTextTemp layouts share one name, so a name
// alone does not identify a layout. A value outside the enum yields an empty name.
QString tableName(LessonLayout layout)
{
    switch (layout) {
    case LessonLayout::WordTemp:
    case LessonLayout::WordTempNarrow:
        return QStringLiteral("WordTemp");
    case LessonLayout::WordMiniTemp:
        return QStringLiteral("WordMiniTemp");
    case LessonLayout::SoundTemp:
        return QStringLiteral("SoundTemp");
    case LessonLayout::TextTemp:
        return QStringLiteral("TextTemp");
    case LessonLayout::WordTextTempWords:
    case LessonLayout::WordTextTempSentences:
        return QStringLiteral("WordTextTemp");
    }
    return {};
}

// A value outside the enum yields no columns at all.
QList<LessonColumn> columns(LessonLayout layout)
{
    switch (layout) {
    case LessonLayout::WordTemp:
    case LessonLayout::WordMiniTemp:
    case LessonLayout::SoundTemp:
        return wideWordColumns();
    case LessonLayout::WordTempNarrow:
        // These are the same names as WordTemp. normalised treats String exactly like WideString,
        // so only the kind reported by columns() differs.
        return {col("ID", kAuto),           col("DanCi", kWide, 200),  col("YinBiao", kWide, 200),
                col("CiXing", kString, 10), col("CiYi", kString, 200), col("Sound_Zv", kBlob),
                col("Sound_Chi", kBlob),    col("Lesson", kString, 50), col("Unit", kString, 50),
                col("Book", kString, 50),   col("GD_Flag", kChar, 1)};
    case LessonLayout::TextTemp:
        return {col("ID", kAuto),        col("JuZi", kWide, 800),   col("JuYi", kWide, 800),
                col("Sound_Zv", kBlob),  col("Sound_Chi", kBlob),   col("Lesson", kWide, 50),
                col("SoundCode", kString, 50)};
    case LessonLayout::WordTextTempWords:
        return {col("ID", kAuto),          col("DanCi", kWide, 200),   col("YinBiao", kWide, 200),
                col("CiXing", kWide, 10),  col("CiYi", kWide, 200),    col("Sound_Zv", kBlob),
                col("Sound_Chi", kBlob),   col("Lesson", kString, 50),
                col("SoundCode", kString, 50)};
    case LessonLayout::WordTextTempSentences:
        return {col("ID", kAuto),          col("JuZi", kWide, 800),    col("JuYi", kWide, 800),
                col("Sound_Zv", kBlob),    col("Sound_Chi", kBlob),    col("Lesson", kString, 50),
                col("SoundCode", kString, 50)};
    }
    return {};
}

bool isSentenceLayout(LessonLayout layout)
{
    return layout == LessonLayout::TextTemp || layout == LessonLayout::WordTextTempSentences;
}

} // namespace LessonLayouts

// ---------------------------------------------------------------------------------------

LessonTable::LessonTable(QObject *parent) : QObject(parent) { }

LessonTable::LessonTable(LessonLayout layout, QObject *parent) : QObject(parent)
{
    // The parent-only constructor leaves the table with no columns until recreate is called; this
    // one starts empty with the layout's columns.
    recreate(layout);
}

void LessonTable::recreate(LessonLayout layout)
{
    recreate(LessonLayouts::tableName(layout), LessonLayouts::columns(layout));
}

void LessonTable::recreate(const QString &tableName, const QList<LessonColumn> &columns)
{
    // Outside a suspension, the change is bracketed by aboutToReset/resetDone so that models drop
    // their rows and remap columns. Inside a suspension, the suspension's own reset covers it.
    if (!m_suspended)
        emit aboutToReset();
    m_tableName = tableName;
    m_columns = columns;
    m_rows.clear();
    m_rowKeys.clear();
    m_autoIncColumn = -1;
    // Only the first AutoInc column found gets numbered, by Append and MoveToEnd.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).kind == LessonColumnKind::AutoInc) {
            m_autoIncColumn = i;
            break;
        }
    }
    // IDs restart at 1 but m_lastKey is kept, so row keys stay unique across recreates and a key
    // from before can never match a new row.
    m_nextId = 1;
    m_current = -1;
    m_eof = m_bof = true;
    if (!m_suspended)
        emit resetDone();
}

// This is a linear search. When two columns differ only by case, the first one wins.
int LessonTable::fieldIndex(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (QStringView(m_columns.at(i).name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

quint64 LessonTable::currentKey() const
{
    // 0 means no current row. Keys are pre-incremented from 0, so no row ever has key 0.
    return m_current >= 0 ? m_rowKeys.at(m_current) : 0;
}

void LessonTable::setCurrent(int row, quint64 previousKey)
{
    m_current = row;
    // Identities are compared, not positions. After Delete, the cursor can stay at the same index
    // but hold another row's key, so afterScroll fires. When MoveBy(1) at the last record lands on
    // the same row, nothing is emitted.
    if (!m_suspended && currentKey() != previousKey)
        emit afterScroll();
}

bool LessonTable::setRecNo(int recNo)
{
    // An out-of-range number leaves both the cursor and the Eof/Bof flags untouched.
    if (recNo < 1 || recNo > RecordCount())
        return false;
    // A successful jump clears both flags, even when it lands on the first or last record.
    m_eof = m_bof = false;
    setCurrent(recNo - 1, currentKey());
    return true;
}

void LessonTable::First()
{
    const quint64 before = currentKey();
    m_bof = true;
    // First sets Bof, and sets Eof only on an empty table.
    m_eof = m_rows.isEmpty();
    setCurrent(m_rows.isEmpty() ? -1 : 0, before);
}

void LessonTable::Last()
{
    const quint64 before = currentKey();
    m_eof = true;
    m_bof = m_rows.isEmpty();
    // On an empty table this passes -1, leaving no current row.
    setCurrent(RecordCount() - 1, before);
}

void LessonTable::Next()
{
    MoveBy(1);
}

void LessonTable::Prior()
{
    MoveBy(-1);
}

int LessonTable::MoveBy(int n)
{
    // An empty table reports a move of 0 and stays at both ends.
    if (m_rows.isEmpty()) {
        m_eof = m_bof = true;
        return 0;
    }
    const quint64 before = currentKey();
    // The target is widened to qint64 so that m_current + n cannot overflow. Example: from index 2
    // of 5 rows, MoveBy(4) targets 6, lands on 4, sets Eof and returns 2.
    const qint64 target = qint64(m_current) + n;
    const int last = RecordCount() - 1;
    const int landed = static_cast<int>(std::clamp<qint64>(target, 0, last));
    // MoveBy(0) clears both flags.
    m_eof = n > 0 && target > last;
    m_bof = n < 0 && target < 0;
    const int moved = landed - m_current;
    setCurrent(landed, before);
    return moved;
}

QVariant LessonTable::FieldByName(QStringView name) const
{
    return value(m_current, name);
}

bool LessonTable::setFieldByName(QStringView name, const QVariant &value)
{
    const int column = fieldIndex(name);
    if (column < 0) {
        qWarning("LessonTable %s: no column %s", qPrintable(m_tableName),
                 qPrintable(name.toString()));
        return false;
    }
    // These refusals give no warning; only an unknown column does.
    if (m_current < 0 || m_columns.at(column).kind == LessonColumnKind::AutoInc)
        return false;
    // valueChanged carries the table's column index, which the model maps to its own columns.
    m_rows[m_current][column] = normalised(m_columns.at(column), value);
    if (!m_suspended)
        emit valueChanged(m_current, column);
    return true;
}

QVariant LessonTable::value(int row, int column) const
{
    if (row < 0 || row >= RecordCount() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

QVariant LessonTable::value(int row, QStringView name) const
{
    const int column = fieldIndex(name);
    if (column < 0) {
        qWarning("LessonTable %s: no column %s", qPrintable(m_tableName),
                 qPrintable(name.toString()));
        return {};
    }
    return value(row, column);
}

QVariant LessonTable::normalised(const LessonColumn &column, const QVariant &value) const
{
    // Invalid or null input is stored as a null QVariant, whatever the column kind.
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.kind) {
    case LessonColumnKind::AutoInc:
        return value.toLongLong();
    case LessonColumnKind::Blob:
        return value.toByteArray();
    case LessonColumnKind::WideString:
    case LessonColumnKind::String:
    case LessonColumnKind::Char:
        break;
    }
    // Bytes are read as UTF-8; any other type goes through QVariant::toString.
    QString text = value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                           : value.toString();
    // The length counts UTF-16 code units. With length 10, an 11-unit string whose tenth unit is a
    // high surrogate keeps 9 units, dropping the pair whole.
    if (column.length > 0 && text.size() > column.length) {
        qsizetype keep = column.length;
        // Never keep half of a surrogate pair.
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        text.truncate(keep);
    }
    return text;
}

void LessonTable::Append()
{
    const quint64 before = currentKey();
    // Every field starts null except the ID, which takes m_nextId. IDs are never reused within one
    // recreate.
    QVariantList row(m_columns.size());
    if (m_autoIncColumn >= 0)
        row[m_autoIncColumn] = m_nextId++;
    const int at = RecordCount();
    if (!m_suspended)
        emit rowAboutToBeInserted(at);
    m_rows.append(std::move(row));
    // The row gets a fresh key even when the table has no ID column.
    m_rowKeys.append(++m_lastKey);
    if (!m_suspended)
        emit rowInserted(at);
    m_eof = m_bof = false;
    setCurrent(at, before);
}

void LessonTable::removeRow(int row)
{
    if (!m_suspended)
        emit rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    m_rowKeys.removeAt(row);
    if (!m_suspended)
        emit rowRemoved(row);
}

bool LessonTable::Delete()
{
    if (m_current < 0)
        return false;
    const quint64 before = currentKey();
    const int row = m_current;
    // The cursor must not point past the rows while views react to the removal.
    m_current = -1;
    removeRow(row);
    // Example: deleting index 2 of 3 rows leaves 2, so wasLast is true, Eof is set and the cursor
    // backs up to index 1. Deleting index 0 keeps index 0, which now holds the old second row.
    const bool wasLast = row >= RecordCount();
    m_eof = wasLast;
    // Bof is set only when the last remaining row was deleted.
    m_bof = m_rows.isEmpty();
    setCurrent(wasLast ? RecordCount() - 1 : row, before);
    return true;
}

bool LessonTable::MoveToEnd()
{
    if (m_current < 0)
        return false;
    const quint64 before = currentKey();
    // The row is copied before removeRow drops it.
    QVariantList moved = m_rows.at(m_current);
    // The moved row is renumbered as a fresh Append would be.
    if (m_autoIncColumn >= 0)
        moved[m_autoIncColumn] = m_nextId++;
    const int row = m_current;
    // As in Delete, the cursor is cleared while views react to the removal.
    m_current = -1;
    removeRow(row);
    const int at = RecordCount();
    if (!m_suspended)
        emit rowAboutToBeInserted(at);
    m_rows.append(std::move(moved));
    m_rowKeys.append(++m_lastKey);
    if (!m_suspended)
        emit rowInserted(at);
    m_bof = true;
    m_eof = false;
    // The moved row carries a new key, so the first record never holds the previous key. Unless
    // updates are suspended, afterScroll therefore fires here once.
    setCurrent(0, before);
    return true;
}

void LessonTable::suspendUpdates()
{
    // Only the transition from 0 to 1 emits aboutToReset.
    if (m_suspended++ == 0)
        emit aboutToReset();
}

void LessonTable::resumeUpdates()
{
    // An unmatched resume is ignored, so the counter never goes negative.
    if (m_suspended == 0)
        return;
    if (--m_suspended == 0)
        emit resetDone();
}

// ---------------------------------------------------------------------------------------

LessonTableModel::LessonTableModel(LessonTable *table, QStringList columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_requested(std::move(columns))
{
    // Columns are mapped once now and again on every resetDone, because recreate may change the
    // table's columns.
    mapColumns();
    connect(table, &LessonTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(table, &LessonTable::resetDone, this, [this] {
        mapColumns();
        endResetModel();
    });
    // The table emits these in matching pairs around each single-row change, as the begin/end
    // calls require.
    connect(table, &LessonTable::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(table, &LessonTable::rowInserted, this, [this] { endInsertRows(); });
    connect(table, &LessonTable::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(table, &LessonTable::rowRemoved, this, [this] { endRemoveRows(); });
    connect(table, &LessonTable::valueChanged, this, &LessonTableModel::onValueChanged);
    // Clearing the map drops columnCount to 0, and rowCount returns 0 once m_table is null.
    connect(table, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_map.clear();
        endResetModel();
    });
}

void LessonTableModel::mapColumns()
{
    m_map.clear();
    if (!m_table)
        return;
    // A requested name that the table lacks maps to -1. Its cells stay empty, but its header still
    // shows the name.
    if (m_requested.isEmpty()) {
        for (int i = 0; i < m_table->columns().size(); ++i)
            m_map.append(i);
    } else {
        for (const QString &name : m_requested)
            m_map.append(m_table->fieldIndex(name));
    }
}

void LessonTableModel::setHeaderTitles(const QStringList &titles)
{
    m_titles = titles;
    // No header change is signalled when no columns are mapped.
    if (!m_map.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_map.size()) - 1);
}

int LessonTableModel::tableColumn(int modelColumn) const
{
    return modelColumn >= 0 && modelColumn < m_map.size() ? m_map.at(modelColumn) : -1;
}

int LessonTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : m_table->RecordCount();
}

int LessonTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_map.size());
}

QVariant LessonTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // A column missing from the table yields no data.
    const int column = tableColumn(index.column());
    if (column < 0 || !m_table)
        return {};
    // A grid cell has no use for MP3 bytes.
    if (m_table->columns().at(column).kind == LessonColumnKind::Blob)
        return {};
    return m_table->value(index.row(), column);
}

QVariant LessonTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The vertical header shows 1-based record numbers, as RecNo does.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_map.size())
        return {};
    // Header precedence is given titles, then requested names, then the table's own column names.
    if (section < m_titles.size())
        return m_titles.at(section);
    if (section < m_requested.size())
        return m_requested.at(section);
    const int column = m_map.at(section);
    return column >= 0 && m_table ? m_table->columns().at(column).name : QVariant();
}

void LessonTableModel::onValueChanged(int row, int column)
{
    // A table column shown in several model columns updates each of them; a column not shown emits
    // nothing.
    for (int i = 0; i < m_map.size(); ++i) {
        if (m_map.at(i) == column) {
            const QModelIndex cell = index(row, i);
            emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
        }
    }
}
