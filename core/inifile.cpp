#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <limits>

namespace {

QString sectionName(QStringView line)
{
    // line is trimmed and starts with '['
    const qsizetype close = line.indexOf(u']');
    if (close < 0)
        return {};
    return line.mid(1, close - 1).trimmed().toString();
}

QStringList splitLines(const QByteArray &content)
{
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

bool isSectionLine(QStringView trimmed)
{
    return trimmed.startsWith(u'[') && trimmed.contains(u']');
}

/// The key of a "key=value" line, or an empty string for any other line.
QString keyOf(QStringView trimmed)
{
    const qsizetype eq = trimmed.indexOf(u'=');
    if (eq <= 0)
        return {};
    return trimmed.left(eq).trimmed().toString();
}

QByteArray readAll(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

/// Values are single lines; a line break inside one would split it into a line the reader
/// takes for another key or section.
QString oneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) { }

bool IniFile::lookup(const QByteArray &content, const QString &section, const QString &key,
                     QString *value)
{
    bool inSection = false;
    for (const QString &line : splitLines(content)) {
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (isSectionLine(trimmed)) {
            inSection = sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const QString k = keyOf(trimmed);
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) {
            *value = trimmed.mid(trimmed.indexOf(u'=') + 1).trimmed().toString();
            return true;
        }
    }
    return false;
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    QString text;
    if (!lookup(readAll(m_fileName), section, key, &text))
        return defaultValue;
    // Decimal only, with an optional sign; anything else (hex, "abc", overflow) is the default.
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(v);
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString IniFile::ReadString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    QString text;
    if (!lookup(readAll(m_fileName), section, key, &text))
        return defaultValue;
    return text;
}

bool IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    QStringList lines = splitLines(readAll(m_fileName));
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();

    const QString newLine = key + u'=' + oneLine(value);
    qsizetype sectionStart = -1; // index of the section header
    qsizetype lastInSection = -1; // last non-empty line of that section
    bool replaced = false;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView trimmed = QStringView(lines.at(i)).trimmed();
        if (isSectionLine(trimmed)) {
            if (inSection)
                break; // the first matching section is the one readers see
            inSection = sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) {
                sectionStart = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trimmed.isEmpty())
            lastInSection = i;
        const QString k = keyOf(trimmed);
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = newLine;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        if (sectionStart < 0) {
            if (!lines.isEmpty())
                lines.append(QString());
            lines.append(u'[' + section + u']');
            lines.append(newLine);
        } else {
            lines.insert(lastInSection + 1, newLine);
        }
    }

    QSaveFile out(m_fileName);
    const QByteArray data = (lines.join(u'\n') + u'\n').toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        m_lastError = QStringLiteral("%1: %2").arg(m_fileName, out.errorString());
        if (m_onWriteFailure)
            m_onWriteFailure(m_lastError);
        return false;
    }
    m_lastError.clear();
    return true;
}
