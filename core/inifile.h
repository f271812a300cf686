#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// The settings file (Config.ini): sections of "key=value" lines, UTF-8, no quoting.
/// Reads use the parsed file as long as its inode, modification time and size are
/// unchanged and parse it afresh otherwise; our own write keeps the parse, since we know
/// what we wrote. Every write replaces the file at once through a temporary file, so two
/// objects on one file always agree and a failed write never leaves a truncated file; the
/// file keeps its permission bits. When the folder cannot take a temporary file but the
/// file itself is writable, the file is rewritten in place instead, after a copy to a
/// backup where one can be made and with the old bytes put back if the write fails.
///
/// The encoding is decided line by line: a line that is valid UTF-8 is UTF-8, any other
/// line is GB18030 (carried over from a Chinese Windows system). The first write converts
/// such a file to UTF-8 and keeps the original as "Config.ini.bak", or, when that name is
/// taken, as the first free "Config.ini.N.bak": no backup is ever overwritten.
///
/// Section and key names match without regard to case. Called on the UI thread only.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    /// A missing file, section or key, or a value that is not a decimal integer, reads as
    /// the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    /// Read as an integer; any non-zero value is true.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) const;

    /// Each write returns false, and sets lastError(), when the file cannot be read or
    /// replaced (for example a read-only file); the file is then left as it was. Inside a
    /// Batch a write only fails when the file cannot be read; the batch's commit writes.
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool WriteString(const QString &section, const QString &key, const QString &value);

    /// The writes of one action (a lesson choice writes six keys) as one replacement of
    /// the file: reads in between see the new values, and the file is written once, when
    /// the outermost batch commits or goes out of scope.
    class Batch
    {
    public:
        explicit Batch(IniFile &ini) : m_ini(ini) { ++m_ini.m_batchDepth; }
        ~Batch() { commit(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        /// Writes what the batch holds (only the outermost batch writes); false, with the
        /// failure handler called, when the file could not be written.
        bool commit();

    private:
        IniFile &m_ini;
        bool m_done = false;
    };

    QString lastError() const { return m_lastError; }

    /// Called with lastError() whenever a write fails, so that the program can tell the
    /// learner that settings are not being saved.
    void setWriteFailureHandler(std::function<void(const QString &)> handler)
    {
        m_onWriteFailure = std::move(handler);
    }

    /// Parses INI text and looks a value up; exposed for the fuzz target and tests.
    static bool lookup(const QByteArray &content, const QString &section, const QString &key,
                       QString *value);
    /// The file's lines, each decoded as UTF-8 when it is valid UTF-8 and as GB18030
    /// otherwise; legacy tells whether any line was GB18030.
    static QStringList decodeLines(const QByteArray &content, bool *legacy = nullptr);

    /// How many times the file was parsed, and written (for tests and benchmarks).
    int parseCount() const { return m_parseCount; }
    int writeCount() const { return m_writeCount; }

private:
    /// The file's lines as last parsed; ok false when the file exists but cannot be read.
    struct Parsed
    {
        bool ok = true;
        bool legacyEncoding = false; ///< some line decoded as GB18030
        QString error;
        QStringList lines;
    };
    const Parsed &parsed() const;
    const QStringList &currentLines() const;
    bool fail(const QString &error);
    bool writeLines(const QStringList &lines, bool legacyEncoding);
    bool keepOriginal(const QByteArray &bytes);
    bool writeInPlace(const QByteArray &data, const QByteArray &old);

    QString m_fileName;
    QString m_lastError;
    mutable Parsed m_cache;
    struct FileStamp
    {
        qint64 inode = -1, nanoseconds = -1, size = -1;
        bool operator==(const FileStamp &) const = default;
    };
    mutable FileStamp m_stamp;
    mutable bool m_cacheValid = false;
    mutable int m_parseCount = 0;
    int m_writeCount = 0;
    // The lines a batch has changed but not yet written.
    int m_batchDepth = 0;
    bool m_pending = false;
    bool m_pendingLegacy = false;
    QStringList m_pendingLines;
    std::function<void(const QString &)> m_onWriteFailure;
};
