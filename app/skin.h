#pragma once

#include <QColor>
#include <QPalette>

/// The program's colour scheme: one base palette tinted by saturation and hue offset.
namespace Skin {

struct Tint
{
    int saturation; ///< 0 to 100
    int hueOffset;  ///< degrees
};

/// The tint of a SkinColor value 0 to 4; false for any other value (the skin stays as it is).
bool tintFor(int skinColor, Tint *tint);

/// The palette of a tint (Fusion style).
QPalette palette(const Tint &tint);
/// The program's own skin without any tint: the palette of tint 0 with its hue taken out
/// (every colour grey at its own lightness). Shown for a SkinColor outside the table.
QPalette untintedPalette();

/// Title shadow colour of a SkinColor value (0 to 4).
QColor titleShadow(int skinColor);

/// The font colour of skin button k (0 to 4).
QColor buttonColour(int k);

/// Border colour of the current palette, for tree panels and waveform pictures.
QColor borderColour(const QPalette &palette);

} // namespace Skin
