#pragma once

// What keeps the clock within the desktop (the monitor the clock is on),
// measured on the platform: the monitor's size and the extent of the clock's
// text, and the margins held to the two (LimitMargins). The rule: along each axis a margin is at most the
// desktop's span minus the extent of the text the clock shows, measured in
// the clock's font, and at least 0 when that is negative; at the limit the
// clock is exactly as wide (or tall) as the desktop. The renderer applies it
// at every fit to the margin in effect, without changing the stored one: the
// text can grow (a field of the time gains a digit, a larger font is chosen)
// and the desktop can shrink (a laptop undocked), and a margin stored on a
// larger desktop is kept for it. The settings dialog applies it once more to
// a margin typed there, with the text as it is at that moment, before
// storing it: that margin is input for this desktop.

#include <string_view>

#include "base/win32.h"
#include "screen/window_fit.h"
#include "settings/settings.h"

// The extent of text in the font (in the pixels it is made at), measured on a memory device context of
// the screen, as the renderer measures it on its own. 0 x 0 when it cannot
// be measured: the margins are then held to the desktop's size alone.
PixelSize MeasureTextExtent(const LogFontRecord& font, std::u16string_view text);

// The stored margins (96-DPI units) held to the largest that keep a clock
// with this stored font and format within the monitor the clock window is on
// (MonitorSizeOf), for the window at dpi, the format applied to the local
// time now (LimitStoredMargins).
ClockMargins MarginsWithinDesktop(ClockMargins margins, const LogFontRecord& font, const char16_t* format,
                                  int dpi, HWND clock);
