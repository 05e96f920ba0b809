#include "clock_view.h"

#include <regex>

namespace {

std::wstring Number(unsigned value) { return std::to_wstring(value); }

std::wstring ThreeDigits(unsigned value) {
  std::wstring digits = std::to_wstring(value);
  while (digits.size() < 3) digits.insert(digits.begin(), L'0');
  return digits;
}

// DrawEdge's colours for each ring, outer ring first.
struct EdgeColours {
  COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};

EdgeColours ColoursOf(Edge edge) {
  if (edge == Edge::Raised)
    return {GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT),
            GetSysColor(COLOR_BTNSHADOW)};
  return {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW),
          GetSysColor(COLOR_3DLIGHT)};
}

// Samples a quarter, the middle and three quarters along each side, away from
// the corners where the rings meet.
bool ShowsEdge(const ScreenShot& shot, const RECT& w, const EdgeColours& c) {
  const int width = w.right - w.left;
  const int height = w.bottom - w.top;
  for (int step = 1; step <= 3; ++step) {
    const int x = w.left + width * step / 4;
    const int y = w.top + height * step / 4;
    if (shot.At(x, w.top) != c.outerTopLeft || shot.At(x, w.top + 1) != c.innerTopLeft) return false;
    if (shot.At(w.left, y) != c.outerTopLeft || shot.At(w.left + 1, y) != c.innerTopLeft) return false;
    if (shot.At(x, w.bottom - 1) != c.outerBottomRight || shot.At(x, w.bottom - 2) != c.innerBottomRight)
      return false;
    if (shot.At(w.right - 1, y) != c.outerBottomRight || shot.At(w.right - 2, y) != c.innerBottomRight)
      return false;
  }
  return true;
}

}  // namespace

std::wstring DefaultFormatText(const SYSTEMTIME& t) {
  static const wchar_t* const dayKanji[] = {L"日", L"月", L"火", L"水", L"木", L"金", L"土"};
  return Number(t.wYear) + L"年" + Number(t.wMonth) + L"月" + Number(t.wDay) + L"日(" +
         dayKanji[t.wDayOfWeek % 7] + L") " + Number(t.wHour) + L"時" + Number(t.wMinute) + L"分" +
         Number(t.wSecond) + L"." + ThreeDigits(t.wMilliseconds) + L"秒";
}

SIZE DefaultFontTextSize(const std::wstring& text) {
  LOGFONTW font{};
  font.lfHeight = -13;
  font.lfCharSet = DEFAULT_CHARSET;
  wcscpy(font.lfFaceName, L"ＭＳ ゴシック");
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HFONT handle = CreateFontIndirectW(&font);
  HGDIOBJ previous = SelectObject(memory, handle);
  SIZE size{};
  GetTextExtentPoint32W(memory, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(memory, previous);
  DeleteObject(handle);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return size;
}

WindowSize ExpectedDefaultWindowSize() {
  for (;;) {
    SYSTEMTIME before{}, after{};
    GetLocalTime(&before);
    const SIZE text = DefaultFontTextSize(DefaultFormatText(before));
    GetLocalTime(&after);
    // The width can change only when a field gains a digit, at a second
    // divisible by ten; measure again if one went by.
    if (before.wSecond / 10 == after.wSecond / 10 && before.wMinute == after.wMinute)
      return {text.cx + DefaultMarginX, text.cy + DefaultMarginY};
  }
}

bool WaitForDefaultSize(HWND clock) {
  return WaitUntil(
      [&] {
        const RECT rect = WindowRect(clock);
        return WindowSize{rect.right - rect.left, rect.bottom - rect.top} == ExpectedDefaultWindowSize();
      },
      2000);
}

bool ShowsText(HWND clock) {
  return WaitUntil(
      [&] {
        const RECT rect = WindowRect(clock);
        return CountInterior(ScreenShot(rect), rect).text > 100;
      },
      2000);
}

const char* EdgeName(Edge edge) {
  switch (edge) {
    case Edge::Raised:
      return "raised";
    case Edge::Sunken:
      return "sunken";
    default:
      return "neither";
  }
}

Edge EdgeOf(const ScreenShot& shot, const RECT& window) {
  if (ShowsEdge(shot, window, ColoursOf(Edge::Raised))) return Edge::Raised;
  if (ShowsEdge(shot, window, ColoursOf(Edge::Sunken))) return Edge::Sunken;
  return Edge::Neither;
}

bool WaitForEdge(HWND clock, Edge edge) {
  return WaitUntil(
      [&] {
        const RECT rect = WindowRect(clock);
        return EdgeOf(ScreenShot(rect), rect) == edge;
      },
      2000);
}

InteriorCount CountInterior(const ScreenShot& shot, const RECT& w) {
  InteriorCount count;
  for (int y = w.top + 2; y < w.bottom - 2; ++y)
    for (int x = w.left + 2; x < w.right - 2; ++x) {
      const COLORREF pixel = shot.At(x, y);
      if (pixel == DefaultTextColour)
        ++count.text;
      else if (pixel == DefaultBackgroundColour)
        ++count.background;
      else if (GetRValue(pixel) != 0 || GetBValue(pixel) != 0)
        ++count.foreign;
    }
  return count;
}

bool IsTitleWithRate(const std::wstring& title) {
  static const std::wregex pattern(L"Quenmo - ver 2025\\.09 GDI - \\d\\d\\.\\d\\d fps");
  return std::regex_match(title, pattern);
}
