#include "clock_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>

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

namespace {

LOGFONTW DefaultClockFont() { return ClockFontOfHeight(-13); }

}  // namespace

LOGFONTW ClockFontOfHeight(LONG height) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfCharSet = DEFAULT_CHARSET;
  wcscpy(font.lfFaceName, L"ＭＳ ゴシック");
  return font;
}

SIZE DefaultFontTextSize(const std::wstring& text) { return TextSizeIn(DefaultClockFont(), text); }

SIZE TextSizeIn(const LOGFONTW& font, const std::wstring& text) {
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
  // A measurement takes far less than ten seconds: the second try is within
  // one ten-second span unless the clock is jumping about.
  constexpr int MostTries = 10;
  WindowSize measured{};
  for (int tries = 0; tries < MostTries; ++tries) {
    SYSTEMTIME before{}, after{};
    GetLocalTime(&before);
    const SIZE text = DefaultFontTextSize(DefaultFormatText(before));
    GetLocalTime(&after);
    measured = {text.cx + DefaultMarginX, text.cy + DefaultMarginY};
    // The width can change only when a field gains a digit, at a second
    // divisible by ten; measure again if one went by.
    if (before.wSecond / 10 == after.wSecond / 10 && before.wMinute == after.wMinute) return measured;
  }
  ADD_FAILURE() << "a ten-second mark went by during each of " << MostTries
                << " measurements of the default text";
  return measured;
}

namespace {

std::uint64_t Ticks(const SYSTEMTIME& time) {
  FILETIME file{};
  SystemTimeToFileTime(&time, &file);
  return (static_cast<std::uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

SYSTEMTIME FromTicks(std::uint64_t ticks) {
  const FILETIME file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME time{};
  FileTimeToSystemTime(&file, &time);
  return time;
}

}  // namespace

testing::AssertionResult IsSeenRectOrARefitOfIt(const RECT& rect, const RECT& seen, const SYSTEMTIME& from,
                                                const SYSTEMTIME& to) {
  constexpr std::uint64_t Second = 10'000'000;  // FILETIME counts 100 ns
  const std::uint64_t first = Ticks(from) - 10 * Second;
  const std::uint64_t last = std::min(Ticks(to), first + 3600 * Second);
  std::vector<WindowSize> sizes{{seen.right - seen.left, seen.bottom - seen.top}};
  for (std::uint64_t at = first; at <= last; at += Second) {
    const SIZE text = DefaultFontTextSize(DefaultFormatText(FromTicks(at)));
    const WindowSize size{text.cx + DefaultMarginX, text.cy + DefaultMarginY};
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  }
  const WindowSize size{rect.right - rect.left, rect.bottom - rect.top};
  if (rect.left == seen.left && rect.top == seen.top &&
      std::find(sizes.begin(), sizes.end(), size) != sizes.end())
    return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "the rectangle " << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
          << " (" << size.width << " x " << size.height << ") where the clock was seen at " << seen.left
          << ", " << seen.top << ", " << seen.right << ", " << seen.bottom << "; its text's sizes meanwhile:";
  for (const WindowSize& each : sizes) failure << " " << each.width << " x " << each.height;
  return failure;
}

bool WaitForDefaultSize(HWND clock) {
  return WaitUntil(
      [&] {
        const RECT rect = WindowRect(clock);
        return WindowSize{rect.right - rect.left, rect.bottom - rect.top} == ExpectedDefaultWindowSize();
      },
      11000);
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

ScreenShot ShotOfSteadyWindow(HWND clock) {
  RECT before = WindowRect(clock);
  ScreenShot shot(before);
  for (int attempt = 1; attempt < 10; ++attempt) {
    const RECT after = WindowRect(clock);
    if (EqualRect(&before, &after)) break;
    before = after;
    shot = ScreenShot(before);
  }
  return shot;
}

InteriorCount CountInterior(const ScreenShot& shot, const RECT& w, const std::vector<RECT>& leftOut) {
  const auto counted = [&](int x, int y) {
    const POINT point{x, y};
    return std::none_of(leftOut.begin(), leftOut.end(), [&](const RECT& r) {
      return PtInRect(&r, point);
    });
  };
  InteriorCount count;
  for (int y = w.top + 2; y < w.bottom - 2; ++y)
    for (int x = w.left + 2; x < w.right - 2; ++x) {
      if (!counted(x, y)) continue;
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

PixelImage DrawLikeTheClock(const LOGFONTW& logFont, const std::wstring& text, SIZE size) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
  HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
  HFONT font = CreateFontIndirectW(&logFont);
  HGDIOBJ previousFont = SelectObject(dc, font);
  RECT all{0, 0, size.cx, size.cy};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, DefaultTextColour);
  TextOutW(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
  PixelImage image = CaptureDC(dc, 0, 0, size.cx, size.cy);
  SelectObject(dc, previousFont);
  DeleteObject(font);
  SelectObject(dc, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return image;
}

bool IsTitleWithRate(const std::wstring& title) {
  static const std::wregex pattern(L"Quenmo - ver 2025\\.09 GDI - \\d\\d\\.\\d\\d fps");
  return std::regex_match(title, pattern);
}

namespace {

// Green, or a blend of green and black: the default text colour's ink.
bool IsTextInk(COLORREF pixel) {
  return GetRValue(pixel) == 0 && GetBValue(pixel) == 0 && GetGValue(pixel) != 0;
}

std::optional<RECT> TextInkBounds(const PixelImage& image) {
  std::optional<RECT> bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (!IsTextInk(image.at(x, y))) continue;
      if (!bounds) bounds = RECT{x, y, x + 1, y + 1};
      bounds->left = std::min<LONG>(bounds->left, x);
      bounds->top = std::min<LONG>(bounds->top, y);
      bounds->right = std::max<LONG>(bounds->right, x + 1);
      bounds->bottom = std::max<LONG>(bounds->bottom, y + 1);
    }
  return bounds;
}

// The text drawn here as the clock draws it (the default font, green on
// black) at 0, 0: its extent and its ink.
struct DrawnText {
  SIZE extent{};
  std::optional<RECT> ink;
};

DrawnText DrawDefaultText(const std::wstring& text) {
  DrawnText drawn;
  drawn.extent = DefaultFontTextSize(text);
  drawn.ink = TextInkBounds(DrawLikeTheClock(DefaultClockFont(), text, drawn.extent));
  return drawn;
}

std::string Describe(const RECT& r) {
  std::ostringstream text;
  text << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
  return text.str();
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

SIZE LargestDefaultMarginsNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const SIZE text = DefaultFontTextSize(DefaultFormatText(now));
  const RECT desktop = DesktopRect();
  return {std::max(0L, desktop.right - desktop.left - text.cx),
          std::max(0L, desktop.bottom - desktop.top - text.cy)};
}

namespace {

bool InkWithinAPixel(const RECT& ink, const RECT& expected) {
  return std::abs(ink.left - expected.left) <= 1 && std::abs(ink.top - expected.top) <= 1 &&
         std::abs(ink.right - expected.right) <= 1 && std::abs(ink.bottom - expected.bottom) <= 1;
}

}  // namespace

testing::AssertionResult ShowsWholeDefaultTextOnScreen(HWND clock, DWORD timeoutMs) {
  std::string seen = "nothing";
  const bool whole = WaitUntil(
      [&] {
        SYSTEMTIME before{}, after{};
        GetLocalTime(&before);
        const DrawnText reference = DrawDefaultText(DefaultFormatText(before));
        const RECT window = WindowRect(clock);
        const PixelImage shot = CaptureScreen(window);
        GetLocalTime(&after);
        // A field gained or lost a digit meanwhile: look again.
        if (DefaultFontTextSize(DefaultFormatText(after)).cx != reference.extent.cx) return false;
        const RECT desktop = DesktopRect();
        if (!Inside(window, desktop)) {
          seen = "the window at " + Describe(window) + ", the desktop " + Describe(desktop);
          return false;
        }
        if (!reference.ink) {
          seen = "no ink in the text drawn here";
          return false;
        }
        // The text sits at half of the margins that the window leaves.
        RECT expected = *reference.ink;
        OffsetRect(&expected, (window.right - window.left - reference.extent.cx) / 2,
                   (window.bottom - window.top - reference.extent.cy) / 2);
        // The frame on the screen may show a later millisecond than the text
        // drawn here, and other digits' ink may reach a pixel further at an
        // edge; a wrong margin or a cut text is off by more.
        const std::optional<RECT> ink = TextInkBounds(shot);
        if (!ink || !InkWithinAPixel(*ink, expected)) {
          seen = "the window at " + Describe(window) + " with its text's ink at " +
                 (ink ? Describe(*ink) : std::string("nowhere")) + ", expected at " + Describe(expected) +
                 " for a text of " + std::to_string(reference.extent.cx) + " x " +
                 std::to_string(reference.extent.cy);
          return false;
        }
        return true;
      },
      timeoutMs);
  if (whole) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the clock does not show its whole text on the screen: " << seen;
}
