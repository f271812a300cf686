#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

/// How a working-table column stores its value.
enum class LessonColumnKind {
    AutoInc,    ///< integer given by the table on Append, never set by callers
    WideString, ///< text of at most `length` characters
    String,     ///< text of at most `length` characters (see LessonColumn)
    Char,       ///< text of at most `length` characters
    Blob,       ///< bytes (QByteArray), MP3 data
};

/// One column of a working table. Every text kind holds Unicode text here: where the
/// course tables kept STRING columns in a single-byte code page, we keep the characters
/// as they are, so a Chinese meaning survives in every table; only the length limit
/// (in characters) carries over.
struct LessonColumn
{
    QString name;
    LessonColumnKind kind = LessonColumnKind::WideString;
    int length = 0; ///< characters for the text kinds, 0 for AutoInc and Blob

    bool isText() const
    {
        return kind == LessonColumnKind::WideString || kind == LessonColumnKind::String
                || kind == LessonColumnKind::Char;
    }
    friend bool operator==(const LessonColumn &, const LessonColumn &) = default;
};

/// The working tables the screens load lessons into, each with its own columns.
enum class LessonLayout {
    WordTemp,              ///< word memorisation and the word games
    WordTempNarrow,        ///< word review: same names, shorter kinds for meaning and names
    WordMiniTemp,          ///< mini word window
    SoundTemp,             ///< second copy of a lesson for word game 2
    TextTemp,              ///< sentence reading
    WordTextTempWords,     ///< listen-and-repeat and export of a word lesson
    WordTextTempSentences, ///< listen-and-repeat and export of a sentence lesson
};

/// Table name and columns of each working-table layout. Pure functions; any thread.
namespace LessonLayouts {
QString tableName(LessonLayout layout);
QList<LessonColumn> columns(LessonLayout layout);
/// True for the layouts whose rows come from TB_Sentence (JuZi/JuYi), else TB_Word.
bool isSentenceLayout(LessonLayout layout);
} // namespace LessonLayouts

/// An in-memory working table with a record cursor (1-based record numbers) as the screens
/// browse it. Owned by its screen (QObject parent); called on the UI thread only.
/// Changes apply to the row at once; views follow through the change signals, which, like
/// afterScroll, stay silent between suspendUpdates() and resumeUpdates().
class LessonTable : public QObject
{
    Q_OBJECT
public:
    explicit LessonTable(QObject *parent = nullptr);
    explicit LessonTable(LessonLayout layout, QObject *parent = nullptr);

    /// Drops every row and takes the layout's columns; IDs start again at 1.
    void recreate(LessonLayout layout);
    /// The same with columns of the caller's choosing (the first AutoInc column, if any,
    /// is numbered by Append).
    void recreate(const QString &tableName, const QList<LessonColumn> &columns);

    const QString &tableName() const { return m_tableName; }
    const QList<LessonColumn> &columns() const { return m_columns; }
    /// Index of a column, matched without regard to case; -1 when there is none.
    int fieldIndex(QStringView name) const;

    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    /// 1-based number of the current record; 0 when the table is empty.
    int RecNo() const { return m_current + 1; }
    /// Makes record recNo (1-based) current; false, and no move, when out of range.
    bool setRecNo(int recNo);
    /// True after a move tried to go past the last record, after Last, and when empty.
    bool Eof() const { return m_eof; }
    /// True after a move tried to go before the first record, after First, and when empty.
    bool Bof() const { return m_bof; }

    void First();
    void Last();
    void Next();
    void Prior();
    /// Moves n records (negative: backwards), stopping at either end; returns the distance
    /// actually moved.
    int MoveBy(int n);

    /// A field of the current record; a null QVariant when the table is empty or has no
    /// such column. Text comes back as QString, BLOBs as QByteArray, IDs as qlonglong.
    QVariant FieldByName(QStringView name) const;
    /// Sets a field of the current record. Text is cut to the column's length; a null
    /// QVariant stores null. False for an unknown column, the AutoInc column, or no record.
    bool setFieldByName(QStringView name, const QVariant &value);

    QVariant value(int row, int column) const;
    QVariant value(int row, QStringView name) const;

    /// Adds an empty row at the end (AutoInc numbered) and makes it current.
    void Append();
    /// Finishes the row being appended or edited. Values are stored as they are set, so
    /// there is nothing to write; kept so that the load and the screens read as a sequence
    /// of append, set, post.
    void Post() { }
    /// Deletes the current record; the one after it becomes current, or the new last one
    /// (then Eof is true) when the last was deleted. False when the table is empty.
    bool Delete();
    /// Deletes the current record and moves on to the following one (see Delete).
    bool RemoveCurrent() { return Delete(); }
    /// Moves the current record, every column kept (a new ID, as a re-appended row gets),
    /// to the end, then goes to the first record. afterScroll fires once, for the first
    /// record, never for the intermediate steps. False when the table is empty.
    bool MoveToEnd();

    /// Suspends afterScroll and the view signals, e.g. during a load. Calls nest; views
    /// are reset once when the outermost suspension ends. Resuming does not emit
    /// afterScroll: the caller shows the current record itself.
    void suspendUpdates();
    void resumeUpdates();
    bool updatesSuspended() const { return m_suspended > 0; }

    /// Suspends updates for the lifetime of the guard.
    class UpdateSuspension
    {
    public:
        explicit UpdateSuspension(LessonTable &table) : m_table(table) { table.suspendUpdates(); }
        ~UpdateSuspension() { m_table.resumeUpdates(); }
        UpdateSuspension(const UpdateSuspension &) = delete;
        UpdateSuspension &operator=(const UpdateSuspension &) = delete;

    private:
        LessonTable &m_table;
    };

signals:
    /// The current record became another record (a move, Append, Delete, MoveToEnd).
    void afterScroll();

    // For views (LessonTableModel); the same protocol as QAbstractItemModel.
    void aboutToReset();
    void resetDone();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void valueChanged(int row, int column);

private:
    quint64 currentKey() const;
    void setCurrent(int row, quint64 previousKey);
    QVariant normalised(const LessonColumn &column, const QVariant &value) const;
    void removeRow(int row);

    QString m_tableName;
    QList<LessonColumn> m_columns;
    QList<QVariantList> m_rows;
    // Identity of each row, so that afterScroll can tell "another record" from "same
    // record at the same position" (Delete and MoveToEnd keep the position).
    QList<quint64> m_rowKeys;
    quint64 m_lastKey = 0;
    int m_autoIncColumn = -1;
    qlonglong m_nextId = 1;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_suspended = 0;
};

/// Shows chosen columns of a LessonTable in a grid: one row per record, the record numbers
/// as the vertical header, the column names (or titles given) as the horizontal header.
/// Follows the table's changes and shows nothing once the table is destroyed. Does not own
/// the table; UI thread only.
class LessonTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// An empty column list shows every column of the table.
    explicit LessonTableModel(LessonTable *table, QStringList columns = {},
                              QObject *parent = nullptr);

    void setHeaderTitles(const QStringList &titles);
    /// Table column shown at a model column; -1 when the table lacks it.
    int tableColumn(int modelColumn) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void mapColumns();
    void onValueChanged(int row, int column);

    QPointer<LessonTable> m_table;
    QStringList m_requested;
    QStringList m_titles;
    QList<int> m_map;
};
