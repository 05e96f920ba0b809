#include "screen_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>

namespace {

struct DibSection {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  std::uint32_t* bits = nullptr;

  DibSection(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<std::uint32_t*>(memory);
    previous = SelectObject(dc, bitmap);
  }
  ~DibSection() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;
};

}  // namespace

COLORREF ColorFromDibPixel(std::uint32_t pixel) {
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

std::size_t PixelImage::Count(COLORREF color) const {
  return static_cast<std::size_t>(std::count(pixels_.begin(), pixels_.end(), color));
}

std::optional<RECT> PixelImage::BoundsOfAllBut(COLORREF background) const {
  std::optional<RECT> bounds;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      if (at(x, y) == background) continue;
      if (!bounds) {
        bounds = RECT{x, y, x + 1, y + 1};
        continue;
      }
      bounds->left = std::min<LONG>(bounds->left, x);
      bounds->top = std::min<LONG>(bounds->top, y);
      bounds->right = std::max<LONG>(bounds->right, x + 1);
      bounds->bottom = std::max<LONG>(bounds->bottom, y + 1);
    }
  return bounds;
}

bool PixelImage::SaveBmp(const wchar_t* path) const {
  const std::size_t rowBytes = (static_cast<std::size_t>(width_) * 3 + 3) & ~std::size_t{3};
  const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(height_);
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + imageBytes);
  info.biSize = sizeof info;
  info.biWidth = width_;
  info.biHeight = height_;  // bottom-up
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::vector<unsigned char> rows(imageBytes);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const COLORREF c = at(x, y);
      unsigned char* p =
          &rows[static_cast<std::size_t>(height_ - 1 - y) * rowBytes + static_cast<std::size_t>(x) * 3];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  HANDLE out = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) &&
            WriteFile(out, &info, sizeof info, &written, nullptr) &&
            WriteFile(out, rows.data(), static_cast<DWORD>(rows.size()), &written, nullptr);
  CloseHandle(out);
  return ok;
}

PixelImage CaptureDC(HDC source, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return PixelImage();
  DibSection dib(width, height);
  if (dib.bits == nullptr) return PixelImage();
  PixelImage image(width, height);
  BitBlt(dib.dc, 0, 0, width, height, source, x, y, SRCCOPY);
  GdiFlush();
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      image.set(column, row, ColorFromDibPixel(dib.bits[row * width + column]));
  return image;
}

PixelImage CaptureScreen(const RECT& area) {
  HDC screen = GetDC(nullptr);
  PixelImage image = CaptureDC(screen, area.left, area.top, area.right - area.left, area.bottom - area.top);
  ReleaseDC(nullptr, screen);
  return image;
}

PixelImage CaptureWindowOnScreen(HWND window) {
  RECT area{};
  GetWindowRect(window, &area);
  return CaptureScreen(area);
}
