#pragma once

#include "coursecatalog.h"
#include "sqldatabase.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SheetData;

/// The tables, fields and book of one user library: words ("用户词库": TB_cUnit, TB_cLesson,
/// TB_Word, DanCi/CiXing/CiYi under the word text key) or sentences ("用户句子": TB_jUnit,
/// TB_jLesson, TB_Sentence, JuZi/JuYi under the sentence text key). Constant; any thread.
struct UserLibraryKind
{
    CourseKind kind;
    QString book;
    QString unitTable;
    QString lessonTable;
    QString itemTable;
    QString russianField;
    QString partOfSpeechField; ///< empty for sentences
    QString meaningField;

    static const UserLibraryKind &of(CourseKind kind);
    QByteArray textKey() const;
};

/// One word or sentence of a group, deciphered.
struct LibraryItem
{
    qlonglong id = 0;
    QString russian;
    QString partOfSpeech;
    QString meaning;
};

/// Which columns of a sheet an import takes, and where the rows go.
struct ImportOptions
{
    QString unit;
    /// The group all rows go to; empty for an import into the unit, whose rows are spread
    /// over the groups unit + "第k组" of perGroup rows each.
    QString group;
    int perGroup = 15;
    bool skipFirstRow = false;
    int russianColumn = -1; ///< from 0
    int partOfSpeechColumn = -1; ///< -1: stored empty
    int meaningColumn = -1;
};

struct ImportSummary
{
    int imported = 0;
    /// Rows whose Russian and meaning cells were both empty; they are not imported.
    int skippedEmpty = 0;
    QStringList newGroups;
};

/// The name of the k-th group (from 1) an import into a unit fills: "动物第2组".
QString importGroupName(const QString &unit, int k);

/// The learner's own units, groups and words (or sentences) in the user database. Every
/// change that touches more than one row runs in one transaction: it happens completely or
/// not at all. Names are always bound, never spliced into a statement. Lists come in ID
/// (creation) order. Does not own the database; same thread rules as the database.
class UserLibrary
{
public:
    UserLibrary(SqlDatabase &db, CourseKind kind);

    const UserLibraryKind &kind() const { return m_kind; }
    QString lastError() const { return m_error; }

    std::optional<QStringList> units();
    /// The groups of a unit, selected by the unit name alone.
    std::optional<QStringList> groups(const QString &unit);
    std::optional<QList<LibraryItem>> items(const QString &group);

    std::optional<bool> unitExists(const QString &unit);
    std::optional<bool> groupExists(const QString &group);
    /// Whether the group holds an item whose Russian text is exactly russian.
    std::optional<bool> itemExists(const QString &group, const QString &russian);

    /// The unit and its first group, unit + "第1组".
    bool addUnit(const QString &unit);
    /// Moves the unit's groups and items along: Unit becomes newName and each Lesson becomes
    /// newName followed by the old Lesson with every occurrence of oldName removed.
    bool renameUnit(const QString &oldName, const QString &newName);
    /// The unit with all its groups and items.
    bool deleteUnit(const QString &unit);
    bool addGroup(const QString &unit, const QString &group);
    bool renameGroup(const QString &oldGroup, const QString &newGroup);
    /// Removes the group's items, and the group itself unless keepGroup.
    bool deleteGroup(const QString &unit, const QString &group, bool keepGroup);

    /// Stores a new item (texts as given: the caller trims); its ID, or nullopt.
    std::optional<qlonglong> addItem(
        const QString &unit, const QString &group, const LibraryItem &item);
    bool updateItem(const QString &unit, const QString &group, const LibraryItem &item);
    bool deleteItem(qlonglong id);

    /// Imports a sheet's rows (cell texts unchanged) in one transaction. progress is called
    /// after each sheet row with the number of rows done. On failure nothing is stored.
    std::optional<ImportSummary> importSheet(const SheetData &sheet, const ImportOptions &options,
        const std::function<void(int)> &progress = {});

private:
    QString encipherRussian(const QString &text) const;
    QString encipherMeaning(const QString &text) const;
    bool run(const QString &sql, const QVariantMap &params);
    std::optional<ResultSet> query(const QString &sql, const QVariantMap &params);
    bool moveLessons(const QString &table, const QString &oldName, const QString &newName);

    SqlDatabase &m_db;
    const UserLibraryKind &m_kind;
    QByteArray m_key;
    QString m_error;
};
