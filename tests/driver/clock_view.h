#pragma once

// What a person sees of the clock window with its default settings: the text
// in green on black inside a frame edge, the size the text asks for, the
// title that carries the frame rate.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app_driver.h"
#include "base/win32.h"

inline constexpr COLORREF DefaultTextColour = RGB(0, 255, 0);
inline constexpr COLORREF DefaultBackgroundColour = RGB(0, 0, 0);
inline constexpr int DefaultMarginX = 6;
inline constexpr int DefaultMarginY = 4;

// The default format "%Y年%m月%d日(%W) %h時%f分%s.%N秒" applied to a time,
// written out here independently of the program's formatter.
std::wstring DefaultFormatText(const SYSTEMTIME& time);

// The clock's default font face ("ＭＳ ゴシック", DEFAULT_CHARSET) at a height
// in pixels (the default is -13: 10 points at 96 DPI).
LOGFONTW ClockFontOfHeight(LONG height);
// The size of a text in a font, measured on the screen.
SIZE TextSizeIn(const LOGFONTW& font, const std::wstring& text);
// The size of a text in the default clock font, -13 pixels high.
SIZE DefaultFontTextSize(const std::wstring& text);
// The text drawn here the way the clock draws it with its default colours
// (green on black, at 0, 0) in the font, on a bitmap of the size.
PixelImage DrawLikeTheClock(const LOGFONTW& font, const std::wstring& text, SIZE size);

// The window size the clock should have now: the text of the current local
// time plus the margins. Nothing when the text's size changed while this
// was being worked out (a width change at a ten-second boundary).
struct WindowSize {
  int width;
  int height;
  bool operator==(const WindowSize&) const = default;
};
WindowSize ExpectedDefaultWindowSize();

// Whether rect (a rectangle stored by the clock, or its window read later)
// is one the clock, with its default format and font, may rightly have when
// it was seen at `seen`, read after local time `from`, and nothing but its
// refits could change it until local time `to`: seen's corner (a refit keeps
// it), and seen's size or the size of the default text at any second from
// ten seconds before `from` (a resize posted at the last ten-second mark may
// still be on its way) until `to`, as a field of the time gains or loses a
// digit. At most an hour is looked at.
testing::AssertionResult IsSeenRectOrARefitOfIt(const RECT& rect, const RECT& seen, const SYSTEMTIME& from,
                                                const SYSTEMTIME& to);

// Waits until the window has the size of the current text, as the first fit
// after the start gives it: 11 s at most. A clock whose first fit measured
// the text of the second before one divisible by ten (whose text may be
// wider or narrower) rightly keeps that size until its next ten-second
// refit, as the loop makes no refit in the second it starts in.
bool WaitForDefaultSize(HWND clock);
// Waits (2 s at most) until a frame with text has been drawn.
bool ShowsText(HWND clock);

enum class Edge { Raised, Sunken, Neither };
const char* EdgeName(Edge edge);
inline void PrintTo(Edge edge, std::ostream* out) { *out << EdgeName(edge); }
// Reads the two outer pixel rings of the window in the shot and tells which
// frame edge (DrawEdge with BF_RECT) they show.
Edge EdgeOf(const ScreenShot& shot, const RECT& window);

// Inside the edge: how many pixels are the text colour, how many the
// background, and how many are neither (nor a blend of the two: with green on
// black any blend has no red and no blue).
struct InteriorCount {
  int text = 0;
  int background = 0;
  int foreign = 0;
};
// Waits (2 s at most) until the window shows the edge. After a press, the
// sunken edge also tells that the clock has taken the mouse capture, so
// moves sent from then on reach it wherever the cursor goes.
bool WaitForEdge(HWND clock, Edge edge);

// A shot of the clock's window, taken again (ten times at most) until the
// window's rectangle is the same after the shot as before it: a refit that
// resized the window meanwhile (its text gained or lost a digit) would leave
// part of the shot outside the window, or its edge inside. The shot's area
// is the rectangle it was taken of.
ScreenShot ShotOfSteadyWindow(HWND clock);

// Pixels inside one of the leftOut rectangles are not counted (a window of
// the test's, or one that lies over the clock).
InteriorCount CountInterior(const ScreenShot& shot, const RECT& window,
                            const std::vector<RECT>& leftOut = {});

// "Quenmo - ver 2025.09 GDI - NN.NN fps".
bool IsTitleWithRate(const std::wstring& title);

// The largest margins that keep the clock, with the default format and font,
// within the desktop now: the desktop's width and height less the text's
// (at least 0). The width changes when a field of the time gains a digit.
SIZE LargestDefaultMarginsNow();

// Waits (timeoutMs at most) until the clock shows the whole text of the
// default format wholly on the screen: its window lies inside the desktop,
// and its text's ink (green and its blends) lies exactly where the ink of
// the same text drawn here lies once it is placed at half of the margins
// that the window leaves around the text. The failure says what was seen.
testing::AssertionResult ShowsWholeDefaultTextOnScreen(HWND clock, DWORD timeoutMs = 3000);
