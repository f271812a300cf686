#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QApplication;

/// Application-wide set-up, done once in main() before any window exists. Called on the UI
/// thread only.
namespace AppSetup {
/// Names the application without a display name, so that window titles read exactly as
/// each window sets them, and installs Qt's own Chinese texts (standard buttons, file
/// dialogs) when they are installed. Returns whether those texts were found.
bool setUp(QApplication &app);
/// Makes every Russian text draw in one font that holds both Cyrillic and the combining
/// stress mark (U+0301) and places the mark over its letter. The screens keep asking for
/// their own family names ("Tahoma" for Russian, "宋体" for Chinese, the documents' sans
/// serif); where those are not installed they resolve to that font, with the Chinese font
/// after it for Han characters, and so does the application's default font. Called by
/// setUp(); public for tests.
void setUpFonts();
/// The families Russian text is drawn in, in order of preference.
QStringList russianFontFamilies();
/// The program's own icon (window and desktop), drawn in the sizes desktops use.
QIcon applicationIcon();
/// Writes the icon as <folder>/<n>x<n>/apps/zhuxi.png for each size; false on a write error.
bool writeIconTheme(const QString &folder);
} // namespace AppSetup
