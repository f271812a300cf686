#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// The settings file (Config.ini): sections of "key=value" lines, UTF-8, no quoting.
/// Reads use the parsed file as long as its modification time and size are unchanged and
/// parse it afresh otherwise; every write replaces the file at once through a temporary
/// file, so two objects on one file always agree and a failed write never leaves a
/// truncated file. A file that is not valid UTF-8 (carried over from a Chinese Windows
/// system) is read as GB18030 and converted to UTF-8 by the first write, which keeps the
/// original as "Config.ini.bak". Section and key names match without regard to case.
/// Called on the UI thread only.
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
    /// replaced (for example a read-only file); the file is then left as it was.
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool WriteString(const QString &section, const QString &key, const QString &value);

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

    /// How many times the file was parsed (for tests of the cache).
    int parseCount() const { return m_parseCount; }

private:
    /// The file's lines as last parsed; ok false when the file exists but cannot be read.
    struct Parsed
    {
        bool ok = true;
        bool legacyEncoding = false; ///< decoded as GB18030
        QString error;
        QStringList lines;
    };
    const Parsed &parsed() const;
    bool writeLines(const QStringList &lines, bool legacyEncoding);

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
    std::function<void(const QString &)> m_onWriteFailure;
};
