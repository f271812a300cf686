#include "inifile.h"

#include <QFile>
#include <QStringDecoder>
#include <QSaveFile>
#include <QStringList>

#include <limits>

#include <sys/stat.h>

namespace {

QString sectionName(QStringView line)
{
    // line is trimmed and starts with '['
    const qsizetype close = line.indexOf(u']');
    if (close < 0)
        return {};
    return line.mid(1, close - 1).trimmed().toString();
}

/// UTF-8 when the bytes are valid UTF-8, else GB18030, the code page a settings file
/// written on a Chinese Windows system has.
QString decode(const QByteArray &content, bool *legacy)
{
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    *legacy = false;
    if (utf8.hasError()) {
        QStringDecoder gb("GB18030");
        if (gb.isValid()) {
            text = gb.decode(bytes);
            *legacy = true;
        }
    }
    return text;
}

QStringList splitLines(const QByteArray &content, bool *legacy = nullptr)
{
    bool isLegacy = false;
    QString text = decode(content, &isLegacy);
    if (legacy)
        *legacy = isLegacy;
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

const IniFile::Parsed &IniFile::parsed() const
{
    // Every write of ours replaces the file by rename, so a new inode; together with the
    // time in nanoseconds and the size this tells a changed file even within one tick.
    struct stat st;
    if (::stat(QFile::encodeName(m_fileName).constData(), &st) != 0) {
        m_cache = Parsed();
        m_cacheValid = false;
        return m_cache;
    }
    const FileStamp stamp{qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                          qint64(st.st_size)};
    if (m_cacheValid && stamp == m_stamp)
        return m_cache;

    m_cache = Parsed();
    m_cacheValid = false;
    QFile f(m_fileName);
    QByteArray content;
    if (!f.open(QIODevice::ReadOnly)) {
        m_cache.ok = false;
        m_cache.error = QStringLiteral("%1: %2").arg(m_fileName, f.errorString());
        return m_cache;
    }
    content = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        m_cache.ok = false;
        m_cache.error = QStringLiteral("%1: %2").arg(m_fileName, f.errorString());
        return m_cache;
    }
    ++m_parseCount;
    m_cache.lines = splitLines(content, &m_cache.legacyEncoding);
    m_stamp = stamp;
    m_cacheValid = true;
    return m_cache;
}

namespace {

bool lookupLines(const QStringList &lines, const QString &section, const QString &key, QString *value)
{
    bool inSection = false;
    for (const QString &line : lines) {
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

} // namespace

bool IniFile::lookup(const QByteArray &content, const QString &section, const QString &key,
                     QString *value)
{
    return lookupLines(splitLines(content), section, key, value);
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    QString text;
    if (!lookupLines(parsed().lines, section, key, &text))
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
    if (!lookupLines(parsed().lines, section, key, &text))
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
    const Parsed &current = parsed();
    if (!current.ok) {
        // Writing now would replace every setting the learner has with this one key.
        m_lastError = current.error;
        if (m_onWriteFailure)
            m_onWriteFailure(m_lastError);
        return false;
    }
    QStringList lines = current.lines;
    const bool legacy = current.legacyEncoding;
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

    return writeLines(lines, legacy);
}

bool IniFile::writeLines(const QStringList &lines, bool legacyEncoding)
{
    const auto fail = [this](const QString &error) {
        m_lastError = error;
        if (m_onWriteFailure)
            m_onWriteFailure(m_lastError);
        return false;
    };
    if (legacyEncoding) {
        // The conversion rewrites every line; the learner's original file stays beside it.
        const QString backup = m_fileName + QStringLiteral(".bak");
        QFile original(m_fileName);
        QSaveFile copy(backup);
        if (!original.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(m_fileName, original.errorString()));
        const QByteArray bytes = original.readAll();
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
            return fail(QStringLiteral("%1: %2").arg(backup, copy.errorString()));
    }

    QSaveFile out(m_fileName);
    const QByteArray data = (lines.join(u'\n') + u'\n').toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return fail(QStringLiteral("%1: %2").arg(m_fileName, out.errorString()));
    m_lastError.clear();
    // Our own write is what the file now holds; the next read re-checks time and size.
    m_cacheValid = false;
    return true;
}
