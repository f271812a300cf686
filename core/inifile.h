#pragma once

#include <QString>

#include <functional>

/// The settings file (Config.ini): sections of "key=value" lines, UTF-8, no quoting.
/// Every read parses the file afresh and every write replaces it at once through a
/// temporary file, so two objects on one file always agree and a failed write never
/// leaves a truncated file. Section and key names match without regard to case.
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

    /// Each write returns false, and sets lastError(), when the file cannot be replaced
    /// (for example a read-only file); the file is then left as it was.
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

private:
    QString m_fileName;
    QString m_lastError;
    std::function<void(const QString &)> m_onWriteFailure;
};
