#include "inifile.h"

#include "atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QSaveFile>
#include <QStringList>

#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString sectionName(QStringView line)
{
    // line is trimmed and starts with '['
    const qsizetype close = line.indexOf(u']');
    if (close < 0)
        return {};
    return line.mid(1, close - 1).trimmed().toString();
}

QStringList splitLines(const QByteArray &content, bool *legacy = nullptr)
{
    return IniFile::decodeLines(content, legacy);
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

QStringList IniFile::decodeLines(const QByteArray &content, bool *legacy)
{
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Neither encoding uses the bytes of CR or LF inside a character, so the lines can be
    // cut before they are decoded.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    if (legacy)
        *legacy = false;
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = whole.decode(bytes);
    if (!whole.hasError())
        return text.split(u'\n');

    // One stray line copied from an old file must not turn every other line into mojibake.
    QStringList lines;
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    for (const QByteArray &line : bytes.split('\n')) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = utf8.decode(line);
        if (utf8.hasError() && gb.isValid()) {
            decoded = gb.decode(line);
            if (legacy)
                *legacy = true;
        }
        lines.append(decoded);
    }
    return lines;
}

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
    if (!lookupLines(currentLines(), section, key, &text))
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
    if (!lookupLines(currentLines(), section, key, &text))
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

const QStringList &IniFile::currentLines() const
{
    return m_pending ? m_pendingLines : parsed().lines;
}

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    bool legacy = m_pendingLegacy;
    if (!m_pending) {
        const Parsed &current = parsed();
        // Writing now would replace every setting the learner has with this one key.
        if (!current.ok)
            return fail(current.error);
        legacy = current.legacyEncoding;
    }
    QStringList lines = currentLines();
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

    if (m_batchDepth > 0) {
        m_pendingLines = std::move(lines);
        m_pendingLegacy = legacy;
        m_pending = true;
        return true;
    }
    return writeLines(lines, legacy);
}

bool IniFile::Batch::commit()
{
    if (m_done)
        return m_ini.m_lastError.isEmpty();
    m_done = true;
    if (--m_ini.m_batchDepth > 0 || !m_ini.m_pending)
        return true;
    const QStringList lines = std::move(m_ini.m_pendingLines);
    m_ini.m_pendingLines.clear();
    m_ini.m_pending = false;
    return m_ini.writeLines(lines, m_ini.m_pendingLegacy);
}

bool IniFile::fail(const QString &error)
{
    m_lastError = error;
    if (m_onWriteFailure)
        m_onWriteFailure(m_lastError);
    return false;
}

bool IniFile::keepOriginal(const QByteArray &bytes)
{
    // The first free name: a backup made earlier (the learner's original, perhaps) stays.
    QString error;
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? m_fileName + QStringLiteral(".bak")
                                    : QStringLiteral("%1.%2.bak").arg(m_fileName).arg(n);
        QFile copy(name);
        if (copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (copy.write(bytes) == bytes.size() && copy.flush() && ::fdatasync(copy.handle()) == 0)
                return true;
            error = QStringLiteral("%1: %2").arg(name, copy.errorString());
            copy.remove();
            break;
        }
        error = QStringLiteral("%1: %2").arg(name, copy.errorString());
        if (!QFileInfo::exists(name))
            break; // not a taken name: the folder refuses new files
    }
    m_lastError = error;
    return false;
}

bool IniFile::writeInPlace(const QByteArray &data, const QByteArray &old)
{
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return fail(QStringLiteral("%1: %2").arg(m_fileName, f.errorString()));
    if (f.write(data) == data.size() && f.resize(data.size()) && f.flush()
        && ::fdatasync(f.handle()) == 0)
        return true;
    const QString error = QStringLiteral("%1: %2").arg(m_fileName, f.errorString());
    // Whatever part of the new text got in, the old text goes back.
    f.unsetError();
    if (f.seek(0) && f.write(old) == old.size() && f.resize(old.size()))
        f.flush();
    return fail(error);
}

bool IniFile::writeLines(const QStringList &lines, bool legacyEncoding)
{
    const QByteArray data = (lines.join(u'\n') + u'\n').toUtf8();
    const QByteArray path = QFile::encodeName(m_fileName);
    struct stat before;
    const bool exists = ::stat(path.constData(), &before) == 0;
    const QString folder = QFileInfo(m_fileName).absolutePath();
    const bool inPlace = exists && ::access(QFile::encodeName(folder).constData(), W_OK) != 0
        && ::access(path.constData(), W_OK) == 0;

    QByteArray old;
    if (legacyEncoding || inPlace) {
        QFile original(m_fileName);
        if (!original.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(m_fileName, original.errorString()));
        old = original.readAll();
        // The conversion rewrites every line; the learner's original file stays beside it.
        if (legacyEncoding && !keepOriginal(old))
            return fail(m_lastError);
    }

    if (inPlace) {
        // No temporary file can be made beside it; a copy where one can be made, then the
        // file itself.
        if (!legacyEncoding)
            keepOriginal(old);
        if (!writeInPlace(data, old))
            return false;
    } else {
        QSaveFile out(m_fileName);
        if (!out.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("%1: %2").arg(m_fileName, out.errorString()));
        if (exists) {
            // The replacement is a new file: it gets the old one's mode (a read-only file
            // written by root stays read-only) and, for root, its owner.
            ::fchmod(out.handle(), before.st_mode & 07777);
            if (::geteuid() == 0 && ::fchown(out.handle(), before.st_uid, before.st_gid) != 0) {
                // The file then belongs to root, as a file root makes does; still written.
            }
        }
        QString reason = out.errorString();
        const bool written = out.write(data) == data.size();
        if (!written) {
            reason = out.errorString();
            out.cancelWriting();
        }
        if (!written || !AtomicFile::commit(out, &reason))
            return fail(QStringLiteral("%1: %2").arg(m_fileName, reason));
    }
    m_lastError.clear();
    ++m_writeCount;

    // What the file now holds is what we just wrote: no need to read and parse it again.
    struct stat after;
    if (::stat(path.constData(), &after) == 0) {
        m_cache = Parsed();
        m_cache.lines = lines;
        m_cache.lines.append(QString());
        m_stamp = {qint64(after.st_ino), qint64(after.st_mtim.tv_sec) * 1000000000 + after.st_mtim.tv_nsec,
                   qint64(after.st_size)};
        m_cacheValid = true;
    } else {
        m_cacheValid = false;
    }
    return true;
}
