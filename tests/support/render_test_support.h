#pragma once

// Shared pieces of the renderer and render-thread tests: settings with a font
// that draws without anti-aliasing (every pixel is either the background or
// the text colour), the text as the platform draws it on its own, and a reset
// of the state the shell shares with the render thread.

#include <string>

#include "screen_pixels.h"
#include "settings/settings.h"
#include "win32.h"

inline constexpr COLORREF TestBackground = RGB(0x20, 0x40, 0x80);  // not a system colour
inline constexpr COLORREF TestText = RGB(0xF0, 0xD0, 0x10);

LogFontRecord TestFont(std::int32_t height = -20, const char16_t* face = DefaultFontFace);
// Defaults, with TestFont, TestBackground, TestText and no frame edge.
Settings RendererTestSettings();

// GetTextExtentPoint32W of text in font, measured on a DC of its own.
SIZE MeasureText(const LogFontRecord& font, const std::u16string& text);
// The text drawn by TextOutW at 0, 0 on a background-filled image of its extent.
PixelImage ReferenceText(const LogFontRecord& font, const std::u16string& text, COLORREF background,
                         COLORREF color);

// Clears every flag and handle that the shell shares with the render thread,
// puts sharedSettings back to settings and empties ClockText.
void ResetSharedState(const Settings& settings);
