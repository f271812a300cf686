/*
 * Builds a fresh program folder by running the coursegen tool over the test content into a
 * temporary folder. It records whether the run succeeded and what the tool printed, then points
 * $ZHUXI_HOME at the folder for the rest of the process.
 */
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// A program folder made by coursegen from the tiny test content, set as $ZHUXI_HOME.
class TestProgramFolder
{
public:
    TestProgramFolder()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(ZHUXI_BINARY_DIR "/tools/coursegen/coursegen"),
                {QStringLiteral("--content"), QStringLiteral(ZHUXI_SOURCE_DIR "/tests/fixtures/content"),
                 QStringLiteral("--out"), m_dir.path()});
        // Waits up to two minutes. A timeout or a nonzero exit leaves ok() false, and output()
        // then holds the merged output for the failure message; $ZHUXI_HOME is set even then.
        m_ok = p.waitForFinished(120000) && p.exitCode() == 0;
        m_output = QString::fromUtf8(p.readAll());
        qputenv("ZHUXI_HOME", m_dir.path().toUtf8());
    }
    bool ok() const { return m_ok; }
    QString output() const { return m_output; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_output;
};
