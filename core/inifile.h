#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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
/// With write-behind on (the program's own settings), a write changes what every object on
/// the file reads at once and reaches the disk on a background thread, the newest text only,
/// so that no sync to the disk holds up the window; the object's destructor waits for it.
/// A file that cannot be replaced at all fails the write at once, as without write-behind; a
/// write that fails on its way to the disk is reported to the failure handler afterwards.
///
/// Section and key names match without regard to case. Called on the UI thread only.
class IniFile
{
public:
    explicit IniFile(QString fileName);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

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

    /// Writes reach the file in the background (see above); off by default.
    void setWriteBehind(bool on) { m_writeBehind = on; }
    /// Waits until every text written to the file so far, through any object, is on the disk
    /// or has failed; false, with lastError(), when the last of those writes failed.
    bool waitForWrites();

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

    struct FileStamp
    {
        qint64 inode = -1, nanoseconds = -1, size = -1;
        bool operator==(const FileStamp &) const = default;
    };
    struct Shared;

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
    bool queueLines(const QStringList &lines, bool legacyEncoding);
    void backgroundWriteFailed(const QString &error);
    /// Replaces the file with the lines; any thread. stamp is the new file's.
    static bool writeFile(const QString &fileName, const QStringList &lines, bool legacyEncoding,
        QString *error, FileStamp *stamp);
    static bool keepOriginal(const QString &fileName, const QByteArray &bytes, QString *error);
    static bool writeInPlace(
        const QString &fileName, const QByteArray &data, const QByteArray &old, QString *error);
    static bool stampOf(const QString &fileName, FileStamp *stamp);
    friend class IniWriter;

    QString m_fileName;
    QString m_lastError;
    mutable Parsed m_cache;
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
    // What every object on the file shares: the text on its way to the disk.
    std::shared_ptr<Shared> m_shared;
    bool m_writeBehind = false;
    // Lets a failure found in the background reach this object, if it still exists.
    std::shared_ptr<IniFile *> m_self;
};
