#pragma once

class QApplication;

/// Application-wide set-up, done once in main() before any window exists. Called on the UI
/// thread only.
namespace AppSetup {
/// Names the application without a display name, so that window titles read exactly as
/// each window sets them, and installs Qt's own Chinese texts (standard buttons, file
/// dialogs) when they are installed. Returns whether those texts were found.
bool setUp(QApplication &app);
} // namespace AppSetup
