#include "render/desktop_fit_win.h"

#include <cstring>
#include <string>

#include "base/scoped_handles_win.h"
#include "render/clock_format.h"
#include "screen/display_scale.h"
#include "screen/monitors_win.h"
#include "time/time_source_win.h"

PixelSize MeasureTextExtent(const LogFontRecord& font, std::u16string_view text) {
  LOGFONTW logFont;
  static_assert(sizeof logFont == sizeof font);
  std::memcpy(&logFont, &font, sizeof logFont);
  MemoryDC memory;
  {
    WindowDC screen(nullptr);
    memory.CreateCompatibleWith(screen.get());
  }
  if (memory.get() == nullptr) return {0, 0};
  // Declared after the device context, so the font goes back out of it
  // before the context goes.
  SelectedObject<HFONT> selected;
  selected.Replace(memory.get(), CreateFontIndirectW(&logFont));
  SIZE extent{};
  if (!GetTextExtentPoint32W(memory.get(), AsWide(text.data()), static_cast<int>(text.size()), &extent))
    extent = {};
  return {extent.cx, extent.cy};
}

ClockMargins MarginsWithinDesktop(ClockMargins margins, const LogFontRecord& font, const char16_t* format,
                                  int dpi, HWND clock) {
  std::u16string text;
  FormatClockText(text, format, ReadLocalTime());
  return LimitStoredMargins(margins, MeasureTextExtent(FontAtDpi(font, dpi), text), MonitorSizeOf(clock),
                            dpi);
}
