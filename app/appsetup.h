#pragma once

#include <QIcon>
#include <QString>

class QApplication;

/// Application-wide set-up, done once in main() before any window exists. Called on the UI
/// thread only.
namespace AppSetup {
/// Names the application without a display name, so that window titles read exactly as
/// each window sets them, and installs Qt's own Chinese texts (standard buttons, file
/// dialogs) when they are installed. Returns whether those texts were found.
bool setUp(QApplication &app);
/// The program's own icon (window and desktop), drawn in the sizes desktops use.
QIcon applicationIcon();
/// Writes the icon as <folder>/<n>x<n>/apps/zhuxi.png for each size; false on a write error.
bool writeIconTheme(const QString &folder);
} // namespace AppSetup
