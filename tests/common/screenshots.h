#pragma once

#include <QDir>
#include <QSize>
#include <QString>
#include <QTest>
#include <QWidget>

/// When $ZHUXI_SCREENSHOTS names a folder, saves the window as <name>-1366x768.png and
/// <name>-1024x768.png there (the sizes a learner's screen has), and puts the size back.
/// Nothing otherwise. For looking at a screen after a change; tests only.
inline void saveScreenshots(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZHUXI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QSize before = window->size();
    for (const QSize size : { QSize(1366, 768), QSize(1024, 768) }) {
        window->resize(size);
        QTest::qWait(200);
        window->grab().save(QDir(folder).filePath(
            QStringLiteral("%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height())));
    }
    window->resize(before);
}
