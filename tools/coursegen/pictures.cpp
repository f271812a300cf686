/*
 * Draws the word-game pictures from index arithmetic alone, with no randomness, so every run gives
 * the same bytes. Each shape in the shape list is painted as a shaded 48×48 icon with its own hue.
 * The icon is encoded as ICO, and its mask padding is zeroed so that repeated runs stay
 * byte-identical. Separately, 24 JPEG backgrounds of 640×480 are painted from a gradient and
 * translucent circles. The order of the shape list fixes which icon index gets which shape and
 * colour.
 */
#include "pictures.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <functional>

namespace Pictures {
namespace {

// Quality -1 leaves the choice to Qt's default for the format. The result of save() is not
// checked, so the returned bytes are whatever the writer produced.
QByteArray encode(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

/// Qt's icon writer leaves the padding at the end of each row of the transparency mask
/// unwritten, so the same picture came out with other bytes on every run (and the
/// generator wrote the unchanged resource file again): the padding is set to zero. An icon
/// of another layout than one 32-bit image with its mask is returned as it is.
QByteArray withClearMaskPadding(QByteArray ico, int width, int height)
{
    constexpr int kHeaders = 6 + 16 + 40; // file header, one directory entry, bitmap header
    // The mask has one bit per pixel, with each row padded to 4 bytes. For width 48: maskRow =
    // (48+31)/32*4 = 8, maskStart = 62 + 48*48*4 = 9278, and the expected size is 9278 + 8*48 =
    // 9662.
    const int maskRow = (width + 31) / 32 * 4;
    const int maskStart = kHeaders + width * height * 4;
    if (ico.size() != maskStart + maskRow * height)
        return ico;
    // For width 48, usedBytes = 6, so bytes 6 and 7 of each mask row are cleared.
    const int usedBytes = (width + 7) / 8;
    for (int row = 0; row < height; ++row)
        std::fill(ico.begin() + maskStart + row * maskRow + usedBytes,
                  ico.begin() + maskStart + (row + 1) * maskRow, '\0');
    return ico;
}

// With inner > 0 the shape is a star of corners*2 points, alternating between radius and inner.
// For example, polygon(5, r, 0.45r) gives 10 points 36° apart. The default rotation of -90 puts
// the first point straight up, because y grows downwards.
QPainterPath polygon(int corners, double radius, double inner, QPointF c, double rotation = -90)
{
    QPainterPath path;
    const int points = inner > 0 ? corners * 2 : corners;
    for (int i = 0; i < points; ++i) {
        const double r = (inner > 0 && i % 2 == 1) ? inner : radius;
        const double a = qDegreesToRadians(rotation + 360.0 * i / points);
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

using Shape = std::function<QPainterPath(QPointF c, double r)>;

// Each builder takes a centre and a size r. The eighteen entries give eighteen icons, and their
// order decides each icon's hue.
QList<Shape> shapes()
{
    return {
        [](QPointF c, double r) { QPainterPath p; p.addEllipse(c, r, r); return p; },
        [](QPointF c, double r) { QPainterPath p; p.addRoundedRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), r / 4, r / 4); return p; },
        [](QPointF c, double r) { return polygon(3, r, 0, c); },
        [](QPointF c, double r) { return polygon(5, r, r * 0.45, c); },
        [](QPointF c, double r) { return polygon(4, r, 0, c); },
        [](QPointF c, double r) { return polygon(6, r, 0, c, 0); },
        [](QPointF c, double r) { // heart
            QPainterPath p;
            p.moveTo(c.x(), c.y() + r);
            // The two cubic curves are mirror images about the vertical axis. Both run between the
            // bottom tip and the dip at c.y - 0.4r.
            p.cubicTo(c.x() - 1.6 * r, c.y() - 0.1 * r, c.x() - 0.7 * r, c.y() - 1.2 * r, c.x(), c.y() - 0.4 * r);
            p.cubicTo(c.x() + 0.7 * r, c.y() - 1.2 * r, c.x() + 1.6 * r, c.y() - 0.1 * r, c.x(), c.y() + r);
            return p;
        },
        [](QPointF c, double r) { // cross
            QPainterPath p;
            p.addRect(QRectF(c.x() - r, c.y() - r / 3, 2 * r, 2 * r / 3));
            p.addRect(QRectF(c.x() - r / 3, c.y() - r, 2 * r / 3, 2 * r));
            // simplified() merges the two overlapping bars into one outline, so the pen does not
            // draw their inner edges.
            return p.simplified();
        },
        [](QPointF c, double r) { // crescent
            QPainterPath a, b;
            a.addEllipse(c, r, r);
            b.addEllipse(QPointF(c.x() + r * 0.5, c.y() - r * 0.2), r * 0.85, r * 0.85);
            return a.subtracted(b);
        },
        [](QPointF c, double r) { // ring
            QPainterPath a, b;
            a.addEllipse(c, r, r);
            b.addEllipse(c, r * 0.5, r * 0.5);
            return a.subtracted(b);
        },
        [](QPointF c, double r) { return polygon(8, r, r * 0.75, c); },
        [](QPointF c, double r) { // arrow
            QPainterPath p;
            p.moveTo(c.x() - r, c.y() - r / 3);
            p.lineTo(c.x(), c.y() - r / 3);
            p.lineTo(c.x(), c.y() - r);
            p.lineTo(c.x() + r, c.y());
            p.lineTo(c.x(), c.y() + r);
            p.lineTo(c.x(), c.y() + r / 3);
            p.lineTo(c.x() - r, c.y() + r / 3);
            p.closeSubpath();
            return p;
        },
        [](QPointF c, double r) { // drop
            QPainterPath p;
            p.moveTo(c.x(), c.y() - r);
            p.cubicTo(c.x() + r, c.y(), c.x() + r, c.y() + r, c.x(), c.y() + r);
            p.cubicTo(c.x() - r, c.y() + r, c.x() - r, c.y(), c.x(), c.y() - r);
            return p;
        },
        [](QPointF c, double r) { // lightning
            QPainterPath p;
            p.moveTo(c.x() + 0.2 * r, c.y() - r);
            p.lineTo(c.x() - 0.6 * r, c.y() + 0.15 * r);
            p.lineTo(c.x() - 0.05 * r, c.y() + 0.15 * r);
            p.lineTo(c.x() - 0.3 * r, c.y() + r);
            p.lineTo(c.x() + 0.6 * r, c.y() - 0.2 * r);
            p.lineTo(c.x() + 0.05 * r, c.y() - 0.2 * r);
            p.closeSubpath();
            return p;
        },
        [](QPointF c, double r) { // flower
            QPainterPath p;
            for (int i = 0; i < 6; ++i) {
                const double a = qDegreesToRadians(60.0 * i);
                p.addEllipse(QPointF(c.x() + 0.55 * r * std::cos(a), c.y() + 0.55 * r * std::sin(a)),
                             0.42 * r, 0.42 * r);
            }
            // Merges the six overlapping petals so that only the outer outline is stroked.
            return p.simplified();
        },
        [](QPointF c, double r) { return polygon(3, r, 0, c, 90); },
        [](QPointF c, double r) { // half disc
            QPainterPath p;
            p.moveTo(c.x() - r, c.y() + r / 3);
            // The arc starts at 180° and sweeps 180° clockwise, over the top of a circle centred
            // at c.y + r/3. The half disc therefore spans from c.y - 2r/3 to c.y + r/3, a height
            // of r centred on c.
            p.arcTo(QRectF(c.x() - r, c.y() - r * 2 / 3, 2 * r, 2 * r), 180, -180);
            p.closeSubpath();
            return p;
        },
        [](QPointF c, double r) { return polygon(12, r, r * 0.55, c); },
    };
}

} // namespace

QList<QByteArray> icons()
{
    QList<QByteArray> out;
    const QList<Shape> all = shapes();
    for (int i = 0; i < all.size(); ++i) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Hues spread around the circle so that neighbours never look alike.
        const QColor fill = QColor::fromHsv((i * 137) % 360, 190, 235);
        // A radius of 20 in a 48-pixel image leaves a 4-pixel margin around the nominal size for
        // the pen and antialiasing.
        const QPainterPath path = all[i](QPointF(24, 24), 20);
        // Centred up and to the left of the middle, so shapes look lit from the upper left.
        QRadialGradient shade(QPointF(18, 16), 30);
        shade.setColorAt(0, fill.lighter(140));
        shade.setColorAt(1, fill.darker(120));
        p.setPen(QPen(fill.darker(180), 1.5));
        p.setBrush(shade);
        p.drawPath(path);
        // The painter is ended before encoding so that all drawing is in the image.
        p.end();
        out.append(withClearMaskPadding(encode(image, "ICO"), image.width(), image.height()));
    }
    return out;
}

QList<QByteArray> backgrounds()
{
    QList<QByteArray> out;
    for (int i = 0; i < 24; ++i) {
        // No alpha channel because JPEG has none. The fillRect below covers the uninitialised
        // pixels.
        QImage image(640, 480, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const int hue = (i * 47) % 360;
        // i % 3 picks the gradient direction: straight down, towards (320, 480) or towards (640,
        // 480).
        QLinearGradient sky(0, 0, (i % 3) * 320, 480);
        sky.setColorAt(0, QColor::fromHsv(hue, 40, 250));
        sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 70, 225));
        p.fillRect(image.rect(), sky);
        // Soft, large shapes only: the cards drawn over the picture must stay readable.
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 7; ++k) {
            // Positions and radii come from the seed alone. For i = 1 and k = 2 the seed is 65,
            // giving centre (545, 85) and r = 60 + 845 % 140 = 65. Radii range from 60 to 199.
            const int seed = i * 31 + k * 17;
            const QPointF c((seed * 97) % 640, (seed * 53) % 480);
            const double r = 60 + (seed * 13) % 140;
            QColor col = QColor::fromHsv((hue + k * 25) % 360, 60, 255);
            // An alpha of 45 out of 255 keeps each circle faint.
            col.setAlpha(45);
            p.setBrush(col);
            p.drawEllipse(c, r, r);
        }
        p.end();
        out.append(encode(image, "JPEG", 85));
    }
    return out;
}

} // namespace Pictures
