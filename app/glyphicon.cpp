/*
 * Draws a program icon as a rounded tile filled with a vertical gradient of one colour, with one
 * white bold character in the middle. glyphTile does all the painting. glyphIcon wraps a single
 * tile of one size in a QIcon. drawnGlyphIcon gives QIcon an engine that calls glyphTile again for
 * each size Qt asks for, so the engine keeps no pixmap between requests.
 */
#include "glyphicon.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

/// Draws the tile at each size asked for and keeps none of them.
class GlyphIconEngine : public QIconEngine
{
public:
    // Only the side lengths are kept, each as a square size, and availableSizes reports them as
    // given.
    GlyphIconEngine(const QString &glyph, const QColor &colour, const QList<int> &sizes)
        : m_glyph(glyph), m_colour(colour)
    {
        for (int size : sizes)
            m_sizes.append(QSize(size, size));
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // A rect that is not square gets a square tile of its shorter side, centred on the rect's
        // centre.
        const int side = qMin(rect.width(), rect.height());
        // An empty or inverted rect draws nothing, because a tile needs a positive side.
        if (side > 0)
            painter->drawPixmap(QRect(rect.center() - QPoint(side / 2, side / 2), QSize(side, side)),
                                glyphTile(m_glyph, m_colour, side));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        // The same square rule applies here, and a side of zero or less gives a null pixmap.
        return side > 0 ? glyphTile(m_glyph, m_colour, side) : QPixmap();
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }

    // The copy takes the glyph, colour and sizes, which are the engine's only state.
    QIconEngine *clone() const override { return new GlyphIconEngine(*this); }

private:
    QString m_glyph;
    QColor m_colour;
    QList<QSize> m_sizes;
};

} // namespace

QPixmap glyphTile(const QString &glyph, const QColor &colour, int size)
{
    // The pixmap starts transparent so that the corners outside the rounded tile stay see-through.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from top to bottom, from a lighter shade of the colour to a darker one.
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, colour.lighter(130));
    g.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(g);
    // The tile is inset by 1.5 pixels so that the 1-pixel border stays inside the pixmap. The
    // corner radius is a fifth of the side, 9.6 at size 48.
    p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), size / 5.0, size / 5.0);
    QFont f = p.font();
    // The glyph height is 55 % of the side, in whole pixels: 48 * 55 / 100 gives 26.
    f.setPixelSize(size * 55 / 100);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    // The painter is ended before the pixmap is returned.
    p.end();
    return pm;
}

QIcon glyphIcon(const QString &glyph, const QColor &colour, int size)
{
    return QIcon(glyphTile(glyph, colour, size));
}

QIcon drawnGlyphIcon(const QString &glyph, const QColor &colour, const QList<int> &sizes)
{
    return QIcon(new GlyphIconEngine(glyph, colour, sizes));
}
