#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

/// A program icon drawn from one character on a coloured tile, so that the program ships
/// no artwork of others. UI thread only (needs a QGuiApplication).
QIcon glyphIcon(const QString &glyph, const QColor &colour, int size = 48);
/// The same icon offered in the given sizes and drawn whenever one is asked for, holding no
/// picture in between: for an icon that is rarely drawn but lives for the whole run.
QIcon drawnGlyphIcon(const QString &glyph, const QColor &colour, const QList<int> &sizes);
/// The tile of glyphIcon as a picture of size x size pixels.
QPixmap glyphTile(const QString &glyph, const QColor &colour, int size);
