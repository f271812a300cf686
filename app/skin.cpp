/*
 * Builds the program's palettes from one grey-blue base hue. tinted() turns the hue by a tint's
 * offset and adds part of the tint's saturation, and palette() applies it to each colour role at
 * fixed brightness and saturation levels. tintFor() turns a SkinColor index into one of five fixed
 * tints, and untintedPalette() greys out tint 0's palette. The title shadow and button colours are
 * looked up straight from the index.
 */
#include "skin.h"

namespace Skin {
namespace {

// The untinted skin: a light, slightly warm grey-blue.
constexpr int kBaseHue = 205;

QColor tinted(const Tint &t, int value, int baseSaturation)
{
    // Saturation 0 keeps the base skin; higher values move towards the tint's hue.
    const int hue = (kBaseHue + t.hueOffset) % 360;
    // Only 60% of the tint's saturation is added, then clamped to the HSV range. For tint {40,
    // 120} and base saturation 18, hue is (205 + 120) % 360 = 325 and saturation is 18 + 40 * 60 /
    // 100 = 42.
    const int sat = std::clamp(baseSaturation + t.saturation * 60 / 100, 0, 255);
    return QColor::fromHsv(hue, sat, value);
}

} // namespace

bool tintFor(int skinColor, Tint *tint)
{
    // Each entry is {saturation, hueOffset}, indexed by SkinColor; entry 0 adds nothing and so
    // gives the base skin.
    static const Tint table[] = {{0, 0}, {40, 120}, {50, 250}, {60, 70}, {50, 210}};
    // Values outside the table leave *tint untouched.
    if (skinColor < 0 || skinColor > 4)
        return false;
    *tint = table[skinColor];
    return true;
}

QPalette palette(const Tint &t)
{
    QPalette p;
    const QColor window = tinted(t, 238, 18);
    const QColor base = tinted(t, 252, 6);
    const QColor button = tinted(t, 228, 26);
    const QColor highlight = tinted(t, 190, 150);
    const QColor text(30, 30, 30);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, tinted(t, 244, 14));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, tinted(t, 255, 10));
    p.setColor(QPalette::Midlight, tinted(t, 240, 20));
    p.setColor(QPalette::Mid, tinted(t, 170, 40));
    p.setColor(QPalette::Dark, tinted(t, 130, 60));
    p.setColor(QPalette::Shadow, tinted(t, 80, 60));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(140, 140, 140));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(140, 140, 140));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(140, 140, 140));
    return p;
}

QPalette untintedPalette()
{
    QPalette p = palette(Tint{0, 0});
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            const QColor c = p.color(g, r);
            // Hue -1 makes the colour achromatic. Keeping each colour's HSL lightness and alpha
            // keeps the palette's contrast while taking out the blue cast.
            p.setColor(g, r, QColor::fromHsl(-1, 0, c.lightness(), c.alpha()));
        }
    }
    return p;
}

QColor titleShadow(int skinColor)
{
    switch (skinColor) {
    case 1:
        return QColor(255, 0, 255);
    case 2:
        return QColor(0, 128, 0);
    case 3:
        return QColor(128, 0, 255);
    case 4:
        return QColor(128, 128, 0);
    default:
        // SkinColor 0 and any value outside 1 to 4 get this blue.
        return QColor(54, 133, 252);
    }
}

QColor buttonColour(int k)
{
    static const QColor colours[] = {QColor(128, 164, 189), QColor(205, 122, 172), QColor(154, 205, 114),
                                     QColor(167, 111, 207), QColor(204, 153, 0)};
    // Values outside 0 to 4 take the nearest end colour; for example, k = 7 gives entry 4.
    return colours[std::clamp(k, 0, 4)];
}

QColor borderColour(const QPalette &palette)
{
    return palette.color(QPalette::Dark);
}

} // namespace Skin
