/*
 * Manages a learner's own word or sentence library as units, groups and items in one SqlDatabase.
 * UserLibraryKind::of supplies the table and field names for the kind, and every statement is
 * built from them with each value bound as a parameter. Russian text and meanings are enciphered
 * with the kind's text key before they are stored or searched for, and deciphered when items are
 * read. Changes spanning several statements run inside a SqlTransaction, so an early return rolls
 * them back. On failure the database's message is kept in m_error and the call returns false or
 * nullopt.
 */
#include "userlibrary.h"

#include "descrypt.h"
#include "runtimekeys.h"
#include "spreadsheetreader.h"

namespace {

// Parameter names, bound without their colon, shared by the listing and lookup queries.
const QString kDept1 = QStringLiteral("dept1");
const QString kDept2 = QStringLiteral("dept2");

} // namespace

const UserLibraryKind &UserLibraryKind::of(CourseKind kind)
{
    // Built once on first use. The sentence kind has no part-of-speech field, and its empty name
    // makes items, addItem, updateItem and importSheet leave that column out.
    static const UserLibraryKind words { CourseKind::Word, QStringLiteral("用户词库"),
        QStringLiteral("TB_cUnit"), QStringLiteral("TB_cLesson"), QStringLiteral("TB_Word"),
        QStringLiteral("DanCi"), QStringLiteral("CiXing"), QStringLiteral("CiYi") };
    static const UserLibraryKind sentences { CourseKind::Sentence, QStringLiteral("用户句子"),
        QStringLiteral("TB_jUnit"), QStringLiteral("TB_jLesson"), QStringLiteral("TB_Sentence"),
        QStringLiteral("JuZi"), QString(), QStringLiteral("JuYi") };
    return kind == CourseKind::Word ? words : sentences;
}

QByteArray UserLibraryKind::textKey() const
{
    return kind == CourseKind::Word ? RuntimeKeys::wordTextKey() : RuntimeKeys::sentenceTextKey();
}

// For unit "A" and k 3 this gives "A第3组". addUnit names a new unit's first group with k 1, and
// importSheet counts k upward.
QString importGroupName(const QString &unit, int k)
{
    return unit + QStringLiteral("第") + QString::number(k) + QStringLiteral("组");
}

UserLibrary::UserLibrary(SqlDatabase &db, CourseKind kind)
    : m_db(db)
    , m_kind(UserLibraryKind::of(kind))
    , m_key(m_kind.textKey())
{
}

QString UserLibrary::encipherRussian(const QString &text) const
{
    // The cipher output is kept in the database as a Latin-1 string; items() turns the stored
    // value back with toLatin1 before deciphering it.
    return QString::fromLatin1(DESCrypt::EncryptRussianText(text, m_key));
}

QString UserLibrary::encipherMeaning(const QString &text) const
{
    return QString::fromLatin1(DESCrypt::EncryptChineseText(text, m_key));
}

// On success m_error is left untouched, so callers clear it at their start; on failure it takes
// the database's message.
bool UserLibrary::run(const QString &sql, const QVariantMap &params)
{
    if (m_db.exec(sql, params))
        return true;
    m_error = m_db.lastError();
    return false;
}

std::optional<ResultSet> UserLibrary::query(const QString &sql, const QVariantMap &params)
{
    auto r = m_db.select(sql, params);
    if (!r)
        m_error = m_db.lastError();
    return r;
}

// nullopt means the query failed, while a book with no units gives an empty list. Units come in ID
// order, limited to this kind's book.
std::optional<QStringList> UserLibrary::units()
{
    const auto r = query(
        QStringLiteral("select *\nFrom %1\nWhere Book=:dept1\nOrder by ID").arg(m_kind.unitTable),
        { { kDept1, m_kind.book } });
    if (!r)
        return std::nullopt;
    QStringList list;
    for (int i = 0; i < r->RecordCount(); ++i)
        list.append(r->value(i, u"Unit").toString());
    return list;
}

std::optional<QStringList> UserLibrary::groups(const QString &unit)
{
    const auto r = query(
        QStringLiteral("select *\nFrom %1\nWhere Unit=:dept1\nOrder by ID").arg(m_kind.lessonTable),
        { { kDept1, unit } });
    if (!r)
        return std::nullopt;
    QStringList list;
    for (int i = 0; i < r->RecordCount(); ++i)
        list.append(r->value(i, u"Lesson").toString());
    return list;
}

// Each row's Russian and meaning columns are deciphered with m_key. Part of speech is read as
// stored, and only for the word kind.
std::optional<QList<LibraryItem>> UserLibrary::items(const QString &group)
{
    const auto r = query(
        QStringLiteral("select *\nFrom %1\nWhere Lesson=:dept1\nOrder by ID").arg(m_kind.itemTable),
        { { kDept1, group } });
    if (!r)
        return std::nullopt;
    QList<LibraryItem> list;
    list.reserve(r->RecordCount());
    for (int i = 0; i < r->RecordCount(); ++i) {
        LibraryItem item;
        item.id = r->value(i, u"ID").toLongLong();
        item.russian = DESCrypt::DecryptRussianText(
            r->value(i, m_kind.russianField).toString().toLatin1(), m_key);
        if (!m_kind.partOfSpeechField.isEmpty())
            item.partOfSpeech = r->value(i, m_kind.partOfSpeechField).toString();
        item.meaning = DESCrypt::DecryptChineseText(
            r->value(i, m_kind.meaningField).toString().toLatin1(), m_key);
        list.append(item);
    }
    return list;
}

// Matches the unit name in any book, unlike units(). nullopt separates a failed query from a plain
// no.
std::optional<bool> UserLibrary::unitExists(const QString &unit)
{
    const auto r
        = query(QStringLiteral("Select * From %1 Where Unit=:Parameter").arg(m_kind.unitTable),
            { { QStringLiteral("Parameter"), unit } });
    return r ? std::optional<bool>(r->RecordCount() > 0) : std::nullopt;
}

std::optional<bool> UserLibrary::groupExists(const QString &group)
{
    const auto r
        = query(QStringLiteral("Select * From %1 Where Lesson=:Parameter").arg(m_kind.lessonTable),
            { { QStringLiteral("Parameter"), group } });
    return r ? std::optional<bool>(r->RecordCount() > 0) : std::nullopt;
}

std::optional<bool> UserLibrary::itemExists(const QString &group, const QString &russian)
{
    // The Russian column holds enciphered text, so the searched word is enciphered the same way
    // and compared against it as stored.
    const auto r = query(QStringLiteral("select *\nFrom %1\nWhere (Lesson=:dept1) and (%2=:dept2)")
                             .arg(m_kind.itemTable, m_kind.russianField),
        { { kDept1, group }, { kDept2, encipherRussian(russian) } });
    return r ? std::optional<bool>(r->RecordCount() > 0) : std::nullopt;
}

bool UserLibrary::addUnit(const QString &unit)
{
    SqlTransaction t(m_db);
    // The unit row and its first group are inserted together. && stops at the first failure, and
    // leaving without commit lets the transaction's destructor roll both inserts back.
    const bool ok = t.isActive()
        && run(QStringLiteral("INSERT INTO %1 (Book, Unit) VALUES (:b, :u)").arg(m_kind.unitTable),
            { { QStringLiteral("b"), m_kind.book }, { QStringLiteral("u"), unit } })
        && run(QStringLiteral("INSERT INTO %1 (Book, Unit, Lesson) VALUES (:b, :u, :l)")
                   .arg(m_kind.lessonTable),
            { { QStringLiteral("b"), m_kind.book }, { QStringLiteral("u"), unit },
                { QStringLiteral("l"), importGroupName(unit, 1) } })
        && t.commit();
    // This covers a failed BEGIN or COMMIT, which do not pass through run().
    if (!ok && m_error.isEmpty())
        m_error = m_db.lastError();
    return ok;
}

// For every row of table under oldName, the old unit name is cut out of the group name and newName
// is put in front. Renaming unit "A" to "B" turns group "A第1组" into "B第1组", and a group named "复习"
// into "B复习".
bool UserLibrary::moveLessons(const QString &table, const QString &oldName, const QString &newName)
{
    const auto rows = query(QStringLiteral("SELECT ID, Lesson FROM %1 WHERE Unit=:u").arg(table),
        { { QStringLiteral("u"), oldName } });
    if (!rows)
        return false;
    for (int i = 0; i < rows->RecordCount(); ++i) {
        QString lesson = rows->value(i, u"Lesson").toString();
        // remove() cuts every occurrence of the old name, not only a leading one.
        lesson.remove(oldName, Qt::CaseSensitive);
        if (!run(QStringLiteral("UPDATE %1 SET Unit=:u, Lesson=:l WHERE ID=:id").arg(table),
                { { QStringLiteral("u"), newName }, { QStringLiteral("l"), newName + lesson },
                    { QStringLiteral("id"), rows->value(i, u"ID") } }))
            return false;
    }
    return true;
}

bool UserLibrary::renameUnit(const QString &oldName, const QString &newName)
{
    m_error.clear();
    // An empty old name, or a name that does not change, succeeds without touching the database.
    if (oldName.isEmpty() || oldName == newName)
        return true;
    SqlTransaction t(m_db);
    if (!t.isActive()) {
        m_error = m_db.lastError();
        return false;
    }
    // The order is items, then groups, then the unit row. Returning false at any step leaves t
    // uncommitted, so its destructor undoes the earlier steps.
    if (!moveLessons(m_kind.itemTable, oldName, newName)
        || !moveLessons(m_kind.lessonTable, oldName, newName))
        return false;
    const auto units
        = query(QStringLiteral("SELECT ID FROM %1 WHERE Unit=:u").arg(m_kind.unitTable),
            { { QStringLiteral("u"), oldName } });
    if (!units)
        return false;
    // The unit row is renamed only when exactly one row carries the old name. If there are none or
    // several, the unit table stays as it was and the call still commits.
    if (units->RecordCount() == 1
        && !run(QStringLiteral("UPDATE %1 SET Unit=:n WHERE ID=:id").arg(m_kind.unitTable),
            { { QStringLiteral("n"), newName }, { QStringLiteral("id"), units->value(0, u"ID") } }))
        return false;
    if (!t.commit()) {
        m_error = m_db.lastError();
        return false;
    }
    return true;
}

bool UserLibrary::deleteUnit(const QString &unit)
{
    m_error.clear();
    SqlTransaction t(m_db);
    const QVariantMap p { { QStringLiteral("Param1"), unit } };
    // Items and groups are deleted by unit name alone; the unit row is deleted only within this
    // kind's book.
    const bool ok = t.isActive()
        && run(QStringLiteral("DELETE FROM %1 WHERE Unit=:Param1").arg(m_kind.itemTable), p)
        && run(QStringLiteral("DELETE FROM %1 WHERE Unit=:Param1").arg(m_kind.lessonTable), p)
        && run(
            QStringLiteral("DELETE FROM %1 WHERE Unit=:Param1 AND Book=:b").arg(m_kind.unitTable),
            { { QStringLiteral("Param1"), unit }, { QStringLiteral("b"), m_kind.book } })
        && t.commit();
    if (!ok && m_error.isEmpty())
        m_error = m_db.lastError();
    return ok;
}

bool UserLibrary::addGroup(const QString &unit, const QString &group)
{
    m_error.clear();
    // This is a single statement, so it runs without a transaction; importSheet calls it inside
    // its own.
    return run(QStringLiteral("INSERT INTO %1 (Book, Unit, Lesson) VALUES (:b, :u, :l)")
                   .arg(m_kind.lessonTable),
        { { QStringLiteral("b"), m_kind.book }, { QStringLiteral("u"), unit },
            { QStringLiteral("l"), group } });
}

bool UserLibrary::renameGroup(const QString &oldGroup, const QString &newGroup)
{
    m_error.clear();
    if (oldGroup == newGroup)
        return true;
    SqlTransaction t(m_db);
    if (!t.isActive()) {
        m_error = m_db.lastError();
        return false;
    }
    const QVariantMap p { { QStringLiteral("o"), oldGroup }, { QStringLiteral("n"), newGroup } };
    // Items are moved to the new group name before the group row itself is renamed.
    if (!run(QStringLiteral("UPDATE %1 SET Lesson=:n WHERE Lesson=:o").arg(m_kind.itemTable), p))
        return false;
    const auto rows
        = query(QStringLiteral("SELECT ID FROM %1 WHERE Lesson=:o").arg(m_kind.lessonTable),
            { { QStringLiteral("o"), oldGroup } });
    if (!rows)
        return false;
    // As with units, the group row is renamed only when exactly one row carries the old name.
    if (rows->RecordCount() == 1
        && !run(QStringLiteral("UPDATE %1 SET Lesson=:n WHERE ID=:id").arg(m_kind.lessonTable),
            { { QStringLiteral("n"), newGroup }, { QStringLiteral("id"), rows->value(0, u"ID") } }))
        return false;
    if (!t.commit()) {
        m_error = m_db.lastError();
        return false;
    }
    return true;
}

bool UserLibrary::deleteGroup(const QString &unit, const QString &group, bool keepGroup)
{
    m_error.clear();
    SqlTransaction t(m_db);
    // With keepGroup, the group's items are removed but its row stays. Items go by group name in
    // any unit; the group row goes only under the given unit.
    const bool ok = t.isActive()
        && run(QStringLiteral("DELETE FROM %1 WHERE Lesson=:g").arg(m_kind.itemTable),
            { { QStringLiteral("g"), group } })
        && (keepGroup
            || run(QStringLiteral("DELETE FROM %1 WHERE Lesson=:g AND Unit=:u")
                       .arg(m_kind.lessonTable),
                { { QStringLiteral("g"), group }, { QStringLiteral("u"), unit } }))
        && t.commit();
    if (!ok && m_error.isEmpty())
        m_error = m_db.lastError();
    return ok;
}

std::optional<qlonglong> UserLibrary::addItem(
    const QString &unit, const QString &group, const LibraryItem &item)
{
    m_error.clear();
    QString sql;
    QVariantMap p { { QStringLiteral("r"), encipherRussian(item.russian) },
        { QStringLiteral("m"), encipherMeaning(item.meaning) },
        { QStringLiteral("b"), m_kind.book }, { QStringLiteral("u"), unit },
        { QStringLiteral("l"), group } };
    // There are two statement shapes: the word kind has an extra part-of-speech column, bound as
    // :p.
    if (m_kind.partOfSpeechField.isEmpty()) {
        sql = QStringLiteral(
            "INSERT INTO %1 (%2, %3, Book, Unit, Lesson) VALUES (:r, :m, :b, :u, :l)")
                  .arg(m_kind.itemTable, m_kind.russianField, m_kind.meaningField);
    } else {
        sql = QStringLiteral(
            "INSERT INTO %1 (%2, %3, %4, Book, Unit, Lesson) VALUES (:r, :p, :m, :b, :u, :l)")
                  .arg(m_kind.itemTable, m_kind.russianField, m_kind.partOfSpeechField,
                      m_kind.meaningField);
        p.insert(QStringLiteral("p"), item.partOfSpeech);
    }
    if (!run(sql, p))
        return std::nullopt;
    // On this connection, last_insert_rowid() gives the rowid of the insert just made, which is
    // returned as the new item's ID. Nothing else runs on the connection in between.
    const auto r = query(QStringLiteral("SELECT last_insert_rowid() AS ID"), {});
    if (!r || r->RecordCount() == 0)
        return std::nullopt;
    return r->value(0, u"ID").toLongLong();
}

bool UserLibrary::updateItem(const QString &unit, const QString &group, const LibraryItem &item)
{
    m_error.clear();
    QVariantMap p { { QStringLiteral("r"), encipherRussian(item.russian) },
        { QStringLiteral("m"), encipherMeaning(item.meaning) },
        { QStringLiteral("b"), m_kind.book }, { QStringLiteral("u"), unit },
        { QStringLiteral("l"), group }, { QStringLiteral("id"), item.id } };
    // Every column is rewritten, including Book, Unit and Lesson, so the same call can also move
    // an item to another group. The row is picked by item.id.
    QString set = QStringLiteral("%1=:r, %2=:m, Book=:b, Unit=:u, Lesson=:l")
                      .arg(m_kind.russianField, m_kind.meaningField);
    if (!m_kind.partOfSpeechField.isEmpty()) {
        set += QStringLiteral(", %1=:p").arg(m_kind.partOfSpeechField);
        p.insert(QStringLiteral("p"), item.partOfSpeech);
    }
    return run(QStringLiteral("UPDATE %1 SET %2 WHERE ID=:id").arg(m_kind.itemTable, set), p);
}

bool UserLibrary::deleteItem(qlonglong id)
{
    m_error.clear();
    return run(QStringLiteral("DELETE FROM %1 WHERE ID=:id").arg(m_kind.itemTable),
        { { QStringLiteral("id"), id } });
}

// The whole import is one transaction: any return before commit rolls back every inserted item and
// every group added along the way.
std::optional<ImportSummary> UserLibrary::importSheet(
    const SheetData &sheet, const ImportOptions &options, const std::function<void(int)> &progress)
{
    m_error.clear();
    // With no target group, the rows are spread over new or existing groups of options.unit,
    // perGroup rows each. Otherwise all rows go into options.group.
    const bool intoUnit = options.group.isEmpty();
    // A perGroup of zero or less is treated as one row per group.
    const int perGroup = std::max(1, options.perGroup);
    SqlTransaction t(m_db);
    if (!t.isActive()) {
        m_error = m_db.lastError();
        return std::nullopt;
    }
    QString sql;
    if (m_kind.partOfSpeechField.isEmpty())
        sql = QStringLiteral(
            "INSERT INTO %1 (%2, %3, Book, Unit, Lesson) VALUES (:r, :m, :b, :u, :l)")
                  .arg(m_kind.itemTable, m_kind.russianField, m_kind.meaningField);
    else
        sql = QStringLiteral(
            "INSERT INTO %1 (%2, %3, %4, Book, Unit, Lesson) VALUES (:r, :p, :m, :b, :u, :l)")
                  .arg(m_kind.itemTable, m_kind.russianField, m_kind.partOfSpeechField,
                      m_kind.meaningField);

    ImportSummary summary;
    int k = 1;
    int i = 0;
    QString group = options.group;
    // r counts sheet rows. With skipFirstRow the header row is passed over but is still counted in
    // the progress value.
    for (int r = options.skipFirstRow ? 1 : 0; r < sheet.rowCount; ++r) {
        const QString russian = sheet.text(options.russianColumn, r);
        const QString meaning = sheet.text(options.meaningColumn, r);
        // A row with both cells empty is counted as skipped and takes no place in the current
        // group.
        if (russian.isEmpty() && meaning.isEmpty()) {
            ++summary.skippedEmpty;
        } else {
            // The group name is computed at the start of each group. With perGroup 20 and 45
            // filled rows, rows 1–20 go to k 1, rows 21–40 to k 2 and rows 41–45 to k 3. An
            // existing group of that name is reused and is not listed in newGroups.
            if (intoUnit && i == 0) {
                group = importGroupName(options.unit, k);
                // This runs inside the open transaction, so it sees groups added earlier in the
                // same import.
                const auto exists = groupExists(group);
                if (!exists)
                    return std::nullopt;
                if (!*exists) {
                    if (!addGroup(options.unit, group))
                        return std::nullopt;
                    summary.newGroups.append(group);
                }
            }
            QVariantMap p { { QStringLiteral("r"), encipherRussian(russian) },
                { QStringLiteral("m"), encipherMeaning(meaning) },
                { QStringLiteral("b"), m_kind.book }, { QStringLiteral("u"), options.unit },
                { QStringLiteral("l"), group } };
            // When the sheet has no part-of-speech column (index below 0), an empty string is
            // stored.
            if (!m_kind.partOfSpeechField.isEmpty())
                p.insert(QStringLiteral("p"),
                    options.partOfSpeechColumn >= 0 ? sheet.text(options.partOfSpeechColumn, r)
                                                    : QString());
            if (!run(sql, p))
                return std::nullopt;
            ++summary.imported;
            if (++i == perGroup) {
                i = 0;
                ++k;
            }
        }
        // Called after every row, skipped ones included, with the number of sheet rows handled so
        // far.
        if (progress)
            progress(r + 1);
    }
    if (!t.commit()) {
        m_error = m_db.lastError();
        return std::nullopt;
    }
    return summary;
}
