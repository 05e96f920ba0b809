#include "display/renderer_win.h"

#include <cstddef>
#include <cstring>

#include "app/shell_state_win.h"
#include "display/gdi_scope_win.h"
#include "display/render_requests_win.h"
#include "display/render_thread_win.h"
#include "display/renderer.h"

Renderer renderer;

namespace {

// LogFontRecord is the platform's LOGFONTW byte for byte; the font functions
// get a copy of it.
static_assert(sizeof(LogFontRecord) == sizeof(LOGFONTW));
static_assert(offsetof(LogFontRecord, lfHeight) == offsetof(LOGFONTW, lfHeight));
static_assert(offsetof(LogFontRecord, lfWeight) == offsetof(LOGFONTW, lfWeight));
static_assert(offsetof(LogFontRecord, lfItalic) == offsetof(LOGFONTW, lfItalic));
static_assert(offsetof(LogFontRecord, lfCharSet) == offsetof(LOGFONTW, lfCharSet));
static_assert(offsetof(LogFontRecord, lfPitchAndFamily) == offsetof(LOGFONTW, lfPitchAndFamily));
static_assert(offsetof(LogFontRecord, lfFaceName) == offsetof(LOGFONTW, lfFaceName));

HFONT CreateFontFromRecord(const LogFontRecord& record) {
  LOGFONTW font;
  std::memcpy(&font, &record, sizeof font);
  return CreateFontIndirectW(&font);
}

// Selects a freshly made object into memoryDC and keeps the object it
// displaced. An object that could not be made stays absent and selects
// nothing, so previous keeps naming what memoryDC holds instead.
template <class Handle>
void SelectMade(Handle made, Handle& current, Handle& previous) {
  current = made;
  if (made != nullptr) previous = static_cast<Handle>(SelectObject(renderer.memoryDC, made));
}

// Selects the displaced object back before deleting current, so memoryDC
// never holds a deleted object.
template <class Handle>
void DeleteSelected(Handle& current, Handle previous) {
  if (current == nullptr) return;
  SelectObject(renderer.memoryDC, previous);
  DeleteObject(current);
  current = nullptr;
}

void CreateMemoryDC(HWND window, COLORREF text) {
  {
    WindowDC windowDC(window);
    renderer.memoryDC = CreateCompatibleDC(windowDC.get());
  }
  SetBkMode(renderer.memoryDC, TRANSPARENT);
  SetTextColor(renderer.memoryDC, text);
}

// A bitmap compatible with the window (one compatible with memoryDC would be
// monochrome) replaces the back buffer. It starts in the background colour:
// the window may show it before the next frame has drawn into it.
void ReplaceBackBuffer(HDC windowDC, int width, int height) {
  DeleteSelected(renderer.backBuffer, renderer.previousBitmap);
  SelectMade(CreateCompatibleBitmap(windowDC, width, height), renderer.backBuffer, renderer.previousBitmap);
  FillRect(renderer.memoryDC, &renderer.bufferRect, renderer.backgroundBrush);
}

// Under drawLock: measures ClockText and, when the size is new, records it and
// replaces the back buffer. True, with the size the window must take, when the
// size is new; false when the window stays as it is.
bool FitBackBufferToText(HWND window, const Settings& settings, PixelSize& fitted) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  SIZE text{};
  if (!GetTextExtentPoint32W(renderer.memoryDC, AsWide(ClockText.c_str()), static_cast<int>(ClockText.size()),
                             &text)) {
    OutputDebugStringW(L"ERROR:文字列からウィンドウのサイズ計算に失敗\n");
    return false;
  }
  const PixelSize size = FittedWindowSize({text.cx, text.cy}, settings.N_OFFSET_X, settings.N_OFFSET_Y);
  // Compared with the last fit, not with the window's current size.
  if (size.width == renderer.bufferRect.right && size.height == renderer.bufferRect.bottom) return false;

  renderer.bufferRect = RECT{0, 0, size.width, size.height};
  WindowDC windowDC(window);
  // Without the window's device context the back buffer keeps its old size
  // until a later fit finds yet another size.
  if (windowDC.get() != nullptr) ReplaceBackBuffer(windowDC.get(), size.width, size.height);
  fitted = size;
  return true;
}

}  // namespace

void InitRenderer(HWND window, const LogFontRecord& font, COLORREF background, COLORREF text,
                  const Settings& settings) {
  if (renderer.memoryDC == nullptr) CreateMemoryDC(window, text);
  if (renderer.backgroundBrush == nullptr)
    SelectMade(CreateSolidBrush(background), renderer.backgroundBrush, renderer.previousBrush);
  if (renderer.rendererFont == nullptr)
    SelectMade(CreateFontFromRecord(font), renderer.rendererFont, renderer.previousFont);
  FitWindowToText(window, settings);
}

void FitWindowToText(HWND window, const Settings& settings) {
  PixelSize fitted{};
  if (!FitBackBufferToText(window, settings, fitted)) return;
  // After drawLock is released: the UI thread resizes its own window. The
  // top-left corner stays, the window goes to the top of its z-order band.
  PostResize(window, fitted.width, fitted.height);
}

void DrawFrame(HDC target, const Settings& settings) {
  std::unique_lock<std::mutex> guard(renderer.drawLock, std::try_to_lock);
  if (!guard.owns_lock()) {
    // A colour or font change is under way: this frame is skipped and the
    // window keeps its last one.
    Sleep(10);
    OutputDebugStringW(L"RENDER ERROR:ロック中\n");
    return;
  }
  const RECT& area = renderer.bufferRect;
  FillRect(renderer.memoryDC, &area, renderer.backgroundBrush);
  const ScreenPoint origin = TextOrigin(settings.N_OFFSET_X, settings.N_OFFSET_Y);
  TextOutW(renderer.memoryDC, origin.x, origin.y, AsWide(ClockText.c_str()),
           static_cast<int>(ClockText.size()));
  if (settings.B_FRAME != 0) {
    RECT edge = area;  // DrawEdge takes a writable rectangle
    DrawEdge(renderer.memoryDC, &edge, dragging.load(std::memory_order_acquire) ? EDGE_SUNKEN : EDGE_RAISED,
             BF_RECT);
  }
  BitBlt(target, 0, 0, area.right, area.bottom, renderer.memoryDC, 0, 0, SRCCOPY);
}

void PresentBackBuffer(HWND window) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  if (renderer.memoryDC == nullptr) return;
  {
    WindowDC target(window);
    if (target.get() == nullptr) return;
    const RECT& area = renderer.bufferRect;
    BitBlt(target.get(), 0, 0, area.right, area.bottom, renderer.memoryDC, 0, 0, SRCCOPY);
  }
  // Every pixel now comes from the back buffer: nothing is left for a paint
  // message to do.
  ValidateRect(window, nullptr);
}

void RecreateFont(const LogFontRecord& font) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  DeleteSelected(renderer.rendererFont, renderer.previousFont);
  SelectMade(CreateFontFromRecord(font), renderer.rendererFont, renderer.previousFont);
}

void ReleaseRenderer() {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  DeleteSelected(renderer.backgroundBrush, renderer.previousBrush);
  DeleteSelected(renderer.rendererFont, renderer.previousFont);
  DeleteSelected(renderer.backBuffer, renderer.previousBitmap);
  if (renderer.memoryDC != nullptr) DeleteDC(renderer.memoryDC);
  // Empty again, as before InitRenderer.
  renderer.memoryDC = nullptr;
  renderer.backBuffer = nullptr;
  renderer.previousBitmap = nullptr;
  renderer.backgroundBrush = nullptr;
  renderer.previousBrush = nullptr;
  renderer.rendererFont = nullptr;
  renderer.previousFont = nullptr;
  renderer.bufferRect = RECT{};
}

void SetBackgroundBrush(COLORREF color) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  sharedSettings.Update([color](Settings& settings) { settings.BG_COLOR = color; });
  // Before InitRenderer (or after ReleaseRenderer) there is no memoryDC to
  // select into: only the setting changes, and InitRenderer makes the brush.
  if (renderer.memoryDC == nullptr) return;
  DeleteSelected(renderer.backgroundBrush, renderer.previousBrush);
  SelectMade(CreateSolidBrush(color), renderer.backgroundBrush, renderer.previousBrush);
}

void SetRendererTextColor(COLORREF color) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  sharedSettings.Update([color](Settings& settings) { settings.TX_COLOR = color; });
  if (renderer.memoryDC == nullptr) return;
  SetBkMode(renderer.memoryDC, TRANSPARENT);
  SetTextColor(renderer.memoryDC, color);
}
