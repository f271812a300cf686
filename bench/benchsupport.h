#pragma once

// Pieces the screen benchmarks share.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
