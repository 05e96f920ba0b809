#pragma once

// Pixels read back from the screen (GetDC(NULL)) or from a window's device
// context.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/win32.h"

// A top-down 32-bit copy of a rectangle; pixels as COLORREF (0x00BBGGRR).
class PixelImage {
 public:
  PixelImage() = default;
  PixelImage(int width, int height) : width_(width), height_(height), pixels_(Offset(width, height, 0)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  COLORREF at(int x, int y) const { return pixels_[Offset(width_, y, x)]; }
  void set(int x, int y, COLORREF color) { pixels_[Offset(width_, y, x)] = color; }
  bool operator==(const PixelImage&) const = default;

  // How many pixels have this colour.
  std::size_t Count(COLORREF color) const;
  // The smallest rectangle holding every pixel that differs from background;
  // nothing when all pixels are background.
  std::optional<RECT> BoundsOfAllBut(COLORREF background) const;
  // Saves the image as a 24-bit BMP (for a failing test to leave behind).
  bool SaveBmp(const wchar_t* path) const;

 private:
  // Row-major index of x in row y (also the pixel count of width x rows).
  static std::size_t Offset(int width, int y, int x) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
};

// Copies width x height pixels at x, y of source (BitBlt into a DIB section)
// in one transfer; an empty image for an empty rectangle or when no DIB
// section could be made.
PixelImage CaptureDC(HDC source, int x, int y, int width, int height);
// The screen's pixels under a rectangle in screen coordinates.
PixelImage CaptureScreen(const RECT& area);
// The pixels of a window as the screen shows them.
PixelImage CaptureWindowOnScreen(HWND window);

// COLORREF from a DIB's 0x00RRGGBB pixel.
COLORREF ColorFromDibPixel(std::uint32_t pixel);
