#include "render_test_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

LogFontRecord TestFont(std::int32_t height, const char16_t* face) {
  LogFontRecord font = DefaultLogFont();
  font.lfHeight = height;
  font.lfQuality = NONANTIALIASED_QUALITY;
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  for (std::size_t i = 0; i < 31 && face[i] != u'\0'; ++i) font.lfFaceName[i] = face[i];
  return font;
}

Settings RendererTestSettings() {
  Settings settings;
  settings.LOGFONT = TestFont();
  settings.BG_COLOR = TestBackground;
  settings.TX_COLOR = TestText;
  settings.B_FRAME = 0;
  settings.N_SOUND = 0;
  return settings;
}

namespace {

HFONT MakeFont(const LogFontRecord& record) {
  LOGFONTW font;
  static_assert(sizeof font == sizeof record);
  std::memcpy(&font, &record, sizeof font);
  return CreateFontIndirectW(&font);
}

}  // namespace

SIZE MeasureText(const LogFontRecord& record, const std::u16string& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = MakeFont(record);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, AsWide(text.c_str()), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return size;
}

PixelImage ReferenceText(const LogFontRecord& record, const std::u16string& text, COLORREF background,
                         COLORREF color) {
  const SIZE size = MeasureText(record, text);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
  ReleaseDC(nullptr, screen);
  HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
  HFONT font = MakeFont(record);
  HGDIOBJ previousFont = SelectObject(dc, font);
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, size.cx, size.cy};
  FillRect(dc, &all, brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  TextOutW(dc, 0, 0, AsWide(text.c_str()), static_cast<int>(text.size()));
  PixelImage image = CaptureDC(dc, 0, 0, size.cx, size.cy);
  SelectObject(dc, previousFont);
  SelectObject(dc, previousBitmap);
  DeleteObject(brush);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return image;
}

namespace {

// One render thread runs at a time in a test process; the observer is a
// plain function, so the count is too.
std::atomic<int> framesEnded{0};
void CountFrame(std::int64_t) { framesEnded.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

RenderThreadRun::RenderThreadRun(HWND window, Renderer& renderer, RenderRequests& requests,
                                 const Settings& initial, FrameEndObserver observer, FrameWait wait)
    : context_{window,   &renderer, &requests,
               &signals, &settings, observer != nullptr ? observer : &CountFrame,
               wait} {
  settings.Replace(initial);
}

RenderThreadRun::~RenderThreadRun() { Stop(); }

bool RenderThreadRun::Start() {
  framesEnded.store(0);
  thread_ = CreateThread(nullptr, 0, RenderThreadWithContext, &context_, 0, nullptr);
  return thread_ != nullptr;
}

unsigned long RenderThreadRun::Stop() {
  if (thread_ == nullptr) return 0;
  signals.stopRequested.store(true, std::memory_order_release);
  DWORD code = 1234;
  if (WaitForSingleObject(thread_, 10000) == WAIT_OBJECT_0) GetExitCodeThread(thread_, &code);
  CloseHandle(thread_);
  thread_ = nullptr;
  return code;
}

int RenderThreadRun::FramesEnded() const { return framesEnded.load(); }
