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

/// Title shadow colour of a SkinColor value (0 to 4).
QColor titleShadow(int skinColor);

/// The font colour of skin button k (0 to 4).
QColor buttonColour(int k);

/// Border colour of the current palette, for tree panels and waveform pictures.
QColor borderColour(const QPalette &palette);

} // namespace Skin
