/*
 * Runs a Python script once per instance to write workbooks into a private temporary directory,
 * recording success and printed output; file() gives paths inside it.
 */
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// The test workbooks, written at test time by openpyxl, xlwt, xlsxwriter and gnumeric's
/// ssconvert (make_workbooks.py).
class TestWorkbooks
{
public:
    TestWorkbooks()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral(ZHUXI_SOURCE_DIR "/tests/library/make_workbooks.py"), m_dir.path() });
        // Success needs a normal exit with code zero within 60 seconds.
        m_ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
        m_output = QString::fromUtf8(p.readAll());
    }
    bool ok() const { return m_ok; }
    QString output() const { return m_output; }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_output;
};
