#pragma once

// Display scale. Every pixel value the settings keep (the font's height and
// width, the margins) and the program's fixed sizes are in the pixels of a
// 96-DPI display, so a settings file means the same on every machine. At use
// they are scaled by the DPI of the window they are shown in over 96; a font
// the platform answers at some DPI is brought back to 96 before it is kept.
// At 96 DPI every value stays exactly as it is.

#include <cstdint>

#include "settings/settings.h"

// The DPI at which stored values are the pixels shown.
inline constexpr int StandardDpi = 96;

// A DPI the platform reported, or StandardDpi when it reported none (0 or less).
int UsableDpi(int reported);

// standardUnits * dpi / 96, rounded to the nearest integer with halves away
// from zero (as the platform's MulDiv), worked out in 64 bits and held within
// the 32-bit range.
std::int32_t ScaleToDpi(std::int32_t standardUnits, int dpi);
// pixels * 96 / dpi, rounded the same way: the inverse of ScaleToDpi, exact
// for every value ScaleToDpi gave at a DPI of 96 or more.
std::int32_t ScaleToStandard(std::int32_t pixels, int dpi);
// The largest value in 96-DPI units that ScaleToDpi takes to at most pixels
// (pixels at least 0): what may be stored when pixels is a limit at dpi.
std::int32_t LargestStandardWithin(std::int32_t pixels, int dpi);

// The font with its height and width scaled to dpi, to make it for a window
// at that DPI; everything else as it is.
LogFontRecord FontAtDpi(const LogFontRecord& font, int dpi);
// A font the platform gave at dpi, its height and width in 96-DPI units.
LogFontRecord FontAtStandardDpi(const LogFontRecord& font, int dpi);
