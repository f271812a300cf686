#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

/// A program icon drawn from one character on a coloured tile, so that the program ships
/// no artwork of others. UI thread only (needs a QGuiApplication).
QIcon glyphIcon(const QString &glyph, const QColor &colour, int size = 48);
