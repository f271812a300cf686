#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

struct sqlite3;

/// Rows of one query, read whole into memory, with a record cursor (1-based record
/// numbers) as the screens browse them. Text comes back as QString, BLOBs as QByteArray,
/// integers as qlonglong, SQL NULL as a null QVariant. A value type; any thread.
class ResultSet
{
public:
    ResultSet() = default;
    ResultSet(QStringList fieldNames, QList<QVariantList> rows);

    const QStringList &fieldNames() const { return m_fields; }
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    /// Index of a field, matched without regard to case; -1 when there is none.
    int fieldIndex(QStringView name) const;

    QVariant value(int row, QStringView field) const;
    QVariant value(QStringView field) const { return value(m_cursor, field); }
    QString text(QStringView field) const { return value(field).toString(); }
    const QList<QVariantList> &rows() const { return m_rows; }

    void First() { m_cursor = 0; }
    void Next();
    void MoveBy(int n);
    bool Eof() const { return m_cursor >= RecordCount(); }
    /// 1-based number of the current record; 0 when there is none.
    int RecNo() const { return Eof() ? 0 : m_cursor + 1; }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_cursor = 0;
};

/// One password-protected database file, known by its database name ("Word_Data", ...).
/// It can be re-pointed at another file while the program runs; it connects on demand.
/// The connections of the last few files it was pointed at stay open, so that going back
/// to one (the learner switching between course books) costs no new key derivation; one
/// whose file has since been replaced is not reused.
/// Every failure leaves a clear message naming the file in lastError(), and never turns
/// into a silently empty result. Owns its connection; use from one thread at a time
/// (a worker opens its own SqlDatabase on the same file).
class SqlDatabase
{
public:
    explicit SqlDatabase(QString databaseName = {});
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase &) = delete;
    SqlDatabase &operator=(const SqlDatabase &) = delete;

    const QString &fileName() const { return m_file; }

    /// Sets the file and the password; an open connection is kept aside for a later
    /// connect() to the same file with the same password.
    void configure(const QString &fileName, const QByteArray &password);

    /// Opens the configured file and checks that the password opens it. A missing file is
    /// an error unless create is true, in which case an empty database is made.
    bool connect(bool create = false);
    /// Closes the connection and those kept aside, as before the files are replaced.
    void disconnect();
    bool isConnected() const { return m_db != nullptr; }
    /// Frees the pages the connection holds in its cache, for when what was read has been
    /// copied out; the connection stays open and reads them again from the file if asked.
    void releaseMemory();

    /// Runs one query (connecting first if needed). Named parameters (":dept1") are bound
    /// from params by name without the colon; a parameter missing from params is an error.
    std::optional<ResultSet> select(const QString &sql, const QVariantMap &params = {});
    /// Runs one or more statements separated by ";" (parameters as in select).
    bool exec(const QString &sql, const QVariantMap &params = {});
    /// A table in record order, optionally only the rows whose field equals value (bound,
    /// never spliced into the statement). Table and field must exist.
    std::optional<ResultSet> readTable(const QString &table, const QString &field = {},
                                       const QVariant &value = {});

    bool transaction() { return exec(QStringLiteral("BEGIN")); }
    bool commit() { return exec(QStringLiteral("COMMIT")); }
    /// Abandons the open transaction; lastError() keeps the message of the failure that led
    /// here.
    bool rollback();

    QString lastError() const { return m_lastError; }

    /// How many new connections were keyed in this process, over all databases and threads.
    static quint64 keyedConnectionCount();
    /// How many full key derivations (~57 ms of CPU each) this process has made: a file's
    /// key is derived once and shared by every later connection to it or to its copies.
    static quint64 keyDerivationCount();

    /// Writes a consistent copy of the whole database to targetFile (created or replaced,
    /// keyed with the same password) through SQLite's online backup, so a journal left by
    /// an interrupted write is rolled back first instead of being copied as a torn file.
    /// False with lastError() on failure; targetFile may then hold a partial copy.
    bool backupTo(const QString &targetFile);

private:
    bool ensureConnected();
    bool run(const QString &sql, const QVariantMap &params, ResultSet *result);
    void fail(const QString &message);
    bool hasTable(const QString &table);

    QString m_name;
    QString m_file;
    QByteArray m_password;
    sqlite3 *m_db = nullptr;
    QString m_lastError;
    /// A connection kept open for a file it is no longer pointed at, with the identity of
    /// the file it opened (a restore replaces the file under the same name).
    struct Kept
    {
        QString file;
        QByteArray password;
        sqlite3 *db = nullptr;
        quint64 device = 0, inode = 0;
    };
    static constexpr int kKeptConnections = 3;
    void closeCurrent();
    QList<Kept> m_kept; ///< most recently left first
    quint64 m_device = 0, m_inode = 0;
};

/// One write transaction on a database, taken at once (BEGIN IMMEDIATE) so that no other
/// connection can slip a write in between; rolled back on destruction unless commit()
/// succeeded. Either every change inside it reaches the file or none does, also when the
/// program is killed half-way. Same thread rules as the database.
class SqlTransaction
{
public:
    explicit SqlTransaction(SqlDatabase &db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    /// False when the transaction could not begin (the reason is in the database's lastError).
    bool isActive() const { return m_active; }
    bool commit();

private:
    SqlDatabase &m_db;
    bool m_active = false;
};
