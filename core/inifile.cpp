#include "inifile.h"

#include "atomicfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QSaveFile>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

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

/// What every IniFile on one file shares: the newest text written with write-behind until
/// it is on the disk, and what the last background write left there.
struct IniFile::Shared
{
    QString fileName;
    std::mutex mutex;
    std::condition_variable settled;
    bool pending = false; ///< lines are not yet on the disk (waiting or being written)
    bool queued = false; ///< waiting in the writer's queue
    QStringList lines; ///< the newest text
    QStringList readLines; ///< the same as a read of the written file gives them
    bool legacy = false;
    quint64 generation = 0; ///< texts handed over
    bool failed = false; ///< the last write that finished failed
    QString error;
    bool haveWritten = false;
    FileStamp writtenStamp; ///< the file the last background write made, holding readLines
    QStringList writtenLines;
    std::weak_ptr<IniFile *> reporter; ///< told when a background write fails
};

/// The one thread that takes settings texts to the disk, in the order they were handed over,
/// the newest text of each file only.
class IniWriter
{
public:
    static IniWriter &instance()
    {
        static IniWriter writer;
        return writer;
    }

    void enqueue(std::shared_ptr<IniFile::Shared> file)
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_queue.push_back(std::move(file));
        m_wake.notify_one();
    }

    ~IniWriter()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        for (;;) {
            std::shared_ptr<IniFile::Shared> file;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                file = std::move(m_queue.front());
                m_queue.pop_front();
            }
            QStringList lines, readLines;
            bool legacy = false;
            quint64 generation = 0;
            {
                std::lock_guard lock(file->mutex);
                file->queued = false;
                lines = file->lines;
                readLines = file->readLines;
                legacy = file->legacy;
                generation = file->generation;
            }
            QString error;
            IniFile::FileStamp stamp;
            const bool ok = IniFile::writeFile(file->fileName, lines, legacy, &error, &stamp);
            std::weak_ptr<IniFile *> reporter;
            {
                std::lock_guard lock(file->mutex);
                file->failed = !ok;
                file->error = error;
                if (ok) {
                    file->haveWritten = true;
                    file->writtenStamp = stamp;
                    file->writtenLines = readLines;
                    // The file is UTF-8 now and its original kept: a text that follows
                    // converts nothing and must not back the converted file up again.
                    file->legacy = false;
                }
                // A newer text handed over meanwhile is queued already and keeps it pending.
                if (generation == file->generation)
                    file->pending = false;
                reporter = file->reporter;
            }
            file->settled.notify_all();
            if (!ok) {
                if (QCoreApplication *app = QCoreApplication::instance()) {
                    QMetaObject::invokeMethod(
                        app,
                        [reporter, error] {
                            if (const auto ini = reporter.lock())
                                (*ini)->backgroundWriteFailed(error);
                        },
                        Qt::QueuedConnection);
                }
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<IniFile::Shared>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

namespace {

std::shared_ptr<IniFile::Shared> sharedFor(const QString &fileName)
{
    static std::mutex mutex;
    static QHash<QString, std::weak_ptr<IniFile::Shared>> files;
    const QString key = QFileInfo(fileName).absoluteFilePath();
    std::lock_guard lock(mutex);
    std::shared_ptr<IniFile::Shared> shared = files.value(key).lock();
    if (!shared) {
        shared = std::make_shared<IniFile::Shared>();
        shared->fileName = fileName;
        files.insert(key, shared);
    }
    return shared;
}

/// Whether the file can be replaced at all (a new file beside it, or the file itself
/// rewritten): the part of a write that can be known before it is done.
bool replaceable(const QString &fileName, QString *why)
{
    const QByteArray path = QFile::encodeName(fileName);
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    struct stat st;
    if (::stat(path.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            *why = QStringLiteral("%1: %2").arg(fileName, qt_error_string(EISDIR));
            return false;
        }
        if (::access(folder.constData(), W_OK) == 0 || ::access(path.constData(), W_OK) == 0)
            return true;
    } else if (::access(folder.constData(), W_OK) == 0) {
        return true;
    }
    *why = QStringLiteral("%1: %2").arg(fileName, qt_error_string(errno));
    return false;
}

} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
    , m_shared(sharedFor(m_fileName))
    , m_self(std::make_shared<IniFile *>(this))
{
}

IniFile::~IniFile()
{
    waitForWrites();
}

bool IniFile::waitForWrites()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->settled.wait(lock, [this] { return !m_shared->pending; });
    if (m_shared->failed) {
        m_lastError = m_shared->error;
        return false;
    }
    return true;
}

bool IniFile::stampOf(const QString &fileName, FileStamp *stamp)
{
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return false;
    *stamp = { qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
        qint64(st.st_size) };
    return true;
}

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
    {
        // A text on its way to the disk is what the file is about to hold.
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->pending) {
            m_cache = Parsed();
            m_cache.lines = m_shared->readLines;
            m_cache.legacyEncoding = m_shared->legacy;
            m_cacheValid = false;
            return m_cache;
        }
    }
    // Every write of ours replaces the file by rename, so a new inode; together with the
    // time in nanoseconds and the size this tells a changed file even within one tick.
    FileStamp stamp;
    if (!stampOf(m_fileName, &stamp)) {
        m_cache = Parsed();
        m_cacheValid = false;
        return m_cache;
    }
    if (m_cacheValid && stamp == m_stamp)
        return m_cache;
    {
        // The file as the background write left it: known without reading it again.
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->haveWritten && m_shared->writtenStamp == stamp) {
            m_cache = Parsed();
            m_cache.lines = m_shared->writtenLines;
            m_stamp = stamp;
            m_cacheValid = true;
            return m_cache;
        }
    }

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
    return m_writeBehind ? queueLines(lines, legacy) : writeLines(lines, legacy);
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
    return m_ini.m_writeBehind ? m_ini.queueLines(lines, m_ini.m_pendingLegacy)
                               : m_ini.writeLines(lines, m_ini.m_pendingLegacy);
}

bool IniFile::fail(const QString &error)
{
    m_lastError = error;
    if (m_onWriteFailure)
        m_onWriteFailure(m_lastError);
    return false;
}

bool IniFile::keepOriginal(const QString &fileName, const QByteArray &bytes, QString *error)
{
    // The first free name: a backup made earlier (the learner's original, perhaps) stays.
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? fileName + QStringLiteral(".bak")
                                    : QStringLiteral("%1.%2.bak").arg(fileName).arg(n);
        QFile copy(name);
        if (copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (copy.write(bytes) == bytes.size() && copy.flush() && ::fdatasync(copy.handle()) == 0)
                return true;
            *error = QStringLiteral("%1: %2").arg(name, copy.errorString());
            copy.remove();
            return false;
        }
        *error = QStringLiteral("%1: %2").arg(name, copy.errorString());
        if (!QFileInfo::exists(name))
            return false; // not a taken name: the folder refuses new files
    }
    return false;
}

bool IniFile::writeInPlace(
    const QString &fileName, const QByteArray &data, const QByteArray &old, QString *error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        *error = QStringLiteral("%1: %2").arg(fileName, f.errorString());
        return false;
    }
    if (f.write(data) == data.size() && f.resize(data.size()) && f.flush()
        && ::fdatasync(f.handle()) == 0)
        return true;
    *error = QStringLiteral("%1: %2").arg(fileName, f.errorString());
    // Whatever part of the new text got in, the old text goes back.
    f.unsetError();
    if (f.seek(0) && f.write(old) == old.size() && f.resize(old.size()))
        f.flush();
    return false;
}

bool IniFile::writeFile(const QString &fileName, const QStringList &lines, bool legacyEncoding,
    QString *error, FileStamp *stamp)
{
    const QByteArray data = (lines.join(u'\n') + u'\n').toUtf8();
    const QByteArray path = QFile::encodeName(fileName);
    struct stat before;
    const bool exists = ::stat(path.constData(), &before) == 0;
    const QString folder = QFileInfo(fileName).absolutePath();
    const bool inPlace = exists && ::access(QFile::encodeName(folder).constData(), W_OK) != 0
        && ::access(path.constData(), W_OK) == 0;

    QByteArray old;
    if (legacyEncoding || inPlace) {
        QFile original(fileName);
        if (!original.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: %2").arg(fileName, original.errorString());
            return false;
        }
        old = original.readAll();
        // The conversion rewrites every line; the learner's original file stays beside it.
        if (legacyEncoding && !keepOriginal(fileName, old, error))
            return false;
    }

    if (inPlace) {
        // No temporary file can be made beside it; a copy where one can be made, then the
        // file itself.
        QString ignored;
        if (!legacyEncoding)
            keepOriginal(fileName, old, &ignored);
        if (!writeInPlace(fileName, data, old, error))
            return false;
    } else {
        QSaveFile out(fileName);
        if (!out.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("%1: %2").arg(fileName, out.errorString());
            return false;
        }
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
        if (!written || !AtomicFile::commit(out, &reason)) {
            *error = QStringLiteral("%1: %2").arg(fileName, reason);
            return false;
        }
    }
    if (!stampOf(fileName, stamp))
        *stamp = FileStamp();
    return true;
}

bool IniFile::writeLines(const QStringList &lines, bool legacyEncoding)
{
    // A text still on its way from write-behind goes first: this one is newer.
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->settled.wait(lock, [this] { return !m_shared->pending; });
    }
    QString error;
    FileStamp stamp;
    if (!writeFile(m_fileName, lines, legacyEncoding, &error, &stamp))
        return fail(error);
    m_lastError.clear();
    ++m_writeCount;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->failed = false;
    }

    // What the file now holds is what we just wrote: no need to read and parse it again.
    if (stamp.inode >= 0) {
        m_cache = Parsed();
        m_cache.lines = lines;
        m_cache.lines.append(QString());
        m_stamp = stamp;
        m_cacheValid = true;
    } else {
        m_cacheValid = false;
    }
    return true;
}

bool IniFile::queueLines(const QStringList &lines, bool legacyEncoding)
{
    QString why;
    if (!replaceable(m_fileName, &why))
        return fail(why);
    bool enqueue = false;
    {
        std::lock_guard lock(m_shared->mutex);
        // A conversion not yet written stays one: its original must still be kept.
        m_shared->legacy = (m_shared->pending && m_shared->legacy) || legacyEncoding;
        m_shared->lines = lines;
        m_shared->readLines = lines;
        m_shared->readLines.append(QString());
        m_shared->pending = true;
        ++m_shared->generation;
        m_shared->reporter = m_self;
        if (!m_shared->queued) {
            m_shared->queued = true;
            enqueue = true;
        }
    }
    if (enqueue)
        IniWriter::instance().enqueue(m_shared);
    m_lastError.clear();
    ++m_writeCount;
    m_cacheValid = false;
    return true;
}

void IniFile::backgroundWriteFailed(const QString &error)
{
    fail(error);
}
