#pragma once

// Pieces the screen benchmarks share.

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

/// Resident memory of this process in kB, from /proc; -1 when it cannot be read.
inline long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

/// Writes to stderr the resident kB of this process by mapping (a file's name, [heap], or
/// "anonymous") and how many areas map it, largest first, when $ZHUXI_RSS_DETAIL is set:
/// what the total is made of. A font file mapped once per face opened counts once per area.
inline void printResidentByMapping(int top = 25)
{
    if (qEnvironmentVariableIsEmpty("ZHUXI_RSS_DETAIL"))
        return;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    QMap<QByteArray, long> kb;
    QMap<QByteArray, int> areas;
    QByteArray name;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            name = fields.size() >= 6 ? fields[5] : QByteArray("anonymous");
            ++areas[name];
        } else if (line.startsWith("Rss:")) {
            kb[name] += line.mid(4).trimmed().split(' ').value(0).toLong();
        }
    }
    std::vector<std::pair<long, QByteArray>> sorted;
    for (auto it = kb.begin(); it != kb.end(); ++it)
        sorted.emplace_back(it.value(), it.key());
    std::sort(sorted.rbegin(), sorted.rend());
    for (int i = 0; i < top && i < int(sorted.size()); ++i)
        std::fprintf(stderr, "%8ld kB %3d  %s\n", sorted[i].first, areas.value(sorted[i].second),
                     sorted[i].second.constData());
}

/// Ends the process at once, without running any destructor, when $ZHUXI_RSS_QUICK_EXIT is
/// set: under heaptrack, what is left unfreed is then what the process held when measured.
inline void endAtOnceIfAsked()
{
    if (qEnvironmentVariableIsEmpty("ZHUXI_RSS_QUICK_EXIT"))
        return;
    std::fflush(stdout);
    std::_Exit(0);
}

#ifdef ZHUXI_BINARY_DIR
/// A program folder made by coursegen from the course content and set as $ZHUXI_HOME; the
/// clip cache in the build folder makes this quick after the first run.
struct CourseFolder
{
    QTemporaryDir dir;
    bool ok = false;
    explicit CourseFolder(const QString &content = QStringLiteral(ZHUXI_SOURCE_DIR "/content"))
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(ZHUXI_BINARY_DIR "/tools/coursegen/coursegen"),
                {QStringLiteral("--content"), content, QStringLiteral("--out"), dir.path(),
                 QStringLiteral("--cache"), QStringLiteral(ZHUXI_BINARY_DIR "/coursegen-cache")});
        ok = p.waitForFinished(-1) && p.exitCode() == 0;
        qputenv("ZHUXI_HOME", dir.path().toUtf8());
    }
    QString file(const QString &relative) const { return dir.filePath(relative); }
};
#endif
