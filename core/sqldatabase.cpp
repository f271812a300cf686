/*
 * Opens SQLCipher-encrypted SQLite files and runs SQL against them. connect() first tries a key
 * derived from the file's leading salt and the password, then falls back to the password itself.
 * run() executes a multi-statement SQL string with named parameters and hands the rows of the last
 * statement that has columns to a ResultSet, on which select, exec, hasTable and readTable are
 * built. configure() parks the open connection in a short list so a later connect() to the same
 * unchanged file can take it back instead of keying again. Process-wide atomic counters record
 * every keying and password use.
 */
#include "sqldatabase.h"
#include "derivedkeys.h"
#include "sqlitemessages.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <memory>

#include <sys/stat.h>

namespace {

// Finalizes the statement when the unique_ptr leaves scope, so each early return in run() still
// releases it.
struct StatementDeleter
{
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Identifiers cannot be bound as parameters, so names go into the SQL text quoted, with inner
// quotes doubled: my"tab becomes "my""tab".
QString quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

// Invalid or null values bind as NULL, every integer kind and bool as a 64-bit integer (true gives
// 1), doubles as REAL, byte arrays as BLOB, and anything else as its toString() in UTF-8.
// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b and t die when this
// returns.
bool bindValue(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(stmt, index, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                   SQLITE_TRANSIENT)
                == SQLITE_OK;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, v.toDouble()) == SQLITE_OK;
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, t.constData(), static_cast<sqlite3_uint64>(t.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8)
                == SQLITE_OK;
    }
    }
}

// Converts by the stored type, not the declared one: INTEGER comes back as qlonglong, so a bool
// bound earlier reads back as 1 or 0. The default branch covers TEXT. n is read after the blob or
// text pointer is fetched.
QVariant columnValue(sqlite3_stmt *stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(stmt, col);
        const int n = sqlite3_column_bytes(stmt, col);
        return QVariant(QByteArray(static_cast<const char *>(p), n));
    }
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
        const int n = sqlite3_column_bytes(stmt, col);
        return QVariant(QString::fromUtf8(p, n));
    }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------

ResultSet::ResultSet(QStringList fieldNames, QList<QVariantList> rows)
    : m_fields(std::move(fieldNames)), m_rows(std::move(rows))
{
}

// Linear and case-insensitive; the first of two names differing only in case wins, and -1 means no
// such field.
int ResultSet::fieldIndex(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (QStringView(m_fields.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An unknown field or a row outside 0..RecordCount()-1 gives an invalid QVariant instead of an
// assertion.
QVariant ResultSet::value(int row, QStringView field) const
{
    const int col = fieldIndex(field);
    if (row < 0 || row >= RecordCount() || col < 0)
        return {};
    return m_rows.at(row).at(col);
}

// The cursor stops at RecordCount(), one past the last row, which serves as the end position.
void ResultSet::Next()
{
    if (m_cursor < RecordCount())
        ++m_cursor;
}

// Clamps to 0..RecordCount(): with 5 records and the cursor at 3, MoveBy(10) gives 5 and
// MoveBy(-10) gives 0.
void ResultSet::MoveBy(int n)
{
    m_cursor = std::clamp(m_cursor + n, 0, RecordCount());
}

// ---------------------------------------------------------------------------------------

namespace {
// Counts every sqlite3_key call made by keyAndCheck, whether or not the key was accepted.
std::atomic<quint64> g_keyedConnections{0};
/// Keys given to SQLCipher as a password, which it derives itself.
std::atomic<quint64> g_passwordKeys{0};
}

quint64 SqlDatabase::keyedConnectionCount()
{
    return g_keyedConnections.load();
}

// Password keyings done by SQLCipher plus the derivations DerivedKeys has performed itself.
quint64 SqlDatabase::keyDerivationCount()
{
    return g_passwordKeys.load() + DerivedKeys::derivationCount();
}

SqlDatabase::SqlDatabase(QString databaseName) : m_name(std::move(databaseName)) { }

SqlDatabase::~SqlDatabase()
{
    disconnect();
}

namespace {

/// The salt at the start of an existing database file; empty when it cannot be read.
QByteArray saltOf(const QString &file)
{
    // A file shorter than kSaltSize yields an empty salt, which sends connect() straight to the
    // password.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray salt = f.read(DerivedKeys::kSaltSize);
    return salt.size() == DerivedKeys::kSaltSize ? salt : QByteArray();
}

/// Keys a fresh connection and reads through the key once: a wrong key is only noticed by
/// the first real read.
int keyAndCheck(sqlite3 *db, const QByteArray &key)
{
    // The counter rises even when sqlite3_key fails. The SELECT forces page 1 to be decrypted, and
    // a wrong key shows up here as SQLITE_NOTADB.
    const int rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    ++g_keyedConnections;
    return rc == SQLITE_OK ? sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
                           : rc;
}

// Device and inode name the file itself rather than its path, so a file replaced under the same
// name gets a different identity. On a stat failure the outputs are left untouched.
bool fileIdentity(const QString &file, quint64 *device, quint64 *inode)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

} // namespace

// Opens nothing. It parks the current connection at the front of m_kept along with its file,
// password and identity, closing the oldest beyond kKeptConnections, and records the new target
// for the next connect().
void SqlDatabase::configure(const QString &fileName, const QByteArray &password)
{
    if (m_db) {
        m_kept.prepend({m_file, m_password, m_db, m_device, m_inode});
        m_db = nullptr;
        while (m_kept.size() > kKeptConnections)
            sqlite3_close_v2(m_kept.takeLast().db);
    }
    m_file = fileName;
    m_password = password;
}

void SqlDatabase::fail(const QString &message)
{
    m_lastError = message;
}

bool SqlDatabase::connect(bool create)
{
    closeCurrent();
    m_lastError.clear();
    const QFileInfo info(m_file);
    if (m_file.isEmpty()) {
        fail(QStringLiteral("数据库“%1”没有指定文件。").arg(m_name));
        return false;
    }
    if (!info.exists() && !create) {
        fail(QStringLiteral("数据库文件不存在：%1").arg(m_file));
        return false;
    }
    // SQLite takes an empty file for an empty database; for us it is a damaged one.
    if (info.exists() && (!info.isFile() || info.size() == 0)) {
        fail(QStringLiteral("无法打开数据库文件“%1”：文件为空或不是数据库文件。").arg(m_file));
        return false;
    }
    // A connection kept from before, to this very file, is as good as a new one.
    quint64 device = 0, inode = 0;
    const bool identified = fileIdentity(m_file, &device, &inode);
    // Only the first kept entry with this file and password is looked at. It leaves the list in
    // both cases: it is reused if the file still has the same identity, and closed otherwise. A
    // failed stat also closes it.
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
        const Kept &k = m_kept.at(i);
        if (k.file != m_file || k.password != m_password)
            continue;
        const Kept kept = m_kept.takeAt(i);
        if (identified && kept.device == device && kept.inode == inode) {
            m_db = kept.db;
            m_device = device;
            m_inode = inode;
            return true;
        }
        sqlite3_close_v2(kept.db);
        break;
    }
    // FULLMUTEX puts SQLite in serialized mode for this handle, since it may be used from a worker
    // thread.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3 *db = nullptr;
    // Wrapped in a lambda because a rejected derived key closes the handle and opens a fresh,
    // unkeyed one before the password is tried. On failure db is closed and set to null.
    const auto open = [&] {
        const int rc = sqlite3_open_v2(m_file.toUtf8().constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            fail(QStringLiteral("无法打开数据库文件“%1”：%2")
                         .arg(m_file, sqliteReason(rc, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)))));
            sqlite3_close(db);
            db = nullptr;
            return false;
        }
        // Another connection may be committing right now (the menus read the user database
        // on a worker while a library screen writes it): wait for it rather than fail.
        sqlite3_busy_timeout(db, 2000);
        return true;
    };
    if (!open())
        return false;
    // An existing file is opened with the key its salt and the password make, derived once
    // per process; the password itself is the fall-back (a file written with other cipher
    // settings, a file replaced since its salt was read), and is what a new file gets.
    int rc = SQLITE_NOTADB;
    const QByteArray salt = info.exists() ? saltOf(m_file) : QByteArray();
    if (!salt.isEmpty()) {
        QByteArray keyText = DerivedKeys::rawKeyText(m_password, salt);
        rc = keyAndCheck(db, keyText);
        DerivedKeys::wipe(keyText);
        if (rc != SQLITE_OK) {
            // Drops the cached derived key so a stale one is not offered again for this password
            // and salt.
            DerivedKeys::forget(m_password, salt);
            sqlite3_close(db);
            if (!open())
                return false;
        }
    }
    if (rc != SQLITE_OK) {
        ++g_passwordKeys;
        rc = keyAndCheck(db, m_password);
    }
    if (rc != SQLITE_OK) {
        // SQLite cannot tell a wrong key from a damaged file, so both get one message.
        if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
            fail(QStringLiteral("无法打开数据库文件“%1”：文件已损坏、不是数据库文件或密码不符。")
                         .arg(m_file));
        else
            fail(QStringLiteral("无法打开数据库文件“%1”：%2")
                         .arg(m_file, sqliteReason(rc, QString::fromUtf8(sqlite3_errmsg(db)))));
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    // Zeros when stat fails; no kept entry is reused in that case anyway, since reuse needs a
    // successful stat.
    if (!fileIdentity(m_file, &m_device, &m_inode))
        m_device = m_inode = 0;
    return true;
}

// The copy is keyed with the password itself, which connect() accepts through its fall-back.
// Stepping with -1 copies every page at once; SQLITE_DONE counts as success, and the result of
// finish is then reported. dest is closed on every path.
bool SqlDatabase::backupTo(const QString &targetFile)
{
    m_lastError.clear();
    if (!ensureConnected())
        return false;
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(targetFile.toUtf8().constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_key(dest, m_password.constData(), static_cast<int>(m_password.size()));
        ++g_passwordKeys;
    }
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(dest, "main", m_db, "main");
        if (!backup) {
            rc = sqlite3_errcode(dest);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finish = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = finish;
        }
    }
    if (rc != SQLITE_OK) {
        fail(QStringLiteral("无法写入数据库副本“%1”：%2")
                     .arg(targetFile, sqliteReason(rc, QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc)))));
    }
    sqlite3_close_v2(dest);
    return rc == SQLITE_OK;
}

// Only the active connection is closed; parked ones remain for reuse.
void SqlDatabase::closeCurrent()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqlDatabase::releaseMemory()
{
    if (m_db)
        sqlite3_db_release_memory(m_db);
}

void SqlDatabase::disconnect()
{
    closeCurrent();
    for (const Kept &k : std::as_const(m_kept))
        sqlite3_close_v2(k.db);
    m_kept.clear();
}

// Connects lazily without create, so a missing file fails here.
bool SqlDatabase::ensureConnected()
{
    return m_db || connect();
}

// Prepares and runs each statement in turn, with tail advancing past the one just prepared.
// Parameters are looked up without their prefix (":t" finds key "t"); an unnamed "?" or a missing
// key fails the call, and extra keys are ignored. Statements run before a failure keep their
// effects.
bool SqlDatabase::run(const QString &sql, const QVariantMap &params, ResultSet *result)
{
    m_lastError.clear();
    if (!ensureConnected())
        return false;
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = utf8.constData();
    const char *end = tail + utf8.size();
    QStringList fields;
    QList<QVariantList> rows;
    bool producedRows = false;
    while (tail < end) {
        sqlite3_stmt *raw = nullptr;
        int rc = sqlite3_prepare_v2(m_db, tail, static_cast<int>(end - tail), &raw, &tail);
        Statement stmt(raw);
        if (rc != SQLITE_OK) {
            fail(QStringLiteral("数据库“%1”（%2）出错：%3")
                         .arg(m_name, m_file, sqliteReason(rc, QString::fromUtf8(sqlite3_errmsg(m_db)))));
            return false;
        }
        if (!stmt)
            continue; // white space or a comment after the last ";"
        const int paramCount = sqlite3_bind_parameter_count(stmt.get());
        for (int i = 1; i <= paramCount; ++i) {
            const char *rawName = sqlite3_bind_parameter_name(stmt.get(), i);
            const QString name = rawName ? QString::fromUtf8(rawName + 1) : QString();
            if (name.isEmpty() || !params.contains(name)) {
                fail(QStringLiteral("数据库“%1”：语句缺少参数 %2")
                             .arg(m_name, rawName ? QString::fromUtf8(rawName) : QString::number(i)));
                return false;
            }
            if (!bindValue(stmt.get(), i, params.value(name))) {
                fail(QStringLiteral("数据库“%1”：无法设置参数 %2").arg(m_name, name));
                return false;
            }
        }
        const int columns = sqlite3_column_count(stmt.get());
        // Each statement with columns replaces the fields and rows gathered so far: "INSERT ...;
        // SELECT id FROM t" returns the SELECT's rows.
        if (columns > 0 && result) {
            fields.clear();
            rows.clear();
            for (int c = 0; c < columns; ++c)
                fields.append(QString::fromUtf8(sqlite3_column_name(stmt.get(), c)));
            producedRows = true;
        }
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            // Rows are still stepped when nobody wants them, so the statement runs to completion.
            if (!result || columns == 0)
                continue;
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.append(columnValue(stmt.get(), c));
            rows.append(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            fail(QStringLiteral("数据库“%1”（%2）出错：%3")
                         .arg(m_name, m_file, sqliteReason(rc, QString::fromUtf8(sqlite3_errmsg(m_db)))));
            return false;
        }
    }
    if (result) {
        // Asking for a result when no statement had columns is an error, so select() on pure DML
        // fails.
        if (!producedRows) {
            fail(QStringLiteral("数据库“%1”：查询没有返回结果集。").arg(m_name));
            return false;
        }
        *result = ResultSet(std::move(fields), std::move(rows));
    }
    return true;
}

std::optional<ResultSet> SqlDatabase::select(const QString &sql, const QVariantMap &params)
{
    ResultSet r;
    if (!run(sql, params, &r))
        return std::nullopt;
    return r;
}

bool SqlDatabase::exec(const QString &sql, const QVariantMap &params)
{
    return run(sql, params, nullptr);
}

bool SqlDatabase::hasTable(const QString &table)
{
    const auto r = select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                         "lower(name)=lower(:t)"),
                          {{QStringLiteral("t"), table}});
    return r && r->RecordCount() > 0;
}

std::optional<ResultSet> SqlDatabase::readTable(const QString &table, const QString &field,
                                                const QVariant &value)
{
    if (!ensureConnected())
        return std::nullopt;
    if (!hasTable(table)) {
        // An empty error means the lookup worked and the table is absent; otherwise the query's
        // own error is kept.
        if (m_lastError.isEmpty())
            fail(QStringLiteral("数据库文件“%1”中没有表 %2。").arg(m_file, table));
        return std::nullopt;
    }
    QString sql = QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(table));
    QVariantMap params;
    if (!field.isEmpty()) {
        auto columns = select(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
        if (!columns)
            return std::nullopt;
        bool found = false;
        for (const QVariantList &row : columns->rows())
            found = found || row.value(1).toString().compare(field, Qt::CaseInsensitive) == 0;
        if (!found) {
            fail(QStringLiteral("数据库文件“%1”的表 %2 中没有字段 %3。").arg(m_file, table, field));
            return std::nullopt;
        }
        sql += QStringLiteral(" WHERE %1 = :value").arg(quoteIdentifier(field));
        params.insert(QStringLiteral("value"), value);
    }
    sql += QStringLiteral(" ORDER BY rowid");
    return select(sql, params);
}

// exec() clears m_lastError, so the error that led to the rollback is put back; only when there
// was none does the ROLLBACK's own error remain.
bool SqlDatabase::rollback()
{
    const QString reason = m_lastError;
    const bool ok = exec(QStringLiteral("ROLLBACK"));
    if (!reason.isEmpty())
        m_lastError = reason;
    return ok;
}

// BEGIN IMMEDIATE takes the write lock at once. If it fails, the transaction is inactive: commit()
// returns false and the destructor does nothing.
SqlTransaction::SqlTransaction(SqlDatabase &db)
    : m_db(db)
    , m_active(db.exec(QStringLiteral("BEGIN IMMEDIATE")))
{
}

// A transaction that was never committed is rolled back when the object goes away.
SqlTransaction::~SqlTransaction()
{
    if (m_active)
        m_db.rollback();
}

// A failed COMMIT leaves m_active set, so the destructor still rolls back.
bool SqlTransaction::commit()
{
    if (!m_active || !m_db.commit())
        return false;
    m_active = false;
    return true;
}
